/*
 * Keeps the tab stop in step with the checked state and runs OnClick through the dispatcher for a
 * user's click, directly for SetChecked().
 */
#include "radiobutton.h"

#include "classregistry.h"
#include "dispatcher.h"

VCL_REGISTER_CLASS(TRadioButton)

TRadioButton::TRadioButton(TComponent *owner)
    : TControl(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    SetTabStop(false);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { SetTabStop(checked); });
    connect(this, &QAbstractButton::clicked, this,
            [this] { vcl::dispatch([this] { callNotifyEvent(QStringLiteral("OnClick"), this); }); });
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    setChecked(checked);
    SetTabStop(checked);
    // setChecked() does not emit clicked, so OnClick is called here.
    if (checked && !isLoading())
        callNotifyEvent(QStringLiteral("OnClick"), this);
}
