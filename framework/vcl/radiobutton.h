#pragma once

#include "control.h"

#include <QRadioButton>

// A radio button; the buttons of one parent exclude each other. OnClick runs when the user
// chooses it and when the program checks it. Only the checked button of a group is a tab stop.
class TRadioButton
    : public QRadioButton
    , public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_CLASSINFO("event:OnClick", "QObject*")
    Q_CLASSINFO("event:OnExit", "QObject*")
    Q_CLASSINFO("event:OnEnter", "QObject*")
public:
    explicit TRadioButton(TComponent *owner);
    QWidget *widget() override { return this; }

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
};
