#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <exception>
#include <memory>

class QPainter;

namespace report {

class ReportDocument;

// The pages of a document one below the other, white with a shadow on grey, at a zoom that
// fits the width, fits the whole page or is a percentage of the real size. Only the pages in
// sight are drawn; each is rendered once per zoom and kept as an image. Pages appear as the
// document lays them out.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageCountChanged)
    Q_PROPERTY(double pixelsPerMm READ pixelsPerMm NOTIFY zoomChanged)
    Q_PROPERTY(int renderedPages READ renderedPages)
public:
    enum class ZoomMode { FitWidth, FitPage, Percent };

    explicit ReportPageView(QWidget *parent = nullptr);
    ~ReportPageView() override;

    void setDocument(std::shared_ptr<ReportDocument> document);
    std::shared_ptr<ReportDocument> document() const { return m_document; }
    // What the view shows when it has no document (why the report could not run).
    void setPlaceholderText(const QString &text);

    int pageCount() const;
    // 0-based; -1 while there is no page.
    int currentPage() const { return m_current; }
    // Scrolls page index (clamped to the pages laid out) to the top of the view.
    void setCurrentPage(int index);

    ZoomMode zoomMode() const { return m_mode; }
    // The percentage of a Percent zoom.
    int zoomPercent() const { return m_percent; }
    void setZoom(ZoomMode mode, int percent = 100);
    // The next percentage above (below) the size shown now.
    void zoomIn();
    void zoomOut();
    // Screen pixels per millimetre of paper at the current zoom.
    double pixelsPerMm() const;
    // The current zoom as a percentage of the real size.
    double effectivePercent() const;
    // The percentages offered.
    static const QList<int> &percentages();

    // How many page images were rendered so far (cache misses).
    int renderedPages() const { return m_rendered; }

signals:
    void currentPageChanged(int index);
    void pageCountChanged(int count);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void documentChanged();
    void paintPages(QPainter &painter, const QRect &area);
    // A page that cannot be drawn (its temporary file unreadable, say) is told once, after the
    // paint event; the view then shows why instead of the pages.
    void drawingFailed(std::exception_ptr error);
    void relayout();
    QSize pageSizePx() const;
    QRect pageRect(int index) const; // in content coordinates
    int mostVisiblePage() const;
    void setCurrent(int index);
    const QImage *pageImage(int index);

    std::shared_ptr<ReportDocument> m_document;
    QString m_placeholder;
    ZoomMode m_mode = ZoomMode::FitWidth;
    int m_percent = 100;
    int m_current = -1;
    int m_knownPages = 0;
    bool m_knownComplete = false;
    bool m_scrollingByCode = false;
    bool m_failed = false;
    int m_rendered = 0;
    QCache<quint64, QImage> m_cache; // (scale, page) -> image, cost in KiB
};

} // namespace report
