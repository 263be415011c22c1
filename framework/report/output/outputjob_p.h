#pragma once

#include "reportjob.h"

#include <memory>
#include <report/definition/reportaction.h>

class QPainter;
class QPrinter;

namespace report {

class PdfDocument;
class PendingFile;
class ReportDocument;

// Writes every page of a document to a PDF file or a printer: lays the rest of the document
// out, then draws its pages a slice at a time. A file is written under a temporary name and
// appears only once it is complete.
class OutputJob : public ReportJob
{
    Q_OBJECT
public:
    // To a PDF file.
    OutputJob(std::shared_ptr<ReportDocument> document, const QString &file, ReportAction action, QWidget *window);
    // To a printer that is not a PDF file; the job owns it.
    OutputJob(std::shared_ptr<ReportDocument> document, std::unique_ptr<QPrinter> printer, ReportAction action,
              QWidget *window);
    ~OutputJob() override;

    QString progressText() const override;

protected:
    bool runSlice() override;
    void abandon() override;
    void ended() override;
    bool isWaiting() const override;

private:
    enum class Phase { Layout, Open, Pages, Commit };
    void open();
    void commit();

    std::shared_ptr<ReportDocument> m_document;
    QString m_file;
    ReportAction m_action;
    std::unique_ptr<PendingFile> m_saveFile;
    std::unique_ptr<PdfDocument> m_pdf;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    Phase m_phase = Phase::Layout;
    int m_nextPage = 0;
    double m_dotsPerMm = 0;
};

} // namespace report
