/*
 * Builds a form from its definitions and runs its life from creation through showing and
 * activation to closing. initializeForm() reads the definitions, binds the members and raises
 * OnCreate; Show() then makes the frame if one is needed, places it and activates it. An MDI child
 * lives inside a QMdiSubWindow while other forms are their own window, so code that moves, shows
 * or closes the form goes through frameWidget(). Handlers run inside vcl::dispatch() on activation
 * and closing, and a close handler that does not finish keeps the form open.
 */
#include "form.h"

#include "application.h"
#include "dfmvalue_p.h"
#include "dispatcher.h"
#include "focustracker_p.h"
#include "formreader.h"
#include "vclexception.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaClassInfo>
#include <QScopedValueRollback>

TForm::TForm(TComponent *owner)
    : QWidget(nullptr)
    , TControl(owner)
    , m_focus(new vcl::FocusTracker(this))
{
    // Closing must not delete the form by itself: closeEvent() decides, and only caFree deletes
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetColor(clBtnFace);
    setAutoFillBackground(true);
}

TForm::~TForm()
{
    // The bases below take the widgets down, and the focus and the active window move as they
    // go: what follows them must no longer reach a form that is not whole.
    disconnect(m_activation);
    // Deleted here rather than with the other children, which go only after this class's part of
    // the form is gone. ActiveControl() returns null from now on.
    delete m_focus;
    m_focus = nullptr;
    // Deleted by its frame, the form finds m_subWindow cleared (frameDestroyed); deleted on its
    // own (by its owner, or the application going), it takes the frame with it.
    if (m_subWindow)
        m_subWindow->deleteLater();
}

void TForm::frameDestroyed()
{
    m_subWindow = nullptr;
}

// The order matters: members can be bound only once the definitions have created the components,
// and OnCreate may use both. Showing comes last, so the form appears with whatever OnCreate has
// set up; until then a Visible property is only remembered.
void TForm::initializeForm()
{
    readDefinitions();
    bindMembers();
    applyFonts(Font());
    setupTabOrder();
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->Loaded();
    callNotifyEvent(QStringLiteral("OnCreate"), this);
    if (m_visibleRequested)
        Show();
}

void TForm::readDefinitions()
{
    QStringList resources;
    // Walks from the most derived class up to TForm and prepends, so base definitions are read
    // first: for B derived from A, the list is A, B.
    for (const QMetaObject *meta = metaObject(); meta && meta != &TForm::staticMetaObject; meta = meta->superClass()) {
        const int index = meta->indexOfClassInfo("Definition");
        // indexOfClassInfo() also finds entries of base classes. The offset check keeps only the
        // class's own entry; without it, a class with no definition would list its base's a second
        // time. It also rejects -1, the result for no entry.
        if (index >= meta->classInfoOffset())
            resources.prepend(QString::fromLatin1(meta->classInfo(index).value()));
    }
    // A definition built into the program cannot change while it runs: its text is read once.
    static QHash<QString, QString> builtIn;
    FormReader reader(this);
    for (const QString &resource : std::as_const(resources)) {
        const bool isBuiltIn = resource.startsWith(QLatin1String(":/"));
        QString text = isBuiltIn ? builtIn.value(resource) : QString();
        if (text.isNull()) {
            QFile file(resource);
            if (!file.open(QIODevice::ReadOnly))
                throw EDefinitionError(QStringLiteral("%1: form definition not found (%2)")
                                           .arg(QLatin1String(metaObject()->className()), resource));
            text = QString::fromUtf8(file.readAll());
            if (isBuiltIn)
                builtIn.insert(resource, text);
        }
        // The bare file name: ":/forms/main.dfm" gives "main".
        const QString name = resource.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        reader.read(text, name);
    }
    reader.finish();
}

void TForm::bindMembers()
{
    for (const Member &member : std::as_const(m_members)) {
        TComponent *component = FindComponent(member.name);
        if (!component)
            throw EDefinitionError(QStringLiteral("%1: member %2 is not in the definition")
                                       .arg(QLatin1String(metaObject()->className()), member.name));
        // assign() returns false when the component is not of the member's declared class, so a
        // mismatch stops here and not at the member's first use.
        if (!member.assign(component))
            throw EDefinitionError(
                QStringLiteral("%1: member %2 is a %3 in the definition, of another class than declared")
                    .arg(QLatin1String(metaObject()->className()), member.name,
                         QLatin1String(component->object()->metaObject()->className())));
    }
}

namespace {

// Windowed children of a container in tab order, containers followed by their own children.
void collectTabChain(QWidget *container, QList<QWidget *> &chain)
{
    QList<TControl *> controls;
    for (QObject *child : container->children()) {
        TControl *control = asControl(child);
        // A control with a negative TabOrder() is left out, and so are its children, since the
        // recursion below never reaches them.
        if (control && control->TabOrder() >= 0)
            controls.append(control);
    }
    // Stable, so controls with equal tab order keep their order as children. With a panel at 0
    // holding two edits and a button at 1, the chain is panel, edit, edit, button.
    std::stable_sort(controls.begin(), controls.end(),
                     [](TControl *a, TControl *b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl *control : controls) {
        chain.append(control->widget());
        collectTabChain(control->childParent(), chain);
    }
}

} // namespace

void TForm::setupTabOrder()
{
    QList<QWidget *> chain;
    collectTabChain(this, chain);
    // Qt takes the tab order as pairs, and each call relies on the one before it, so they have to
    // run from the front of the chain to the back.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void TForm::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
    if (m_subWindow)
        m_subWindow->setWindowTitle(caption);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    // Only stored: ensureFrame() reads it when it makes the frame.
    m_borderStyle = style;
}

void TForm::SetClientHeight(int h)
{
    resize(width(), h);
}

void TForm::SetClientWidth(int w)
{
    resize(w, height());
}

bool TForm::setControlProperty(const QString &name, const DfmValue &value)
{
    const auto is
        = [&name](const char *candidate) { return name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0; };
    if (is("Visible")) {
        if (value.kind != DfmValue::Kind::Ident)
            throw EDefinitionError(QStringLiteral("property Visible needs True or False"));
        // Not shown yet: the form is still being read, and initializeForm() acts on this at its
        // end.
        m_visibleRequested = value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        return true;
    }
    if (is("Left") || is("Top")) {
        if (value.kind != DfmValue::Kind::Integer)
            throw EDefinitionError(QStringLiteral("property %1 needs a number").arg(name));
        (is("Left") ? m_designedPosition.rx() : m_designedPosition.ry()) = int(value.integer);
        return true;
    }
    if (is("Width") || is("Height")) {
        // The outer size of a form follows its client size here.
        return true;
    }
    return TControl::setControlProperty(name, value);
}

QMdiSubWindow *TForm::subWindow() const
{
    return m_subWindow;
}

QWidget *TForm::frameWidget()
{
    return m_subWindow ? static_cast<QWidget *>(m_subWindow) : static_cast<QWidget *>(this);
}

void TForm::ensureFrame()
{
    // A frame is made once, and only for an MDI child while the application has an MDI area; in
    // other cases the form stays its own window.
    if (m_subWindow || m_formStyle != fsMDIChild || !Application || !Application->mdiArea())
        return;
    QMdiArea *area = Application->mdiArea();
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint;
    if (m_borderStyle == bsSingle || m_borderStyle == bsDialog)
        setFixedSize(size()); // a fixed frame that the user cannot resize
    // The area makes the frame around the form, as it does for any widget: a frame made first
    // and then added would be moved into the area with the whole form inside it, once more.
    m_subWindow = area->addSubWindow(this, flags);
    // As with the form, closing the frame must leave it alive so that Show() can bring it back.
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    // destroyed() comes before the frame deletes its children: the form, deleted as one of them,
    // no longer reaches for its frame.
    connect(m_subWindow, &QObject::destroyed, this, &TForm::frameDestroyed);
    m_subWindow->setWindowTitle(windowTitle());
    m_subWindow->setOption(QMdiSubWindow::RubberBandResize, false);
    // The area signals each change of active child, with null when none is active, so other
    // windows are filtered out. The connection is kept so that the destructor can cut it first.
    m_activation = connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (window && window == m_subWindow)
            activated();
    });
}

void TForm::placeFrame()
{
    // Places the frame on the first Show() only; later calls leave it where the user moved it.
    if (m_placed)
        return;
    m_placed = true;
    QWidget *frame = frameWidget();
    QWidget *area = m_subWindow ? m_subWindow->mdiArea()->viewport() : nullptr;
    // Before its first show the frame may not have its final size, so the larger of hint and
    // current size is used.
    const QSize outer = frame->sizeHint().expandedTo(frame->size());
    if (area
        && (m_position == poMainFormCenter || m_position == poScreenCenter || m_position == poOwnerFormCenter
            || m_position == poDesktopCenter)) {
        // An 800 by 600 area and a 300 by 200 frame give (250, 200). A frame 900 wide would give
        // -50, which becomes 0 so that its left edge stays reachable.
        const QPoint topLeft((area->width() - outer.width()) / 2, (area->height() - outer.height()) / 2);
        frame->move(QPoint(qMax(0, topLeft.x()), qMax(0, topLeft.y())));
    } else if (m_position == poDesigned) {
        frame->move(m_designedPosition);
    }
}

void TForm::Show()
{
    ensureFrame();
    QWidget *frame = frameWidget();
    if (m_subWindow)
        m_subWindow->adjustSize();
    placeFrame();
    frame->show();
    frame->raise();
    activate();
}

bool TForm::isFormVisible() const
{
    return m_subWindow ? m_subWindow->isVisible() : isVisible();
}

TForm::TWindowState TForm::WindowState() const
{
    const Qt::WindowStates state = m_subWindow ? m_subWindow->windowState() : windowState();
    if (state & Qt::WindowMinimized)
        return wsMinimized;
    if (state & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    // Restoring a maximised child moves Qt's focus to the next control; the user did not.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus && !isAncestorOf(focus))
        focus = nullptr;
    const QScopedValueRollback changing(m_changingState, true);
    QWidget *frame = frameWidget();
    switch (state) {
    case wsNormal:
        // showNormal() would make a hidden frame visible, so for a hidden one only the state flags
        // are cleared.
        if (frame->isVisible())
            frame->showNormal();
        else
            frame->setWindowState(frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case wsMinimized: frame->showMinimized(); break;
    case wsMaximized: frame->showMaximized(); break;
    }
    // After minimising, the focus is left alone, since its widget can no longer be seen.
    if (focus && state != wsMinimized && QApplication::focusWidget() != focus && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

void TForm::Close()
{
    // Closing a frame makes Qt close the form inside it, so closeEvent() decides in both cases.
    frameWidget()->close();
}

void TForm::Refresh()
{
    repaint();
}

TControl *TForm::ActiveControl() const
{
    return m_focus ? m_focus->entered() : nullptr;
}

void TForm::activate()
{
    QWidget *window = frameWidget()->window();
    // Both checks skip what is already active, so calling this again does not activate twice. A
    // window that is not visible is not activated.
    if (window->isVisible() && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    if (m_subWindow && m_subWindow->mdiArea() && m_subWindow->mdiArea()->activeSubWindow() != m_subWindow)
        m_subWindow->mdiArea()->setActiveSubWindow(m_subWindow);
}

void TForm::activated()
{
    // The entered control starts from where the focus stands once the form is active.
    if (!m_focus->entered())
        m_focus->syncWithFocus();
    vcl::dispatch([this] { callNotifyEvent(QStringLiteral("OnActivate"), this); });
}

bool TForm::event(QEvent *e)
{
    // A framed form is left out because the area's signal already calls activated() for it;
    // otherwise OnActivate could run twice.
    if (e->type() == QEvent::WindowActivate && !m_subWindow)
        activated();
    return QWidget::event(e);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // A close that arrives while the form is already hiding or being freed is accepted without
    // running OnClose again.
    if (m_closing) {
        event->accept();
        return;
    }
    // What happens when the handler leaves the action alone: an MDI child is minimised, other
    // forms are hidden.
    TCloseAction action = m_formStyle == fsMDIChild ? caMinimize : caHide;
    bool completed = false;
    vcl::dispatch([&] {
        // Qt's call layout: entry 0 is for the return value, then come pointers to the arguments.
        // The handler gets the address of action, so what it assigns is what the switch below
        // sees.
        void *argv[] = {nullptr, nullptr, &action};
        QObject *sender = this;
        argv[1] = &sender;
        callEvent(QStringLiteral("OnClose"), argv);
        completed = true;
    });
    // A handler that failed or aborted never reached completed = true; the form then stays open,
    // whatever action it had chosen.
    if (!completed)
        action = caNone;
    switch (action) {
    case caNone: event->ignore(); return;
    case caMinimize:
        event->ignore();
        SetWindowState(wsMinimized);
        return;
    case caHide: {
        event->accept();
        // Set only for the time of the hide, so that a form shown again later can run OnClose at
        // its next close.
        const QScopedValueRollback closing(m_closing, true);
        if (m_subWindow)
            m_subWindow->hide();
        return;
    }
    case caFree:
        event->accept();
        // Stays set, unlike for caHide, because the form will not come back.
        m_closing = true;
        frameWidget()->hide();
        // Deferred, since this runs inside the form's own event handler. Deleting the frame takes
        // the form, its child, with it.
        frameWidget()->deleteLater();
        return;
    }
}
