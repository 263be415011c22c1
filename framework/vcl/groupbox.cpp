/*
 * Makes the group box available to definitions and refuses it focus.
 */
#include "groupbox.h"

#include "classregistry.h"

VCL_REGISTER_CLASS(TGroupBox)

TGroupBox::TGroupBox(TComponent *owner)
    : TControl(owner)
{
    setFocusPolicy(Qt::NoFocus);
}
