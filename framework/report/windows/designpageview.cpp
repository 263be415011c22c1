/*
 * Draws the document's report as a page of bands and elements and turns mouse, keyboard and drop
 * input into edits of the document. relayout() converts the report's millimetres into pixel boxes
 * in m_bands and m_elements, and hit tests, painting and edits all read those boxes. Input never
 * changes a box itself: a press records what is dragged, painting shows the preview from m_pressed
 * and m_now, and the release asks DesignDocument for the edit. The document's changed signal then
 * leads back through documentChanged() to a fresh layout. A refused edit comes back as a reason,
 * which report() passes on as a signal.
 */
#include "designpageview_p.h"

#include "designdocument_p.h"
#include "designnames_p.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>
#include <cmath>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportdbtext.h>
#include <report/definition/reportexpr.h>
#include <report/definition/reportlabel.h>
#include <report/definition/reportparamtext.h>
#include <report/definition/reportsysdata.h>

namespace report {

namespace {

constexpr int kRuler = 18;   // the rulers' breadth
constexpr int kPad = 12;     // grey round the paper
constexpr int kCaption = 16; // a band's caption strip
constexpr int kHandle = 6;
constexpr int kEdgeGrip = 3; // how near a band's lower edge a press takes the edge
// One point is 1/72 inch, about 0.353 mm. Font sizes go through millimetres so that text scales
// with m_scale like everything else on the page.
constexpr double kPointMm = 25.4 / 72.0;

// What an element shows on the page being designed: what it is made of, not a row's values.
QString designText(const TReportElement &element)
{
    if (const auto *label = dynamic_cast<const TReportLabel *>(&element))
        return label->caption();
    if (const auto *field = dynamic_cast<const TReportDBText *>(&element))
        return QStringLiteral("[%1]").arg(field->dataField());
    // Every function other than efSum is shown as the count.
    if (const auto *expr = dynamic_cast<const TReportExpr *>(&element))
        return expr->function() == TReportExpr::efSum ? QStringLiteral("Σ %1").arg(expr->dataField())
                                                      : QStringLiteral("Contagem");
    if (const auto *system = dynamic_cast<const TReportSysData *>(&element))
        return system->templateText();
    if (const auto *params = dynamic_cast<const TReportParamText *>(&element))
        return params->templateText();
    // An element class without a branch above still shows something to recognise it by: its name.
    return element.Name();
}

} // namespace

DesignPageView::DesignPageView(DesignDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("pagDesigner"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is down, and the cursor could not
    // change over handles, edges and elements.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // widget each time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QStringLiteral("A página do relatório: clique para selecionar, arraste para mover; setas movem, "
                              "Shift+setas redimensionam, Alt dá passos de 0,1 mm; Ctrl+roda muda o zoom"));
    connect(document, &DesignDocument::changed, this, &DesignPageView::documentChanged);
    // Lays out a report that was loaded before the view was made; no signal will come for that
    // one.
    documentChanged();
}

DesignPageView::~DesignPageView() = default;

// Must stay in ascending order: zoomIn() takes the first larger entry and zoomOut() walks the list
// backwards for the first smaller one. The ends match the limits in setZoom().
const QList<int> &DesignPageView::percentages()
{
    static const QList<int> list{50, 75, 100, 125, 150, 200, 300, 400};
    return list;
}

// percent is stored in every mode but only counts in Zoom::Percent; the fitting modes take their
// scale from the available size.
void DesignPageView::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = qBound(50, percent, 400);
    relayout();
    emit zoomChanged();
}

void DesignPageView::zoomIn()
{
    // Worked back from the scale, not from m_percent, so that stepping also starts rightly from a
    // fitted zoom: fitted at 118 %, the next step in is 125 % and the next step out is 100 %.
    const double now = m_scale / (logicalDpiX() / 25.4) * 100.0;
    for (int percent : percentages()) {
        // The half per cent keeps floating-point error from choosing the present zoom again. At
        // the largest entry nothing matches and the zoom stays.
        if (percent > now + 0.5)
            return setZoom(Zoom::Percent, percent);
    }
}

void DesignPageView::zoomOut()
{
    const double now = m_scale / (logicalDpiX() / 25.4) * 100.0;
    for (auto it = percentages().crbegin(); it != percentages().crend(); ++it) {
        if (*it < now - 0.5)
            return setZoom(Zoom::Percent, *it);
    }
}

void DesignPageView::setAvailableSize(QSize size)
{
    if (size == m_available)
        return;
    m_available = size;
    // A fixed percentage does not depend on the room there is; the size is only kept for a later
    // change to a fitting mode.
    if (m_zoom != Zoom::Percent)
        relayout();
}

void DesignPageView::setSnapToGrid(bool snap)
{
    m_snap = snap;
    update();
}

// Names that have no box on the page are dropped, as are repeated ones. When elements and bands
// come mixed, the elements stay and the bands go. The signal is sent only when the selection
// really changes.
void DesignPageView::setSelection(const QStringList &names)
{
    QStringList kept;
    for (const QString &name : names) {
        if ((element(name) || band(name)) && !kept.contains(name))
            kept.append(name);
    }
    // A band is selected alone.
    if (kept.size() > 1) {
        QStringList elements;
        for (const QString &name : std::as_const(kept)) {
            if (element(name))
                elements.append(name);
        }
        kept = elements;
    }
    if (kept == m_selection)
        return;
    m_selection = kept;
    update();
    emit selectionChanged();
}

QStringList DesignPageView::selectedElements() const
{
    QStringList names;
    for (const QString &name : m_selection) {
        if (element(name))
            names.append(name);
    }
    return names;
}

// The band of the first selected element, or the selected band itself; empty when nothing is
// selected.
QString DesignPageView::currentBand() const
{
    if (m_selection.isEmpty())
        return QString();
    if (const ElementBox *box = element(m_selection.first()))
        return box->band;
    return band(m_selection.first()) ? m_selection.first() : QString();
}

QRect DesignPageView::elementRect(const QString &name) const
{
    const ElementBox *box = element(name);
    return box ? box->rect : QRect();
}

QRect DesignPageView::bandRect(const QString &name) const
{
    const BandBox *box = band(name);
    return box ? box->body : QRect();
}

QRect DesignPageView::bandCaptionRect(const QString &name) const
{
    const BandBox *box = band(name);
    return box ? box->captionRect : QRect();
}

QPoint DesignPageView::handlePoint(const QString &name, Handle handle) const
{
    const ElementBox *box = element(name);
    return box ? handleRect(box->rect, handle).center() : QPoint();
}

QString DesignPageView::elementNameAt(QPoint point) const
{
    const ElementBox *box = elementAt(point);
    return box ? box->name : QString();
}

// Only the height of the point decides, so a point beside a band still belongs to it. mm is
// measured from the top left of the band's body, as element positions are, and a point on the
// caption gives 0 for y.
QString DesignPageView::bandAt(QPoint point, QPointF *mm) const
{
    for (const BandBox &box : m_bands) {
        // The caption counts as the band's top, the grey below the last band as its bottom.
        const QRect area(box.captionRect.topLeft(), box.body.bottomRight());
        // QRect::bottom() is the last row inside, so the extra row is the first one of the next
        // caption. Both bands match there, and the upper one wins because it comes first in
        // m_bands.
        if (point.y() >= area.top() && point.y() <= area.bottom() + 1) {
            if (mm)
                *mm = QPointF((point.x() - box.body.left()) / m_scale, qMax(0, point.y() - box.body.top()) / m_scale);
            return box.name;
        }
    }
    return QString();
}

// m_origin already holds the ruler and the grey at the left and top; only the grey at the right
// and bottom is added.
QSize DesignPageView::sizeHint() const
{
    return QSize(m_origin.x() + m_paper.width() + kPad, m_origin.y() + m_paper.height() + kPad);
}

// Finds the box whatever the case of the name. The pointer leads into m_bands, which relayout()
// clears and fills again, so it must not be kept across a layout. The same goes for element() and
// m_elements.
const DesignPageView::BandBox *DesignPageView::band(const QString &name) const
{
    for (const BandBox &box : m_bands) {
        if (box.name.compare(name, Qt::CaseInsensitive) == 0)
            return &box;
    }
    return nullptr;
}

const DesignPageView::ElementBox *DesignPageView::element(const QString &name) const
{
    for (const ElementBox &box : m_elements) {
        if (box.name.compare(name, Qt::CaseInsensitive) == 0)
            return &box;
    }
    return nullptr;
}

void DesignPageView::documentChanged()
{
    // Has to come first: element() and band() below look in the boxes of the new report.
    relayout();
    // What the change took away is no longer selected.
    QStringList kept;
    for (const QString &name : std::as_const(m_selection)) {
        if (element(name) || band(name))
            kept.append(name);
    }
    if (kept != m_selection) {
        m_selection = kept;
        emit selectionChanged();
    }
}

// Pixels per millimetre at which the page fits the available size, never under 0.5. Without a
// report or a size it is the scale of 100 %.
double DesignPageView::fittedScale() const
{
    const std::shared_ptr<const TReport> report = m_document->report();
    if (!report || m_available.isEmpty())
        return logicalDpiX() / 25.4;
    const QSizeF page = report->pageSizeMm();
    // What is left beside the ruler and the grey on both sides: for 800 pixels and a page 210 mm
    // wide, (800 - 18 - 24) / 210 gives about 3.61 pixels per millimetre.
    const double byWidth = (m_available.width() - kRuler - 2 * kPad) / page.width();
    if (m_zoom == Zoom::FitWidth)
        return qMax(0.5, byWidth);
    const double byHeight = (m_available.height() - kRuler - 2 * kPad) / page.height();
    return qMax(0.5, qMin(byWidth, byHeight));
}

// Builds every box anew from the report and resizes the widget to match. Bands are stacked in the
// report's order, each with a caption strip above its body. The strips take pixels that the report
// knows nothing of, so a height on the page can be turned into millimetres only within one band's
// body.
void DesignPageView::relayout()
{
    const std::shared_ptr<const TReport> report = m_document->report();
    // Pixels per millimetre: at 96 dpi, 100 % is 96 / 25.4, about 3.78, and 200 % is about 7.56.
    m_scale = m_zoom == Zoom::Percent ? logicalDpiX() / 25.4 * m_percent / 100.0 : fittedScale();
    m_bands.clear();
    m_elements.clear();
    m_origin = QPoint(kRuler + kPad, kRuler + kPad);
    if (!report) {
        m_paper = QSize();
        updateGeometry();
        resize(sizeHint());
        update();
        return;
    }
    const QSizeF page = report->pageSizeMm();
    const int left = m_origin.x() + qRound(report->leftMargin() * m_scale);
    const int width = qRound((page.width() - report->leftMargin() - report->rightMargin()) * m_scale);
    int y = m_origin.y() + qRound(report->topMargin() * m_scale);
    for (const TReportBand *band : report->bands()) {
        BandBox box;
        box.name = band->Name();
        box.caption = bandCaption(*band);
        box.heightMm = band->height();
        box.captionRect = QRect(left, y, width, kCaption);
        y += kCaption;
        // At least one pixel, so that a band without height still has a body and an edge to take
        // hold of.
        box.body = QRect(left, y, width, qMax(1, qRound(band->height() * m_scale)));
        y += box.body.height();
        for (const TReportElement *element : band->elements()) {
            ElementBox item;
            item.name = element->Name();
            item.band = box.name;
            // The exact millimetres are kept beside the pixels; edits start from them, so the
            // rounding of the pixel box never gets into the definition.
            item.mm = element->rect();
            item.rect = QRect(
                QPoint(left + qRound(item.mm.left() * m_scale), box.body.top() + qRound(item.mm.top() * m_scale)),
                QSize(qMax(2, qRound(item.mm.width() * m_scale)), qMax(2, qRound(item.mm.height() * m_scale))));
            m_elements.append(item);
        }
        m_bands.append(box);
    }
    const int bottom = y + qRound(report->bottomMargin() * m_scale);
    // The paper has the page's height unless the bands with their captions need more; then it
    // grows to hold them and the bottom margin.
    m_paper = QSize(qRound(page.width() * m_scale), qMax(qRound(page.height() * m_scale), bottom - m_origin.y()));
    updateGeometry();
    resize(sizeHint());
    update();
}

QRect DesignPageView::handleRect(const QRect &box, Handle handle) const
{
    // right() and bottom() are the last pixels inside the box, so one is added to reach the true
    // edge.
    const int x[] = {box.left(), box.center().x(), box.right() + 1};
    const int y[] = {box.top(), box.center().y(), box.bottom() + 1};
    // Handles run clockwise from the top left corner: entry 3 is column 2, row 1, the middle of
    // the right side. The values of Handle must keep this order, as they index both tables.
    static const int column[] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int row[] = {0, 0, 0, 1, 2, 2, 2, 1};
    if (handle == NoHandle)
        return QRect();
    return QRect(x[column[handle]] - kHandle / 2, y[row[handle]] - kHandle / 2, kHandle, kHandle);
}

const DesignPageView::ElementBox *DesignPageView::elementAt(QPoint point) const
{
    // The last one drawn is on top.
    for (auto it = m_elements.crbegin(); it != m_elements.crend(); ++it) {
        // One pixel of tolerance on each side makes thin elements easier to hit; they may be only
        // 2 pixels high.
        if (it->rect.adjusted(-1, -1, 1, 1).contains(point))
            return &*it;
    }
    return nullptr;
}

// Looks only at selected elements, since only they show handles. name is written only when a
// handle is hit.
DesignPageView::Handle DesignPageView::handleAt(QPoint point, QString *name) const
{
    const QStringList elements = selectedElements();
    for (const QString &selected : elements) {
        // Needs no null check: selectedElements() returns only names that have a box.
        const ElementBox *box = element(selected);
        for (int handle = TopLeft; handle < NoHandle; ++handle) {
            if (handleRect(box->rect, Handle(handle)).adjusted(-1, -1, 1, 1).contains(point)) {
                *name = selected;
                return Handle(handle);
            }
        }
    }
    return NoHandle;
}

// The band whose lower edge is within kEdgeGrip of the point. With the edge at 200, rows 197 to
// 203 count, which reaches into the caption of the band below.
QString DesignPageView::bandEdgeAt(QPoint point) const
{
    for (const BandBox &box : m_bands) {
        const int edge = box.body.bottom() + 1;
        if (qAbs(point.y() - edge) <= kEdgeGrip && point.x() >= box.body.left() && point.x() <= box.body.right())
            return box.name;
    }
    return QString();
}

double DesignPageView::snapped(double mm, bool fine) const
{
    // Drags go by whole steps: what was not dragged stays where it stands, off the grid or not.
    const double step = (m_snap && !fine) ? m_grid : 0.1;
    // With a 1 mm grid, a drag of 3.4 mm becomes 3, so an element at 10.3 goes to 13.3. With the
    // fine step, 3.44 mm becomes 3.4.
    return std::round(mm / step) * step;
}

// An empty reason means that the document took the edit, so every edit can be wrapped in this
// call.
void DesignPageView::report(const QString &why)
{
    if (!why.isEmpty())
        emit refused(why);
}

// What a press takes hold of is tried in a fixed order: handle, element, band edge, caption, and
// last the empty place, which starts a rubber band. Handles come first because they overlap their
// element, and edges come before captions because the grip reaches into the next caption.
void DesignPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Both start at the same point, so a preview painted before the first move has no offset.
    m_pressed = m_now = point;
    m_drag = Drag::None;
    QString name;
    // With Shift or Ctrl the handle is passed over, and the press adds or removes the element
    // beneath.
    if (const Handle handle = handleAt(point, &name); handle != NoHandle && !adding) {
        m_drag = Drag::Resize;
        m_dragged = name;
        m_handle = handle;
        return;
    }
    if (const ElementBox *box = elementAt(point)) {
        QStringList selection = selectedElements();
        if (adding) {
            if (selection.contains(box->name))
                selection.removeAll(box->name);
            else
                selection.append(box->name);
            setSelection(selection);
        } else if (!selection.contains(box->name)) {
            // An element that is already selected leaves the selection alone, so that several can
            // be dragged by any one of them.
            setSelection({box->name});
        }
        // Ctrl or Shift may just have taken the element out of the selection; then there is
        // nothing to drag.
        if (selectedElements().contains(box->name)) {
            m_drag = Drag::Move;
            m_dragged = box->name;
        }
        return;
    }
    if (const QString edge = bandEdgeAt(point); !edge.isEmpty()) {
        setSelection({edge});
        m_drag = Drag::BandEdge;
        m_dragged = edge;
        return;
    }
    for (const BandBox &box : std::as_const(m_bands)) {
        if (box.captionRect.contains(point)) {
            setSelection({box.name});
            return;
        }
    }
    m_drag = Drag::Rubber;
    if (!m_rubber)
        m_rubber = new QRubberBand(QRubberBand::Rectangle, this);
    m_rubber->setGeometry(QRect(point, QSize()));
    m_rubber->show();
}

void DesignPageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_drag == Drag::None) {
        QString name;
        if (handleAt(point, &name) != NoHandle) {
            const Handle handle = handleAt(point, &name);
            const bool diagonal = handle == TopLeft || handle == BottomRight;
            const bool other = handle == TopRight || handle == BottomLeft;
            setCursor(diagonal                                  ? Qt::SizeFDiagCursor
                          : other                               ? Qt::SizeBDiagCursor
                          : (handle == Top || handle == Bottom) ? Qt::SizeVerCursor
                                                                : Qt::SizeHorCursor);
        } else if (!bandEdgeAt(point).isEmpty()) {
            setCursor(Qt::SizeVerCursor);
        } else if (elementAt(point)) {
            setCursor(Qt::SizeAllCursor);
        } else {
            unsetCursor();
        }
        return;
    }
    // During a drag only the preview follows the pointer. The document is changed once, on
    // release, so that the whole drag is one step to undo.
    m_now = point;
    if (m_drag == Drag::Rubber && m_rubber)
        m_rubber->setGeometry(QRect(m_pressed, m_now).normalized());
    update();
}

void DesignPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return QWidget::mouseReleaseEvent(event);
    const Drag drag = m_drag;
    // Cleared before the edit, because the layout and painting that follow it must no longer show
    // a drag preview.
    m_drag = Drag::None;
    const QPoint point = event->position().toPoint();
    m_now = point;
    // A pointer that slips by one pixel still counts as a click and changes nothing.
    const bool moved = (point - m_pressed).manhattanLength() >= 2;
    switch (drag) {
    case Drag::Move:
        if (moved)
            finishMove(point, event->modifiers());
        break;
    case Drag::Resize:
        if (moved)
            finishResize(point, event->modifiers());
        break;
    case Drag::BandEdge:
        if (moved) {
            const BandBox *box = band(m_dragged);
            const double grown = snapped((point.y() - m_pressed.y()) / m_scale, event->modifiers() & Qt::AltModifier);
            report(m_document->setBandHeight(m_dragged, qMax(1.0, box->heightMm + grown)));
        }
        break;
    case Drag::Rubber: {
        const QRect area = QRect(m_pressed, point).normalized();
        if (m_rubber)
            m_rubber->hide();
        if (!moved) {
            // A click on a band's empty place selects the band; outside the bands, the page.
            setSelection(bandAt(point).isEmpty() ? QStringList() : QStringList{bandAt(point)});
            break;
        }
        QStringList selection
            = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ? selectedElements() : QStringList();
        for (const ElementBox &box : std::as_const(m_elements)) {
            // Touching the rectangle is enough; the element need not lie wholly inside it.
            if (box.rect.intersects(area) && !selection.contains(box.name))
                selection.append(box.name);
        }
        setSelection(selection);
        break;
    }
    case Drag::None: break;
    }
    update();
}

// The dragged element sets the distance for all selected ones: its snapped shift is applied to
// each, so they keep their places relative to one another.
void DesignPageView::finishMove(QPoint to, Qt::KeyboardModifiers modifiers)
{
    const ElementBox *lead = element(m_dragged);
    if (!lead)
        return;
    const bool fine = modifiers & Qt::AltModifier;
    const QPointF delta((to.x() - m_pressed.x()) / m_scale, (to.y() - m_pressed.y()) / m_scale);
    const double left = lead->mm.left() + snapped(delta.x(), fine);
    double top = lead->mm.top() + snapped(delta.y(), fine);
    const QStringList elements = selectedElements();
    // One element dropped on another band goes into it.
    const QPoint landed = lead->rect.topLeft() + (to - m_pressed);
    QPointF within;
    const QString target = bandAt(landed, &within);
    // Several elements together are only shifted and keep their bands.
    if (elements.size() == 1 && !target.isEmpty() && target != lead->band) {
        // top now counts from the new band's body, so it comes from the landing point; the dragged
        // distance would include the captions and bodies between. left needs no change, since all
        // bodies begin at the same x.
        top = snapped(within.y(), fine);
        return report(m_document->moveElementToBand(lead->name, target, left, top));
    }
    report(m_document->moveElements(elements, QPointF(left - lead->mm.left(), top - lead->mm.top())));
}

// The dragged element's rectangle in its band after the drag. Only the sides that the handle holds
// move, and each stops 1 mm short of the opposite side. A null rectangle means that the element is
// gone.
QRectF DesignPageView::resizedRect(QPoint to, Qt::KeyboardModifiers modifiers) const
{
    const ElementBox *box = element(m_dragged);
    if (!box)
        return QRectF();
    const bool fine = modifiers & Qt::AltModifier;
    const double dx = snapped((to.x() - m_pressed.x()) / m_scale, fine);
    const double dy = snapped((to.y() - m_pressed.y()) / m_scale, fine);
    double left = box->mm.left(), top = box->mm.top(), right = box->mm.right(), bottom = box->mm.bottom();
    if (m_handle == TopLeft || m_handle == Left || m_handle == BottomLeft)
        left = qMin(left + dx, right - 1);
    if (m_handle == TopRight || m_handle == Right || m_handle == BottomRight)
        right = qMax(right + dx, left + 1);
    if (m_handle == TopLeft || m_handle == Top || m_handle == TopRight)
        top = qMin(top + dy, bottom - 1);
    if (m_handle == BottomLeft || m_handle == Bottom || m_handle == BottomRight)
        bottom = qMax(bottom + dy, top + 1);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void DesignPageView::finishResize(QPoint to, Qt::KeyboardModifiers modifiers)
{
    const QRectF rect = resizedRect(to, modifiers);
    if (!rect.isNull())
        report(m_document->setElementRect(m_dragged, rect));
}

void DesignPageView::keyPressEvent(QKeyEvent *event)
{
    const QStringList elements = selectedElements();
    const bool fine = event->modifiers() & Qt::AltModifier;
    // The arrows go by the grid step even when snapping is off; only Alt makes the step fine.
    const double step = fine ? 0.1 : m_grid;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left: delta = QPointF(-step, 0); break;
    case Qt::Key_Right: delta = QPointF(step, 0); break;
    case Qt::Key_Up: delta = QPointF(0, -step); break;
    case Qt::Key_Down: delta = QPointF(0, step); break;
    case Qt::Key_Escape: setSelection({}); return;
    case Qt::Key_Delete:
        // A selected band is not removed by this key; only elements are.
        if (!elements.isEmpty())
            report(m_document->removeObjects(elements));
        return;
    default: return QWidget::keyPressEvent(event);
    }
    if (elements.isEmpty()) {
        // The arrows move and size elements; a band grows and shrinks with Shift+Up/Down.
        const QString selectedBand = currentBand();
        // Left and right leave delta.y() at 0 and do nothing to a band. With a 1 mm grid,
        // Shift+Down takes a band from 10 to 11 mm.
        if (!selectedBand.isEmpty() && (event->modifiers() & Qt::ShiftModifier) && delta.y() != 0)
            report(m_document->setBandHeight(selectedBand, band(selectedBand)->heightMm + delta.y()));
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        report(m_document->resizeElements(elements, QSizeF(delta.x(), delta.y())));
    else
        report(m_document->moveElements(elements, delta));
}

void DesignPageView::wheelEvent(QWheelEvent *event)
{
    // Without Ctrl the event goes on to the base class, which leaves it to the parent, so that a
    // surrounding scroll area can scroll.
    if (!(event->modifiers() & Qt::ControlModifier))
        return QWidget::wheelEvent(event);
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

void DesignPageView::dragEnterEvent(QDragEnterEvent *event)
{
    // Has to be accepted for move events to follow. Whether there is a band under the pointer is
    // asked only there.
    if (event->mimeData()->hasFormat(columnMimeType()))
        event->acceptProposedAction();
}

void DesignPageView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(columnMimeType()) && !bandAt(event->position().toPoint()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignPageView::dropEvent(QDropEvent *event)
{
    // The column's name travels as UTF-8 bytes; whoever fills the mime data has to write it so.
    // Without the format the data is empty and the drop is ignored.
    const QString column = QString::fromUtf8(event->mimeData()->data(columnMimeType()));
    QPointF at;
    const QString target = bandAt(event->position().toPoint(), &at);
    if (column.isEmpty() || target.isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    QString why;
    const QStringList added
        = m_document->addField(column, target, QPointF(snapped(at.x(), false), snapped(at.y(), false)), &why);
    report(why);
    // More than one element may have been added; only the first is selected.
    if (!added.isEmpty())
        setSelection({added.first()});
}

void DesignPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const std::shared_ptr<const TReport> report = m_document->report();
    if (!report)
        return;
    const QRect paper(m_origin, m_paper);
    painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
    painter.fillRect(paper, Qt::white);
    // The margins.
    const QRect printable(QPoint(m_origin.x() + qRound(report->leftMargin() * m_scale),
                                 m_origin.y() + qRound(report->topMargin() * m_scale)),
                          QPoint(paper.right() - qRound(report->rightMargin() * m_scale),
                                 paper.bottom() - qRound(report->bottomMargin() * m_scale)));
    painter.setPen(QPen(QColor(0xB0, 0xC4, 0xDE), 1, Qt::DashLine));
    painter.drawRect(printable);
    paintRulers(painter);
    // All bands are painted before any element, so an element that reaches beyond its band is not
    // covered by the next caption.
    for (const BandBox &box : std::as_const(m_bands))
        paintBand(painter, box);
    for (const ElementBox &box : std::as_const(m_elements))
        paintElement(painter, box);
}

void DesignPageView::paintRulers(QPainter &painter)
{
    const QRect top(m_origin.x(), m_origin.y() - kRuler, m_paper.width(), kRuler);
    const QRect left(m_origin.x() - kRuler, m_origin.y(), kRuler, m_paper.height());
    painter.fillRect(top, QColor(0xF0, 0xF0, 0xF0));
    painter.fillRect(left, QColor(0xF0, 0xF0, 0xF0));
    painter.setPen(Qt::black);
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    // Marks every millimetre need at least 3 pixels each, and numbers every 10 mm need 24. At 96
    // dpi and 50 % the scale is about 1.89, so marks come every 5 mm and numbers every 50. Both
    // number steps are multiples of 5, so a number always falls on a mark.
    const int minor = m_scale >= 3 ? 1 : 5;
    const int labelEvery = m_scale * 10 >= 24 ? 10 : 50;
    const int widthMm = int(m_paper.width() / m_scale);
    const int heightMm = int(m_paper.height() / m_scale);
    for (int mm = 0; mm <= widthMm; mm += minor) {
        const int x = m_origin.x() + qRound(mm * m_scale);
        const int length = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 3;
        painter.drawLine(x, top.bottom(), x, top.bottom() - length);
        if (mm % labelEvery == 0 && mm > 0)
            painter.drawText(QPoint(x + 2, top.top() + 9), QString::number(mm));
    }
    for (int mm = 0; mm <= heightMm; mm += minor) {
        const int y = m_origin.y() + qRound(mm * m_scale);
        const int length = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 3;
        painter.drawLine(left.right(), y, left.right() - length, y);
        if (mm % labelEvery == 0 && mm > 0)
            painter.drawText(QPoint(left.left() + 1, y - 2), QString::number(mm));
    }
}

void DesignPageView::paintBand(QPainter &painter, const BandBox &box)
{
    const bool selected = m_selection.size() == 1 && m_selection.first() == box.name;
    painter.fillRect(box.captionRect, selected ? QColor(0xC8, 0xDC, 0xF0) : QColor(0xE8, 0xE8, 0xE8));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    QFont caption = font();
    caption.setPixelSize(10);
    painter.setFont(caption);
    painter.drawText(box.captionRect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, box.caption);
    // The grid, where its points are far enough apart to help.
    if (m_scale * m_grid >= 6) {
        // The points start at the body's corner, where element positions start too. At 96 dpi a 1
        // mm grid appears at 200 % (7.56 pixels apart) but not at 100 % (3.78).
        QPolygon points;
        // The small allowance keeps the last row when adding up m_grid ends a hair above the
        // band's height.
        for (double y = 0; y <= box.heightMm + 0.0001; y += m_grid) {
            for (double x = 0; x * m_scale <= box.body.width(); x += m_grid)
                points.append(QPoint(box.body.left() + qRound(x * m_scale), box.body.top() + qRound(y * m_scale)));
        }
        painter.setPen(QColor(0xC8, 0xC8, 0xC8));
        painter.drawPoints(points);
    }
    int height = box.body.height();
    // While the edge is dragged only this line follows the pointer; the bands below move once the
    // document has taken the new height.
    if (m_drag == Drag::BandEdge && m_dragged == box.name)
        height = qMax(1, height + m_now.y() - m_pressed.y());
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DotLine));
    painter.drawLine(box.body.left(), box.body.top() + height, box.body.right(), box.body.top() + height);
}

void DesignPageView::paintElement(QPainter &painter, const ElementBox &box)
{
    const std::shared_ptr<const TReport> report = m_document->report();
    // The box holds only place and name; text and font come from the report's element.
    // paintEvent() has already returned when there is no report.
    const auto *element = dynamic_cast<const TReportElement *>(report->FindComponent(box.name));
    if (!element)
        return;
    const bool selected = m_selection.contains(box.name);
    QRect rect = box.rect;
    // The preview follows the pointer exactly; the snapping comes on release.
    if (selected && m_drag == Drag::Move)
        rect.translate(m_now - m_pressed);
    if (selected && m_drag == Drag::Resize && box.name == m_dragged) {
        const QRectF mm = resizedRect(m_now, Qt::NoModifier);
        // Millimetres count from the band, so only the difference from the old rectangle is turned
        // into pixels and added to the old box.
        rect = QRect(QPoint(box.rect.left() + qRound((mm.left() - box.mm.left()) * m_scale),
                            box.rect.top() + qRound((mm.top() - box.mm.top()) * m_scale)),
                     QSize(qRound(mm.width() * m_scale), qRound(mm.height() * m_scale)));
    }
    QFont font(report->fontName());
    // A size of 0 or less means that the element takes the report's font size.
    const double points = element->fontSize() > 0 ? element->fontSize() : report->fontSize();
    // Set in pixels so that the text follows the zoom: 10 points at 3.78 pixels per millimetre
    // give 13. QFont refuses a pixel size of 0, hence at least 1.
    font.setPixelSize(qMax(1, qRound(points * kPointMm * m_scale)));
    font.setBold(element->isBold());
    font.setItalic(element->isItalic());
    painter.setFont(font);
    // Fixed text is black; whatever is filled in when the report runs is blue.
    painter.setPen(qobject_cast<const TReportLabel *>(element) ? Qt::black : QColor(0x00, 0x33, 0x99));
    int flags = Qt::AlignVCenter | (element->wordWrap() ? Qt::TextWordWrap : 0);
    flags |= element->alignment() == TReportElement::taRightJustify ? Qt::AlignRight
        : element->alignment() == TReportElement::taCenter          ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
    painter.save();
    // Long text is cut at the element's edge. The restore below lifts the clip again, because the
    // handles reach outside the rectangle.
    painter.setClipRect(rect);
    painter.drawText(rect, flags, designText(*element));
    painter.restore();
    painter.setPen(QPen(selected ? QColor(0x1E, 0x64, 0xC8) : QColor(0xC0, 0xC0, 0xC0), 1,
                        selected ? Qt::SolidLine : Qt::DotLine));
    // drawRect() with a one-pixel pen covers one pixel more than the width and height, so the
    // frame is drawn one smaller to stay inside the box.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    // The handles disappear during a drag and come back with the first painting after it.
    if (selected && m_drag == Drag::None) {
        for (int handle = TopLeft; handle < NoHandle; ++handle)
            painter.fillRect(handleRect(rect, Handle(handle)), QColor(0x1E, 0x64, 0xC8));
    }
}

} // namespace report
