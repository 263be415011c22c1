#pragma once

#include <QString>
#include <vcl/result.h>

class QSqlDatabase;

namespace kit {

// Whether the Firebird engine takes text for a plain SELECT and the text starts as one (SELECT
// or WITH): not SELECT ... FOR UPDATE, not a block (one that hands out rows is typed a SELECT
// too), a procedure call or any other statement. The statement is prepared on the
// connection's attachment inside a read-only transaction of its own and dropped unrun. An error
// with the reason, the engine's text where it refused to prepare. A selectable
// procedure that writes is kept out by the reading user's grants, which the start check sees.
vcl::Result<> isFirebirdSelect(const QSqlDatabase &database, const QString &text);

} // namespace kit
