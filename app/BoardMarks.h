#pragma once

#include "game/LastMove.h"

#include <QImage>

#include <vector>

class QPainter;

// The board's squares alone, Square pixels each: light squares white, dark grey.
QImage BoardPicture(int Square);

// Draws the marks of a move over a board drawn with Square-pixel squares,
// each told by its shape as well as its colour: the square left has a dashed
// frame and a ring in its middle, every square landed on a solid frame, and
// the square of each piece taken a cross. Marks keep to the square's edge and
// middle, so a piece standing on the square leaves its frame visible; they
// keep their share of the square at any size, and have a pixel for each of
// the painted device's (a screen scaled 2 gets marks drawn at twice the size).
void DrawMoveMarks(QPainter& Painter, const std::vector<TMarkedSquare>& Marks, int Square);
