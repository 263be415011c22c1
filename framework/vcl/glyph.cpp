/*
 * Turns a stored button picture into an icon with a normal and, where there is one, a disabled
 * image. glyphIcon() answers from a cache keyed by data and image count, and on a miss has
 * decodeGlyph() read the bitmap through glyphImage(), clear its background and cut it up.
 */
#include "glyph.h"

#include <QHash>
#include <QImage>
#include <QPixmap>

namespace vcl {

QIcon decodeGlyph(const QByteArray &data, int numGlyphs);

QImage glyphImage(const QByteArray &data)
{
    QByteArray bitmap = data;
    // A bitmap file begins with "BM"; finding that at offset 4 shows the length prefix.
    if (bitmap.size() > 6 && bitmap.mid(4, 2) == "BM")
        bitmap = bitmap.mid(4);
    QImage image;
    image.loadFromData(bitmap, "BMP");
    return image;
}

QIcon glyphIcon(const QByteArray &data, int numGlyphs)
{
    // Every search button of a screen carries the same picture: decode it once.
    static QHash<QPair<QByteArray, int>, QIcon> cache;
    const auto key = qMakePair(data, numGlyphs);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    const QIcon icon = decodeGlyph(data, numGlyphs);
    // Past 256 entries the whole cache is dropped, which bounds its memory.
    if (cache.size() > 256)
        cache.clear();
    cache.insert(key, icon);
    return icon;
}

QIcon decodeGlyph(const QByteArray &data, int numGlyphs)
{
    QImage image = glyphImage(data);
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which overwrites this pixel too.
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is left out of the comparison.
            if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                line[x] = 0;
        }
    }
    const int count = qMax(1, numGlyphs);
    // A width of 32 with two images gives 16: columns 0 to 15 are normal, 16 to 31 disabled.
    const int w = image.width() / count;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image.copy(0, 0, w, image.height())), QIcon::Normal);
    if (count > 1)
        icon.addPixmap(QPixmap::fromImage(image.copy(w, 0, w, image.height())), QIcon::Disabled);
    return icon;
}

} // namespace vcl
