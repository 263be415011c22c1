#pragma once

#include "colors.h"

#include <QFont>
#include <QSet>
#include <QString>

inline constexpr int DEFAULT_CHARSET = 1;

// A font as the class library describes it: a name, a height in pixels (negative for the
// character height without internal leading), a colour, a character set and a style set.
class TFont
{
public:
    enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    TColor Color = clWindowText;
    int Charset = DEFAULT_CHARSET;
    QSet<TFontStyle> Style;

    bool isBold() const { return Style.contains(fsBold); }
    QFont toQFont() const;
    bool operator==(const TFont &other) const = default;
};

using TFontStyle = TFont::TFontStyle;

namespace vcl {
bool fontStyleFromIdent(const QString &ident, TFontStyle *style);
bool charsetFromIdent(const QString &ident, int *charset);
} // namespace vcl
