/*
 * Translates TColor values to Qt colours and to and from their identifiers. Both name lookups scan
 * one table, while toQColor separates palette colours from fixed ones by the high byte.
 */
#include "colors.h"

#include <QApplication>
#include <QPalette>

namespace vcl {

namespace {

struct NamedColor
{
    const char *name;
    TColor color;
};

constexpr NamedColor kColors[] = {
    {"clWindow", clWindow},       {"clWindowText", clWindowText},
    {"clHighlight", clHighlight}, {"clBtnFace", clBtnFace},
    {"clGrayText", clGrayText},   {"clBtnText", clBtnText},
    {"clInfoText", clInfoText},   {"clInfoBk", clInfoBk},
    {"clBlack", clBlack},         {"clMaroon", clMaroon},
    {"clGreen", clGreen},         {"clOlive", clOlive},
    {"clNavy", clNavy},           {"clPurple", clPurple},
    {"clTeal", clTeal},           {"clGray", clGray},
    {"clSilver", clSilver},       {"clRed", clRed},
    {"clLime", clLime},           {"clYellow", clYellow},
    {"clBlue", clBlue},           {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},           {"clWhite", clWhite},
};

QPalette::ColorRole systemRole(int index)
{
    // The cases are the low bytes of the system constants in the header; an index not listed falls
    // back to the window background.
    switch (index) {
    case 5: return QPalette::Base;
    case 8: return QPalette::WindowText;
    case 13: return QPalette::Highlight;
    case 15: return QPalette::Button;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

} // namespace

QColor toQColor(TColor color)
{
    // All eight high bits must be set. clInfoBk is 0xFF000018, so its low byte 24 selects
    // ToolTipBase.
    if ((color & clSystemColor) == clSystemColor)
        return QApplication::palette().color(QPalette::Active, systemRole(color & 0xFF));
    const quint32 bgr = quint32(color);
    // Red sits in the lowest byte: clMaroon, 0x000080, gives red 128, and clNavy, 0x800000, gives
    // blue 128.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

bool colorFromIdent(const QString &ident, TColor *color)
{
    for (const NamedColor &c : kColors) {
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            *color = c.color;
            return true;
        }
    }
    // The caller's color stays untouched when no name matches.
    return false;
}

QString colorIdent(TColor color)
{
    for (const NamedColor &c : kColors) {
        if (c.color == color)
            return QString::fromLatin1(c.name);
    }
    // An unnamed value becomes eight padded hex digits: 0x123456 gives "$00123456". colorFromIdent
    // does not read this form back.
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0'));
}

} // namespace vcl
