#include "app/Glyphs.h"

#include <QImage>
#include <QPainter>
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

QColor PieceColour(int Side) {
    return Side == 0 ? QColor(255, 0, 0) : QColor(Qt::black);
}

QColor KingColour(int Side) {
    return Side == 0 ? QColor(128, 0, 0) : QColor(128, 0, 128);
}

void DrawRound(QPainter& Painter, const QRectF& Area, const QColor& Fill) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(Fill);
    // The outline lies inside the area, half a pixel in.
    Painter.drawEllipse(Area.adjusted(0.5, 0.5, -0.5, -0.5));
    Painter.restore();
}

void DrawPiece(QPainter& Painter, QPoint At, int Side, bool King) {
    DrawRound(Painter, QRectF(At, PieceBody), PieceColour(Side));
    if (King) DrawRound(Painter, QRectF(At + KingOffset, KingMarker), KingColour(Side));
}
