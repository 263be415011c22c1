#pragma once

#include "sqlscanner.h"

#include <QString>

namespace kit {

// Why a query's text is not a single statement that only reads (SELECT, or WITH … SELECT, with
// nothing anywhere in it that writes or locks: no DELETE, INSERT, UPDATE or MERGE inside a
// WITH, no SELECT … INTO, no FOR UPDATE, no second statement); empty when it is one. The text
// is read with the scanner under the dialect's rules, so a ';' or a word inside a text, a
// quoted name or a comment counts for nothing. On PostgreSQL the text must read alike whether
// the session takes a backslash in a plain text as itself or as an escape (a query can switch
// that for the session). Under SqlDialect::Standard (a server whose rules
// are not known) the text must pass under the rules of every dialect. The message is
// Portuguese, for the author of the query. The connection refuses writes too; this says so
// earlier, in words the author understands, and keeps statements such as EXECUTE BLOCK out.
QString whyNotReading(const QString &sql, SqlDialect dialect);

} // namespace kit
