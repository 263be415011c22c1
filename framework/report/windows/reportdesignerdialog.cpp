#include "reportdesignerdialog.h"

#include "reportwindows.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportobserver.h>
#include <report/output/reportoutput.h>
#include <report/output/reportpresenter.h>
#include <vcl/classregistry.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

VCL_REGISTER_CLASS(TReportDesignerDialog)

namespace {

std::shared_ptr<const TReport> loadDefinition(const QString &file)
{
    try {
        return std::shared_ptr<const TReport>(TReport::load(file));
    } catch (const EDefinitionError &error) {
        throw EDefinitionError(QStringLiteral("Definição de relatório inválida: %1").arg(error.Message()));
    }
}

} // namespace

TReportDesignerDialog::TReportDesignerDialog(TComponent *owner)
    : TComponent(owner)
    , m_titleCaption(QStringLiteral("Título do relatório"))
    , m_titlePrompt(QStringLiteral("Título:"))
{
}

void TReportDesignerDialog::setTitlePrompt(const QString &caption, const QString &prompt)
{
    m_titleCaption = caption;
    m_titlePrompt = prompt;
}

void TReportDesignerDialog::fillQueryParams(TParams *params)
{
    bool handled = false;
    void *argv[] = {nullptr, &params, &handled};
    callEvent(QStringLiteral("BeforeGetQueryParams"), argv);
}

void TReportDesignerDialog::prepareQueryParams(const TReport &report, Action action, TParams *params)
{
    params->Clear();
    if (const TReportQuery *query = report.dataSet())
        params->Assign(*query->declaredParams());
    fillQueryParams(params);
    if (report::ReportObserver *observer = report::reportObserver())
        observer->queryParams(action, *params);
}

void TReportDesignerDialog::execute(Action action, const QString &definitionFile, QWidget *window)
{
    std::shared_ptr<const TReport> report = loadDefinition(definitionFile);
    if (action == Action::SaveAs) {
        saveAs(std::move(report), window);
        return;
    }
    TParams params;
    prepareQueryParams(*report, action, &params);
    switch (action) {
    case Action::Print:
        report::startPrint(report::ReportDocument::create(report, params), action, window);
        break;
    case Action::Preview: {
        // The preview opens once the database runs the query: a refusal is one message, no window.
        std::shared_ptr<report::ReportDocument> document = report::ReportDocument::create(report, params);
        report::whenQueryStarted(document, window, [document, window = QPointer<QWidget>(window)] {
            report::showPreview(document, window);
        });
        break;
    }
    case Action::Edit:
        report::showDesigner(definitionFile, report, params, window);
        break;
    case Action::SaveAs:
        break;
    }
}

void TReportDesignerDialog::saveAs(std::shared_ptr<const TReport> report, QWidget *window)
{
    report::ReportPresenter *presenter = report::reportPresenter();
    QString title = report->title();
    if (!presenter->askText(m_titleCaption, m_titlePrompt, &title, window))
        return;
    QString file = presenter->chooseSaveFile(QStringLiteral("Salvar relatório como"), report->Name(),
                                             {QStringLiteral("Documento PDF (*.pdf)"),
                                              QStringLiteral("Planilha CSV (*.csv)"),
                                              QStringLiteral("Página HTML (*.html *.htm)")},
                                             window);
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix().toLower();
    report::FileFormat format = report::FileFormat::Pdf;
    if (suffix.isEmpty())
        file += QStringLiteral(".pdf");
    else if (suffix == QLatin1String("csv"))
        format = report::FileFormat::Csv;
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        format = report::FileFormat::Html;
    else if (suffix != QLatin1String("pdf"))
        throw Exception(QStringLiteral("O formato do arquivo '%1' não é suportado; salve o relatório como PDF (.pdf), "
                                       "CSV (.csv) ou HTML (.html).")
                            .arg(QFileInfo(file).fileName()));
    TParams params;
    prepareQueryParams(*report, Action::SaveAs, &params);
    if (format == report::FileFormat::Pdf)
        report::startSave(report::ReportDocument::create(report, params, title.trimmed()), file, Action::SaveAs, window);
    else
        report::startExport(report, params, title.trimmed(), file, format, Action::SaveAs, window);
}

bool ExistParam(const TParams *params, const QString &name)
{
    return params && params->FindParam(name) != nullptr;
}
