#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace report {

// Work a report action runs in the background of the event loop (laying out, writing), a
// slice at a time so that the window stays responsive and the work can be cancelled.
class ReportJob : public QObject
{
    Q_OBJECT
public:
    ~ReportJob() override;

    // Every job started and not yet finished.
    static QList<ReportJob *> running();

    // Whose work it is: the screen, or the preview window.
    QWidget *window() const;
    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }
    // Why the job failed; empty when it did not.
    QString errorText() const { return m_error; }

    // Schedules the slices on the event loop, and shows the progress window where the
    // presenter shows one.
    void start();
    // Ends the work at the next slice: the database's work stops, and a file being written is
    // not left behind. Closing the window the work is for does the same.
    void cancel();

    // What the work has done so far, for a progress window ("Lendo os lançamentos: …").
    virtual QString progressText() const;
    // The job opens a window when it ends (a preview, once its query runs): a scripted step
    // waits for it, as a user waits for the window.
    virtual bool opensWindow() const { return false; }

signals:
    // A slice ran: the progress text may have changed.
    void progressed();
    void finished();

protected:
    ReportJob(QWidget *window, QObject *parent);

    // One slice of the work; true when the whole work is done. Exceptions end the job as failed.
    virtual bool runSlice() = 0;
    // The job ends without finishing its work (cancelled or failed): drop what it made.
    virtual void abandon() {}
    // The job has ended, in whatever way.
    virtual void ended() {}
    // The work waits for the database: the next slice comes a little later instead of at once.
    virtual bool isWaiting() const { return false; }
    // The window the work is for shows its progress, its Cancel and its failure itself (the
    // preview's tool bar): no progress window, no message.
    virtual bool isShownByItsWindow() const { return false; }

private:
    void tick();
    void finish();

    QPointer<QObject> m_window; // a QWidget
    QString m_error;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelled = false;
};

} // namespace report
