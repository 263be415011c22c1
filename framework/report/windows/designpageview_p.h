#pragma once

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QRubberBand;

namespace report {

class DesignDocument;

// The page of the definition being designed, to scale: the paper with its margins, the bands
// in their order under a caption each (type, group column, name), their elements where they
// stand, rulers in millimetres along the page and a grid. The user selects with the mouse
// (click, Shift/Ctrl-click, a rubber band), drags elements, their handles and a band's lower
// edge, moves with the arrow keys (one grid step; with Alt 0.1 mm) and resizes with
// Shift+arrows. Each change goes to the document as one step; a change the document refuses
// comes back as refused().
class DesignPageView : public QWidget
{
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Percent };
    // The selection handle, clockwise from the top-left corner.
    enum Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, NoHandle };

    explicit DesignPageView(DesignDocument *document, QWidget *parent = nullptr);
    ~DesignPageView() override;

    static const QList<int> &percentages();
    void setZoom(Zoom zoom, int percent = 100);
    Zoom zoom() const { return m_zoom; }
    int zoomPercent() const { return m_percent; }
    double pixelsPerMm() const { return m_scale; }
    void zoomIn();
    void zoomOut();
    // The room the view has to fit into (its scroll area's viewport).
    void setAvailableSize(QSize size);

    double gridStep() const { return m_grid; }
    bool snapsToGrid() const { return m_snap; }
    void setSnapToGrid(bool snap);

    // Elements selected, or one band, or nothing (the page itself).
    QStringList selection() const { return m_selection; }
    void setSelection(const QStringList &names);
    // The selected elements only.
    QStringList selectedElements() const;
    // The band the selection stands in (the first element's), else the selected band.
    QString currentBand() const;

    // Where things are drawn, in the view's coordinates (for those who drive it like a user).
    QRect elementRect(const QString &name) const;
    QRect bandRect(const QString &name) const;
    QRect bandCaptionRect(const QString &name) const;
    QPoint handlePoint(const QString &element, Handle handle) const;
    QString elementNameAt(QPoint point) const;
    // The band under a point, and the point in millimetres from that band's top-left corner.
    QString bandAt(QPoint point, QPointF *mm = nullptr) const;

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void zoomChanged();
    // A change the document refused, with its reason.
    void refused(const QString &why);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct BandBox
    {
        QString name;
        QString caption;
        QRect captionRect;
        QRect body;
        double heightMm = 0;
    };
    struct ElementBox
    {
        QString name;
        QString band;
        QRectF mm; // within its band
        QRect rect;
    };
    enum class Drag { None, Move, Resize, BandEdge, Rubber };

    void documentChanged();
    void relayout();
    double fittedScale() const;
    const BandBox *band(const QString &name) const;
    const ElementBox *element(const QString &name) const;
    const ElementBox *elementAt(QPoint point) const;
    Handle handleAt(QPoint point, QString *element) const;
    QString bandEdgeAt(QPoint point) const;
    QRect handleRect(const QRect &box, Handle handle) const;
    double snapped(double mm, bool fine) const;
    void report(const QString &why);
    void finishMove(QPoint to, Qt::KeyboardModifiers modifiers);
    void finishResize(QPoint to, Qt::KeyboardModifiers modifiers);
    QRectF resizedRect(QPoint to, Qt::KeyboardModifiers modifiers) const;
    void paintRulers(QPainter &painter);
    void paintBand(QPainter &painter, const BandBox &box);
    void paintElement(QPainter &painter, const ElementBox &box);

    DesignDocument *m_document;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
    double m_scale = 1;
    QSize m_available;
    double m_grid = 1.0;
    bool m_snap = true;
    QPoint m_origin; // the paper's top-left corner
    QSize m_paper;   // the paper's size on screen
    QList<BandBox> m_bands;
    QList<ElementBox> m_elements;
    QStringList m_selection;

    Drag m_drag = Drag::None;
    QPoint m_pressed;
    QPoint m_now;
    QString m_dragged; // the element or band being dragged
    Handle m_handle = NoHandle;
    QPointer<QRubberBand> m_rubber;
};

} // namespace report
