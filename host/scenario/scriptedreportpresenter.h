#pragma once

#include <report/output/reportpresenter.h>

namespace host {

class ScriptAnswers;
class Transcript;

// Answers a report's dialogs in a scenario: the printer prints to a PDF file in the output
// folder, the save dialog names a file there, and a text prompt takes the script's answer or
// keeps its default. No progress window shows.
class ScriptedReportPresenter : public report::ReportPresenter
{
public:
    ScriptedReportPresenter(ScriptAnswers *answers, Transcript *transcript);

    bool choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *parent) override;
    bool askText(const QString &caption, const QString &prompt, QString *text, QWidget *parent) override;
    QString chooseSaveFile(const QString &caption, const QString &reportCode, const QStringList &filters,
                           QWidget *parent) override;
    bool showsProgress() const override { return false; }

private:
    ScriptAnswers *m_answers;
    Transcript *m_transcript;
};

} // namespace host
