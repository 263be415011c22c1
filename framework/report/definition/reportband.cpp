/*
 * Resolves what a band takes from other objects: its group's header, held through a QPointer, and
 * the height limit given by the report that owns it.
 */
#include "reportband.h"

#include "report.h"
#include "valuechecks_p.h"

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

std::optional<ValueProblem> TReportBand::valueProblem() const
{
    const auto *report = dynamic_cast<const TReport *>(Owner());
    // Without an owning report the height is compared with itself, leaving only the above-zero
    // test.
    const double room = report ? report->printableSizeMm().height() : m_height;
    return report::valuechecks::size("Height", m_height, room,
                                     QStringLiteral("a banda não cabe na altura útil da página"));
}
