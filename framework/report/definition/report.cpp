/*
 * Builds a TReport from definition text and answers questions about its page and contents.
 * fromText lets the reader fill the object, calls Loaded() on the owned components, then runs
 * check() for rules that span several objects. The page geometry is worked out on each call from
 * paper, orientation and margins. Bands and queries are found by scanning the owned components, so
 * no second list has to be kept in step with them.
 */
#include "report.h"

#include "definitiontext.h"
#include "reportband.h"
#include "reportquery.h"
#include "valuechecks_p.h"

#include <vcl/classregistry.h>
#include <vcl/formreader.h>
#include <vcl/vclexception.h>

VCL_REGISTER_CLASS(TReport)

TReport::TReport(TComponent *owner)
    : TComponent(owner)
{
}

std::unique_ptr<TReport> TReport::load(const QString &path)
{
    return fromText(report::DefinitionText::read(path).text(), path);
}

std::unique_ptr<TReport> TReport::fromText(const QString &text, const QString &definitionName)
{
    // The unique_ptr owns the half-built report, so an exception from the reader or from check()
    // destroys it on the way out.
    auto report = std::make_unique<TReport>();
    FormReader reader(report.get());
    reader.read(text, definitionName);
    reader.finish();
    // Loaded() comes after the whole text has been read and before check() looks at the links
    // between components.
    for (int i = 0; i < report->ComponentCount(); ++i)
        report->Components(i)->Loaded();
    try {
        report->check();
    } catch (const EDefinitionError &e) {
        // check() names only the component, so the definition's name is put in front here.
        throw EDefinitionError(definitionName + QStringLiteral(": ") + e.Message());
    }
    return report;
}

// What the reader cannot see line by line: a report needs its query, and a group footer the
// group it closes.
void TReport::check() const
{
    if (!dataSet())
        throw EDefinitionError(
            QStringLiteral("%1: o relatório não indica a sua consulta principal (DataSet)").arg(Name()));
    for (const TReportBand *band : bands()) {
        if (band->bandType() == TReportBand::rbGroupHeader && band->expression().isEmpty())
            throw EDefinitionError(
                QStringLiteral("%1: um cabeçalho de grupo precisa da coluna do grupo (Expression)").arg(band->Name()));
        // A link to the wrong kind of band counts as a missing one: a footer whose GroupHeader is
        // a detail band is refused.
        if (band->bandType() == TReportBand::rbGroupFooter
            && (!band->groupHeader() || band->groupHeader()->bandType() != TReportBand::rbGroupHeader))
            throw EDefinitionError(
                QStringLiteral("%1: um rodapé de grupo precisa do cabeçalho do grupo que fecha (GroupHeader)")
                    .arg(band->Name()));
    }
}

QSizeF TReport::printableSizeMm() const
{
    // An upright A4 page with the default margins gives 190 by 277 mm. Nothing is clamped, so
    // margins that are too large give a zero or negative size, which valueProblem() tests for.
    const QSizeF page = pageSizeMm();
    return {page.width() - m_leftMargin - m_rightMargin, page.height() - m_topMargin - m_bottomMargin};
}

std::optional<ValueProblem> TReport::valueProblem() const
{
    using namespace report::valuechecks;
    const QSizeF page = pageSizeMm();
    const QString wide = QStringLiteral("a margem sai da largura da página");
    const QString high = QStringLiteral("a margem sai da altura da página");
    if (auto problem = offset("LeftMargin", m_leftMargin, page.width(), wide))
        return problem;
    if (auto problem = offset("RightMargin", m_rightMargin, page.width(), wide))
        return problem;
    if (auto problem = offset("TopMargin", m_topMargin, page.height(), high))
        return problem;
    if (auto problem = offset("BottomMargin", m_bottomMargin, page.height(), high))
        return problem;
    // Margins that fit one by one can still use up the page together: 120 left and 100 right both
    // pass on a width of 210 mm but leave -10.
    const QSizeF printable = printableSizeMm();
    if (printable.width() <= kSlackMm)
        return ValueProblem{
            QStringLiteral("RightMargin"),
            QStringLiteral("%1: as margens esquerda e direita não deixam espaço na largura da página (%2 mm).")
                .arg(shown("RightMargin", m_rightMargin))
                .arg(page.width())};
    if (printable.height() <= kSlackMm)
        return ValueProblem{
            QStringLiteral("BottomMargin"),
            QStringLiteral("%1: as margens superior e inferior não deixam espaço na altura da página (%2 mm).")
                .arg(shown("BottomMargin", m_bottomMargin))
                .arg(page.height())};
    return report::valuechecks::fontSize("FontSize", m_fontSize);
}

QSizeF TReport::pageSizeMm() const
{
    QSizeF size(210, 297);
    if (m_paperSize == psLetter)
        size = QSizeF(215.9, 279.4);
    else if (m_paperSize == psLegal)
        size = QSizeF(215.9, 355.6);
    // The sizes above are upright; landscape swaps them, so A4 becomes 297 by 210.
    return m_orientation == poLandscape ? size.transposed() : size;
}

TReportQuery *TReport::dataSet() const
{
    // The QPointer turns null when the query is destroyed, so this returns null instead of a
    // dangling pointer.
    return qobject_cast<TReportQuery *>(m_dataSet.data());
}

void TReport::setDataSetObject(QObject *query)
{
    m_dataSet = qobject_cast<TReportQuery *>(query);
}

QList<TReportQuery *> TReport::queries() const
{
    QList<TReportQuery *> list;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *query = dynamic_cast<TReportQuery *>(Components(i)))
            list.append(query);
    return list;
}

QList<TReportBand *> TReport::bands() const
{
    QList<TReportBand *> list;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *band = dynamic_cast<TReportBand *>(Components(i)))
            list.append(band);
    return list;
}
