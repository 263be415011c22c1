/*
 * Paints a column of report pages seen through the scroll bars, and keeps track of which page is
 * current. pixelsPerMm() gives the scale, pageSizePx() and pageRect() turn it into content
 * coordinates, relayout() into scroll ranges, and paintPages() draws what meets the dirty area
 * from the images of pageImage(). A change of scale or page count has to reach relayout() before
 * anything scrolls, since the bars clamp to their ranges. The current page follows either
 * setCurrentPage() or the user's scrolling, and m_scrollingByCode keeps the two apart. A failed
 * drawing replaces the pages by a message until the next setDocument().
 */
#include "reportpageview_p.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <cmath>
#include <report/engine/reportdocument.h>
#include <vcl/dispatcher.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

constexpr int kMargin = 16; // grey around the pages
constexpr int kGap = 16;    // grey between two pages
constexpr int kShadow = 4;
// In KiB, so 128 MiB. A page of 794 x 1123 pixels at 4 bytes each costs 3484, which leaves room
// for 37 of them.
constexpr int kCacheKiB = 128 * 1024;
const QColor kBackground(0x80, 0x80, 0x80);
const QColor kShadowColor(0x40, 0x40, 0x40);

} // namespace

ReportPageView::ReportPageView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_cache(kCacheKiB)
{
    setFocusPolicy(Qt::StrongFocus);
    // A fitted width must not make the vertical bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // paintEvent() fills the whole dirty rectangle itself, so Qt need not erase it first, which
    // would flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

ReportPageView::~ReportPageView() = default;

// Must stay in ascending order: zoomIn() takes the first larger entry from the front, zoomOut()
// the first smaller one from the back.
const QList<int> &ReportPageView::percentages()
{
    static const QList<int> list{50, 75, 100, 150, 200};
    return list;
}

void ReportPageView::setDocument(std::shared_ptr<ReportDocument> document)
{
    // The old document is shared and may live on elsewhere; its signals must not reach the view
    // any more.
    if (m_document)
        disconnect(m_document.get(), nullptr, this, nullptr);
    m_document = std::move(document);
    // The cache keys hold scale and page but not the document, so images of the old one would be
    // shown for the new one.
    m_cache.clear();
    m_knownPages = 0;
    m_knownComplete = false;
    m_current = -1;
    m_failed = false;
    if (m_document)
        connect(m_document.get(), &ReportDocument::pagesChanged, this,
                vcl::dispatched(this, &ReportPageView::documentChanged));
    // With m_current at -1, this makes page 0 current if the document already has pages.
    documentChanged();
    // Sent even when nothing else was: a document without pages changes neither the current page
    // nor the count of 0 set above, yet listeners must learn that the old pages are gone.
    emit currentPageChanged(m_current);
}

void ReportPageView::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    viewport()->update();
}

int ReportPageView::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void ReportPageView::documentChanged()
{
    const int pages = pageCount();
    const bool complete = m_document && m_document->isComplete();
    // Pages drawn before the end show "?" for the page count.
    if (complete != m_knownComplete)
        m_cache.clear();
    // Any difference from the last known count is announced, a smaller one too.
    const bool grew = pages != m_knownPages;
    m_knownPages = pages;
    m_knownComplete = complete;
    relayout();
    if (m_current < 0 && pages > 0)
        setCurrent(0);
    else if (m_current >= pages)
        setCurrent(pages - 1);
    viewport()->update();
    if (grew)
        emit pageCountChanged(pages);
}

// The fit modes take the margins and the shadow (36 pixels) off the viewport: 876 pixels over a
// page 210 mm wide give 4 pixels per mm. The lower limit of 0.5 keeps the scale positive in a tiny
// window. Without a document there is no page to fit, so the percentage is used.
double ReportPageView::pixelsPerMm() const
{
    const double real = logicalDpiX() / 25.4;
    if (!m_document || m_mode == ZoomMode::Percent)
        return real * m_percent / 100.0;
    const QSizeF mm = m_document->pageSizeMm();
    const double byWidth = (viewport()->width() - 2 * kMargin - kShadow) / mm.width();
    if (m_mode == ZoomMode::FitWidth)
        return qMax(0.5, byWidth);
    const double byHeight = (viewport()->height() - 2 * kMargin - kShadow) / mm.height();
    return qMax(0.5, qMin(byWidth, byHeight));
}

double ReportPageView::effectivePercent() const
{
    return pixelsPerMm() / (logicalDpiX() / 25.4) * 100.0;
}

// In a fit mode percent is ignored and the last percentage is kept.
void ReportPageView::setZoom(ZoomMode mode, int percent)
{
    if (mode == m_mode && (mode != ZoomMode::Percent || percent == m_percent))
        return;
    m_mode = mode;
    if (mode == ZoomMode::Percent)
        m_percent = percent;
    // A new scale moves all page tops, so the old scroll value would point at another page. The
    // ranges are renewed first, then the current page is brought back to the top.
    relayout();
    if (m_current >= 0)
        setCurrentPage(m_current);
    viewport()->update();
    emit zoomChanged();
}

void ReportPageView::zoomIn()
{
    // Starts from the size on screen, whatever the mode: a fitted page at 106% goes to 150, and
    // zoomOut() would take it to 100. The half point of tolerance keeps a rounding error from
    // choosing the present percentage again. Above the last entry nothing happens.
    const double now = effectivePercent();
    for (int percent : percentages()) {
        if (percent > now + 0.5) {
            setZoom(ZoomMode::Percent, percent);
            return;
        }
    }
}

void ReportPageView::zoomOut()
{
    const double now = effectivePercent();
    const QList<int> &list = percentages();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (*it < now - 0.5) {
            setZoom(ZoomMode::Percent, *it);
            return;
        }
    }
}

QSize ReportPageView::pageSizePx() const
{
    if (!m_document)
        return {};
    const QSizeF mm = m_document->pageSizeMm();
    const double scale = pixelsPerMm();
    return {qRound(mm.width() * scale), qRound(mm.height() * scale)};
}

QRect ReportPageView::pageRect(int index) const
{
    const QSize size = pageSizePx();
    const int contentWidth = size.width() + 2 * kMargin + kShadow;
    // Centres page and shadow together, never closer than the margin: in a viewport of 1000, a
    // page 600 wide starts at (1000 - 636) / 2 + 16 = 198, and 198 pixels remain to the right of
    // its shadow.
    const int left = qMax(kMargin, (viewport()->width() - contentWidth) / 2 + kMargin);
    return {QPoint(left, kMargin + index * (size.height() + kGap)), size};
}

void ReportPageView::relayout()
{
    // Setting a range can clamp the value and so scroll at once; that must not pass for the user
    // scrolling and change the current page.
    QScopedValueRollback<bool> byCode(m_scrollingByCode, true);
    const QSize size = pageSizePx();
    const int pages = pageCount();
    const int contentWidth = size.width() + 2 * kMargin + kShadow;
    // Three pages 1000 high take 32 + 3000 + 32 + 4 = 3068 pixels; a viewport 800 high can then
    // scroll to 2268.
    const int contentHeight = pages > 0 ? 2 * kMargin + pages * size.height() + (pages - 1) * kGap + kShadow : 0;
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(qMax(1, size.height() / 20));
    horizontalScrollBar()->setSingleStep(qMax(1, size.width() / 20));
}

void ReportPageView::setCurrentPage(int index)
{
    const int pages = pageCount();
    if (pages == 0)
        return;
    // Callers may pass an index beyond either end, as the previous and next commands of the pane
    // do.
    index = qBound(0, index, pages - 1);
    {
        QScopedValueRollback<bool> byCode(m_scrollingByCode, true);
        verticalScrollBar()->setValue(pageRect(index).top() - kMargin);
    }
    // Set outright, not worked out from the view: near the end the bar stops early, and a last
    // page that is short of the top still has to become current.
    setCurrent(index);
}

void ReportPageView::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    emit currentPageChanged(index);
}

int ReportPageView::mostVisiblePage() const
{
    const int pages = pageCount();
    if (pages == 0)
        return -1;
    const QRect visible(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
    // A page and the gap below it make one stride, so a division finds the first candidate. With
    // pages 1000 high, scrolled to 1500 in a view 800 high, it is (1500 - 16) / 1016 = 1; page 1
    // shows 532 pixels and page 2 only 252, so page 1 wins. On a tie the upper page stays.
    const int stride = pageSizePx().height() + kGap;
    const int first = qBound(0, (visible.top() - kMargin) / qMax(1, stride), pages - 1);
    int best = first;
    int bestHeight = -1;
    for (int i = first; i < pages && pageRect(i).top() < visible.bottom(); ++i) {
        const int height = pageRect(i).intersected(visible).height();
        if (height > bestHeight) {
            best = i;
            bestHeight = height;
        }
    }
    return best;
}

void ReportPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    // The user scrolled: the page most in sight becomes the current one.
    if (!m_scrollingByCode)
        vcl::dispatch([this] { setCurrent(mostVisiblePage()); });
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fit mode takes its scale from the viewport, so a resize is a zoom change there and the
    // current page returns to the top. A percentage keeps its scroll position as far as the new
    // range allows.
    vcl::dispatch([this] {
        relayout();
        if (m_mode != ZoomMode::Percent && m_current >= 0)
            setCurrentPage(m_current);
        emit zoomChanged();
    });
}

const QImage *ReportPageView::pageImage(int index)
{
    const double dpr = devicePixelRatioF();
    const double scale = pixelsPerMm() * dpr;
    // The scale in thousandths sits above the low 24 bits, which hold the page: scale 4.0 and page
    // 2 give (4000 << 24) | 2. The device pixel ratio is part of the scale, so moving to a denser
    // screen renders anew.
    const quint64 key = (quint64(qRound(scale * 1000)) << 24) | quint64(index);
    if (const QImage *cached = m_cache.object(key))
        return cached;
    const QSize size = pageSizePx();
    auto image = std::make_unique<QImage>(QSize(qRound(size.width() * dpr), qRound(size.height() * dpr)),
                                          QImage::Format_RGB32);
    image->fill(Qt::white);
    {
        QPainter painter(image.get());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        m_document->renderPage(index, &painter, scale);
    }
    // Set only after painting, which worked in device pixels. At a ratio of 2 a page 600 wide is
    // an image of 1200 that drawImage() lays out as 600.
    image->setDevicePixelRatio(dpr);
    ++m_rendered;
    const int cost = int(qMin<qsizetype>(image->sizeInBytes() / 1024 + 1, kCacheKiB));
    // The cache owns the image from here on and may delete it at a later insert, so the pointer is
    // to be used before the next page is asked for.
    QImage *raw = image.release();
    if (!m_cache.insert(key, raw, cost))
        return nullptr;
    return raw;
}

void ReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kBackground);
    // An exception must not leave an event handler, as Qt does not carry it through its event
    // loop.
    try {
        paintPages(painter, event->rect());
    } catch (...) {
        drawingFailed(std::current_exception());
    }
}

void ReportPageView::drawingFailed(std::exception_ptr error)
{
    // Further paint events would fail the same way; only the first one is told.
    if (m_failed)
        return;
    m_failed = true;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        m_placeholder.clear();
    } catch (const Exception &e) {
        m_placeholder = e.Message();
    } catch (...) {
        m_placeholder = QStringLiteral("Não foi possível desenhar as páginas do relatório.");
    }
    viewport()->update();
    // A message box opened inside a paint event would be painted over and paint again itself.
    QMetaObject::invokeMethod(
        this, [error] { vcl::dispatch([&] { std::rethrow_exception(error); }); }, Qt::QueuedConnection);
}

void ReportPageView::paintPages(QPainter &painter, const QRect &area)
{
    const int pages = m_failed ? 0 : pageCount();
    if (pages == 0) {
        QString text = m_placeholder;
        if (m_document && !m_document->isComplete() && !m_failed)
            text = QStringLiteral("Gerando o relatório...");
        painter.setPen(Qt::white);
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The dirty area arrives in viewport coordinates while pageRect() speaks in content
    // coordinates; the offset is taken off again for each drawing call.
    const QRect visible = area.translated(offset);
    const int stride = pageSizePx().height() + kGap;
    const int first = qBound(0, (visible.top() - kMargin) / qMax(1, stride), pages - 1);
    for (int i = first; i < pages; ++i) {
        const QRect page = pageRect(i);
        if (page.top() > visible.bottom())
            break;
        // Drawn before the page, which covers all but a strip of 4 pixels at the right and the
        // bottom. The dirty area may touch that strip alone, so the test below takes both
        // rectangles.
        const QRect shadow = page.translated(kShadow, kShadow);
        if (!shadow.united(page).intersects(visible))
            continue;
        painter.fillRect(shadow.translated(-offset), kShadowColor);
        if (const QImage *image = pageImage(i)) {
            painter.drawImage(page.topLeft() - offset, *image);
        } else {
            // Too large to keep: draw it straight onto the screen.
            painter.fillRect(page.translated(-offset), Qt::white);
            painter.save();
            painter.translate(page.topLeft() - offset);
            painter.setClipRect(QRect(QPoint(), page.size()));
            m_document->renderPage(i, &painter, pixelsPerMm());
            painter.restore();
        }
    }
}

} // namespace report
