#include "reportprogresswindow_p.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <report/output/reportjob.h>

namespace report {

ReportProgressWindow::ReportProgressWindow(ReportJob *job)
    : QDialog(job->window())
    , m_job(job)
    , m_label(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("frmProgresso"));
    setWindowTitle(QStringLiteral("Relatório"));
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // The keys stay where the user works (the preview's pages, the screen).
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setObjectName(QStringLiteral("lblProgresso"));
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
    m_cancel->setObjectName(QStringLiteral("btnCancelar"));
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0); // how much is left is not known until the last row
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_label);
    column->addWidget(bar);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &ReportProgressWindow::cancelJob);
    connect(job, &ReportJob::progressed, this, &ReportProgressWindow::update);
    connect(job, &ReportJob::finished, this, &QWidget::close);
    connect(job, &QObject::destroyed, this, &QWidget::close);
    update();
}

void ReportProgressWindow::showWhenSlow(ReportJob *job)
{
    // The job is the timer's context: a job that has gone by then fires nothing.
    QTimer::singleShot(kDelayMs, job, [job] {
        if (!job->isFinished())
            (new ReportProgressWindow(job))->show(); // goes when the job ends
    });
}

ReportProgressWindow::~ReportProgressWindow() = default;

QString ReportProgressWindow::text() const
{
    return m_label->text();
}

// Hides QWidget::update(): this one sets the text. After a cancel it leaves the label alone, so
// late progress does not replace the cancelling message.
void ReportProgressWindow::update()
{
    if (m_job && !m_job->isCancelled())
        m_label->setText(m_job->progressText());
}

void ReportProgressWindow::cancelJob()
{
    m_cancel->setEnabled(false);
    m_label->setText(QStringLiteral("Cancelando..."));
    if (m_job)
        m_job->cancel();
}

// Closing a visible dialog also arrives here, so the isFinished() test keeps a normal end from
// counting as a cancel.
void ReportProgressWindow::reject()
{
    // Escape or the close box: the work stops as with Cancel.
    if (m_job && !m_job->isFinished())
        cancelJob();
    QDialog::reject();
}

} // namespace report
