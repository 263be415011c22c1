#include "report.h"

#include "reportband.h"
#include "reportquery.h"

#include <QFile>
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDefinitionError(QStringLiteral("%1: não foi possível ler a definição do relatório: %2").arg(path, file.errorString()));
    return fromText(QString::fromUtf8(file.readAll()), path);
}

std::unique_ptr<TReport> TReport::fromText(const QString &text, const QString &definitionName)
{
    auto report = std::make_unique<TReport>();
    FormReader reader(report.get());
    reader.read(text, definitionName);
    reader.finish();
    for (int i = 0; i < report->ComponentCount(); ++i)
        report->Components(i)->Loaded();
    try {
        report->check();
    } catch (const EDefinitionError &e) {
        throw EDefinitionError(definitionName + QStringLiteral(": ") + e.Message());
    }
    return report;
}

// What the reader cannot see line by line: a report needs its query, and a group footer the
// group it closes.
void TReport::check() const
{
    if (!dataSet())
        throw EDefinitionError(QStringLiteral("%1: o relatório não indica a sua consulta principal (DataSet)").arg(Name()));
    for (const TReportBand *band : bands()) {
        if (band->bandType() == TReportBand::rbGroupHeader && band->expression().isEmpty())
            throw EDefinitionError(QStringLiteral("%1: um cabeçalho de grupo precisa da coluna do grupo (Expression)").arg(band->Name()));
        if (band->bandType() == TReportBand::rbGroupFooter
            && (!band->groupHeader() || band->groupHeader()->bandType() != TReportBand::rbGroupHeader))
            throw EDefinitionError(QStringLiteral("%1: um rodapé de grupo precisa do cabeçalho do grupo que fecha (GroupHeader)").arg(band->Name()));
    }
}

QSizeF TReport::pageSizeMm() const
{
    QSizeF size(210, 297);
    if (m_paperSize == psLetter)
        size = QSizeF(215.9, 279.4);
    else if (m_paperSize == psLegal)
        size = QSizeF(215.9, 355.6);
    return m_orientation == poLandscape ? size.transposed() : size;
}

TReportQuery *TReport::dataSet() const
{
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
