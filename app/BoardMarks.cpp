#include "app/BoardMarks.h"

#include <map>
#include <tuple>
#include <utility>

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor MarkColour(255, 220, 0);
const QColor EdgeColour(0, 0, 0);

// The marks are drawn for a square of SquareSize pixels and keep their
// share of a larger one: K is the square's side over that.
qreal Scale(const QRectF& square) {
    return square.width() / 32;
}

void Frame(QPainter& painter, const QRectF& square, bool dashed) {
    const qreal k = Scale(square);
    const QRectF outer = square.adjusted(2 * k, 2 * k, -2 * k, -2 * k);
    // A dark edge first and the light mark over it: the frame stands out on
    // grey and white alike, and without telling colours apart.
    QPen edge(EdgeColour, 5 * k);
    edge.setJoinStyle(Qt::MiterJoin);
    QPen mark(MarkColour, 3 * k);
    mark.setJoinStyle(Qt::MiterJoin);
    // Dashed: the dark edge shows between the dashes.
    if (dashed) mark.setDashPattern({2.0, 4.0 / 3.0});
    painter.setBrush(Qt::NoBrush);
    painter.setPen(edge);
    painter.drawRect(outer);
    painter.setPen(mark);
    painter.drawRect(outer);
}

void Ring(QPainter& painter, const QRectF& square) {
    const QPointF centre = square.center();
    const qreal radius = square.width() / 6;
    painter.setBrush(MarkColour);
    painter.setPen(QPen(EdgeColour, 2 * Scale(square)));
    painter.drawEllipse(centre, radius, radius);
}

void Cross(QPainter& painter, const QRectF& square) {
    const qreal k = Scale(square);
    const QRectF inner = square.adjusted(7 * k, 7 * k, -7 * k, -7 * k);
    QPainterPath cross;
    cross.moveTo(inner.topLeft());
    cross.lineTo(inner.bottomRight());
    cross.moveTo(inner.topRight());
    cross.lineTo(inner.bottomLeft());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(EdgeColour, 6 * k, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(cross);
    painter.setPen(QPen(MarkColour, 3 * k, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(cross);
}

} // namespace

QImage BoardPicture(int Square) {
    QImage picture(8 * Square, 8 * Square, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            painter.fillRect(col * Square, row * Square, Square, Square,
                             (row + col) % 2 == 0 ? QColor(Qt::white) : QColor(128, 128, 128));
    return picture;
}

namespace {

// One mark on a transparent square, drawn once for each kind, size and
// screen scale (with a pixel for each of the screen's): the antialiased
// strokes cost far more than copying their pixels at every move.
const QImage& MarkPicture(TMarkKind Kind, int Square, qreal Ratio) {
    static std::map<std::tuple<int, int, qreal>, QImage> pictures;
    QImage& picture = pictures[{int(Kind), Square, Ratio}];
    if (!picture.isNull()) return picture;
    const int side = qRound(Square * Ratio);
    picture = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(Ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF square(0, 0, Square, Square);
    switch (Kind) {
    case TMarkKind::From:
        Frame(painter, square, true);
        Ring(painter, square);
        break;
    case TMarkKind::Landed:
        Frame(painter, square, false);
        break;
    case TMarkKind::Taken:
        Cross(painter, square);
        break;
    }
    return picture;
}

} // namespace

void DrawMoveMarks(QPainter& Painter, const std::vector<TMarkedSquare>& Marks, int Square) {
    const qreal ratio = Painter.device() ? Painter.device()->devicePixelRatioF() : 1;
    for (const TMarkedSquare& mark : Marks)
        Painter.drawImage(mark.Col * Square, mark.Row * Square, MarkPicture(mark.Kind, Square, ratio));
}
