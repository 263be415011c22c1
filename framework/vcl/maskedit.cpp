/*
 * A masked edit that reports changes of its text as typing, except while isWriting() tells that
 * the program is setting it.
 */
#include "maskedit.h"

#include "classregistry.h"

VCL_REGISTER_CLASS(TMaskEdit)

TMaskEdit::TMaskEdit(TComponent *owner)
    : EditBase(owner)
{
    connect(this, &vcl::MaskLineEdit::maskedTextChanged, this, [this] {
        if (!isWriting())
            notifyTyped();
    });
}

void TMaskEdit::SetEditMask(const QString &mask)
{
    writeText([&] { setEditMask(mask); });
}
