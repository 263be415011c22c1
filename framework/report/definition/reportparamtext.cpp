/*
 * Registers the parameter text element and shows its template, not filled in, as the outline
 * entry.
 */
#include "reportparamtext.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportParamText)

TReportParamText::TReportParamText(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportParamText::describe() const
{
    return QStringLiteral("Parâmetros \"%1\"").arg(m_text);
}
