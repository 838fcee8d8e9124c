/*
 * Tracks one carried piece between pick-up and release, asking the match at the pick-up, at the
 * drop and when the game changes, while dragging alters only the square shown.
 */
#include "app/PieceDrag.h"

#include "session/Match.h"

void TPieceDrag::PickUp(int Row, int Col) {
    if (FHolding || !FMatch.CanPickUp(Row, Col)) return;
    FHolding = true;
    FGame = FMatch.Game().Serial();
    FTurns = FMatch.Game().TurnCount();
    FFromRow = FShownRow = Row;
    FFromCol = FShownCol = Col;
    Changed();
}

void TPieceDrag::DragTo(int Row, int Col) {
    if (!FHolding || (Row == FShownRow && Col == FShownCol)) return;
    FShownRow = Row;
    FShownCol = Col;
    Changed();
}

void TPieceDrag::Drop(int Row, int Col) {
    if (!FHolding) return;
    // Released first: the move's own refresh of the board shows no piece held.
    Release();
    // Release resets only the shown square, so the start square still holds here.
    FMatch.TryMove(FFromRow, FFromCol, Row, Col);
    Changed();
}

void TPieceDrag::PutBack() {
    if (!FHolding) return;
    Release();
    Changed();
}

void TPieceDrag::GameChanged() {
    if (!FHolding) return;
    const TGame& game = FMatch.Game();
    // CanPickUp also covers changes that leave both the serial and the turn count as they were.
    if (game.Serial() != FGame || game.TurnCount() != FTurns ||
        !FMatch.CanPickUp(FFromRow, FFromCol))
        PutBack();
}

void TPieceDrag::Release() {
    FHolding = false;
    FShownRow = FFromRow;
    FShownCol = FFromCol;
}

void TPieceDrag::Changed() const {
    if (OnChanged) OnChanged();
}
