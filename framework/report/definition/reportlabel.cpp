/*
 * Registers the fixed-text element and puts its caption in quotes for the outline entry.
 */
#include "reportlabel.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportLabel)

TReportLabel::TReportLabel(TComponent *owner)
    : TReportElement(owner)
{
}

QString TReportLabel::describe() const
{
    return QStringLiteral("Texto \"%1\"").arg(m_caption);
}
