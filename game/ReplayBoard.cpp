#include "game/ReplayBoard.h"

#include "game/Board.h"

#include <cstdlib>

namespace {

bool OnBoard(int row, int col) {
    return row >= 0 && row <= 7 && col >= 0 && col <= 7;
}

// The row a side's men are crowned on.
int CrownRow(int side) {
    return side == 1 ? 0 : 7;
}

// Whether a piece of the side, king or not, may go from one row to the next
// by the row difference (positive: down the board).
bool DirectionAllowed(int side, bool king, int rowDelta) {
    if (king) return true;
    return side == 1 ? rowDelta < 0 : rowDelta > 0;
}

} // namespace

TReplayBoard::TReplayBoard() {
    for (uint8_t side : {uint8_t(0), uint8_t(1)})
        for (int n = 1; n <= 12; ++n)
            FCells[OpeningRow(n, side)][OpeningCol(n, side)] = {int8_t(side), int8_t(n), false};
}

TReplayBoard::TCell TReplayBoard::At(int Row, int Col) const {
    return OnBoard(Row, Col) ? FCells[Row][Col] : TCell{};
}

int TReplayBoard::PiecesLeft(uint8_t Side) const {
    int count = 0;
    for (const auto& row : FCells)
        for (const TCell& cell : row) count += cell.Side == Side;
    return count;
}

bool TReplayBoard::Play(const std::vector<std::pair<int, int>>& Path, bool Jump,
                        TTurnRecord& Turn) {
    if (Path.empty()) return false;
    if (Path.size() == 1) {
        Turn = TTurnRecord{FSideToMove, {}, true, true};
        FSideToMove = uint8_t(1 - FSideToMove);
        return true;
    }
    const auto [fromRow, fromCol] = Path.front();
    if (!OnBoard(fromRow, fromCol) || FCells[fromRow][fromCol].Side != FSideToMove) return false;
    if (!Jump && Path.size() > 2) return false;
    TReplayBoard after = *this;
    TTurnRecord turn{FSideToMove, {}, false, true};
    TCell piece = after.FCells[fromRow][fromCol];
    int row = fromRow, col = fromCol;
    for (size_t i = 1; i < Path.size(); ++i) {
        // A man crowned on this turn's earlier step has ended the turn.
        if (!turn.Steps.empty() && turn.Steps.back().Crowned) return false;
        const auto [toRow, toCol] = Path[i];
        const int distance = Jump ? 2 : 1;
        if (!OnBoard(toRow, toCol) || std::abs(toRow - row) != distance ||
            std::abs(toCol - col) != distance)
            return false;
        if (!DirectionAllowed(piece.Side, piece.King, toRow - row)) return false;
        if (after.FCells[toRow][toCol].Side != -1) return false;
        TMoveStep step{row, col, toRow, toCol, 0, false};
        if (Jump) {
            TCell& jumped = after.FCells[(row + toRow) / 2][(col + toCol) / 2];
            if (jumped.Side == -1 || jumped.Side == piece.Side) return false;
            step.Captured = jumped.Index;
            jumped = TCell{};
        }
        after.FCells[row][col] = TCell{};
        if (!piece.King && toRow == CrownRow(piece.Side)) {
            piece.King = true;
            step.Crowned = true;
        }
        after.FCells[toRow][toCol] = piece;
        turn.Steps.push_back(step);
        row = toRow;
        col = toCol;
    }
    // A sequence that stops while its piece could still jump was ended by a
    // pass, as the match records it.
    if (Jump && !turn.Steps.empty() && !turn.Steps.back().Crowned)
        turn.Passed = after.CanJump(row, col);
    after.FSideToMove = uint8_t(1 - FSideToMove);
    *this = after;
    Turn = turn;
    return true;
}

bool TReplayBoard::Replay(const TTurnRecord& Turn) {
    if (Turn.Side != FSideToMove) return false;
    if (Turn.Steps.empty()) {
        if (!Turn.Passed) return false;
        FSideToMove = uint8_t(1 - FSideToMove);
        return true;
    }
    std::vector<std::pair<int, int>> path;
    path.push_back({Turn.Steps.front().FromRow, Turn.Steps.front().FromCol});
    for (const TMoveStep& step : Turn.Steps) {
        if (step.FromRow != path.back().first || step.FromCol != path.back().second) return false;
        path.push_back({step.ToRow, step.ToCol});
    }
    TReplayBoard after = *this;
    TTurnRecord played;
    if (!after.Play(path, Turn.Steps.front().Captured != 0, played)) return false;
    for (size_t i = 0; i < played.Steps.size(); ++i)
        if (played.Steps[i] != Turn.Steps[i]) return false;
    *this = after;
    return true;
}

bool TReplayBoard::CanJump(int Row, int Col) const {
    const TCell piece = At(Row, Col);
    if (piece.Side == -1) return false;
    for (int dr : {-1, 1})
        for (int dc : {-1, 1}) {
            if (!DirectionAllowed(piece.Side, piece.King, dr)) continue;
            const TCell mid = At(Row + dr, Col + dc);
            if (mid.Side == -1 || mid.Side == piece.Side) continue;
            if (OnBoard(Row + 2 * dr, Col + 2 * dc) && At(Row + 2 * dr, Col + 2 * dc).Side == -1)
                return true;
        }
    return false;
}

std::vector<std::vector<std::pair<int, int>>> TReplayBoard::JumpPaths(std::pair<int, int> From,
                                                                    std::pair<int, int> To,
                                                                    int Limit) const {
    std::vector<std::vector<std::pair<int, int>>> found;
    const TCell piece = At(From.first, From.second);
    if (piece.Side != FSideToMove) return found;
    // Depth first over the jumps open from each landing square, on a copy
    // that carries each taken piece off; at most twelve pieces can be taken.
    struct TSearch {
        const std::pair<int, int> To;
        const int Limit;
        std::vector<std::vector<std::pair<int, int>>>& Found;
        std::vector<std::pair<int, int>> Path;
        void Go(TReplayBoard board, int row, int col, TCell piece) {
            if (int(Found.size()) >= Limit) return;
            if (!Path.empty() && std::make_pair(row, col) == To) Found.push_back(Path);
            if (piece.King != board.FCells[row][col].King) return; // crowned: the turn ends
            for (int dr : {-1, 1})
                for (int dc : {-1, 1}) {
                    const int midRow = row + dr, midCol = col + dc;
                    const int toRow = row + 2 * dr, toCol = col + 2 * dc;
                    if (!OnBoard(toRow, toCol) || !DirectionAllowed(piece.Side, piece.King, dr))
                        continue;
                    const TCell mid = board.FCells[midRow][midCol];
                    if (mid.Side == -1 || mid.Side == piece.Side) continue;
                    if (board.FCells[toRow][toCol].Side != -1) continue;
                    TReplayBoard next = board;
                    TCell moved = next.FCells[row][col];
                    next.FCells[row][col] = TCell{};
                    next.FCells[midRow][midCol] = TCell{};
                    if (!moved.King && toRow == CrownRow(moved.Side)) moved.King = true;
                    next.FCells[toRow][toCol] = moved;
                    Path.push_back({toRow, toCol});
                    Go(next, toRow, toCol, piece);
                    Path.pop_back();
                }
        }
    } search{To, Limit, found, {}};
    search.Go(*this, From.first, From.second, piece);
    return found;
}

TGameResult ResultOnBoard(const TReplayBoard& Board) {
    if (Board.PiecesLeft(0) == 0) return TGameResult::BlackWon;
    if (Board.PiecesLeft(1) == 0) return TGameResult::RedWon;
    return TGameResult::Undecided;
}

bool ReplayTurns(const std::vector<TTurnRecord>& Turns, TReplayBoard& Board) {
    Board = TReplayBoard();
    for (const TTurnRecord& turn : Turns)
        if (!Board.Replay(turn)) return false;
    return true;
}
