/*
 * Registers the count-or-sum element with the class registry and words its outline entry, where a
 * count names its scope and a sum its column as well.
 */
#include "reportexpr.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportExpr)

TReportExpr::TReportExpr(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportExpr::describe() const
{
    const QString scope = m_scope == esReport ? QStringLiteral("relatório") : QStringLiteral("grupo");
    return m_function == efCount ? QStringLiteral("Contagem (%1)").arg(scope)
                                 : QStringLiteral("Soma de %1 (%2)").arg(m_dataField, scope);
}
