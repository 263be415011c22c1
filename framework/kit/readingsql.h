#pragma once

#include <QString>

namespace report {

// Why a report query's text is not a single reading statement (SELECT, or WITH … SELECT);
// empty when it is one. Literals, quoted names and comments are skipped, so a ';' or a word
// inside them counts for nothing. The connection refuses writes too; this says so earlier, in
// words a report's author understands, and keeps statements such as EXECUTE BLOCK out.
QString whyNotReading(const QString &sql);

} // namespace report
