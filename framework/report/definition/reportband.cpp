#include "reportband.h"

#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TReportBand)

TReportBand::TReportBand(TComponent *owner)
    : TComponent(owner)
{
}

TReportBand *TReportBand::groupHeader() const
{
    return qobject_cast<TReportBand *>(m_groupHeader.data());
}

void TReportBand::setGroupHeaderObject(QObject *header)
{
    // Only a band fits: the reader reports anything else as not fitting the property.
    m_groupHeader = qobject_cast<TReportBand *>(header);
}
