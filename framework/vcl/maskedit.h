#pragma once

#include "control.h"
#include "masklineedit.h"

// An edit with an edit mask in the class library's form ("9.9.99.999.9999;1;_"). Its Text is
// what the user typed, with the mask's literals, up to the last position typed.
class TMaskEdit : public vcl::MaskLineEdit, public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_CLASSINFO("event:OnChange", "QObject*")
    Q_CLASSINFO("event:OnExit", "QObject*")
    Q_CLASSINFO("event:OnEnter", "QObject*")
public:
    explicit TMaskEdit(TComponent *owner);
    QWidget *widget() override { return this; }

    QString Text() const { return maskedText(); }
    void SetText(const QString &text);
    QString EditText() const { return editText(); }
    void Clear() { SetText(QString()); }
    QString EditMask() const { return editMask(); }
    void SetEditMask(const QString &mask);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);

protected:
    void applyColor() override;

private:
    int m_maxLength = 0;
    bool m_writing = false;
};
