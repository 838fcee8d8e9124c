#pragma once

#include <cstdint>

// The game state: one board, two forces of twelve pieces and two players, held
// in the globals below for the whole run. Rows run 0 to 7 from the top, columns
// 0 to 7 from the left; a square is light when row + column is even. Red (side
// 0, the joining copy) opens on rows 0 to 2 and moves down; black (side 1, the
// starting copy) opens on rows 5 to 7, moves up and moves first. The model
// knows nothing of the screen: whatever shows it is told of every piece placed.

// The side length of one square in board pixels: a square's X and Y.
inline constexpr int32_t SquareSize = 32;

struct TSquare {
    int32_t X = 0;
    int32_t Y = 0;
    bool IsLight = false;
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
    uint8_t Side = 0; // 0 red, 1 black
    int Index = 0;    // 1 to 12 in its force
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

// What shows the board: told each time the model places a piece (moved,
// crowned, taken or put back), so that the screen follows the model.
class TBoardObserver {
public:
    virtual void PiecePlaced(const TPiece& Piece) = 0;

protected:
    ~TBoardObserver() = default;
};
// The one observer of the run, or none (the rules and their tests need none).
extern TBoardObserver* BoardObserver;

// The opening square of piece n (1 to 12) of a side.
int OpeningRow(int n, uint8_t Side);
int OpeningCol(int n, uint8_t Side);

void CreateSquares(TBoard* Board);
void FreeSquares();
void CreatePieces(TForce* Force, uint8_t Side);
// Puts every piece of the force back on its opening square, in play, uncrowned
// and not dragged; leaves turns and the jump sequence alone.
void ResetPieces(TForce* Force, uint8_t Side);
void FreePieces(TForce* Force);
// Makes the whole game state at the opening position, black to move.
void CreateGameState();
// Frees the whole game state, in the order it hangs together: pieces, forces,
// players, squares, board.
void FreeGameState();
// Tells the observer where the piece's body is to be shown (Row/Col,
// unclamped), or that it is out of play.
void PlacePiece(TPiece* Piece);
void CrownPiece(TPiece* Piece);
void CapturePiece(TPiece* Piece);
// The piece in play resting on the square (either side), or null.
const TPiece* PieceResting(int32_t Row, int32_t Col);
// The force has no piece in play: its side has lost.
bool ForceGone(const TForce* Force);
