/*
 * Between start() and stop(), looks every 50 ms for an active modal window; one that the handler
 * does not claim becomes an error in the transcript and is rejected or closed.
 */
#include "modalwatchdog.h"

#include "transcript.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace host {

ModalWatchdog::ModalWatchdog(Transcript *transcript, QObject *parent)
    : QObject(parent)
    , m_transcript(transcript)
{
    m_timer.setInterval(50);
    // A modal window's own event loop still delivers timer events, so check() runs while the step
    // that opened it is blocked.
    connect(&m_timer, &QTimer::timeout, this, &ModalWatchdog::check);
}

void ModalWatchdog::start()
{
    m_timer.start();
}

void ModalWatchdog::stop()
{
    m_timer.stop();
}

void ModalWatchdog::check()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || (m_handler && m_handler(modal)))
        return;
    const QString title
        = modal->windowTitle().isEmpty() ? QLatin1String(modal->metaObject()->className()) : modal->windowTitle();
    m_transcript->error(QStringLiteral("a window opened that the script cannot answer: %1").arg(title));
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace host
