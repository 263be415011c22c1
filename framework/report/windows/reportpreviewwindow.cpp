/*
 * Builds the MDI child window that shows a report document and works out the size it opens with.
 * The constructor sets the form up, binds the close slot, then hands the document to the pane,
 * which starts the layout; closing stops that layout and frees the form.
 */
#include "reportpreviewwindow_p.h"

#include "reportpreviewpane_p.h"

#include <QMdiArea>
#include <QStyle>
#include <QVBoxLayout>
#include <report/engine/reportdocument.h>
#include <vcl/application.h>

namespace report {

QSize reportWindowSize()
{
    const QSize wanted(900, 680);
    QMdiArea *area = Application ? Application->mdiArea() : nullptr;
    if (!area)
        return wanted;
    // The window's frame and title bar go round this size: the whole window fits the workspace.
    const int frame = area->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
    const int title = area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area);
    const QSize decoration(2 * frame + 8, title + 2 * frame + 8);
    // The lower bound is applied last, so it wins in a small workspace. With a 1000x600 viewport,
    // frame 4 and title 24, decoration is 16x40 and the result 900x560.
    return wanted.boundedTo(area->viewport()->size() - decoration).expandedTo(QSize(480, 360));
}

void bindFormClose(TForm *form)
{
    // metaObject() is virtual, so this finds the derived form's slot only once that class's own
    // constructor body runs.
    const QMetaObject *meta = form->metaObject();
    const int index
        = meta->indexOfMethod(QMetaObject::normalizedSignature("FormClose(QObject*,TCloseAction&)").constData());
    Q_ASSERT(index >= 0);
    form->bindEvent(QStringLiteral("OnClose"), form, index);
}

PreviewWindow::PreviewWindow(std::shared_ptr<ReportDocument> document, TComponent *owner)
    : TForm(owner)
    , m_pane(new PreviewPane(this, this))
{
    SetName(QStringLiteral("frmPreview"));
    SetFormStyle(fsMDIChild);
    SetBorderStyle(bsSizeable);
    SetPosition(poDesigned);
    SetCaption(QStringLiteral("Visualização - %1").arg(document->title()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane);
    bindFormClose(this);
    resize(reportWindowSize());
    // Moving leaves the parameter null, so the title is read before this.
    m_pane->setDocument(std::move(document));
}

QSize PreviewWindow::sizeHint() const
{
    return reportWindowSize();
}

void PreviewWindow::FormClose(QObject *, TCloseAction &Action)
{
    m_pane->stopLayout();
    Action = caFree;
}

} // namespace report
