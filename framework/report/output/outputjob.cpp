/*
 * Carries a document through four phases: layout, opening the output, drawing pages and
 * committing. Each call of runSlice() does a piece of one phase and returns false until the commit
 * is done, so control goes back to the caller in between. The two constructors choose the
 * destination, and from then on the presence of a printer decides the path. For a PDF, bytes pass
 * from the painter to the PDF writer, through the info device and into the pending file, so these
 * must be ended and destroyed in that order.
 */
#include "outputjob_p.h"

#include "pdfinfodevice_p.h"
#include "pendingfile.h"
#include "reportlayoutjob.h"
#include "reportobserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <report/engine/reportdocument.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

// The time one slice may work, in milliseconds, for layout as well as for drawing.
constexpr int kSliceMs = 30;
constexpr int kPdfResolution = 300;

QPageSize pageSizeOf(const QSizeF &mm)
{
    // QPageSize takes the upright size and the orientation turns it: 297 x 210 mm becomes 210 x
    // 297 with Landscape. A square page counts as portrait.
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

OutputJob::OutputJob(std::shared_ptr<ReportDocument> document, std::unique_ptr<QPrinter> printer,
                     ReportAction action, QWidget *window)
    : ReportJob(window, nullptr)
    , m_document(std::move(document))
    , m_action(action)
    , m_printer(std::move(printer))
{
}

OutputJob::~OutputJob()
{
    // Ending the painter makes the PDF writer write its last bytes, so it is done while the
    // devices below still exist.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QString OutputJob::progressText() const
{
    // abandon() drops the document, and the text may still be asked for after that.
    if (!m_document)
        return ReportJob::progressText();
    if (m_phase == Phase::Layout)
        return layoutProgressText(*m_document);
    // m_nextPage counts from zero, so it is also the number of pages already drawn: after three
    // pages this says page 3.
    return QStringLiteral("Gravando a página %1 de %2...").arg(m_nextPage).arg(m_document->pageCount());
}

bool OutputJob::isWaiting() const
{
    // Only layout can wait for the document; once it is laid out, the remaining work is the job's
    // own.
    return m_phase == Phase::Layout && m_document && m_document->isWaiting();
}

bool OutputJob::runSlice()
{
    switch (m_phase) {
    case Phase::Layout:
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
        // The clock is read between pages, so a page is never cut in two and a slow one may
        // overrun the slice.
        while (m_nextPage < m_document->pageCount() && clock.elapsed() < kSliceMs) {
            QPagedPaintDevice *device = m_pdf ? m_pdf.get() : static_cast<QPagedPaintDevice *>(m_printer.get());
            // The painter's begin() has already started the first page; a newPage() before it
            // would leave a blank sheet.
            if (m_nextPage > 0 && !device->newPage())
                throw Exception(QStringLiteral("Não foi possível iniciar a página %1 do relatório.").arg(m_nextPage + 1));
            m_document->renderPage(m_nextPage, m_painter.get(), m_dotsPerMm);
            ++m_nextPage;
        }
        if (m_saveFile)
            m_saveFile->throwIfFailed(); // a full disk ends the job at once
        if (m_nextPage >= m_document->pageCount())
            m_phase = Phase::Commit;
        return false;
    }
    case Phase::Commit:
        commit();
        return true;
    }
    return true;
}

void OutputJob::open()
{
    const QSizeF mm = m_document->pageSizeMm();
    m_painter = std::make_unique<QPainter>();
    if (m_printer) {
        // Coordinates start at the paper's corner, not at the printable area. The page must be set
        // up before begin(), which starts the print job with it.
        m_printer->setFullPage(true);
        m_printer->setPageSize(pageSizeOf(mm));
        m_printer->setPageOrientation(orientationOf(mm));
        m_printer->setDocName(m_document->title());
        if (!m_painter->begin(m_printer.get()))
            throw Exception(QStringLiteral("Não foi possível imprimir na impressora '%1'.").arg(m_printer->printerName()));
        // Converts the document's millimetres to device dots: at 600 dpi, 600 / 25.4 is about 23.6
        // dots per mm.
        m_dotsPerMm = m_printer->resolution() / 25.4;
        return;
    }
    // Fails here, before any page is drawn, if the target is a folder or no file can be created
    // beside it.
    m_saveFile = std::make_unique<PendingFile>(m_file);
    // The writer writes through a device that then appends the author and subject.
    m_infoDevice = std::make_unique<PdfInfoDevice>(m_saveFile.get());
    auto pdf = std::make_unique<QPdfWriter>(m_infoDevice.get());
    pdf->setResolution(kPdfResolution);
    pdf->setPageSize(pageSizeOf(mm));
    pdf->setPageOrientation(orientationOf(mm));
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setTitle(m_document->title());
    pdf->setCreator(QStringLiteral("Contabil"));
    m_pdf = std::move(pdf);
    if (!m_painter->begin(m_pdf.get())) {
        // An error of the file is the more exact reason, so it is raised first; the general
        // message is for when there is none.
        m_saveFile->flushOrThrow();
        throwFileFailure(FileFailure::WriteFailed, m_file, QStringLiteral("o PDF não pôde ser iniciado"));
    }
    m_dotsPerMm = kPdfResolution / 25.4;
}

void OutputJob::commit()
{
    // Must precede appendInfo(): ending the painter makes the writer put out the trailer that
    // appendInfo() searches for.
    const bool ended = m_painter->end();
    if (m_saveFile) {
        // A failed write shows first as the painter's failure; the file says which it was.
        m_saveFile->flushOrThrow();
        if (!ended)
            throwFileFailure(FileFailure::WriteFailed, m_file, QStringLiteral("o PDF não pôde ser concluído"));
        const QString failed = m_infoDevice->appendInfo(m_document->documentInfo());
        // The update may still be in the file's buffer. Flushing it brings out a full disk before
        // the commit, and ahead of the less exact text in failed.
        m_saveFile->flushOrThrow();
        if (!failed.isEmpty())
            throwFileFailure(FileFailure::WriteFailed, m_file, failed);
        m_saveFile->commit();
    } else if (!ended) {
        throw Exception(QStringLiteral("Não foi possível concluir a impressão do relatório."));
    }
    // Observers are told only after the commit, when the file stands under its final name.
    const QString written = m_saveFile ? m_saveFile->target() : m_printer->outputFileName();
    notifyFileWritten(m_action, written, m_document->pageCount(), m_document->rowCount());
}

void OutputJob::abandon()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    // Each object holds a pointer to the next one, so the writer goes before its device and the
    // device before the file.
    m_pdf.reset();
    m_infoDevice.reset();
    m_saveFile.reset(); // an uncommitted file is removed
    if (m_printer)
        m_printer->abort();
    // A document no window shows goes now, and its query with it; a preview's stays.
    m_document.reset();
}

void OutputJob::ended()
{
    // Deletion waits for the event loop, so the calls still running in this job can return first.
    deleteLater();
}

} // namespace report
