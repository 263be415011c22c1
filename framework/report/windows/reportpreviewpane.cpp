/*
 * Puts a tool bar over a ReportPageView and runs the job that lays out the pages of its document.
 * Buttons, shortcuts, number box and zoom box only give orders to the view; its signals come back
 * to updateState() and syncZoomBox(), which bring the bar into line, so a change made by scrolling
 * shows there as well. setDocument() stops the former job, hands the document to the view and
 * starts a LayoutJob if pages are still to come. Page numbers count from 1 in the box and from 0
 * in the view.
 */
#include "reportpreviewpane_p.h"

#include "reportpageview_p.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <report/engine/reportdocument.h>
#include <report/output/reportlayoutjob.h>
#include <report/output/reportoutput.h>
#include <vcl/application.h>
#include <vcl/dispatcher.h>
#include <vcl/messagepresenter.h>

namespace report {

namespace {

// Stored as item data of the zoom box beside the percentages; being negative, they cannot be
// mistaken for one.
constexpr int kFitWidth = -1;
constexpr int kFitPage = -2;

QToolButton *toolButton(const QString &name, const QString &text, const QString &tip, QStyle::StandardPixmap icon,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // Not every style has every icon; where it is missing, the button shows its text instead.
    const QIcon standard = parent->style()->standardIcon(icon, nullptr, button);
    if (!standard.isNull())
        button->setIcon(standard);
    button->setToolButtonStyle(standard.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // Clicking a button leaves the keys with the pages.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// window is not the parent but the widget handed to the layout job and to printing.
PreviewPane::PreviewPane(QWidget *window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_view(new ReportPageView(this))
{
    setObjectName(QStringLiteral("panPreview"));
    m_view->setObjectName(QStringLiteral("pagView"));
    m_view->setToolTip(
        QStringLiteral("Páginas do relatório: PgUp e PgDn mudam de página, Home e End vão à primeira e à última"));

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("panPreviewBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    m_first = toolButton(QStringLiteral("btnFirst"), QStringLiteral("|<"), QStringLiteral("Primeira página (Home)"),
                         QStyle::SP_MediaSkipBackward, bar);
    m_prior = toolButton(QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("Página anterior (PgUp)"),
                         QStyle::SP_MediaSeekBackward, bar);
    m_page = new QLineEdit(bar);
    m_page->setObjectName(QStringLiteral("edtPage"));
    m_page->setToolTip(QStringLiteral("Número da página: digite e tecle Enter para ir até ela"));
    // Up to seven digits, which always fit an int. The empty text is valid too, so Enter in an
    // empty box reaches pageEntered() and gets its message.
    m_page->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), m_page));
    m_page->setAlignment(Qt::AlignRight);
    // Wide enough for the seven digits the validator lets in, plus 12 pixels for the frame.
    m_page->setFixedWidth(m_page->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    m_pages = new QLabel(bar);
    m_pages->setObjectName(QStringLiteral("lblPages"));
    m_pages->setToolTip(QStringLiteral("Páginas do relatório"));
    m_next = toolButton(QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Próxima página (PgDn)"),
                        QStyle::SP_MediaSeekForward, bar);
    m_last = toolButton(QStringLiteral("btnLast"), QStringLiteral(">|"), QStringLiteral("Última página (End)"),
                        QStyle::SP_MediaSkipForward, bar);
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    m_zoom->setToolTip(QStringLiteral("Zoom (Ctrl++ aumenta, Ctrl+- diminui)"));
    m_zoom->setFocusPolicy(Qt::TabFocus);
    m_zoom->addItem(QStringLiteral("Ajustar à largura"), kFitWidth);
    m_zoom->addItem(QStringLiteral("Página inteira"), kFitPage);
    for (int percent : ReportPageView::percentages())
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_print = toolButton(QStringLiteral("btnPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório"),
                         QStyle::SP_CustomBase, bar);
    // Set outright, so the button shows its text whatever icon the style returns for the
    // placeholder value SP_CustomBase.
    m_print->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_cancel = toolButton(QStringLiteral("btnCancel"), QStringLiteral("Cancelar"),
                          QStringLiteral("Parar de ler o relatório (as páginas já feitas ficam)"),
                          QStyle::SP_CustomBase, bar);
    m_cancel->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setToolTip(QStringLiteral("Andamento do relatório"));

    row->addWidget(m_first);
    row->addWidget(m_prior);
    row->addSpacing(4);
    row->addWidget(m_page);
    row->addWidget(m_pages);
    row->addSpacing(4);
    row->addWidget(m_next);
    row->addWidget(m_last);
    row->addSpacing(12);
    row->addWidget(m_zoom);
    row->addSpacing(12);
    row->addWidget(m_print);
    row->addStretch(1);
    row->addWidget(m_status);
    row->addWidget(m_cancel);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_view, 1);

    connect(m_first, &QToolButton::clicked, this, vcl::dispatched(this, &PreviewPane::firstPage));
    connect(m_prior, &QToolButton::clicked, this, vcl::dispatched(this, &PreviewPane::priorPage));
    connect(m_next, &QToolButton::clicked, this, vcl::dispatched(this, &PreviewPane::nextPage));
    connect(m_last, &QToolButton::clicked, this, vcl::dispatched(this, &PreviewPane::lastPage));
    connect(m_print, &QToolButton::clicked, this, vcl::dispatched(this, &PreviewPane::print));
    connect(m_cancel, &QToolButton::clicked, this, vcl::dispatched(this, &PreviewPane::stopLayout));
    // On Enter the box emits returnPressed before editingFinished, so pageEntered() reads the
    // typed number before showPageNumber() overwrites it.
    connect(m_page, &QLineEdit::returnPressed, this, vcl::dispatched(this, &PreviewPane::pageEntered));
    // Leaving the box without Enter puts the current page back.
    connect(m_page, &QLineEdit::editingFinished, this, vcl::dispatched(this, &PreviewPane::showPageNumber));
    // activated comes only from a choice of the user, not from syncZoomBox() setting the index.
    connect(m_zoom, &QComboBox::activated, this, vcl::dispatched(this, &PreviewPane::zoomChosen));
    connect(m_view, &ReportPageView::currentPageChanged, this, vcl::dispatched(this, &PreviewPane::updateState));
    connect(m_view, &ReportPageView::pageCountChanged, this, vcl::dispatched(this, &PreviewPane::updateState));
    connect(m_view, &ReportPageView::zoomChanged, this, vcl::dispatched(this, &PreviewPane::syncZoomBox));

    addShortcut(QKeySequence(Qt::Key_PageUp), &PreviewPane::priorPage);
    addShortcut(QKeySequence(Qt::Key_PageDown), &PreviewPane::nextPage);
    addShortcut(QKeySequence(Qt::Key_Home), &PreviewPane::firstPage);
    addShortcut(QKeySequence(Qt::Key_End), &PreviewPane::lastPage);
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), &PreviewPane::zoomIn);
    // On many keyboards plus is the shifted equals key; this lets Ctrl with that key work without
    // Shift.
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), &PreviewPane::zoomIn);
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), &PreviewPane::zoomOut);

    // Focus given to the pane goes to the pages, not to the bar.
    setFocusProxy(m_view);
    // The view has no document yet, so these two start the bar with its buttons disabled and the
    // cancel button hidden.
    syncZoomBox();
    updateState();
}

PreviewPane::~PreviewPane()
{
    stopLayout();
}

void PreviewPane::addShortcut(const QKeySequence &keys, void (PreviewPane::*slot)())
{
    auto *action = new QAction(this);
    action->setShortcut(keys);
    // The keys work only while the focus is in the pane or a child of it, so Home or PgDn keep
    // their meaning in the rest of the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, vcl::dispatched(this, slot));
    addAction(action);
}

void PreviewPane::setDocument(std::shared_ptr<ReportDocument> document)
{
    // The former job goes first, or it would keep reading for a document no longer shown.
    stopLayout();
    // The view listens to the document before the job starts, so it hears of the first pages laid
    // out.
    m_view->setDocument(document);
    // A complete document needs no job; its pages are there at once.
    if (document && !document->isComplete()) {
        m_job = new LayoutJob(document, m_window, this);
        connect(m_job, &ReportJob::progressed, this, vcl::dispatched(this, &PreviewPane::updateState));
        // The job is captured by value because m_job may already point to a newer one when this
        // runs.
        connect(m_job, &ReportJob::finished, this, [this, job = m_job] {
            // The pages stop with the reason in their place (the database's, or the disk's).
            if (!job->errorText().isEmpty())
                clearDocument(QStringLiteral("Não foi possível visualizar o relatório:\n%1").arg(job->errorText()));
            // Not deleted directly, since the job is still in the middle of emitting its signal.
            job->deleteLater();
            vcl::dispatch([this] { updateState(); });
        });
        // Started after both connections, so that no signal is missed.
        m_job->start();
    }
    // The view's own signals came before the job existed; only now can the status and the cancel
    // button take it into account.
    updateState();
}

std::shared_ptr<ReportDocument> PreviewPane::document() const
{
    return m_view->document();
}

void PreviewPane::clearDocument(const QString &text)
{
    stopLayout();
    // The view shows the placeholder only when it has no pages, so the document has to go for the
    // text to be seen.
    m_view->setDocument(nullptr);
    m_view->setPlaceholderText(text);
    updateState();
}

// Only asks the job to cancel, and does nothing without a job or with a finished one. The document
// stays in the view, so the pages laid out so far remain.
void PreviewPane::stopLayout()
{
    if (m_job && !m_job->isFinished())
        m_job->cancel();
}

void PreviewPane::firstPage()
{
    m_view->setCurrentPage(0);
}

void PreviewPane::priorPage()
{
    // No check for the ends here: setCurrentPage() clamps, so -1 becomes 0. That matters because
    // the shortcuts work even while the buttons are disabled.
    m_view->setCurrentPage(m_view->currentPage() - 1);
}

void PreviewPane::nextPage()
{
    m_view->setCurrentPage(m_view->currentPage() + 1);
}

void PreviewPane::lastPage()
{
    // While the layout runs, this is the last page so far, not the last of the report.
    m_view->setCurrentPage(m_view->pageCount() - 1);
}

void PreviewPane::zoomIn()
{
    m_view->zoomIn();
}

void PreviewPane::zoomOut()
{
    m_view->zoomOut();
}

void PreviewPane::pageEntered()
{
    const int pages = m_view->pageCount();
    bool ok = false;
    const int number = m_page->text().toInt(&ok);
    // The user counts from 1: in a report of 5 pages, 3 goes to index 2, while 0 and 6 are
    // refused. The limit is the number of pages laid out up to now.
    if (ok && number >= 1 && number <= pages) {
        m_view->setCurrentPage(number - 1);
        showPageNumber();
        m_view->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString text = pages == 0 ? QStringLiteral("O relatório ainda não tem páginas.")
                                    : QStringLiteral("Página inexistente: informe um número de 1 a %1.").arg(pages);
    // Puts the current page back before the message opens, so the refused number does not stay
    // behind it.
    showPageNumber();
    if (Application)
        Application->messagePresenter()->showMessage(text, false);
}

void PreviewPane::zoomChosen(int index)
{
    // The choice is told by the item's data, not its position, so items can be added or moved
    // without touching this.
    const int data = m_zoom->itemData(index).toInt();
    if (data == kFitWidth)
        m_view->setZoom(ReportPageView::ZoomMode::FitWidth);
    else if (data == kFitPage)
        m_view->setZoom(ReportPageView::ZoomMode::FitPage);
    else
        m_view->setZoom(ReportPageView::ZoomMode::Percent, data);
}

void PreviewPane::syncZoomBox()
{
    int data = kFitWidth;
    if (m_view->zoomMode() == ReportPageView::ZoomMode::FitPage)
        data = kFitPage;
    else if (m_view->zoomMode() == ReportPageView::ZoomMode::Percent)
        data = m_view->zoomPercent();
    // The box only mirrors the view here; its signals are held back so that the update cannot be
    // taken for a new choice.
    const QSignalBlocker blocker(m_zoom);
    // A percentage that is not on the list, 120 say, finds no item; the index becomes -1 and the
    // box shows nothing.
    m_zoom->setCurrentIndex(m_zoom->findData(data));
}

void PreviewPane::print()
{
    // A shared pointer of its own keeps the document alive during the call, even if the pane is
    // given another one meanwhile.
    const std::shared_ptr<ReportDocument> current = document();
    if (!current)
        return;
    vcl::dispatch([&] { startPrint(current, ReportAction::Print, m_window); });
}

void PreviewPane::showPageNumber()
{
    const int page = m_view->currentPage();
    // Setting the text also clears the box's modified flag, which lets updateState() follow the
    // current page again after the user typed. Without a page the box is empty.
    m_page->setText(page >= 0 ? QString::number(page + 1) : QString());
}

void PreviewPane::updateState()
{
    const std::shared_ptr<ReportDocument> current = document();
    const int pages = m_view->pageCount();
    const int page = m_view->currentPage();
    // False without a document as well, so the flag can be tested below without looking at the
    // pointer again.
    const bool complete = current && current->isComplete();
    // What the user is typing stays until Enter or leaving the box.
    if (!m_page->isModified())
        showPageNumber();
    // The dots say that more pages may come: "de 12..." during the layout, "de 12" once it is
    // complete.
    m_pages->setText(complete ? QStringLiteral("de %1").arg(pages) : QStringLiteral("de %1...").arg(pages));
    m_first->setEnabled(page > 0);
    m_prior->setEnabled(page > 0);
    // Without a page the index is -1 and all four buttons are off. With 5 pages, index 4 is the
    // last and turns off these two.
    m_next->setEnabled(page >= 0 && page < pages - 1);
    m_last->setEnabled(page >= 0 && page < pages - 1);
    m_page->setEnabled(pages > 0);
    // A document is enough; the layout need not be complete to print.
    m_print->setEnabled(current != nullptr);
    // Groups digits the Brazilian way whatever the system's locale: 12345 rows read "12.345
    // linhas".
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The order of the cases matters. A failed job and a cancelled one can both be finished with
    // the document incomplete, so the error text is tested first; the last two cases are left for
    // a layout still under way, before and after its start.
    if (!current)
        m_status->clear();
    else if (m_job && m_job->isFinished() && !m_job->errorText().isEmpty())
        m_status->setText(QStringLiteral("Erro ao gerar o relatório"));
    else if (m_job && m_job->isFinished() && !complete)
        m_status->setText(QStringLiteral("Interrompido: %1 linhas").arg(brazil.toString(current->rowCount())));
    else if (complete)
        m_status->setText(QStringLiteral("%1 linhas").arg(brazil.toString(current->rowCount())));
    else if (!current->hasStarted())
        m_status->setText(QStringLiteral("Consultando o banco de dados..."));
    else
        m_status->setText(QStringLiteral("Gerando o relatório... %1 linhas, %2 páginas")
                              .arg(brazil.toString(current->rowCount()), brazil.toString(pages)));
    // Offered only while there is a running job to stop.
    m_cancel->setVisible(m_job && !m_job->isFinished());
}

} // namespace report
