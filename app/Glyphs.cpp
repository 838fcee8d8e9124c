#include "app/Glyphs.h"

#include <QImage>
#include <QPixmap>

namespace {

constexpr int GlyphSize = 16;
constexpr QRgb Olive = qRgb(128, 128, 0);

} // namespace

QIcon LoadGlyph(const QString& resourcePath) {
    QImage picture(resourcePath);
    if (picture.isNull() || picture.width() != 2 * GlyphSize || picture.height() != GlyphSize)
        return QIcon();
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & RGB_MASK) == (Olive & RGB_MASK)) line[x] = qRgba(0, 0, 0, 0);
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(picture.copy(0, 0, GlyphSize, GlyphSize)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(picture.copy(GlyphSize, 0, GlyphSize, GlyphSize)),
                   QIcon::Disabled);
    return icon;
}
