#pragma once

#include "app/BoardOrientation.h"
#include "app/controls/Controls.h"

#include <QColor>
#include <QPen>
#include <QRect>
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

// Where a piece is shown: off the board, or on a square of the game (past
// the board's edge too, while it is carried there), a king or not.
struct TPiecePlace {
    bool On = false;
    int Row = 0, Col = 0;
    bool King = false;
    bool operator==(const TPiecePlace&) const = default;
};

// How the pieces look at the board's size: the body's and the king marker's
// sizes and outlines, and their fills by side (0 red, 1 black).
struct TPieceLook {
    QSize Body, Marker;
    QPen BodyPen, MarkerPen;
    QColor Fill[2], MarkerFill[2];
};

// What the board shows of one piece, in the pixels of the board's parent:
// its body and, on a king, its marker; an empty body while it is not shown.
struct TPieceShown {
    QRect Body, Marker;
    QColor Fill, MarkerFill;
    bool Shown() const { return !Body.isEmpty(); }
    bool King() const { return !Marker.isEmpty(); }
};

// The board's picture, which the keyboard can play on: it takes the focus,
// hands its keys to the board cursor and shows the cursor's square with a
// frame above the pieces while it has the focus. For screen readers it is a
// group of the 32 playable squares, each named by its number and what rests
// on it, each pressed as Enter presses it; the board's name says the last
// move, and a move of the opponent's is told as the board's description.
// It draws the pieces above its canvas itself, in the order of their sides
// and numbers, and hands a press on one, the drag and the release on to its
// owner; only a piece carried past the board's edge is shown by a control
// of the parent's, over the board's margin.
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
    void SetOrientation(TBoardOrientation Orientation);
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

    // The pieces' look, for the board's size now.
    void SetPieceLook(const TPieceLook& Look);
    // Shows piece Index (1 to 12) of Side as At says.
    void ShowPiece(int Side, int Index, const TPiecePlace& At);
    TPieceShown PieceShown(int Side, int Index) const;
    // A press of the first button held on a piece, the pointer's moves after
    // it and that button's release, with the pointer in the board's pixels.
    std::function<void(QPoint Pixel)> OnPieceDown, OnPieceMove, OnPieceUp;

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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where piece Index of Side is drawn, in the board's pixels (null while it is not shown).
    QRect BodyRect(int Side, int Index) const;
    QRect MarkerRect(const QRect& Body) const;
    // The board repaints what piece Index of Side covers.
    void UpdatePiece(int Side, int Index);
    // Shows a piece placed past the board's edge on the margin's control, or hides it.
    void PlaceOverhang();

    TPieceLook FLook;
    TPiecePlace FPlaces[2][13];
    // The piece past the edge: its body and marker, made when one first goes there.
    TShape* FOverhang[2] = {};
    // A press on a piece began the pointer's drag, with this button.
    bool FPressed = false;
    Qt::MouseButton FButton = Qt::NoButton;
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
