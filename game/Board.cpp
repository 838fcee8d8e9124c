#include "game/Board.h"

TBoard* GameBoard = nullptr;
TForce* RedForce = nullptr;
TForce* BlackForce = nullptr;
TPlayer* RedPlayer = nullptr;
TPlayer* BlackPlayer = nullptr;
TBoardView BoardView;

namespace {

// Column of each piece's opening square, by index; the row is (n - 1) / 4,
// plus 5 for black.
constexpr int RedCols[13] = {0, 1, 3, 5, 7, 0, 2, 4, 6, 1, 3, 5, 7};
constexpr int BlackCols[13] = {0, 0, 2, 4, 6, 1, 3, 5, 7, 0, 2, 4, 6};

const QColor Maroon(128, 0, 0);

void FillFromTemplate(TPiece* piece, uint8_t Side) {
    const TShape* from = Side == 0 ? BoardView.Red : BoardView.Black;
    if (piece->Shape && from) piece->Shape->SetBrush(from->Brush());
}

} // namespace

int OpeningRow(int n, uint8_t Side) {
    return (n - 1) / 4 + (Side == 0 ? 0 : 5);
}

int OpeningCol(int n, uint8_t Side) {
    return Side == 0 ? RedCols[n] : BlackCols[n];
}

void CreateSquares(TBoard* Board) {
    const int w = BoardView.WhiteSquare ? BoardView.WhiteSquare->width() : 32;
    const int h = BoardView.WhiteSquare ? BoardView.WhiteSquare->height() : 32;
    for (int x = 0; x <= 7; ++x) {
        for (int y = 0; y <= 7; ++y) {
            auto* square = new TSquare;
            Board->Squares[x][y] = square;
            square->X = x * w;
            square->Y = y * h;
            square->IsLight = (x + y) % 2 == 0;
            const TImage* picture = square->IsLight ? BoardView.WhiteSquare : BoardView.GreySquare;
            square->SquareImage = picture ? &picture->Canvas : nullptr;
            DrawSquare(square);
        }
    }
    Board->ChainRow = -1;
    Board->ChainCol = -1;
}

void DrawSquare(TSquare* Square) {
    if (BoardView.Board && Square->SquareImage)
        BoardView.Board->DrawImage(Square->X, Square->Y, *Square->SquareImage);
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
        TShape* body = nullptr;
        TShape* marker = nullptr;
        if (BoardView.Red && BoardView.King) {
            body = new TShape(BoardView.Owner);
            body->CopyLookFrom(*BoardView.Red);
            marker = new TShape(BoardView.Owner);
            marker->CopyLookFrom(*BoardView.King);
            marker->SetBrush(BoardView.King->Brush());
        }
        auto* piece = new TPiece;
        Force->Pieces[n] = piece;
        piece->OnBoard = true;
        piece->Shape = body;
        piece->KingShape = marker;
        piece->Dragging = false;
        piece->IsKing = false;
        for (TShape* shape : {body, marker}) {
            if (!shape) continue;
            shape->OnMouseDown = BoardView.PieceMouseDown;
            shape->OnMouseMove = BoardView.PieceMouseMove;
            shape->OnMouseUp = BoardView.PieceMouseUp;
        }
        FillFromTemplate(piece, Side);
        if (Side == 0 && marker) marker->SetBrush(Maroon);
        if (body) body->setObjectName(QString(Side == 0 ? u'T' : u'B') + QChar(char16_t(n + 70)));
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
        if (piece->KingShape) piece->KingShape->hide();
        FillFromTemplate(piece, Side);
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

void FreeGameState() {
    FreePieces(RedForce);
    FreePieces(BlackForce);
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
    TShape* body = Piece->Shape;
    TShape* marker = Piece->KingShape;
    if (!body) return;
    if (Piece->OnBoard) {
        const int sw = BoardView.WhiteSquare->width();
        const int sh = BoardView.WhiteSquare->height();
        const int left = BoardView.Board->x() + sw * Piece->Col + (sw - BoardView.Red->width()) / 2;
        const int top = BoardView.Board->y() + sh * Piece->Row + (sh - BoardView.Red->height()) / 2;
        body->move(left, top);
        if (Piece->IsKing && marker) {
            marker->move(left + 3, top + 2);
            marker->show();
        }
        if (body->isHidden()) body->show();
    } else if (!body->isHidden()) {
        body->hide();
        if (marker && !marker->isHidden()) marker->hide();
    }
}

void CrownPiece(TPiece* Piece) {
    Piece->IsKing = true;
}

void CapturePiece(TPiece* Piece) {
    Piece->OnBoard = false;
    PlacePiece(Piece);
    CheckForcesGone();
}

namespace {
bool AnyInPlay(const TForce* force) {
    for (int n = 1; n <= 12; ++n)
        if (force->Pieces[n]->OnBoard) return true;
    return false;
}
} // namespace

void CheckForcesGone() {
    if (!AnyInPlay(BlackForce) && BoardView.BlackGone) *BoardView.BlackGone = true;
    if (!AnyInPlay(RedForce) && BoardView.RedGone) *BoardView.RedGone = true;
}
