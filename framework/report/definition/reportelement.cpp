/*
 * Ties an element to the band that contains it and checks that its rectangle fits. The horizontal
 * limit comes from the owning report's printable width, the vertical one from the band's height.
 */
#include "reportelement.h"

#include "report.h"
#include "reportband.h"
#include "valuechecks_p.h"

#include <vcl/vclexception.h>

TReportElement::TReportElement(TComponent *owner)
    : TComponent(owner)
{
}

void TReportElement::SetParentComponent(TComponent *parent)
{
    auto *band = dynamic_cast<TReportBand *>(parent);
    // Tested before anything is linked, so a refused element is not added to a band.
    if (!band)
        throw EDefinitionError(QStringLiteral("%1 deve estar dentro de uma banda").arg(Name()));
    band->addElement(this);
    m_band = band;
}

TReportBand *TReportElement::band() const
{
    return qobject_cast<TReportBand *>(m_band.data());
}

std::optional<ValueProblem> TReportElement::valueProblem() const
{
    using namespace report::valuechecks;
    const auto *report = dynamic_cast<const TReport *>(Owner());
    const TReportBand *in = band();
    // With no report or band to measure against, the limit is the element's own far edge, so the
    // size cannot exceed it.
    const double width = report ? report->printableSizeMm().width() : m_left + m_width;
    const double height = in ? in->height() : m_top + m_height;
    if (auto problem
        = offset("Left", m_left, width, QStringLiteral("o elemento começa fora da largura útil da página")))
        return problem;
    if (auto problem = offset("Top", m_top, height, QStringLiteral("o elemento começa fora da altura da banda")))
        return problem;
    // Left has already passed, so this is the room to its right: Left = 150 on 190 mm leaves 40.
    if (auto problem
        = size("Width", m_width, width - m_left, QStringLiteral("o elemento passa da largura útil da página")))
        return problem;
    if (auto problem = size("Height", m_height, height - m_top, QStringLiteral("o elemento passa da altura da banda")))
        return problem;
    if (m_fontSize != 0) // 0: the report's size
        return report::valuechecks::fontSize("FontSize", m_fontSize);
    return std::nullopt;
}
