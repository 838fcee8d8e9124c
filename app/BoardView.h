#pragma once

#include "app/BoardOrientation.h"
#include "app/controls/Controls.h"

#include <QString>

#include <functional>

class TBoardCursor;
class TGame;
class TPieceDrag;
struct TPosition;
struct TTurnRecord;

// The side length of one square on the board's picture at the window's
// default size, in pixels; the board grows from it with the window.
inline constexpr int SquareSize = 32;

// The board's picture, which the keyboard can play on: it takes the focus,
// hands its keys to the board cursor and shows the cursor's square with a
// frame above the pieces while it has the focus. For screen readers it is a
// group of the 32 playable squares, each named by its number and what rests
// on it, each pressed as Enter presses it; the board's name says the last
// move, and a move of the opponent's is told as the board's description.
class TBoardView : public TImage {
    Q_OBJECT
public:
    explicit TBoardView(QWidget* parent = nullptr);
    ~TBoardView() override;

    // The side of one square now, in pixels; the board is 8 of them square.
    int Square() const { return FSquare; }
    // Sizes the board to 8 x 8 squares of Square pixels.
    void SetSquare(int Square);
    TBoardOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TBoardOrientation Orientation) { FOrientation = Orientation; }
    // Where the game's square is shown, in the board's pixels (off the board
    // for a square past its edge).
    QRect SquareRect(int Row, int Col) const;
    // The game's square under a point in the board's pixels, any numbers:
    // whole squares truncated towards zero, so up to a square's width left
    // of or above the board still counts as its first column or row.
    QPoint SquareAt(QPoint Pixel) const;
    // The canvas no longer fits the board (its size or the screen's scale
    // changed): told before it is painted, to draw it again.
    std::function<void()> OnCanvasStale;
    bool CanvasStale() const;

    // The cursor the keys move; set once, before the board is shown.
    void SetCursor(TBoardCursor* Cursor);
    TBoardCursor* Cursor() const { return FCursor; }
    // The game shown and the player's hand on it, which screen readers are
    // told of; set once, before the board is shown.
    void SetGame(const TGame* Game, const TPieceDrag* Drag);
    const TGame* Game() const { return FGame; }
    const TPieceDrag* Drag() const { return FDrag; }
    // Shows the cursor where it is now and tells screen readers of it.
    void CursorChanged();
    // Pieces came, went or moved: screen readers hear of the squares changed.
    void SquaresChanged();
    // Says Text to screen readers: the board's description, until the next.
    void Announce(const QString& Text);
    QString Announcement() const { return FAnnouncement; }
    // The frame around the cursor's square (child of the window, above the pieces).
    QWidget* CursorFrame() const { return FFrame; }
    // A screen reader (or a test) has asked the board's accessible interface
    // something: from now on it is told of every change.
    void ReaderAsked() { FReaderAsked = true; }
    // Someone may listen: a reader asked, or the platform's accessibility is
    // on. Until then nothing is spent on telling.
    bool Read() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int FSquare = SquareSize;
    TBoardOrientation FOrientation;
    TBoardCursor* FCursor = nullptr;
    const TGame* FGame = nullptr;
    const TPieceDrag* FDrag = nullptr;
    QWidget* FFrame = nullptr;
    QString FAnnouncement;
    bool FReaderAsked = false;
    // The square whose focus screen readers were told last; 0 while unfocused.
    int FToldSquare = 0;
};

// What a screen reader says of a square of the game: "square 11, black man",
// "square 15, empty"; empty for a light square.
QString SquareSpoken(const TGame& Game, int Row, int Col);

// A turn as a screen reader says it: "Black 11-15", "Red passed".
QString TurnSpoken(const TTurnRecord& Turn);
// The board's name for screen readers, with the game's last move when there is one.
QString BoardSpoken(const TGame& Game);
// A whole position in words: each side's men and kings by square number,
// and who is to move.
QString PositionSpoken(const TPosition& Position);
