#include "app/boardclass.h"

#include "game/Rules.h"
#include "net/Sockets.h"

namespace {

// Integer division truncating towards zero, as square lookups expect: -31 / 32
// is 0, -32 / 32 is -1.
int SquareOf(int pixels, int size) {
    return pixels / size;
}

// The pointer in board pixels, whichever shape reports it.
QPoint BoardPoint(const TShape* Sender, int X, int Y) {
    return QPoint(Sender->x() + X - BoardView.Board->x(), Sender->y() + Y - BoardView.Board->y());
}

} // namespace

void TDramlet::PieceMouseDown(TShape* Sender, int X, int Y) {
    // With no opponent on the line a move would go nowhere: nothing is picked up.
    if (!Connected || !PeerOpen || GameDecided) return;
    const QPoint p = BoardPoint(Sender, X, Y);
    const int row = SquareOf(p.y(), WhiteSquare->height());
    const int col = SquareOf(p.x(), WhiteSquare->width());
    TForce* force = LocalForce();
    for (int n = 1; n <= 12 && LocalPlayer()->HasTurn; ++n) {
        TPiece* piece = force->Pieces[n];
        if (piece->OnBoard && piece->Row == row && piece->Col == col) {
            piece->Dragging = true;
            piece->LastRow = piece->Row;
            piece->LastCol = piece->Col;
        }
    }
}

void TDramlet::PieceMouseMove(TShape* Sender, int X, int Y) {
    if (!Connected) return;
    const QPoint p = BoardPoint(Sender, X, Y);
    TForce* force = LocalForce();
    for (int n = 1; n <= 12 && LocalPlayer()->HasTurn; ++n) {
        TPiece* piece = force->Pieces[n];
        if (!piece->Dragging) continue;
        piece->Col = SquareOf(p.x(), WhiteSquare->width());
        piece->Row = SquareOf(p.y(), WhiteSquare->height());
        PlacePiece(piece);
    }
}

void TDramlet::PieceMouseUp(TShape* Sender, int X, int Y) {
    if (!Connected) return;
    const QPoint p = BoardPoint(Sender, X, Y);
    TForce* force = LocalForce();
    const int farRow = IsHost ? 0 : 7;
    for (int n = 1; n <= 12 && LocalPlayer()->HasTurn; ++n) {
        TPiece* piece = force->Pieces[n];
        if (!piece->Dragging) continue;
        piece->Dragging = false;
        int x = p.x();
        // During a jump sequence only the piece that jumped may move.
        if (GameBoard->ChainRow >= 0 &&
            (piece->LastRow != GameBoard->ChainRow || piece->LastCol != GameBoard->ChainCol))
            x = 1000000;
        const int toCol = SquareOf(x, WhiteSquare->width());
        const int toRow = SquareOf(p.y(), WhiteSquare->height());
        int captured = 0;
        bool further = false;
        if (!CheckMove(piece->LastRow, piece->LastCol, toRow, toCol, piece->IsKing, captured,
                       further)) {
            piece->Col = piece->LastCol;
            piece->Row = piece->LastRow;
            PlacePiece(piece);
            continue;
        }
        piece->Col = toCol;
        piece->Row = toRow;
        if (piece->Row == farRow && !piece->IsKing) CrownPiece(piece);
        PlacePiece(piece);
        SoundPlayer->Play(MoveSound);
        if (captured >= 1) CapturePiece(OpposingForce()->Pieces[captured]);
        PeerSocket->SetText(MakeMoveMessage(piece->LastRow, piece->LastCol, piece->Row, piece->Col,
                                            captured, further));
        piece->LastRow = piece->Row;
        piece->LastCol = piece->Col;
        if (further) {
            GameBoard->ChainRow = piece->Row;
            GameBoard->ChainCol = piece->Col;
        } else {
            GameBoard->ChainRow = -1;
            GameBoard->ChainCol = -1;
            LocalPlayer()->HasTurn = false;
            OpposingPlayer()->HasTurn = true;
            HandTurnOver();
            if (IsHost ? RedGone : BlackGone) CountWin();
        }
    }
}
