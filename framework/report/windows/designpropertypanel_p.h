#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QFormLayout;
class QLabel;
class QObject;

namespace report {

class DesignDocument;

// The properties of the selection, each in an editor of its kind (a line for texts and
// numbers, taken with Enter or on leaving it; a list for choices; a box for yes or no), named
// "prop<Property>". A value the document refuses is said through refused() and the editor
// shows the value that stays. Numbers are in millimetres with a decimal comma; the display
// format shows a sample of what it makes, as it is typed.
class DesignPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DesignPropertyPanel(DesignDocument *document, QWidget *parent = nullptr);
    ~DesignPropertyPanel() override;

    // The objects edited: elements, one band, or (empty) the report and its page.
    void setTargets(const QStringList &names);
    QStringList targets() const { return m_targets; }
    // The editor of a property, null when the selection has no such property.
    QWidget *editor(const QString &property) const { return m_editors.value(property); }

signals:
    void refused(const QString &why);
    // The panel gave the element it edits a new name.
    void renamed(const QString &from, const QString &to);

private:
    void rebuild();
    void refreshValues();
    QObject *target() const;
    QStringList shownProperties(const QObject &object) const;
    QWidget *makeEditor(const QObject &object, const QString &property);
    void commit(const QString &property, const QString &value);
    void updateSample(const QString &format);
    QString displayed(const QObject &object, const QString &property) const;

    DesignDocument *m_document;
    QStringList m_targets;
    QLabel *m_heading;
    QFormLayout *m_form;
    QWidget *m_fields;
    QLabel *m_sample = nullptr;
    QHash<QString, QWidget *> m_editors;
    QString m_builtFor; // the class the editors were made for
};

} // namespace report
