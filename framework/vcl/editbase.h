#pragma once

#include "control.h"
#include "masklineedit.h"

#include <functional>

namespace vcl {

// What the plain and the masked edit share: the text as the screens read and write it, a
// length limit, the colour painted in the text area and the events of an edit. Without a mask
// the line edit underneath is a plain QLineEdit. A change written by the program runs OnChange
// directly, so its failures reach the writer; what the user types runs it through the
// dispatcher (each class decides which changes count as typed).
class EditBase
    : public MaskLineEdit
    , public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_CLASSINFO("event:OnChange", "QObject*")
    Q_CLASSINFO("event:OnExit", "QObject*")
    Q_CLASSINFO("event:OnEnter", "QObject*")
public:
    QWidget *widget() override { return this; }

    QString Text() const { return maskedText(); }
    void SetText(const QString &text);
    void Clear() { SetText(QString()); }
    // 0 for no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);

protected:
    explicit EditBase(TComponent *owner);

    void applyColor() override;
    // Runs OnChange through the dispatcher, as for a change the user made.
    void notifyTyped();
    // Runs change, then OnChange directly when it changed the text.
    void writeText(const std::function<void()> &change);
    // True while the program writes the text: the box's own change signals are not the user's.
    bool isWriting() const { return m_writing; }

private:
    int m_maxLength = 0;
    bool m_writing = false;
};

} // namespace vcl
