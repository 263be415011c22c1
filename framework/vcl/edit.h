#pragma once

#include "control.h"

#include <QLineEdit>

// A one-line edit. OnChange runs on every change of the text, typed or written by the program;
// a change written by the program runs the handler directly, so its failures reach the writer.
class TEdit : public QLineEdit, public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_CLASSINFO("event:OnChange", "QObject*")
    Q_CLASSINFO("event:OnExit", "QObject*")
    Q_CLASSINFO("event:OnEnter", "QObject*")
public:
    explicit TEdit(TComponent *owner);
    QWidget *widget() override { return this; }

    QString Text() const { return text(); }
    void SetText(const QString &text);
    void Clear() { SetText(QString()); }
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);

protected:
    void applyColor() override;

private:
    void dropBrokenCharacters(const QString &typed);

    int m_maxLength = 0;
};

namespace vcl {
// Paints an edit's text area (all colour groups, so a disabled box keeps its colour).
void paintEditColor(QWidget *edit, TColor color);
}
