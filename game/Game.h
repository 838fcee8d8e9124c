#pragma once

#include "game/History.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

// The most turns a game's record keeps, and the most a game file may hold:
// the game goes on past it, its record stops there.
inline constexpr int MaxRecordedTurns = 2000;

// What stands on one square: a piece of a side with its number in its force
// (1 to 12, the identity moves and captures name it by), or nothing.
struct TCell {
    int8_t Side = -1; // -1 empty, 0 red, 1 black
    int8_t Index = 0;
    bool King = false;
    bool Empty() const { return Side < 0; }
    bool operator==(const TCell&) const = default;
};

// A position alone, without its game's record: what stands on each square and
// who is to move.
struct TPosition {
    TCell Cells[8][8]; // [row][col]
    uint8_t SideToMove = 1;
    // The cell at the square; an empty cell for a square off the board.
    TCell At(int Row, int Col) const;
    bool operator==(const TPosition&) const = default;
};

// What the rules say of one step of the side to move's piece.
struct TStepVerdict {
    bool Legal = false;
    int Captured = 0;         // the opposing piece a jump takes; 0 for a step
    bool FurtherJump = false; // a jump is open from the landing square: the sequence goes on
    bool Crowned = false;     // a man lands on its far row
};

// One game of checkers as a value: the position, the side to move, the jump
// sequence under way, the record of turns and the result, with the rules as
// its operations. Rows run 0 to 7 from the top, columns 0 to 7 from the left;
// a square is light when row + column is even. Red (side 0) opens on rows 0
// to 2 and moves down; black (side 1) opens on rows 5 to 7, moves up and moves
// first. A man steps one square diagonally forward or jumps an opposing piece
// onto the empty square behind it; a king does the same both ways; a jump
// that leaves a further jump open goes on with the same piece, by jumps only,
// until none is open or the player passes; a man is crowned on its far row
// and its jumps end there; no jump is ever forced; a pass is a turn. The
// game is won by taking the opponent's last piece, or ended by agreement.
class TGame {
public:
    // The opening position, black to move, nothing recorded.
    TGame();

    // --- The position ---
    // The cell at the square; an empty cell for a square off the board.
    TCell At(int Row, int Col) const;
    uint8_t SideToMove() const { return FSideToMove; }
    // A piece that has jumped and must jump on (or pass) stands on the chain square.
    bool InJumpSequence() const { return FChainRow >= 0; }
    int ChainRow() const { return FChainRow; }
    int ChainCol() const { return FChainCol; }
    int PiecesLeft(uint8_t Side) const { return FLeft[Side & 1]; }
    TPosition Position() const;
    // The squares themselves, [row][col], as At gives them.
    const TCell (&Cells() const)[8][8] { return FCells; }
    // Where piece Index of Side stands; false once it has been taken.
    bool Find(uint8_t Side, int Index, int& Row, int& Col) const;

    // --- The rules ---
    // Whether the side to move's piece on From may go to To now (with any
    // numbers: a square off the board is refused), and what the step would do.
    TStepVerdict Judge(int FromRow, int FromCol, int ToRow, int ToCol) const;
    // The piece on the square could jump now, whoever is to move.
    bool CanJump(int Row, int Col) const;
    // Whether a step that another copy reports having made is one the rules
    // let the side to move make: Judge allows it, Captured names the piece it
    // takes (0 for none), and MoreJumps, the mover's word that its sequence
    // goes on, is given only for a jump that leaves its man a man.
    bool AllowsReported(int FromRow, int FromCol, int ToRow, int ToCol, int Captured,
                        bool MoreJumps) const;
    // Plays a step the rules allow and records it. MoreJumps: the same piece
    // goes on jumping, the turn stays open; the rules' own answer unless a
    // peer's word is taken for it, which may keep a jump's sequence open but
    // never a step's or a crowning jump's. False, with nothing changed, for a
    // step the rules refuse.
    bool PlayStep(int FromRow, int FromCol, int ToRow, int ToCol, TMoveStep* Played = nullptr);
    bool PlayStep(int FromRow, int FromCol, int ToRow, int ToCol, bool MoreJumps,
                  TMoveStep* Played = nullptr);
    // The side to move passes: its jump sequence ends, or the pass is a turn of its own.
    void Pass();
    // Whether the last turn is still known, so that Undo can take it back.
    bool CanUndo() const;
    // Side may take its own last turn back now: it was a whole turn with a
    // move in it, and the other side has not answered it, in a game that goes on.
    bool MayTakeBack(uint8_t Side) const;
    // Takes the last turn back: the piece goes home, what it took comes back
    // as it was, a man crowned by it is a man again, its side is to move.
    // False, with nothing changed, when no turn is known.
    bool Undo();
    // A new game from the opening position.
    void Restart();

    // --- Whole turns, as game files write them ---
    // Plays one turn of the side to move through the squares it lands on,
    // Path[0] being where it starts (a path of one square is a pass); Jump
    // tells a jump sequence from a step. A sequence that stops while a jump
    // is still open ends with a pass. On success Turn is the turn as
    // recorded; on failure nothing changes.
    bool Play(const std::vector<std::pair<int, int>>& Path, bool Jump, TTurnRecord& Turn);
    // Plays a recorded turn again; false, with nothing changed, when it is not
    // the side to move's or the rules forbid it.
    bool Replay(const TTurnRecord& Turn);
    // Every jump sequence of the side to move's piece at From that ends at To
    // (at most Limit of them), each as its landing squares after From.
    std::vector<std::vector<std::pair<int, int>>> JumpPaths(std::pair<int, int> From,
                                                           std::pair<int, int> To,
                                                           int Limit) const;

    // --- The result ---
    // Agreed (a resignation, a draw) or else what the board shows: a side
    // with no piece left has lost.
    TGameResult Result() const;
    bool Decided() const { return Result() != TGameResult::Undecided; }
    // What ended the game; Unstated while it goes on.
    TGameEnd End() const;
    // Side gives the game up; nothing happens once it is decided.
    void Resign(uint8_t Side);
    void AgreeDraw();

    // --- The record ---
    // The first MaxRecordedTurns turns, in the order they were played.
    const std::vector<TTurnRecord>& Turns() const { return FTurns; }
    // Every turn played, the record's and those past it.
    int TurnCount() const { return FTurnCount; }
    // Turns were played past the record: it ends before the game does.
    bool RecordEnds() const { return FTurnCount > int(FTurns.size()); }
    // The turn played last, recorded or not; null before the first.
    const TTurnRecord* LastTurn() const;
    // Counts the games begun on this value: a new game is a new number.
    uint32_t Serial() const { return FSerial; }

    // --- Setting up a position (tests, fuzzing) ---
    // Puts piece Index of Side on the square, taking it from wherever it
    // stood and whatever stood there away.
    void Place(uint8_t Side, int Index, int Row, int Col, bool King = false);
    // Takes piece Index of Side off the board.
    void Remove(uint8_t Side, int Index);
    // Gives the turn to Side, in the middle of a jump sequence of the piece
    // on the chain square when one is given.
    void Arrange(uint8_t SideToMove, int ChainRow = -1, int ChainCol = -1);

    bool operator==(const TGame&) const = default;

private:
    // Appends the step to the turn under way (or begins one) and counts it.
    void RecordStep(const TMoveStep& Step, bool MoreJumps);
    void RecordPass();
    TTurnRecord& OpenTurn();
    void DropLastTurn();
    void HandOver() { FSideToMove = uint8_t(1 - FSideToMove); }
    // What a whole turn may change, to put back when it turns out illegal.
    struct TSavepoint {
        TCell Cells[8][8];
        uint8_t SideToMove = 1;
        size_t Recorded = 0;
        int TurnCount = 0;
        std::deque<TTurnRecord> Tail;
    };
    TSavepoint Save() const;
    void Restore(const TSavepoint& Point);

    // Counts the pieces of each side on the board again.
    void Recount();

    TCell FCells[8][8]; // [row][col]
    int FLeft[2] = {12, 12}; // the pieces of each side on the board
    uint8_t FSideToMove = 1;
    int FChainRow = -1;
    int FChainCol = -1;
    TGameResult FAgreed = TGameResult::Undecided;
    std::vector<TTurnRecord> FTurns;
    // The newest turns past the record, a few only: enough to take back.
    std::deque<TTurnRecord> FTail;
    int FTurnCount = 0;
    uint32_t FSerial = 0;
};

// Replays the turns from the opening position into Game; false when one of
// them cannot be played.
bool ReplayTurns(const std::vector<TTurnRecord>& Turns, TGame& Game);

// The opening square of piece n (1 to 12) of a side.
int OpeningRow(int n, uint8_t Side);
int OpeningCol(int n, uint8_t Side);
