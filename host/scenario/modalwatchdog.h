#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace host {

class Transcript;

// A scenario never waits for a person: while a step runs, a modal window that nothing scripted
// answers (a dialog opened around the presenters) is recorded as an error and closed.
class ModalWatchdog : public QObject
{
    Q_OBJECT
public:
    explicit ModalWatchdog(Transcript *transcript, QObject *parent = nullptr);

    void start();
    void stop();
    // Asked first about each modal window: true when the caller answers it, and the watchdog
    // leaves it alone.
    void setHandler(std::function<bool(QWidget *modal)> handler) { m_handler = std::move(handler); }

private:
    void check();

    Transcript *m_transcript;
    QTimer m_timer;
    std::function<bool(QWidget *)> m_handler;
};

} // namespace host
