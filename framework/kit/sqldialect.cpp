/*
 * Picks a query's text by the dialect the global dtmDBGeral reports, or the default one while that
 * pointer is null.
 */
#include "sqldialect.h"

#include "dtmdbgeral.h"

namespace kit {

QStringList activeText(const DialectTexts &texts)
{
    const TdtmDBGeral::Dialect dialect = dtmDBGeral ? dtmDBGeral->dialect() : TdtmDBGeral::Dialect::Default;
    const QStringList *text = &texts.sql;
    switch (dialect) {
    case TdtmDBGeral::Dialect::Oracle: text = &texts.oracle; break;
    case TdtmDBGeral::Dialect::MSSQL: text = &texts.mssql; break;
    case TdtmDBGeral::Dialect::InterBase: text = &texts.ib; break;
    case TdtmDBGeral::Dialect::Default: break;
    }
    // The default text is returned even when it is empty itself.
    return text->isEmpty() ? texts.sql : *text;
}

} // namespace kit
