/*
 * Turns one parsed designer step into mouse, key and drag-and-drop events sent to the report
 * designer's own widgets. runDesignerStep finds the designer behind the form, brings its page
 * forward and hands the step to a helper, which asks the designer for rectangles and sends the
 * events there. Failure travels as text: an empty string means the events were sent, anything else
 * is the reason the step could not run. Nothing is kept here between steps; the selection that
 * move, resize and set act on lives in the designer, so a select has to come before them.
 */
#include "scriptdesignersteps.h"

#include "scenarioscript.h"
#include "scriptanswers.h"
#include "scriptinput.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <memory>
#include <optional>
#include <report/windows/reportwindows.h>
#include <vcl/form.h>

namespace host {

namespace {

using Kind = ScenarioStep::Kind;

// Fine enough that a tenth of a millimetre is more than a pixel: a drag lands where the step says.
constexpr int kDragZoom = 400;

// Sends one mouse event straight to the widget, at a point in its own coordinates. sendEvent
// returns only after the handlers have run, so the event can live on the stack and the next one
// meets the new state. A move names no button of its own; the buttons held during it are told by
// the buttons argument, which is why a release passes none.
void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    widget->setFocus(Qt::MouseFocusReason);
    mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
}

// A drag with Alt held: the grid's snap is off and the distance is the step's.
void drag(QWidget *widget, QPoint from, QPoint to)
{
    widget->setFocus(Qt::MouseFocusReason);
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::AltModifier);
    mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, Qt::AltModifier);
    mouse(widget, QEvent::MouseMove, to, Qt::LeftButton, Qt::AltModifier);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::AltModifier);
}

// Millimetres to whole pixels at the zoom of the moment, rounded to the nearest: at 4 pixels per
// millimetre, 2.5 becomes 10 and -0.3 becomes -1.
QPoint pixels(const report::DesignerAccess &designer, double dx, double dy)
{
    return QPoint(qRound(dx * designer.pixelsPerMm()), qRound(dy * designer.pixelsPerMm()));
}

// A point of the element that a click takes to be it: where no other element lies on top.
std::optional<QPoint> clickablePoint(const report::DesignerAccess &designer, const QString &name)
{
    const QRect rect = designer.elementRect(name);
    if (designer.elementAt(rect.center()) == name)
        return rect.center();
    // The centre is covered, so the inside of the rectangle is probed at every second pixel, row
    // by row. With top 10 and bottom 15 the rows tried are 11 and 13.
    for (int y = rect.top() + 1; y < rect.bottom(); y += 2) {
        for (int x = rect.left() + 1; x < rect.right(); x += 2) {
            if (designer.elementAt(QPoint(x, y)) == name)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

QString select(report::DesignerAccess &designer, const QStringList &names)
{
    // Every name is checked before the first click, so an unknown one leaves the selection as it
    // was. A covered element is noticed only at its turn, when the names before it have been
    // clicked.
    for (const QString &name : names) {
        if (!designer.isElement(name) && !designer.isBand(name))
            return QStringLiteral("unknown element or band '%1' in the report designer").arg(name);
    }
    QWidget *page = designer.pageView();
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        std::optional<QPoint> at = designer.bandCaptionRect(name).center();
        if (designer.isElement(name))
            at = clickablePoint(designer, name);
        if (!at)
            return QStringLiteral("the element '%1' lies under '%2' and cannot be clicked")
                .arg(name, designer.elementAt(designer.elementRect(name).center()));
        // The first click is plain and starts a new selection; the others hold Ctrl to add to it.
        click(page, *at, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    return QString();
}

QString move(report::DesignerAccess &designer, double dx, double dy)
{
    const QStringList selection = designer.selection();
    if (selection.isEmpty() || !designer.isElement(selection.first()))
        return QStringLiteral("step 'move' needs elements selected");
    // The zoom must change before any rectangle or distance is read, or the drag would mix pixels
    // of two scales. It stays at this value after the step.
    designer.setZoomPercent(kDragZoom);
    const QPoint from
        = clickablePoint(designer, selection.first()).value_or(designer.elementRect(selection.first()).center());
    drag(designer.pageView(), from, from + pixels(designer, dx, dy));
    return QString();
}

// Acts on the first selected name alone. A band is dragged by its lower edge and takes just the
// height; the width offset is ignored for it.
QString resize(report::DesignerAccess &designer, double dw, double dh)
{
    const QStringList selection = designer.selection();
    if (selection.isEmpty())
        return QStringLiteral("step 'resize' needs an element or a band selected");
    designer.setZoomPercent(kDragZoom);
    const QString name = selection.first();
    if (designer.isBand(name)) {
        const QRect band = designer.bandRect(name);
        // QRect's bottom() is the last row inside: a band from 100 with height 50 gives 149, so
        // the edge itself is at 150.
        const QPoint edge(band.center().x(), band.bottom() + 1);
        drag(designer.pageView(), edge, edge + pixels(designer, 0, dh));
        return QString();
    }
    // The lower-right handle sits on the corner.
    const QRect rect = designer.elementRect(name);
    const QPoint corner(rect.right() + 1, rect.bottom() + 1);
    drag(designer.pageView(), corner, corner + pixels(designer, dw, dh));
    return QString();
}

QString setProperty(report::DesignerAccess &designer, const QString &property, const QString &value)
{
    QWidget *editor = designer.propertyEditor(property);
    // An editor hidden within its window counts as a property the selection lacks.
    if (!editor || !editor->isVisibleTo(editor->window()))
        return QStringLiteral("the selection has no property '%1' in the report designer").arg(property);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        sendMouseClick(edit);
        // Selecting the old text lets the first typed character replace it. An empty value types
        // nothing, hence the Delete key. Return then makes the line edit report the editing as
        // finished.
        sendKeyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (value.isEmpty())
            sendKeyClick(edit, Qt::Key_Delete);
        for (const QString &character : codePoints(value))
            typeCharacter(edit, character);
        sendKeyClick(edit, Qt::Key_Return);
        return QString();
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Either the shown text or the item's data may match, whatever the case; of several
        // matches the last one wins.
        int wanted = -1;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).compare(value, Qt::CaseInsensitive) == 0
                || combo->itemData(i).toString().compare(value, Qt::CaseInsensitive) == 0)
                wanted = i;
        }
        if (wanted < 0)
            return QStringLiteral("'%1' is none of the choices of %2").arg(value, property);
        // Chosen with the keys, as a user with the list closed would.
        combo->setFocus(Qt::TabFocusReason);
        const Qt::Key key = wanted > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
        // From entry 1 to entry 3 this presses Down twice. The guard ends the loop when the combo
        // box stops moving; count() presses are enough even from index -1, where nothing is
        // chosen.
        for (int guard = combo->count(); combo->currentIndex() != wanted && guard > 0; --guard)
            sendKeyClick(combo, key);
        return QString();
    }
    if (auto *box = qobject_cast<QCheckBox *>(editor)) {
        const QString word = value.trimmed().toLower();
        // These three words tick the box, in any case and with blanks around them; any other
        // value, an empty one included, unticks it.
        const bool wanted = word == QLatin1String("true") || word == QLatin1String("sim") || word == QLatin1String("1");
        if (box->isChecked() != wanted) {
            // A click toggles, so it is sent only when the state differs. It aims at the indicator
            // because a check box wider than its contents ignores clicks on the empty part.
            QStyleOptionButton option;
            option.initFrom(box);
            click(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center(),
                  Qt::NoModifier);
        }
        return QString();
    }
    return QStringLiteral("the property '%1' cannot be typed into").arg(property);
}

QString addField(report::DesignerAccess &designer, const QString &column, const QString &band)
{
    auto *list = qobject_cast<QListWidget *>(designer.fieldList());
    // MatchFixedString compares the whole text without regard to case. A field list that is no
    // QListWidget ends in the same message as an unknown column.
    const QList<QListWidgetItem *> items
        = list ? list->findItems(column, Qt::MatchFixedString) : QList<QListWidgetItem *>();
    if (items.isEmpty())
        return QStringLiteral("no column '%1' in the field list of the report designer").arg(column);
    if (!designer.isBand(band))
        return QStringLiteral("unknown band '%1' in the report designer").arg(band);
    // What the list hands a drag, dropped at the band's top-left corner.
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->indexFromItem(items.first())}));
    QWidget *page = designer.pageView();
    const QPoint at = designer.bandRect(band).topLeft() + QPoint(1, 1);
    // The enter event has to come first: Qt passes the later move and drop to the widget that
    // accepted it. The events only point to the mime data, which must therefore outlive the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    QDragMoveEvent over(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &over);
    if (!over.isAccepted())
        return QStringLiteral("the band '%1' did not take the column '%2'").arg(band, column);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    return QString();
}

// Takes the focus out of the property panel first, where Delete and Ctrl+Z would belong to the
// text being edited.
void pressOnPage(report::DesignerAccess &designer, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    designer.pageView()->setFocus(Qt::OtherFocusReason);
    sendKeyClick(designer.pageView(), key, modifiers);
}

} // namespace

QString runDesignerStep(TForm *form, const ScenarioStep &step, ScriptAnswers *answers)
{
    report::DesignerAccess *designer = form ? report::designerAccessOf(form) : nullptr;
    if (!designer)
        return QStringLiteral("step '%1' needs the report designer")
            .arg(step.text.trimmed().section(QLatin1Char(' '), 0, 0));
    designer->showPage();
    switch (step.kind) {
    case Kind::Select: return select(*designer, step.codes);
    case Kind::Move: return move(*designer, step.dx, step.dy);
    case Kind::Resize: return resize(*designer, step.dx, step.dy);
    case Kind::Set: return setProperty(*designer, step.name, step.argument);
    case Kind::AddField: return addField(*designer, step.codes.value(0), step.codes.value(1));
    case Kind::Delete: pressOnPage(*designer, Qt::Key_Delete, Qt::NoModifier); return QString();
    case Kind::Undo: pressOnPage(*designer, Qt::Key_Z, Qt::ControlModifier); return QString();
    case Kind::Redo: pressOnPage(*designer, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); return QString();
    case Kind::Save: pressOnPage(*designer, Qt::Key_S, Qt::ControlModifier); return QString();
    case Kind::Original: {
        auto *button = form->findChild<QToolButton *>(QStringLiteral("btnOriginal"));
        if (!button)
            return QStringLiteral("the report designer has no \"Restaurar original\"");
        // Set before the click, because the question comes up while the click is still being
        // handled.
        answers->setNextYes();
        sendMouseClick(button);
        answers->takeYes(); // a question it did not ask is not answered later
        return QString();
    }
    default: break;
    }
    return QStringLiteral("step '%1' is no step of the report designer").arg(step.text.trimmed());
}

} // namespace host
