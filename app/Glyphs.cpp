#include "app/Glyphs.h"

#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int GlyphSize = 16;
constexpr QRgb Olive = qRgb(128, 128, 0);

// Hands every question on to the icon Make gives, made on the first: the
// copies an icon makes of its engine share it.
class TIconOnFirstUse : public QIconEngine {
public:
    explicit TIconOnFirstUse(std::function<QIcon()> Make)
        : FMade(std::make_shared<TMade>(TMade{std::move(Make), {}})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The rect is already the icon's own size: aligned again, it stays.
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (Icon().isNull()) return QSize();
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QIconEngine* clone() const override { return new TIconOnFirstUse(*this); }

private:
    struct TMade {
        std::function<QIcon()> Make;
        std::optional<QIcon> Icon;
    };
    const QIcon& Icon() const {
        if (!FMade->Icon) FMade->Icon = FMade->Make();
        return *FMade->Icon;
    }

    std::shared_ptr<TMade> FMade;
};

} // namespace

QIcon IconOnFirstUse(std::function<QIcon()> Make) {
    return QIcon(new TIconOnFirstUse(std::move(Make)));
}

QIcon GlyphOnFirstUse(const QString& resourcePath) {
    return IconOnFirstUse([resourcePath] { return LoadGlyph(resourcePath); });
}

QImage ReadPng(const QString& resourcePath) {
    // Read as what it is: asked to find out, the reader would load every
    // picture format's plugin to ask each.
    QImageReader reader(resourcePath, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon PngIcon(const QString& resourcePath) {
    const QImage picture = ReadPng(resourcePath);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

QIcon LoadGlyph(const QString& resourcePath) {
    QImage picture = ReadPng(resourcePath);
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
