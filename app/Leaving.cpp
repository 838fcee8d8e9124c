/*
 * Picks the question to put to the player before leaving or resigning and carries out the answer.
 * Asking stores the game's serial, and the answer is checked against the match as it is by then,
 * so an ask has to come before its answer.
 */
#include "app/Leaving.h"

#include "session/Match.h"

bool TLeaving::GameInProgress() const {
    return FMatch.OpponentOnLine() && !FMatch.GameDecided() && FMatch.Game().TurnCount() > 0;
}

std::optional<TLeaveDialog::TKind> TLeaving::AskLeave() {
    if (!GameInProgress()) return std::nullopt;
    FAskedGame = FMatch.Game().Serial();
    // Only an opponent's program that takes a resignation can count it, and
    // only a game both programs keep can be gone on with later.
    if (!FMatch.Controls().Resign) return TLeaveDialog::TKind::Leave;
    return FMatch.Resumable() ? TLeaveDialog::TKind::ResignOrLeave
                              : TLeaveDialog::TKind::ResignOrLeaveUnkept;
}

std::optional<TLeaveDialog::TKind> TLeaving::AskResign() {
    if (!FMatch.Controls().Resign) return std::nullopt;
    FAskedGame = FMatch.Game().Serial();
    return TLeaveDialog::TKind::Resign;
}

// If game 7 was asked about and game 8 has begun meanwhile, the serials differ and nothing is
// resigned; ResignAndLeave still leaves.
bool TLeaving::MayResignAskedGame() const {
    return FMatch.Game().Serial() == FAskedGame && FMatch.Controls().Resign;
}

bool TLeaving::Answer(TLeaveDialog::TAnswer Answer) {
    switch (Answer) {
    case TLeaveDialog::ResignAndLeave:
        if (MayResignAskedGame()) FMatch.Resign();
        return true;
    case TLeaveDialog::Leave:
        return true;
    case TLeaveDialog::Resign:
        if (MayResignAskedGame()) FMatch.Resign();
        return false;
    case TLeaveDialog::Cancel:
        break;
    }
    return false;
}
