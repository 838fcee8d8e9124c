#include "app/BoardCursor.h"

#include "app/PieceDrag.h"

#include <Qt>

#include <algorithm>

bool TBoardCursor::Holding() const {
    return FDrag.Holding();
}

bool TBoardCursor::Key(int Key) {
    switch (Key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp: Step(-1, 1); return true;
    case Qt::Key_Right:
    case Qt::Key_PageDown: Step(1, 1); return true;
    case Qt::Key_Down:
    case Qt::Key_End: Step(1, -1); return true;
    case Qt::Key_Left:
    case Qt::Key_Home: Step(-1, -1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Activate(); return true;
    case Qt::Key_Escape:
        if (!Holding()) return false; // the window may want it
        Cancel();
        return true;
    default: return false;
    }
}

void TBoardCursor::Step(int Down, int Right) {
    const int row = FOrientation.Row(FRow) + Down;
    const int col = FOrientation.Col(FCol) + Right;
    // At the edge the key is still the board's: the cursor just stays.
    if (row < 0 || row > 7 || col < 0 || col > 7) return;
    MoveTo(FOrientation.Row(row), FOrientation.Col(col));
}

void TBoardCursor::MoveTo(int Row, int Col) {
    FRow = std::clamp(Row, 0, 7);
    FCol = std::clamp(Col, 0, 7);
    if ((FRow + FCol) % 2 == 0) FCol += FCol < 7 ? 1 : -1;
    FDrag.DragTo(FRow, FCol);
    Changed();
}

void TBoardCursor::Activate() {
    if (Holding())
        FDrag.Drop(FRow, FCol);
    else
        FDrag.PickUp(FRow, FCol);
    Changed();
}

void TBoardCursor::Cancel() {
    FDrag.PutBack();
    Changed();
}

void TBoardCursor::Home(bool Host) {
    if (Holding()) return;
    // Black's front row is row 5, red's row 2; its left end on the screen is
    // the first dark square of the row as the screen shows it.
    const int row = Host ? 5 : 2;
    const int screenRow = FOrientation.Row(row);
    FRow = row;
    FCol = FOrientation.Col(screenRow % 2 == 0 ? 1 : 0);
    Changed();
}

void TBoardCursor::Changed() const {
    if (OnChanged) OnChanged();
}
