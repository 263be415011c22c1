/*
 * Turns a report action into the calls that carry it out. Edit goes to the designer without
 * loading anything here. The other actions load the definition, have a parameter list filled
 * through the BeforeGetQueryParams event, and hand both to the output functions. The report is
 * held by a shared pointer to const, so what is started here can go on using it after the call
 * returns. Failures leave as exceptions, while a prompt the user cancels ends the call quietly.
 */
#include "reportdesignerdialog.h"

#include "reportwindows.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <report/definition/report.h>
#include <report/definition/reportlocation.h>
#include <report/definition/reportquery.h>
#include <report/engine/reportdocument.h>
#include <report/output/filefailure.h>
#include <report/output/outputformat.h>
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
    // The error is thrown again as the same type with a prefix for the user, so a caller that
    // catches EDefinitionError still does. Exceptions of other types pass through unchanged.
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
    // Slot 0 is the place of a return value, which the event does not have. The rest are addresses
    // of the arguments, in the order of the declared signature: TParams*, then bool&.
    void *argv[] = {nullptr, &params, &handled};
    callEvent(QStringLiteral("BeforeGetQueryParams"), argv);
}

void TReportDesignerDialog::prepareQueryParams(const TReport &report, Action action, TParams *params)
{
    // The order matters: old values go first, then the declared names come in for the handler to
    // find, and the observer is told last, when the values are set. A report without a main query
    // still raises the event, with an empty list.
    params->Clear();
    if (const TReportQuery *query = report.dataSet())
        params->Assign(*query->declaredParams());
    fillQueryParams(params);
    report::notifyQueryParams(action, *params);
}

void TReportDesignerDialog::execute(Action action, const QString &definitionFile, QWidget *window)
{
    execute(action, report::ReportLocation::ofFile(definitionFile), window);
}

void TReportDesignerDialog::execute(Action action, const report::ReportLocation &location, QWidget *window)
{
    // This comes before the load below, so a definition that does not load still reaches the
    // designer.
    if (action == Action::Edit) {
        // The screen may close while the designer stays open: its parameters are asked for
        // only while it is there.
        const QPointer<TReportDesignerDialog> self(this);
        report::showDesigner(
            location,
            [self](const TReport &report, TParams *params) {
                if (self)
                    self->prepareQueryParams(report, Action::Edit, params);
            },
            window);
        return;
    }
    const QString definitionFile = location.activeFile();
    std::shared_ptr<const TReport> report = loadDefinition(definitionFile);
    // Leaves before the parameters are prepared: saveAs asks the screen for them only once the
    // file and the title are settled.
    if (action == Action::SaveAs) {
        saveAs(std::move(report), window);
        return;
    }
    TParams params;
    prepareQueryParams(*report, action, &params);
    switch (action) {
    case Action::Print: report::startPrint(report::ReportDocument::create(report, params), action, window); break;
    case Action::Preview: {
        // The preview opens once the database runs the query: a refusal is one message, no window.
        std::shared_ptr<report::ReportDocument> document = report::ReportDocument::create(report, params);
        // The callback may run later, so it shares ownership of the document and only watches the
        // window. If the window is gone by then, showPreview gets a null parent.
        report::whenQueryStarted(document, window, [document, window = QPointer<QWidget>(window)] {
            report::showPreview(document, window);
        });
        break;
    }
    case Action::Edit: break;
    case Action::SaveAs: break;
    }
}

void TReportDesignerDialog::saveAs(std::shared_ptr<const TReport> report, QWidget *window)
{
    report::ReportPresenter *presenter = report::reportPresenter();
    QString file = presenter->chooseSaveFile(QStringLiteral("Salvar relatório como"), report->Name(),
                                             report::outputFilters(), window);
    // An empty name means the user cancelled.
    if (file.isEmpty())
        return;
    // A bare name (a script's, or typed where no filter applies) is a PDF.
    file = report::withFilterSuffix(file, report::outputFormats().first().filter);
    // The format is found from the finished name, so the suffix has to be added before this.
    const report::OutputFormat *format = report::outputFormatFor(file);
    if (!format)
        report::throwFileFailure(report::FileFailure::Unsupported, file, report::outputFormatsText());
    QString title = report->title();
    // The prompt starts with the report's own title. Cancelling it ends the call before the event
    // is raised or a file is started.
    if (format->asksTitle && !presenter->askText(m_titleCaption, m_titlePrompt, &title, window))
        return;
    TParams params;
    prepareQueryParams(*report, Action::SaveAs, &params);
    report::startSaveAs(report, params, title.trimmed(), file, Action::SaveAs, window);
}

bool ExistParam(const TParams *params, const QString &name)
{
    // A null list counts as one without the parameter.
    return params && params->FindParam(name) != nullptr;
}
