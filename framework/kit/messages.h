#pragma once

#include <QObject>
#include <QStringList>
#include <vcl/component.h>

// A keyed message catalog: lines "key|text". The key is what comes before the first bar.
class TMessages
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QStringList Messages READ Messages WRITE SetMessages)
public:
    explicit TMessages(TComponent *owner = nullptr);
    QObject *object() override { return this; }

    QStringList Messages() const { return m_lines; }
    void SetMessages(const QStringList &lines) { m_lines = lines; }
    bool hasKey(const QString &key) const;
    // The text of key; for a key the catalog lacks, a text that names the key.
    QString Msg(const QString &key) const;

private:
    QStringList m_lines;
};
