#include "reportdbtext.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportDBText)

TReportDBText::TReportDBText(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportDBText::describe() const
{
    const QString field = m_lookup.isEmpty() ? m_dataField : m_lookup + QLatin1Char('.') + m_dataField;
    return m_displayFormat.isEmpty() ? QStringLiteral("Campo %1").arg(field)
                                     : QStringLiteral("Campo %1 (%2)").arg(field, m_displayFormat);
}
