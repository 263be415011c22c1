/*
 * Registers the system text element and shows its template, not filled in, as the outline entry.
 */
#include "reportsysdata.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportSysData)

TReportSysData::TReportSysData(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportSysData::describe() const
{
    return QStringLiteral("Sistema \"%1\"").arg(m_text);
}
