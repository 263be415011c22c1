#pragma once

#include <QObject>
#include <QTimer>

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

private:
    void check();

    Transcript *m_transcript;
    QTimer m_timer;
};

} // namespace host
