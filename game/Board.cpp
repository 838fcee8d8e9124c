#include "game/Board.h"

#include <initializer_list>

TBoard* GameBoard = nullptr;
TForce* RedForce = nullptr;
TForce* BlackForce = nullptr;
TPlayer* RedPlayer = nullptr;
TPlayer* BlackPlayer = nullptr;
TBoardObserver* BoardObserver = nullptr;

namespace {

// Column of each piece's opening square, by index; the row is (n - 1) / 4,
// plus 5 for black.
constexpr int RedCols[13] = {0, 1, 3, 5, 7, 0, 2, 4, 6, 1, 3, 5, 7};
constexpr int BlackCols[13] = {0, 0, 2, 4, 6, 1, 3, 5, 7, 0, 2, 4, 6};

} // namespace

int OpeningRow(int n, uint8_t Side) {
    return (n - 1) / 4 + (Side == 0 ? 0 : 5);
}

int OpeningCol(int n, uint8_t Side) {
    return Side == 0 ? RedCols[n] : BlackCols[n];
}

void CreateSquares(TBoard* Board) {
    for (int x = 0; x <= 7; ++x) {
        for (int y = 0; y <= 7; ++y) {
            auto* square = new TSquare;
            Board->Squares[x][y] = square;
            square->X = x * SquareSize;
            square->Y = y * SquareSize;
            square->IsLight = (x + y) % 2 == 0;
        }
    }
    Board->ChainRow = -1;
    Board->ChainCol = -1;
}

void FreeSquares() {
    if (!GameBoard) return;
    for (auto& column : GameBoard->Squares) {
        for (auto*& square : column) {
            delete square;
            square = nullptr;
        }
    }
}

void CreatePieces(TForce* Force, uint8_t Side) {
    for (int n = 1; n <= 12; ++n) {
        auto* piece = new TPiece;
        Force->Pieces[n] = piece;
        piece->Side = Side;
        piece->Index = n;
        piece->OnBoard = true;
        piece->Dragging = false;
        piece->IsKing = false;
        piece->Row = OpeningRow(n, Side);
        piece->Col = OpeningCol(n, Side);
        PlacePiece(piece);
        piece->LastRow = piece->Row;
        piece->LastCol = piece->Col;
    }
}

void ResetPieces(TForce* Force, uint8_t Side) {
    for (int n = 1; n <= 12; ++n) {
        TPiece* piece = Force->Pieces[n];
        piece->OnBoard = true;
        piece->Dragging = false;
        piece->IsKing = false;
        piece->Row = OpeningRow(n, Side);
        piece->Col = OpeningCol(n, Side);
        PlacePiece(piece);
        piece->LastRow = piece->Row;
        piece->LastCol = piece->Col;
    }
}

void FreePieces(TForce* Force) {
    for (int n = 1; n <= 12; ++n) {
        delete Force->Pieces[n];
        Force->Pieces[n] = nullptr;
    }
}

void CreateGameState() {
    GameBoard = new TBoard;
    CreateSquares(GameBoard);
    RedForce = new TForce;
    BlackForce = new TForce;
    CreatePieces(RedForce, 0);
    CreatePieces(BlackForce, 1);
    RedPlayer = new TPlayer;
    BlackPlayer = new TPlayer;
    RedPlayer->HasTurn = false;
    BlackPlayer->HasTurn = true;
}

void FreeGameState() {
    if (RedForce) FreePieces(RedForce);
    if (BlackForce) FreePieces(BlackForce);
    delete RedForce;
    delete BlackForce;
    delete RedPlayer;
    delete BlackPlayer;
    RedForce = BlackForce = nullptr;
    RedPlayer = BlackPlayer = nullptr;
    FreeSquares();
    delete GameBoard;
    GameBoard = nullptr;
}

void PlacePiece(TPiece* Piece) {
    if (BoardObserver) BoardObserver->PiecePlaced(*Piece);
}

void CrownPiece(TPiece* Piece) {
    Piece->IsKing = true;
}

void CapturePiece(TPiece* Piece) {
    Piece->OnBoard = false;
    PlacePiece(Piece);
}

bool ForceGone(const TForce* Force) {
    for (int n = 1; n <= 12; ++n)
        if (Force->Pieces[n]->OnBoard) return false;
    return true;
}

const TPiece* PieceResting(int32_t Row, int32_t Col) {
    for (const TForce* force : {RedForce, BlackForce}) {
        if (!force) continue;
        for (int n = 1; n <= 12; ++n) {
            const TPiece* piece = force->Pieces[n];
            if (piece && piece->OnBoard && piece->LastRow == Row && piece->LastCol == Col)
                return piece;
        }
    }
    return nullptr;
}
