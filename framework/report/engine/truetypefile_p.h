#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace report {

// The few things the report reads in and changes about a TrueType font file: its revision, and
// its family name, so that a face loaded from a file is known by a name nothing else installed
// can carry.
namespace truetype {

// head.fontRevision (1.07, 2.1...); nullopt when data is no TrueType font.
std::optional<double> fontRevision(const QByteArray &data);

// The font with its family names (name IDs 1 and 16) set to family and its full name (ID 4)
// to fullName; every other name, the PostScript name included, stays. Empty when data is no
// TrueType font with a name table.
QByteArray withFamilyName(const QByteArray &data, const QString &family, const QString &fullName);

// The sum of a table's big-endian 32-bit words, the last one padded with zeros, as a font's
// table directory records it.
quint32 checksum(const QByteArray &table);

} // namespace truetype

} // namespace report
