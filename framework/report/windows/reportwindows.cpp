/*
 * Opens the preview and designer windows, and finds the document or designer behind a plain widget
 * pointer. Both openers make Application the owner, show the form and then give its page view the
 * focus. The lookups unwrap an MDI frame first and answer null for other widgets.
 */
#include "reportwindows.h"

#include "reportdesignerwindow_p.h"
#include "reportpageview_p.h"
#include "reportpreviewpane_p.h"
#include "reportpreviewwindow_p.h"

#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <vcl/application.h>

namespace report {

namespace {

// An MDI area wraps its children in a QMdiSubWindow, so a caller may hold the frame or the form.
// Null passes through as null.
const QWidget *inner(const QWidget *window)
{
    if (const auto *frame = qobject_cast<const QMdiSubWindow *>(window))
        return frame->widget();
    return window;
}

} // namespace

// The windows open on top of the screen that asked for them, as MDI children; the application
// owns them, as it owns the screens.
TForm *showPreview(std::shared_ptr<ReportDocument> document, QWidget *)
{
    auto *window = new PreviewWindow(std::move(document), Application);
    window->Show();
    window->pane()->pageView()->setFocus(Qt::OtherFocusReason);
    return window;
}

TForm *showDesigner(const ReportLocation &location, ParamsSource params, QWidget *)
{
    auto *window = new DesignerWindow(location, std::move(params), Application);
    window->Show();
    window->pageView()->setFocus(Qt::OtherFocusReason);
    return window;
}

std::shared_ptr<ReportDocument> reportDocumentOf(const QWidget *window)
{
    window = inner(window);
    if (const auto *preview = qobject_cast<const PreviewWindow *>(window))
        return preview->pane()->document();
    if (const auto *designer = qobject_cast<const DesignerWindow *>(window))
        return designer->pane()->document();
    return nullptr;
}

DesignerAccess *designerAccessOf(const QWidget *window)
{
    // The const added by the parameter is dropped because callers drive the designer; a failed
    // cast stays null through the conversion to the base.
    return const_cast<DesignerWindow *>(qobject_cast<const DesignerWindow *>(inner(window)));
}

} // namespace report
