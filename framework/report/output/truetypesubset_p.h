#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <vcl/result.h>

namespace report::truetype {

// A font's table by its four-letter tag (empty when it has none), as QRawFont::fontTable gives.
using TableReader = std::function<QByteArray(const char *tag)>;

// What a PDF reader needs of a TrueType font to draw glyphs by their numbers: the glyphs of
// glyphs, glyph 0 and the glyphs their composites are made of, under their own numbers (the
// others empty, with no advance), with the tables that size and hint them (head, hhea, maxp,
// hmtx, loca, glyf, cvt, fpgm, prep). An English message naming the table when a table is
// missing or does not hold together.
vcl::Result<QByteArray> subset(const TableReader &table, const QList<quint16> &glyphs);

// Whether the font has the tables subset() needs (TrueType outlines, not CFF or bitmaps).
bool hasTrueTypeOutlines(const TableReader &table);

// The PostScript name (name ID 6) of a font's name table; empty when it has none.
QString postScriptName(const QByteArray &nameTable);

} // namespace report::truetype
