// libFuzzer target: an edit mask (the first line) and a text typed into it (the rest), through
// everything the mask box does with them.
#include <vcl/editmask.h>

#include <cstddef>
#include <cstdint>

using vcl::EditMask;
using vcl::MaskedValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString source = newline < 0 ? input : input.left(newline);
    const QString text = newline < 0 ? QString() : input.mid(newline + 1);

    const EditMask mask = EditMask::parse(source);
    (void)mask.templateText();
    MaskedValue value = MaskedValue::fromText(mask, text);
    (void)value.text();
    (void)value.displayText();
    (void)value.isComplete();
    (void)mask.isComplete(text);

    // Typing the text position by position, then clearing around the middle, as the box does.
    MaskedValue typed(mask);
    int index = mask.nextEditable(0);
    for (const QChar c : text) {
        if (index >= mask.length())
            break;
        if (typed.fill(index, c))
            index = mask.nextEditable(index + 1);
    }
    typed.clear(mask.previousEditable(typed.lastFilled() + 1), typed.firstUnfilled());
    typed.clear(-3, mask.length() + 3);
    (void)typed.text();
    (void)(typed == value);
    return 0;
}
