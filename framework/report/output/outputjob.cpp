/*
 * Takes a report document from unfinished layout to a complete PDF file or print job, in short
 * slices that each return control to the caller. runSlice() walks the phases Layout, Open, Pages
 * and Commit in that order, and returns true only after commit(). Which constructor was used
 * decides the path: with a printer the pages go through m_painter, otherwise through m_pdf into
 * m_saveFile. Failures leave as exceptions, and abandon() releases whatever had been opened.
 */
#include "outputjob_p.h"

#include "pdfdocument_p.h"
#include "pendingfile.h"
#include "reportlayoutjob.h"
#include "reportobserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <report/engine/reportdocument.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

constexpr int kSliceMs = 30;
// Texts are laid out for a 300-dpi page, whatever the PDF's reader shows them at.
constexpr int kPdfResolution = 300;
// Deflate's fastest level: on a report's pages the higher ones gain a few per cent of the
// file for much more time.
constexpr int kPdfCompression = 1;

// The size is given upright because the orientation is set separately: a 297 x 210 mm page becomes
// 210 x 297 plus Landscape. ExactMatch keeps a custom size from being replaced by a nearby
// standard one.
QPageSize pageSizeOf(const QSizeF &mm)
{
    const QSizeF portrait = mm.width() > mm.height() ? mm.transposed() : mm;
    return QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout::Orientation orientationOf(const QSizeF &mm)
{
    return mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

OutputJob::OutputJob(std::shared_ptr<ReportDocument> document, const QString &file, ReportAction action,
                     QWidget *window)
    : ReportJob(window, nullptr)
    , m_document(std::move(document))
    , m_file(file)
    , m_action(action)
{
}

OutputJob::OutputJob(std::shared_ptr<ReportDocument> document, std::unique_ptr<QPrinter> printer, ReportAction action,
                     QWidget *window)
    : ReportJob(window, nullptr)
    , m_document(std::move(document))
    , m_action(action)
    , m_printer(std::move(printer))
{
}

OutputJob::~OutputJob()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QString OutputJob::progressText() const
{
    // abandon() drops the document, so it may already be null here.
    if (!m_document)
        return ReportJob::progressText();
    if (m_phase == Phase::Layout)
        return layoutProgressText(*m_document);
    return QStringLiteral("Gravando a página %1 de %2...").arg(m_nextPage).arg(m_document->pageCount());
}

bool OutputJob::isWaiting() const
{
    return m_phase == Phase::Layout && m_document && m_document->isWaiting();
}

bool OutputJob::runSlice()
{
    switch (m_phase) {
    case Phase::Layout:
        // The phase changes only when layoutSome() reports the layout finished, so pageCount() is
        // not used as the end of the page loop before that.
        if (m_document->layoutSome(kSliceMs))
            m_phase = Phase::Open;
        return false;
    case Phase::Open:
        open();
        m_phase = Phase::Pages;
        return false;
    case Phase::Pages: {
        QElapsedTimer clock;
        clock.start();
        // The clock is read between pages, so a page that takes longer than the slice is still
        // drawn whole. m_nextPage carries the position over to the next slice.
        while (m_nextPage < m_document->pageCount() && clock.elapsed() < kSliceMs) {
            if (m_pdf) {
                m_document->renderPage(m_nextPage, m_pdf->beginPage(), m_dotsPerMm);
                m_pdf->endPage();
            } else {
                // Beginning the painter already started the first page, so a new one is requested
                // from the second on.
                if (m_nextPage > 0 && !m_printer->newPage())
                    throw Exception(
                        QStringLiteral("Não foi possível iniciar a página %1 do relatório.").arg(m_nextPage + 1));
                m_document->renderPage(m_nextPage, m_painter.get(), m_dotsPerMm);
            }
            ++m_nextPage;
        }
        if (m_saveFile)
            m_saveFile->throwIfFailed(); // a full disk ends the job at once
        // A document with no pages skips the loop and comes straight here.
        if (m_nextPage >= m_document->pageCount())
            m_phase = Phase::Commit;
        return false;
    }
    case Phase::Commit: commit(); return true;
    }
    return true;
}

void OutputJob::open()
{
    const QSizeF mm = m_document->pageSizeMm();
    if (m_printer) {
        m_painter = std::make_unique<QPainter>();
        // Full page puts the origin at the paper's corner instead of the printable area's. These
        // settings come before begin(), since a change of page size or orientation afterwards
        // would not apply to the first page.
        m_printer->setFullPage(true);
        m_printer->setPageSize(pageSizeOf(mm));
        m_printer->setPageOrientation(orientationOf(mm));
        m_printer->setDocName(m_document->title());
        if (!m_painter->begin(m_printer.get()))
            throw Exception(
                QStringLiteral("Não foi possível imprimir na impressora '%1'.").arg(m_printer->printerName()));
        // Dots per inch to dots per millimetre: 300 / 25.4 is about 11.81.
        m_dotsPerMm = m_printer->resolution() / 25.4;
        return;
    }
    // m_pdf writes through m_saveFile, so the file is created first and must outlive it. The
    // PdfDocument constructor already writes the PDF header, which lets the check below catch a
    // failure before any page is drawn.
    m_saveFile = std::make_unique<PendingFile>(m_file);
    m_pdf = std::make_unique<PdfDocument>(m_saveFile.get(), mm, kPdfResolution, kPdfCompression);
    m_saveFile->throwIfFailed();
    m_dotsPerMm = m_pdf->dotsPerMm();
}

void OutputJob::commit()
{
    if (m_pdf) {
        const vcl::Result<> finished = m_pdf->finish(m_document->documentInfo());
        // A failed write is the file's to name; a font that could not be written is ours.
        m_saveFile->flushOrThrow();
        if (!finished)
            throwFileFailure(FileFailure::WriteFailed, m_file, finished.error());
        // Reached only when both the flush and the document's end succeeded; an exception above
        // leaves the file uncommitted.
        m_saveFile->commit();
    } else if (!m_painter->end()) {
        throw Exception(QStringLiteral("Não foi possível concluir a impressão do relatório."));
    }
    const QString written = m_saveFile ? m_saveFile->target() : m_printer->outputFileName();
    notifyFileWritten(m_action, written, m_document->pageCount(), m_document->rowCount());
}

// Releases in order of dependence: the painter ends before its printer is aborted, and m_pdf goes
// before the file it writes to. Each step tests or tolerates null, so this works from whichever
// phase the job stopped in.
void OutputJob::abandon()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_pdf.reset();
    m_saveFile.reset(); // an uncommitted file is removed
    if (m_printer)
        m_printer->abort();
    // A document no window shows goes now, and its query with it; a preview's stays.
    m_document.reset();
}

void OutputJob::ended()
{
    // Deletion waits for the event loop, so code still running on this object can return first.
    // The job must therefore be created with new and not be owned elsewhere.
    deleteLater();
}

} // namespace report
