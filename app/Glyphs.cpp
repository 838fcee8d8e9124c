#include "app/Glyphs.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <optional>

namespace {

constexpr int GlyphSize = 16;
constexpr QRgb Olive = qRgb(128, 128, 0);

// Hands every question on to the glyph's icon, made on the first: the
// copies an icon makes of its engine share it.
class TGlyphOnFirstUse : public QIconEngine {
public:
    explicit TGlyphOnFirstUse(const QString& Path) : FMade(std::make_shared<TMade>(TMade{Path, {}})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The rect is already the icon's own size: aligned again, it stays.
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // A glyph has one size, shrunk to fit a smaller one.
        if (Icon().isNull()) return QSize();
        QSize actual(GlyphSize, GlyphSize);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QIconEngine* clone() const override { return new TGlyphOnFirstUse(*this); }

private:
    struct TMade {
        QString Path;
        std::optional<QIcon> Icon;
    };
    const QIcon& Icon() const {
        if (!FMade->Icon) FMade->Icon = LoadGlyph(FMade->Path);
        return *FMade->Icon;
    }

    std::shared_ptr<TMade> FMade;
};

} // namespace

QIcon GlyphOnFirstUse(const QString& resourcePath) {
    return QIcon(new TGlyphOnFirstUse(resourcePath));
}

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
