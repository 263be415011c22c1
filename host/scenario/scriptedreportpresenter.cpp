/*
 * Settles a report's dialogs without showing them, taking file names and texts from the script's
 * answers and writing prompts and refusals to the transcript.
 */
#include "scriptedreportpresenter.h"

#include "scriptanswers.h"
#include "transcript.h"

#include <QFileInfo>
#include <QPrinter>

namespace host {

ScriptedReportPresenter::ScriptedReportPresenter(ScriptAnswers *answers, Transcript *transcript)
    : m_answers(answers)
    , m_transcript(transcript)
{
}

bool ScriptedReportPresenter::choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *)
{
    // The name is used up even if it is refused below.
    const QString file = m_answers->takeFile(reportCode);
    // Only the part after the last dot counts, in any case: "a.PDF" passes, "a.pdf.txt" does not.
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        m_transcript->error(QStringLiteral("print writes a PDF file, not %1").arg(QFileInfo(file).fileName()));
        return false;
    }
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    return true;
}

bool ScriptedReportPresenter::askText(const QString &, const QString &prompt, QString *text, QWidget *)
{
    // The prompt is recorded first, so it stands in the transcript even when no answer waits.
    m_transcript->message(prompt, false);
    if (std::optional<QString> answer = m_answers->takeAnswer())
        *text = *answer;
    return true;
}

QString ScriptedReportPresenter::chooseSaveFile(const QString &, const QString &reportCode, const QStringList &,
                                                QWidget *)
{
    // As a name typed into the dialog: the filters do not bind it, the application judges its format.
    return m_answers->takeFile(reportCode);
}

} // namespace host
