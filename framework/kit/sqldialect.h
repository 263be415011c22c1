#pragma once

#include <QStringList>

namespace kit {

// The SQL texts of a multi-dialect query.
struct DialectTexts
{
    QStringList sql, oracle, mssql, ib;
};

// The text a query runs on the shared connection: the one of its dialect, the default text
// when that one is empty.
QStringList activeText(const DialectTexts &texts);

} // namespace kit
