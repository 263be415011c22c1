/*
 * Registers itself as the reading path's observer and lists each query text announced to it; count
 * gives the exact matches, and the mutex lets a count overlap with sending on another thread.
 */
#pragma once

#include <QMutex>
#include <QStringList>
#include <kit/readingpath.h>

// Counts the statements the reading path sends, by query, while it lives.
class SentStatements : public kit::ReadingObserver
{
public:
    SentStatements() { kit::setReadingObserver(this); }
    ~SentStatements() override { kit::setReadingObserver(nullptr); }

    void sending(const QString &query, const QString &) override
    {
        QMutexLocker lock(&m_mutex);
        m_sent.append(query);
    }
    int count(const QString &query) const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_sent.count(query));
    }

private:
    mutable QMutex m_mutex;
    QStringList m_sent;
};
