#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

// The icon of a glyph button from its 32 x 16 picture: the left half is the normal look, the
// right half the greyed look shown while the button is disabled, and olive (128, 128, 0) is
// transparent. A picture that is missing or of another size gives a null icon.
QIcon LoadGlyph(const QString& resourcePath);
// The same icon, read and split only when it is first drawn or measured: a
// button whose glyph is not shown yet costs nothing at start.
QIcon GlyphOnFirstUse(const QString& resourcePath);
// An icon that is Make's, called only when the icon is first drawn or
// measured.
QIcon IconOnFirstUse(std::function<QIcon()> Make);
// A PNG picture, read as one; null when it cannot be read.
QImage ReadPng(const QString& resourcePath);
// The icon of one PNG picture, or a null icon when it cannot be read.
QIcon PngIcon(const QString& resourcePath);

class QPainter;

// The look of a piece, one for every board that shows one: a round body of
// PieceBody pixels in the middle of its square, red or black, and on a king
// a round marker of KingMarker pixels at KingOffset from the body's corner,
// maroon on red and purple on black, each outlined in black one pixel wide.
inline constexpr QSize PieceBody(24, 24);
inline constexpr QSize KingMarker(18, 20);
inline constexpr QPoint KingOffset(3, 2);
// Side: 0 red, 1 black.
QColor PieceColour(int Side);
QColor KingColour(int Side);
// Draws a round shape filling Area as the board's shape controls draw theirs.
void DrawRound(QPainter& Painter, const QRectF& Area, const QColor& Fill);
// Draws a piece of Side whose body's top left corner is At.
void DrawPiece(QPainter& Painter, QPoint At, int Side, bool King);
