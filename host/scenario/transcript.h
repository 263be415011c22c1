#pragma once

#include <QJsonObject>
#include <QString>

class QIODevice;

namespace host {

// The scenario transcript: one compact JSON object a line, written as things happen, so that
// a run that dies still leaves what it did.
class Transcript
{
public:
    explicit Transcript(QIODevice *device);

    void step(int line, const QString &text);
    void message(const QString &text, bool abort);
    void focus(const QString &control);
    // An error the application showed or a step that cannot run: the run stops after it.
    void error(const QString &text);
    // A text the main window's status bar shows.
    void status(const QString &text);
    void done(bool ok);
    // Any other event ({"event":"state"...}, and those of reports).
    void record(const QJsonObject &event);

    bool hasError() const { return m_errors > 0; }

private:
    QIODevice *m_device;
    int m_errors = 0;
};

} // namespace host
