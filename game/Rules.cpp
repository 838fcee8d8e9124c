#include "game/Rules.h"

#include "game/Board.h"

#include <cstdlib>

namespace {

bool RedToMove() {
    return RedPlayer->HasTurn;
}

const TForce* OpposingForce() {
    return RedToMove() ? BlackForce : RedForce;
}

bool RestsOn(const TForce* force, int32_t row, int32_t col) {
    for (int n = 1; n <= 12; ++n) {
        const TPiece* p = force->Pieces[n];
        if (p->OnBoard && p->LastRow == row && p->LastCol == col) return true;
    }
    return false;
}

bool JumpOpen(int32_t row, int32_t col, int dr, int dc) {
    return OpponentAt(row + dr, col + dc) && SquareFree(row + 2 * dr, col + 2 * dc);
}

} // namespace

bool OpponentAt(int32_t Row, int32_t Col) {
    return RestsOn(OpposingForce(), Row, Col);
}

bool SquareFree(int32_t Row, int32_t Col) {
    if (RestsOn(BlackForce, Row, Col) || RestsOn(RedForce, Row, Col)) return false;
    return Row >= 0 && Row <= 7 && Col >= 0 && Col <= 7;
}

int JumpedPiece(int32_t FromRow, int32_t FromCol, int32_t ToRow, int32_t ToCol) {
    if (std::abs(int64_t(FromRow) - ToRow) != 2 || std::abs(int64_t(FromCol) - ToCol) != 2)
        return 0;
    const int32_t midRow = ToRow >= FromRow ? FromRow + 1 : FromRow - 1;
    const int32_t midCol = ToCol >= FromCol ? FromCol + 1 : FromCol - 1;
    const TForce* force = OpposingForce();
    int found = 0;
    for (int n = 1; n <= 12; ++n) {
        const TPiece* p = force->Pieces[n];
        if (p->Row == midRow && p->Col == midCol && p->OnBoard) found = n;
    }
    return found;
}

bool FurtherJumpOpen(int32_t Row, int32_t Col, bool IsKing) {
    if (IsKing || !RedToMove()) {
        if (JumpOpen(Row, Col, -1, -1) || JumpOpen(Row, Col, -1, +1)) return true;
    }
    if (IsKing || RedToMove()) {
        if (JumpOpen(Row, Col, +1, -1) || JumpOpen(Row, Col, +1, +1)) return true;
    }
    return false;
}

bool CheckMove(int32_t FromRow, int32_t FromCol, int32_t ToRow, int32_t ToCol, bool IsKing,
               int& CapturedIndex, bool& FurtherJump) {
    CapturedIndex = 0;
    FurtherJump = false;
    if (ToRow < 0 || ToRow > 7 || ToCol < 0 || ToCol > 7) return false;
    // 64-bit: the from square comes from a resting square, but nothing here
    // may overflow whatever it is given.
    int64_t rowDistance = int64_t(FromRow) - ToRow;
    const int64_t colDistance = std::abs(int64_t(FromCol) - ToCol);
    if (IsKing)
        rowDistance = std::abs(rowDistance);
    else if (RedToMove())
        rowDistance = -rowDistance;
    if (rowDistance < 1 || rowDistance > 2 || rowDistance != colDistance) return false;
    if (!SquareFree(ToRow, ToCol)) return false;
    if (rowDistance == 1) return GameBoard->ChainRow < 0;
    const int captured = JumpedPiece(FromRow, FromCol, ToRow, ToCol);
    if (captured == 0) return false;
    CapturedIndex = captured;
    FurtherJump = FurtherJumpOpen(ToRow, ToCol, IsKing);
    return true;
}

bool CheckReceivedMove(int32_t FromRow, int32_t FromCol, int32_t ToRow, int32_t ToCol,
                       int Captured) {
    if (GameBoard->ChainRow >= 0 &&
        (FromRow != GameBoard->ChainRow || FromCol != GameBoard->ChainCol))
        return false;
    const TForce* mover = RedToMove() ? RedForce : BlackForce;
    const TPiece* piece = nullptr;
    for (int n = 1; n <= 12 && !piece; ++n) {
        const TPiece* p = mover->Pieces[n];
        if (p->OnBoard && p->LastRow == FromRow && p->LastCol == FromCol) piece = p;
    }
    if (!piece) return false;
    int captured = 0;
    bool further = false;
    if (!CheckMove(FromRow, FromCol, ToRow, ToCol, piece->IsKing, captured, further)) return false;
    return captured == Captured;
}
