/*
 * Writes scenario events to a device the caller supplies, which must outlive this object. The
 * named methods build an object and pass it to record, the one place that writes; error also
 * raises the count behind hasError, which is not lowered again.
 */
#include "transcript.h"

#include <QDebug>
#include <QFileDevice>
#include <QIODevice>
#include <QJsonDocument>

namespace host {

Transcript::Transcript(QIODevice *device)
    : m_device(device)
{
}

void Transcript::step(int line, const QString &text)
{
    record({{QStringLiteral("event"), QStringLiteral("step")},
            {QStringLiteral("line"), line},
            {QStringLiteral("text"), text}});
}

void Transcript::message(const QString &text, bool abort)
{
    record({{QStringLiteral("event"), QStringLiteral("message")},
            {QStringLiteral("text"), text},
            {QStringLiteral("abort"), abort}});
}

void Transcript::focus(const QString &control)
{
    record({{QStringLiteral("event"), QStringLiteral("focus")}, {QStringLiteral("control"), control}});
}

void Transcript::error(const QString &text)
{
    ++m_errors;
    qWarning().noquote() << "Scenario error:" << text;
    record({{QStringLiteral("event"), QStringLiteral("error")}, {QStringLiteral("text"), text}});
}

void Transcript::status(const QString &text)
{
    record({{QStringLiteral("event"), QStringLiteral("status")}, {QStringLiteral("text"), text}});
}

void Transcript::done(bool ok)
{
    record({{QStringLiteral("event"), QStringLiteral("done")}, {QStringLiteral("ok"), ok}});
}

void Transcript::record(const QJsonObject &event)
{
    // Compact JSON escapes line breaks inside strings, so the newline written next is the only one
    // and readers can split by line.
    m_device->write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    m_device->write("\n");
    // File devices buffer their writes; flushing after each event keeps earlier ones from being
    // lost in a crash.
    if (auto *file = qobject_cast<QFileDevice *>(m_device))
        file->flush();
}

} // namespace host
