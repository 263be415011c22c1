#pragma once

#include <QByteArray>
#include <QIcon>

namespace vcl {

// A button picture as the class library stores it: a bitmap holding NumGlyphs images side by
// side (normal, disabled, ...), whose bottom-left pixel gives the colour drawn transparent.
// The stored data may carry a 4-byte length before the bitmap file.
QIcon glyphIcon(const QByteArray &data, int numGlyphs);
QImage glyphImage(const QByteArray &data);

} // namespace vcl
