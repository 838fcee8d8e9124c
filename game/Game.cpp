#include "game/Game.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Column of each piece's opening square, by index; the row is (n - 1) / 4,
// plus 5 for black.
constexpr int RedCols[13] = {0, 1, 3, 5, 7, 0, 2, 4, 6, 1, 3, 5, 7};
constexpr int BlackCols[13] = {0, 0, 2, 4, 6, 1, 3, 5, 7, 0, 2, 4, 6};

// How many turns past the record are kept for taking back.
constexpr size_t KeptPastRecord = 8;

bool OnBoard(int64_t row, int64_t col) {
    return row >= 0 && row <= 7 && col >= 0 && col <= 7;
}

// The row a side's men are crowned on.
int CrownRow(int side) {
    return side == 1 ? 0 : 7;
}

// Whether a piece of the side, king or not, may move by the row difference
// (positive: down the board).
bool DirectionAllowed(int side, bool king, int64_t rowDelta) {
    if (king) return true;
    return side == 1 ? rowDelta < 0 : rowDelta > 0;
}

using TCells = TCell[8][8];

// The piece on the square could jump now on these cells.
bool JumpOpen(const TCells& cells, int row, int col) {
    if (!OnBoard(row, col)) return false;
    const TCell piece = cells[row][col];
    if (piece.Empty()) return false;
    for (int dr : {-1, 1})
        for (int dc : {-1, 1}) {
            if (!DirectionAllowed(piece.Side, piece.King, dr)) continue;
            const int midRow = row + dr, midCol = col + dc;
            const int toRow = row + 2 * dr, toCol = col + 2 * dc;
            if (!OnBoard(toRow, toCol)) continue;
            const TCell mid = cells[midRow][midCol];
            if (mid.Empty() || mid.Side == piece.Side) continue;
            if (cells[toRow][toCol].Empty()) return true;
        }
    return false;
}

} // namespace

int OpeningRow(int n, uint8_t Side) {
    return (n - 1) / 4 + (Side == 0 ? 0 : 5);
}

int OpeningCol(int n, uint8_t Side) {
    return Side == 0 ? RedCols[n] : BlackCols[n];
}

TGame::TGame() {
    for (uint8_t side : {uint8_t(0), uint8_t(1)})
        for (int n = 1; n <= 12; ++n)
            FCells[OpeningRow(n, side)][OpeningCol(n, side)] = {int8_t(side), int8_t(n), false};
}

void TGame::Restart() {
    const uint32_t serial = FSerial;
    *this = TGame();
    FSerial = serial + 1;
}

TCell TGame::At(int Row, int Col) const {
    return OnBoard(Row, Col) ? FCells[Row][Col] : TCell{};
}

TCell TPosition::At(int Row, int Col) const {
    return OnBoard(Row, Col) ? Cells[Row][Col] : TCell{};
}

TPosition TGame::Position() const {
    TPosition position;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) position.Cells[r][c] = FCells[r][c];
    position.SideToMove = FSideToMove;
    return position;
}

bool ReplayTurns(const std::vector<TTurnRecord>& Turns, TGame& Game) {
    Game = TGame();
    for (const TTurnRecord& turn : Turns)
        if (!Game.Replay(turn)) return false;
    return true;
}

void TGame::Recount() {
    FLeft[0] = FLeft[1] = 0;
    for (const auto& row : FCells)
        for (const TCell& cell : row)
            if (!cell.Empty()) ++FLeft[cell.Side & 1];
}

bool TGame::Find(uint8_t Side, int Index, int& Row, int& Col) const {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (FCells[r][c].Side == Side && FCells[r][c].Index == Index) {
                Row = r;
                Col = c;
                return true;
            }
    return false;
}

TStepVerdict TGame::Judge(int FromRow, int FromCol, int ToRow, int ToCol) const {
    TStepVerdict verdict;
    if (Decided() || !OnBoard(FromRow, FromCol) || !OnBoard(ToRow, ToCol)) return verdict;
    const TCell piece = FCells[FromRow][FromCol];
    if (piece.Side != FSideToMove) return verdict;
    // While a sequence is under way only the piece on the chain square moves.
    if (InJumpSequence() && (FromRow != FChainRow || FromCol != FChainCol)) return verdict;
    const int rowDelta = ToRow - FromRow;
    const int distance = std::abs(rowDelta);
    if (distance < 1 || distance > 2 || distance != std::abs(ToCol - FromCol)) return verdict;
    if (!DirectionAllowed(piece.Side, piece.King, rowDelta)) return verdict;
    if (!FCells[ToRow][ToCol].Empty()) return verdict;
    verdict.Crowned = !piece.King && ToRow == CrownRow(piece.Side);
    if (distance == 1) {
        // A step: never inside a jump sequence.
        verdict.Legal = !InJumpSequence();
        if (!verdict.Legal) verdict.Crowned = false;
        return verdict;
    }
    const TCell jumped = FCells[(FromRow + ToRow) / 2][(FromCol + ToCol) / 2];
    if (jumped.Empty() || jumped.Side == piece.Side) {
        verdict.Crowned = false;
        return verdict;
    }
    verdict.Legal = true;
    verdict.Captured = jumped.Index;
    // A man crowned on landing has no jump left this turn: it would need a
    // backward one. Otherwise the position after the jump says.
    if (!verdict.Crowned) {
        TCells after;
        std::copy(&FCells[0][0], &FCells[0][0] + 64, &after[0][0]);
        after[(FromRow + ToRow) / 2][(FromCol + ToCol) / 2] = TCell{};
        after[FromRow][FromCol] = TCell{};
        after[ToRow][ToCol] = piece;
        verdict.FurtherJump = JumpOpen(after, ToRow, ToCol);
    }
    return verdict;
}

bool TGame::CanJump(int Row, int Col) const {
    return JumpOpen(FCells, Row, Col);
}

bool TGame::AllowsReported(int FromRow, int FromCol, int ToRow, int ToCol, int Captured,
                           bool MoreJumps) const {
    const TStepVerdict verdict = Judge(FromRow, FromCol, ToRow, ToCol);
    return verdict.Legal && verdict.Captured == Captured &&
           (!MoreJumps || (verdict.Captured != 0 && !verdict.Crowned));
}

bool TGame::PlayStep(int FromRow, int FromCol, int ToRow, int ToCol, TMoveStep* Played) {
    const TStepVerdict verdict = Judge(FromRow, FromCol, ToRow, ToCol);
    return PlayStep(FromRow, FromCol, ToRow, ToCol, verdict.FurtherJump, Played);
}

bool TGame::PlayStep(int FromRow, int FromCol, int ToRow, int ToCol, bool MoreJumps,
                     TMoveStep* Played) {
    const TStepVerdict verdict = Judge(FromRow, FromCol, ToRow, ToCol);
    if (!verdict.Legal) return false;
    // Only a jump that leaves its man a man can go on.
    if (verdict.Captured == 0 || verdict.Crowned) MoreJumps = false;
    TCell piece = FCells[FromRow][FromCol];
    TMoveStep step{FromRow, FromCol, ToRow, ToCol, verdict.Captured, verdict.Crowned, false};
    if (verdict.Captured != 0) {
        TCell& jumped = FCells[(FromRow + ToRow) / 2][(FromCol + ToCol) / 2];
        step.CapturedKing = jumped.King;
        --FLeft[jumped.Side & 1];
        jumped = TCell{};
    }
    if (verdict.Crowned) piece.King = true;
    FCells[FromRow][FromCol] = TCell{};
    FCells[ToRow][ToCol] = piece;
    RecordStep(step, MoreJumps);
    if (MoreJumps) {
        FChainRow = ToRow;
        FChainCol = ToCol;
    } else {
        FChainRow = FChainCol = -1;
        HandOver();
    }
    if (Played) *Played = step;
    return true;
}

void TGame::Pass() {
    FChainRow = FChainCol = -1;
    RecordPass();
    HandOver();
}

TTurnRecord& TGame::OpenTurn() {
    // The turn under way is the newest one, recorded or past the record.
    if (!FTail.empty()) return FTail.back();
    return FTurns.back();
}

void TGame::RecordStep(const TMoveStep& Step, bool MoreJumps) {
    const TTurnRecord* last = LastTurn();
    if (!last || last->Complete) {
        ++FTurnCount;
        if (FTurns.size() < size_t(MaxRecordedTurns)) {
            FTurns.push_back(TTurnRecord{FSideToMove, {}, false, false});
        } else {
            FTail.push_back(TTurnRecord{FSideToMove, {}, false, false});
            if (FTail.size() > KeptPastRecord) FTail.pop_front();
        }
    }
    TTurnRecord& turn = OpenTurn();
    turn.Steps.push_back(Step);
    turn.Complete = !MoreJumps;
}

void TGame::RecordPass() {
    const TTurnRecord* last = LastTurn();
    if (last && !last->Complete) {
        TTurnRecord& turn = OpenTurn();
        turn.Passed = true;
        turn.Complete = true;
        return;
    }
    ++FTurnCount;
    const TTurnRecord pass{FSideToMove, {}, true, true};
    if (FTurns.size() < size_t(MaxRecordedTurns)) {
        FTurns.push_back(pass);
    } else {
        FTail.push_back(pass);
        if (FTail.size() > KeptPastRecord) FTail.pop_front();
    }
}

const TTurnRecord* TGame::LastTurn() const {
    if (FTurnCount == 0) return nullptr;
    if (FTurnCount > int(FTurns.size())) return FTail.empty() ? nullptr : &FTail.back();
    return &FTurns.back();
}

bool TGame::CanUndo() const {
    return LastTurn() != nullptr;
}

bool TGame::MayTakeBack(uint8_t Side) const {
    const TTurnRecord* last = LastTurn();
    return last && !Decided() && last->Side == Side && last->Complete && !last->Steps.empty() &&
           FSideToMove != Side && !InJumpSequence();
}

void TGame::DropLastTurn() {
    --FTurnCount;
    if (!FTail.empty())
        FTail.pop_back();
    else
        FTurns.pop_back();
}

bool TGame::Undo() {
    const TTurnRecord* last = LastTurn();
    if (!last) return false;
    const uint8_t side = last->Side;
    TCells cells;
    std::copy(&FCells[0][0], &FCells[0][0] + 64, &cells[0][0]);
    for (auto step = last->Steps.rbegin(); step != last->Steps.rend(); ++step) {
        if (!OnBoard(step->FromRow, step->FromCol) || !OnBoard(step->ToRow, step->ToCol))
            return false;
        TCell piece = cells[step->ToRow][step->ToCol];
        if (piece.Side != side || !cells[step->FromRow][step->FromCol].Empty()) return false;
        if (step->Crowned) piece.King = false;
        cells[step->ToRow][step->ToCol] = TCell{};
        cells[step->FromRow][step->FromCol] = piece;
        if (step->Captured != 0)
            cells[(step->FromRow + step->ToRow) / 2][(step->FromCol + step->ToCol) / 2] = {
                int8_t(1 - side), int8_t(step->Captured), step->CapturedKing};
    }
    std::copy(&cells[0][0], &cells[0][0] + 64, &FCells[0][0]);
    Recount();
    DropLastTurn();
    FSideToMove = side;
    FChainRow = FChainCol = -1;
    return true;
}

TGameResult TGame::Result() const {
    if (FAgreed != TGameResult::Undecided) return FAgreed;
    if (FLeft[0] == 0) return TGameResult::BlackWon;
    if (FLeft[1] == 0) return TGameResult::RedWon;
    return TGameResult::Undecided;
}

void TGame::Resign(uint8_t Side) {
    if (Decided()) return;
    FAgreed = Side == 1 ? TGameResult::RedWon : TGameResult::BlackWon;
}

TGameEnd TGame::End() const {
    if (FAgreed == TGameResult::Drawn) return TGameEnd::DrawAgreed;
    if (FAgreed != TGameResult::Undecided) return TGameEnd::Resigned;
    return Decided() ? TGameEnd::NoPiecesLeft : TGameEnd::Unstated;
}

void TGame::AgreeDraw() {
    if (Decided()) return;
    FAgreed = TGameResult::Drawn;
}

TGame::TSavepoint TGame::Save() const {
    TSavepoint point;
    std::copy(&FCells[0][0], &FCells[0][0] + 64, &point.Cells[0][0]);
    point.SideToMove = FSideToMove;
    point.Recorded = FTurns.size();
    point.TurnCount = FTurnCount;
    point.Tail = FTail;
    return point;
}

void TGame::Restore(const TSavepoint& Point) {
    std::copy(&Point.Cells[0][0], &Point.Cells[0][0] + 64, &FCells[0][0]);
    Recount();
    FSideToMove = Point.SideToMove;
    FChainRow = FChainCol = -1;
    FTurns.resize(Point.Recorded);
    FTurnCount = Point.TurnCount;
    FTail = Point.Tail;
}

bool TGame::Play(const std::vector<std::pair<int, int>>& Path, bool Jump, TTurnRecord& Turn) {
    // Only whole turns are played here, so the record's last turn is complete
    // and a failed turn is undone by cutting off what it added.
    if (Path.empty() || Decided() || InJumpSequence()) return false;
    if (Path.size() == 1) {
        Pass();
        Turn = *LastTurn();
        return true;
    }
    if (!Jump && Path.size() > 2) return false;
    const TSavepoint point = Save();
    for (size_t i = 1; i < Path.size(); ++i) {
        const auto [fromRow, fromCol] = Path[i - 1];
        const auto [toRow, toCol] = Path[i];
        // A sequence goes on only while the rules leave a jump open.
        const TStepVerdict verdict = Judge(fromRow, fromCol, toRow, toCol);
        if ((i > 1 && !InJumpSequence()) || !verdict.Legal || (verdict.Captured != 0) != Jump) {
            Restore(point);
            return false;
        }
        PlayStep(fromRow, fromCol, toRow, toCol);
    }
    // Stopped while a jump was still open: the player passed.
    if (InJumpSequence()) Pass();
    Turn = *LastTurn();
    return true;
}

bool TGame::Replay(const TTurnRecord& Turn) {
    if (Turn.Side != FSideToMove || InJumpSequence() || Decided()) return false;
    if (Turn.Steps.empty()) {
        if (!Turn.Passed) return false;
        Pass();
        return true;
    }
    const TSavepoint point = Save();
    bool ok = true;
    for (size_t i = 0; ok && i < Turn.Steps.size(); ++i) {
        const TMoveStep& s = Turn.Steps[i];
        const bool last = i + 1 == Turn.Steps.size();
        // The record says whether the sequence went on, as the mover said
        // it; a pass ends one the mover left open.
        const bool more = !last || Turn.Passed || !Turn.Complete;
        TMoveStep played;
        ok = (i == 0 || InJumpSequence()) &&
             PlayStep(s.FromRow, s.FromCol, s.ToRow, s.ToCol, more, &played) && played == s;
    }
    if (ok && Turn.Passed && InJumpSequence()) Pass();
    // Only the game's last turn may still be open.
    if (!ok || Turn.Complete == InJumpSequence()) {
        Restore(point);
        return false;
    }
    return true;
}

std::vector<std::vector<std::pair<int, int>>> TGame::JumpPaths(std::pair<int, int> From,
                                                             std::pair<int, int> To,
                                                             int Limit) const {
    std::vector<std::vector<std::pair<int, int>>> found;
    if (At(From.first, From.second).Side != FSideToMove || InJumpSequence()) return found;
    // Depth first over the jumps open from each landing square, each on a
    // copy of the game; at most twelve pieces can be taken.
    struct TSearch {
        const std::pair<int, int> To;
        const int Limit;
        std::vector<std::vector<std::pair<int, int>>>& Found;
        std::vector<std::pair<int, int>> Path;
        void Go(const TGame& game, int row, int col) {
            if (int(Found.size()) >= Limit) return;
            if (!Path.empty() && std::make_pair(row, col) == To) Found.push_back(Path);
            if (!Path.empty() && !game.InJumpSequence()) return;
            for (int dr : {-2, 2})
                for (int dc : {-2, 2}) {
                    const TStepVerdict verdict = game.Judge(row, col, row + dr, col + dc);
                    if (!verdict.Legal || verdict.Captured == 0) continue;
                    TGame next = game;
                    next.PlayStep(row, col, row + dr, col + dc);
                    Path.push_back({row + dr, col + dc});
                    Go(next, row + dr, col + dc);
                    Path.pop_back();
                }
        }
    } search{To, Limit, found, {}};
    // The search plays on copies of the position alone, not of the record.
    TGame start;
    std::copy(&FCells[0][0], &FCells[0][0] + 64, &start.FCells[0][0]);
    start.FSideToMove = FSideToMove;
    search.Go(start, From.first, From.second);
    return found;
}

void TGame::Place(uint8_t Side, int Index, int Row, int Col, bool King) {
    Remove(Side, Index);
    if (OnBoard(Row, Col)) FCells[Row][Col] = {int8_t(Side), int8_t(Index), King};
    Recount();
}

void TGame::Arrange(uint8_t SideToMove, int ChainRow, int ChainCol) {
    FSideToMove = SideToMove;
    const bool chain = OnBoard(ChainRow, ChainCol);
    FChainRow = chain ? ChainRow : -1;
    FChainCol = chain ? ChainCol : -1;
}

void TGame::Remove(uint8_t Side, int Index) {
    int row = 0, col = 0;
    if (Find(Side, Index, row, col)) FCells[row][col] = TCell{};
    Recount();
}
