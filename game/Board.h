#pragma once

#include "game/Controls.h"

#include <cstdint>

// The game state: one board, two forces of twelve pieces and two players, held
// in the globals below for the whole run. Rows run 0 to 7 from the top, columns
// 0 to 7 from the left; a square is light when row + column is even. Red (side
// 0, the joining copy) opens on rows 0 to 2 and moves down; black (side 1, the
// starting copy) opens on rows 5 to 7, moves up and moves first.

struct TSquare {
    int32_t X = 0;
    int32_t Y = 0;
    bool IsLight = false;
    const QImage* SquareImage = nullptr; // the template's picture, not owned
};

struct TBoard {
    TSquare* Squares[8][8] = {}; // [column][row], owned
    // The square of a piece that has just jumped and must jump again; both -1
    // while no jump sequence is under way.
    int32_t ChainRow = -1;
    int32_t ChainCol = -1;
};

// One checker. Row/Col is where its body is shown (it follows the pointer
// during a drag); LastRow/LastCol is the square it rests on, the only square
// the rules look at.
struct TPiece {
    TShape* Shape = nullptr;     // the body, owned by the main window
    TShape* KingShape = nullptr; // the king marker, owned by the main window
    bool OnBoard = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t LastRow = 0;
    int32_t LastCol = 0;
    bool Dragging = false;
    bool IsKing = false;
};

struct TForce {
    TPiece* Pieces[13] = {}; // pieces 1 to 12, owned; index 0 is unused
};

struct TPlayer {
    bool HasTurn = false;
};

extern TBoard* GameBoard;
extern TForce* RedForce;
extern TForce* BlackForce;
extern TPlayer* RedPlayer;
extern TPlayer* BlackPlayer;

// The main window's controls that the model draws on and copies its pieces'
// looks from, and the window's two gone flags. Left empty, the model works
// without a window (the rules and their tests need none).
struct TBoardView {
    QWidget* Owner = nullptr; // owns the piece shapes
    TImage* Board = nullptr;
    TImage* WhiteSquare = nullptr;
    TImage* GreySquare = nullptr;
    TShape* Red = nullptr;
    TShape* Black = nullptr;
    TShape* King = nullptr;
    bool* BlackGone = nullptr;
    bool* RedGone = nullptr;
    TShape::TMouseHandler PieceMouseDown, PieceMouseMove, PieceMouseUp;
};
extern TBoardView BoardView;

// The opening square of piece n (1 to 12) of a side.
int OpeningRow(int n, uint8_t Side);
int OpeningCol(int n, uint8_t Side);

void CreateSquares(TBoard* Board);
void DrawSquare(TSquare* Square);
void FreeSquares();
void CreatePieces(TForce* Force, uint8_t Side);
// Puts every piece of the force back on its opening square, in play, uncrowned
// and not dragged; leaves turns, the jump sequence and the gone flags alone.
void ResetPieces(TForce* Force, uint8_t Side);
void FreePieces(TForce* Force);
// Frees the whole game state, in the order it hangs together: pieces, forces,
// players, squares, board.
void FreeGameState();
// Shows the piece's body (and marker, when crowned) at Row/Col, unclamped, or
// hides both when the piece is out of play.
void PlacePiece(TPiece* Piece);
void CrownPiece(TPiece* Piece);
void CapturePiece(TPiece* Piece);
// Sets a force's gone flag once it has no piece in play; never clears one.
void CheckForcesGone();
