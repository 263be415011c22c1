#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;

namespace report {

class ReportJob;

// The progress of a report's work (rows read, pages made, pages written) with a Cancel that
// stops it, the database's work included. It appears only when the work takes a moment, never
// blocks the window behind it, and goes when the work ends; closing it cancels too.
class ReportProgressWindow : public QDialog
{
    Q_OBJECT
public:
    // How long the work runs before the window appears.
    static constexpr int kDelayMs = 500;

    // Shows the window for job once it has run kDelayMs and is still running. Nothing is built
    // before: most jobs end sooner, and a dialog's first text measurement would load the whole
    // font database for them.
    static void showWhenSlow(ReportJob *job);

    explicit ReportProgressWindow(ReportJob *job);
    ~ReportProgressWindow() override;

    QString text() const;
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    void update();
    void cancelJob();

    QPointer<ReportJob> m_job;
    QLabel *m_label;
    QPushButton *m_cancel;
};

} // namespace report
