/*
 * Turns the class library's font description into a QFont and looks up the style and character set
 * names that definitions use. Both lookups ignore case and report an unknown name by returning
 * false.
 */
#include "font.h"

QFont TFont::toQFont() const
{
    QFont font(Name);
    // The sign of Height is dropped: -11 gives 11 pixels. A height of 0 becomes 1, because Qt
    // refuses a pixel size of 0.
    font.setPixelSize(qMax(1, qAbs(Height)));
    font.setBold(Style.contains(fsBold));
    font.setItalic(Style.contains(fsItalic));
    font.setUnderline(Style.contains(fsUnderline));
    font.setStrikeOut(Style.contains(fsStrikeOut));
    return font;
}

namespace vcl {

// On false *style is left as it was, so the caller must check the result before using it.
bool fontStyleFromIdent(const QString &ident, TFontStyle *style)
{
    static const struct
    {
        const char *name;
        TFontStyle style;
    } styles[] = {{"fsBold", TFont::fsBold},
                  {"fsItalic", TFont::fsItalic},
                  {"fsUnderline", TFont::fsUnderline},
                  {"fsStrikeOut", TFont::fsStrikeOut}};
    for (const auto &s : styles) {
        if (ident.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            *style = s.style;
            return true;
        }
    }
    return false;
}

// As with the styles, *charset is written only when the name is found.
bool charsetFromIdent(const QString &ident, int *charset)
{
    static const struct
    {
        const char *name;
        int value;
    } sets[] = {{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"OEM_CHARSET", 255}};
    for (const auto &s : sets) {
        if (ident.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            *charset = s.value;
            return true;
        }
    }
    return false;
}

} // namespace vcl
