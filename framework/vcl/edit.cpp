#include "edit.h"

#include "classregistry.h"

VCL_REGISTER_CLASS(TEdit)

TEdit::TEdit(TComponent *owner)
    : EditBase(owner)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
        dropBrokenCharacters(typed);
        notifyTyped();
    });
}

void TEdit::dropBrokenCharacters(const QString &typed)
{
    // The line edit cuts typed text at MaxLength in UTF-16 units, so a character made of two
    // (an emoji) that does not fit whole leaves half of itself behind; it stays out entirely.
    QString kept;
    kept.reserve(typed.size());
    bool broken = false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += typed.at(++i);
        } else if (c.isSurrogate()) {
            broken = true;
        } else {
            kept += c;
        }
    }
    if (!broken)
        return;
    const int cursor = cursorPosition();
    setText(kept);
    setCursorPosition(qMin(cursor, int(kept.size())));
}
