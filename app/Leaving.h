#pragma once

#include "dialogs/LeaveDialog.h"

#include <cstdint>
#include <optional>

class TMatch;

// When leaving, or resigning, asks the player first, and what the answer
// comes to. The game goes on while the question is open, so an answer is
// carried out on the match as it is when the answer comes, and a
// resignation only on the game the question was about, while it still can
// be resigned.
class TLeaving {
public:
    explicit TLeaving(TMatch& Match) : FMatch(Match) {}

    // A game is in progress: an opponent on the line, the game undecided and
    // at least one turn (a move or a pass) played in it. At the opening
    // position nobody stands to lose anything by leaving.
    bool GameInProgress() const;
    // What to ask before leaving now, remembering the game asked about;
    // nothing when the program may leave at once.
    std::optional<TLeaveDialog::TKind> AskLeave();
    // What to ask before resigning now, remembering the game asked about;
    // nothing when the game cannot be resigned.
    std::optional<TLeaveDialog::TKind> AskResign();
    // Carries out the player's answer: resigns the game asked about where the
    // answer says so and it is still to be resigned. True when the program
    // is to leave now.
    bool Answer(TLeaveDialog::TAnswer Answer);

private:
    bool MayResignAskedGame() const;

    TMatch& FMatch;
    uint32_t FAskedGame = 0;
};
