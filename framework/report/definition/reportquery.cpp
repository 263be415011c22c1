/*
 * Holds a query's SQL texts and the parameters it declares. newItem() adds a parameter as an
 * unnamed input of unknown type and returns it to be filled in; a collection other than Params
 * gives null.
 */
#include "reportquery.h"

#include <kit/sqldialect.h>
#include <vcl/classregistry.h>
#include <vcl/params.h>

VCL_REGISTER_CLASS(TReportQuery)

TReportQuery::TReportQuery(TComponent *owner)
    : TComponent(owner)
    , m_params(new TParams(this))
{
}

QStringList TReportQuery::activeSQL() const
{
    // The order counts: the general text first, then one per dialect.
    return kit::activeText({m_sql, m_sqlOracle, m_sqlMssql, m_sqlIb});
}

QObject *TReportQuery::newItem(const QString &collection)
{
    if (collection == QLatin1String("Params"))
        return m_params->CreateParam(TParam::ftUnknown, QString(), TParam::ptInput);
    return nullptr;
}

QStringList TReportQuery::paramNames() const
{
    QStringList names;
    for (int i = 0; i < m_params->Count(); ++i)
        names.append(m_params->Items(i)->Name());
    return names;
}
