#include "app/BoardCursor.h"

#include "app/PieceDrag.h"

#include <Qt>

#include <algorithm>

bool TBoardCursor::Holding() const {
    return FDrag.Holding();
}

bool TBoardCursor::Key(int Key) {
    switch (Key) {
    case Qt::Key_Left: MoveTo(FRow, FCol - 1); return true;
    case Qt::Key_Right: MoveTo(FRow, FCol + 1); return true;
    case Qt::Key_Up: MoveTo(FRow - 1, FCol); return true;
    case Qt::Key_Down: MoveTo(FRow + 1, FCol); return true;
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

void TBoardCursor::MoveTo(int Row, int Col) {
    FRow = std::clamp(Row, 0, 7);
    FCol = std::clamp(Col, 0, 7);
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
    FRow = Host ? 5 : 2;
    FCol = Host ? 0 : 1;
    Changed();
}

void TBoardCursor::Changed() const {
    if (OnChanged) OnChanged();
}
