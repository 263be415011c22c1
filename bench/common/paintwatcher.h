#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

// Notes the first paint of the widgets it watches; with a name, only of the widget of that
// name (the last control of a screen, so the whole window has been drawn once).
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(const QString &name = QString())
        : m_name(name)
    {
    }
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && (m_name.isEmpty() || watched->objectName() == m_name))
            painted = true;
        return false;
    }

private:
    QString m_name;
};
