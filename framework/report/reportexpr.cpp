/*
 * Computes a report expression, a count or a sum, from totals already accumulated in the context,
 * and formats it for display.
 */
#include "reportexpr.h"

#include "reportcontext.h"
#include "reportformat.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportExpr)

TReportExpr::TReportExpr(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportExpr::text(const report::ReportContext &context) const
{
    // A band expression uses the report's totals when no group totals exist.
    const report::Totals *totals = (m_scope == esBand && context.groupTotals) ? context.groupTotals : context.reportTotals;
    if (!totals)
        return QString();
    if (m_function == efCount)
        return report::formatValue(QVariant(totals->count), m_displayFormat.isEmpty() ? QStringLiteral("#,##0") : m_displayFormat);
    // Sums are integers in ten-thousandths, keyed by upper-case field name: 12345600 gives
    // 1234.56. A field without a sum gives 0.
    const double sum = double(totals->sums.value(m_dataField.toUpper())) / 10000.0;
    return report::formatValue(QVariant(sum), m_displayFormat.isEmpty() ? QStringLiteral("#,##0.00") : m_displayFormat);
}

QString TReportExpr::describe() const
{
    const QString scope = m_scope == esReport ? QStringLiteral("relatório") : QStringLiteral("grupo");
    return m_function == efCount ? QStringLiteral("Contagem (%1)").arg(scope)
                                 : QStringLiteral("Soma de %1 (%2)").arg(m_dataField, scope);
}
