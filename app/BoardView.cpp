#include "app/BoardView.h"

#include "app/BoardCursor.h"
#include "app/PieceDrag.h"
#include "game/Game.h"
#include "game/Notation.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

#include <array>

namespace {

// The cursor's frame: a blue ring with a white one inside, unlike the last
// move's yellow marks and visible on either colour of square and around a
// piece; its inner ring dashed while a piece is held. Its rings keep their
// share of the square at any size. It never takes the mouse.
class TSquareFrame : public QWidget {
public:
    explicit TSquareFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    bool Holding() const { return FHolding; }
    void SetHolding(bool Holding) {
        if (Holding == FHolding) return;
        FHolding = Holding;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const qreal k = qreal(width()) / SquareSize;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 90, 200), 3 * k, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(rect()).adjusted(1.5 * k, 1.5 * k, -1.5 * k, -1.5 * k));
        painter.setPen(QPen(Qt::white, k, FHolding ? Qt::DashLine : Qt::SolidLine));
        painter.drawRect(QRectF(rect()).adjusted(3.5 * k, 3.5 * k, -3.5 * k, -3.5 * k));
    }

private:
    bool FHolding = false;
};

constexpr int PlayableSquares = 32;

class TBoardAccessible;

// One playable square, as screen readers see it: named by what rests on it,
// pressed as Enter presses it with the cursor there.
class TSquareAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TSquareAccessible(TBoardView* Board, int Number) : FBoard(Board), FNumber(Number) {
        SquareOfNumber(Number, FRow, FCol);
    }
    bool isValid() const override { return FBoard != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Kind) const override {
        if (Kind == QAccessible::Name)
            return FBoard->Game() ? SquareSpoken(*FBoard->Game(), FRow, FCol) : QString();
        if (Kind == QAccessible::Description)
            return QCoreApplication::translate("TBoardView",
                                               "Enter picks up your piece or drops the one held");
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QRect shown = FBoard->SquareRect(FRow, FCol);
        return QRect(FBoard->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const TBoardCursor* cursor = FBoard->Cursor();
        const bool here = cursor && cursor->Row() == FRow && cursor->Col() == FCol;
        s.focusable = true;
        s.focused = here && FBoard->hasFocus();
        s.selectable = true;
        s.selected = here;
        s.checkable = true;
        const TPieceDrag* drag = FBoard->Drag();
        s.checked = drag && drag->Holding() && drag->FromRow() == FRow && drag->FromCol() == FCol;
        s.disabled = !FBoard->isEnabled();
        s.invisible = !FBoard->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& Name) override {
        TBoardCursor* cursor = FBoard->Cursor();
        if (Name != pressAction() || !cursor || !FBoard->isEnabled()) return;
        cursor->MoveTo(FRow, FCol);
        cursor->Activate();
    }
    QStringList keyBindingsForAction(const QString&) const override {
        return {QStringLiteral("Return")};
    }

    TBoardView* FBoard;
    const int FNumber;
    int FRow = 0, FCol = 0;
};

// The board: a group of its 32 playable squares, the cursor's square its focus.
class TBoardAccessible : public QAccessibleWidget {
public:
    // Qt makes the interface for its own events too; only a reader's
    // questions (for a square, or for the board's texts) start the telling.
    explicit TBoardAccessible(TBoardView* Board) : QAccessibleWidget(Board, QAccessible::Grouping) {
        for (int i = 0; i < PlayableSquares; ++i) {
            auto* square = new TSquareAccessible(Board, i + 1);
            FIds[i] = QAccessible::registerAccessibleInterface(square);
            FSquares[i] = square;
            FNames[i] = square->text(QAccessible::Name);
        }
    }
    ~TBoardAccessible() override {
        for (QAccessible::Id id : FIds)
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return PlayableSquares; }
    QAccessibleInterface* child(int Index) const override {
        Board()->ReaderAsked();
        return Index >= 0 && Index < PlayableSquares ? FSquares[Index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        for (int i = 0; i < PlayableSquares; ++i)
            if (FSquares[i] == Child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int X, int Y) const override {
        for (TSquareAccessible* square : FSquares)
            if (square->rect().contains(X, Y)) return square;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const TBoardCursor* cursor = Board()->Cursor();
        if (!cursor || !Board()->hasFocus()) return nullptr;
        const int number = SquareNumber(cursor->Row(), cursor->Col());
        return number > 0 ? FSquares[number - 1] : nullptr;
    }
    QString text(QAccessible::Text Kind) const override {
        Board()->ReaderAsked();
        if (Kind == QAccessible::Description && !Board()->Announcement().isEmpty())
            return Board()->Announcement();
        if (Kind == QAccessible::Name && Board()->Game()) return BoardSpoken(*Board()->Game());
        return QAccessibleWidget::text(Kind);
    }
    // Tells of the board's name and of each square's that changed since it last told.
    void TellChangedNames() {
        if (const QString name = text(QAccessible::Name); name != FName) {
            FName = name;
            QAccessibleEvent event(Board(), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        for (int i = 0; i < PlayableSquares; ++i) {
            const QString name = FSquares[i]->text(QAccessible::Name);
            if (name == FNames[i]) continue;
            FNames[i] = name;
            QAccessibleEvent event(FSquares[i], QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    TSquareAccessible* Square(int Number) const { return FSquares[Number - 1]; }

private:
    TBoardView* Board() const { return static_cast<TBoardView*>(widget()); }

    std::array<TSquareAccessible*, PlayableSquares> FSquares{};
    std::array<QAccessible::Id, PlayableSquares> FIds{};
    std::array<QString, PlayableSquares> FNames;
    QString FName;
};

QWindow* TSquareAccessible::window() const {
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(FBoard);
    return board ? board->window() : nullptr;
}

QAccessibleInterface* TSquareAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(FBoard);
}

QAccessibleInterface* MakeBoardAccessible(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String("TBoardView") && Object && Object->isWidgetType())
        return new TBoardAccessible(static_cast<TBoardView*>(Object));
    return nullptr;
}

// The board's interface once a reader has asked for it, else null (none is made for it).
TBoardAccessible* ActiveInterface(TBoardView* Board, bool Asked) {
    if (!Asked) return nullptr;
    return static_cast<TBoardAccessible*>(QAccessible::queryAccessibleInterface(Board));
}

} // namespace

QString SquareSpoken(const TGame& Game, int Row, int Col) {
    const int number = SquareNumber(Row, Col);
    if (number == 0) return QString();
    const TCell piece = Game.At(Row, Col);
    const char* what = piece.Empty()      ? QT_TRANSLATE_NOOP("TBoardView", "square %1, empty")
                       : piece.Side == 1 ? (piece.King ? QT_TRANSLATE_NOOP("TBoardView", "square %1, black king")
                                                       : QT_TRANSLATE_NOOP("TBoardView", "square %1, black man"))
                                         : (piece.King ? QT_TRANSLATE_NOOP("TBoardView", "square %1, red king")
                                                       : QT_TRANSLATE_NOOP("TBoardView", "square %1, red man"));
    return QCoreApplication::translate("TBoardView", what).arg(number);
}

QString TurnSpoken(const TTurnRecord& Turn) {
    const QString side = Turn.Side == 1 ? QCoreApplication::translate("TBoardView", "Black")
                                        : QCoreApplication::translate("TBoardView", "Red");
    if (Turn.Steps.empty()) return QCoreApplication::translate("TBoardView", "%1 passed").arg(side);
    return side + u' ' + TurnNotation(Turn);
}

QString BoardSpoken(const TGame& Game) {
    const TTurnRecord* last = Game.LastTurn();
    if (!last) return QCoreApplication::translate("TBoardView", "Board");
    return QCoreApplication::translate("TBoardView", "Board, last move: %1").arg(TurnSpoken(*last));
}

QString PositionSpoken(const TPosition& Position) {
    const auto said = [](const char* Text) {
        return QCoreApplication::translate("TBoardView", Text);
    };
    QStringList parts;
    for (const int side : {1, 0}) {
        QStringList men, kings;
        for (int number = 1; number <= 32; ++number) {
            int row = 0, col = 0;
            SquareOfNumber(number, row, col);
            const TCell cell = Position.At(row, col);
            if (cell.Side == side) (cell.King ? kings : men) << QString::number(number);
        }
        const QString name = side == 1 ? said(QT_TRANSLATE_NOOP("TBoardView", "Black"))
                                       : said(QT_TRANSLATE_NOOP("TBoardView", "Red"));
        if (men.isEmpty() && kings.isEmpty())
            parts << said(QT_TRANSLATE_NOOP("TBoardView", "%1: no pieces")).arg(name);
        else if (kings.isEmpty())
            parts << said(QT_TRANSLATE_NOOP("TBoardView", "%1: men on %2"))
                         .arg(name, men.join(QStringLiteral(", ")));
        else if (men.isEmpty())
            parts << said(QT_TRANSLATE_NOOP("TBoardView", "%1: kings on %2"))
                         .arg(name, kings.join(QStringLiteral(", ")));
        else
            parts << said(QT_TRANSLATE_NOOP("TBoardView", "%1: men on %2; kings on %3"))
                         .arg(name, men.join(QStringLiteral(", ")),
                              kings.join(QStringLiteral(", ")));
    }
    parts << (Position.SideToMove == 1 ? said(QT_TRANSLATE_NOOP("TBoardView", "Black to move"))
                                       : said(QT_TRANSLATE_NOOP("TBoardView", "Red to move")));
    return parts.join(QStringLiteral(". ")) + u'.';
}

TBoardView::TBoardView(QWidget* parent) : TImage(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(MakeBoardAccessible);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Board"));
    FFrame = new TSquareFrame(window());
}

TBoardView::~TBoardView() = default;

bool TBoardView::Read() const {
    return FReaderAsked || QAccessible::isActive();
}

void TBoardView::SetSquare(int Square) {
    FSquare = Square;
    resize(8 * Square, 8 * Square);
    PlaceOverhang();
}

void TBoardView::SetOrientation(TBoardOrientation Orientation) {
    FOrientation = Orientation;
    update();
    PlaceOverhang();
}

void TBoardView::SetPieceLook(const TPieceLook& Look) {
    FLook = Look;
    update();
    PlaceOverhang();
}

void TBoardView::ShowPiece(int Side, int Index, const TPiecePlace& At) {
    TPiecePlace& place = FPlaces[Side][Index];
    if (At == place) return;
    const bool wasPast = place.On && !rect().contains(BodyRect(Side, Index));
    UpdatePiece(Side, Index);
    place = At;
    UpdatePiece(Side, Index);
    if (wasPast || (At.On && !rect().contains(BodyRect(Side, Index)))) PlaceOverhang();
}

QRect TBoardView::BodyRect(int Side, int Index) const {
    const TPiecePlace& place = FPlaces[Side][Index];
    if (!place.On) return QRect();
    const QRect square = SquareRect(place.Row, place.Col);
    const QSize body = FLook.Body;
    return QRect(square.x() + (square.width() - body.width()) / 2,
                 square.y() + (square.height() - body.height()) / 2, body.width(), body.height());
}

QRect TBoardView::MarkerRect(const QRect& Body) const {
    // Centred on the body: 3 and 2 pixels in at the default size.
    const QSize marker = FLook.Marker;
    return QRect(Body.x() + (Body.width() - marker.width()) / 2,
                 Body.y() + (Body.height() - marker.height()) / 2, marker.width(), marker.height());
}

TPieceShown TBoardView::PieceShown(int Side, int Index) const {
    TPieceShown shown;
    const QRect body = BodyRect(Side, Index);
    if (body.isNull()) return shown;
    shown.Body = body.translated(pos());
    shown.Fill = FLook.Fill[Side];
    if (FPlaces[Side][Index].King) {
        shown.Marker = MarkerRect(body).translated(pos());
        shown.MarkerFill = FLook.MarkerFill[Side];
    }
    return shown;
}

void TBoardView::UpdatePiece(int Side, int Index) {
    const QRect body = BodyRect(Side, Index);
    if (rect().contains(body)) update(body);
}

void TBoardView::PlaceOverhang() {
    for (int side = 0; side <= 1; ++side)
        for (int n = 1; n <= 12; ++n) {
            const QRect body = BodyRect(side, n);
            if (body.isNull() || rect().contains(body)) continue;
            if (!FOverhang[0]) {
                for (TShape*& shape : FOverhang) {
                    shape = new TShape(parentWidget());
                    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
                    shape->setFocusPolicy(Qt::NoFocus);
                }
                FOverhang[1]->setAccessibleName(QCoreApplication::translate("TDramlet", "King"));
            }
            const QRect marker = MarkerRect(body);
            FOverhang[0]->setAccessibleName(side == 0 ? QCoreApplication::translate("TDramlet", "Red piece")
                                                      : QCoreApplication::translate("TDramlet", "Black piece"));
            FOverhang[0]->setGeometry(body.translated(pos()));
            FOverhang[0]->SetBrush(FLook.Fill[side]);
            FOverhang[0]->SetPen(FLook.BodyPen);
            FOverhang[1]->setGeometry(marker.translated(pos()));
            FOverhang[1]->SetBrush(FLook.MarkerFill[side]);
            FOverhang[1]->SetPen(FLook.MarkerPen);
            FOverhang[0]->show();
            FOverhang[1]->setVisible(FPlaces[side][n].King);
            return;
        }
    for (TShape* shape : FOverhang)
        if (shape) shape->hide();
}

QRect TBoardView::SquareRect(int Row, int Col) const {
    return QRect(FOrientation.Col(Col) * FSquare, FOrientation.Row(Row) * FSquare, FSquare, FSquare);
}

QPoint TBoardView::SquareAt(QPoint Pixel) const {
    // Integer division truncates towards zero, as the classic lookup does.
    return QPoint(FOrientation.Col(Pixel.x() / FSquare), FOrientation.Row(Pixel.y() / FSquare));
}

bool TBoardView::CanvasStale() const {
    return Canvas.size() != size() * Canvas.devicePixelRatio() ||
           Canvas.devicePixelRatio() != devicePixelRatioF();
}

void TBoardView::paintEvent(QPaintEvent* event) {
    if (OnCanvasStale && CanvasStale()) OnCanvasStale();
    TImage::paintEvent(event);
    // The pieces over the squares, each body with its marker above it, in
    // the order of their sides and numbers; those past the edge are the
    // margin's control's. Qt clips the painter to what is being painted.
    const QRegion& dirty = event->region();
    QPainter painter(this);
    for (int side = 0; side <= 1; ++side)
        for (int n = 1; n <= 12; ++n) {
            const QRect body = BodyRect(side, n);
            if (body.isNull() || !rect().contains(body) || !dirty.intersects(body)) continue;
            PaintRound(painter, body, dirty, FLook.Fill[side], FLook.BodyPen);
            if (FPlaces[side][n].King)
                PaintRound(painter, MarkerRect(body), dirty, FLook.MarkerFill[side], FLook.MarkerPen);
        }
}

// The topmost piece under the pointer takes the press, as the last drawn is on top.
void TBoardView::mousePressEvent(QMouseEvent* event) {
    // A further button pressed while one is held is not reported: the drag
    // goes on with the first button.
    if (event->buttons() != event->button()) return;
    const QPoint at = event->position().toPoint();
    for (int side = 1; side >= 0; --side)
        for (int n = 12; n >= 1; --n) {
            const QRect body = BodyRect(side, n);
            if (body.isNull() || !rect().contains(body) || !body.contains(at)) continue;
            FPressed = true;
            FButton = event->button();
            if (OnPieceDown) OnPieceDown(at);
            return;
        }
    TImage::mousePressEvent(event);
}

void TBoardView::mouseMoveEvent(QMouseEvent* event) {
    if (!FPressed) return TImage::mouseMoveEvent(event);
    if (OnPieceMove) OnPieceMove(event->position().toPoint());
}

void TBoardView::mouseReleaseEvent(QMouseEvent* event) {
    if (!FPressed) return TImage::mouseReleaseEvent(event);
    if (event->buttons() == Qt::NoButton) FPressed = false;
    if (event->button() != FButton) return;
    FButton = Qt::NoButton;
    if (OnPieceUp) OnPieceUp(event->position().toPoint());
}

void TBoardView::SetCursor(TBoardCursor* Cursor) {
    FCursor = Cursor;
}

void TBoardView::SetGame(const TGame* Game, const TPieceDrag* Drag) {
    FGame = Game;
    FDrag = Drag;
}

void TBoardView::CursorChanged() {
    if (!FCursor) return;
    auto* frame = static_cast<TSquareFrame*>(FFrame);
    const QRect shown = SquareRect(FCursor->Row(), FCursor->Col());
    const QRect placed(mapTo(FFrame->parentWidget(), shown.topLeft()), shown.size());
    // Unchanged, the frame stays as it is: most changes of the game leave it.
    if (placed != FFrame->geometry() || FFrame->isVisible() != hasFocus() ||
        frame->Holding() != FCursor->Holding()) {
        FFrame->setGeometry(placed);
        frame->SetHolding(FCursor->Holding());
        FFrame->setVisible(hasFocus());
        FFrame->raise();
    }
    if (TBoardAccessible* board = ActiveInterface(this, Read())) {
        board->TellChangedNames();
        const int number = SquareNumber(FCursor->Row(), FCursor->Col());
        const bool moved = number != FToldSquare;
        FToldSquare = hasFocus() ? number : 0;
        if (hasFocus() && number > 0 && moved) {
            QAccessibleEvent event(board->Square(number), QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TBoardView::SquaresChanged() {
    if (TBoardAccessible* board = ActiveInterface(this, Read())) board->TellChangedNames();
}

void TBoardView::Announce(const QString& Text) {
    FAnnouncement = Text;
    if (!Read()) return;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TBoardView::keyPressEvent(QKeyEvent* event) {
    // Keys with Ctrl or Alt are the window's shortcuts, not the board's.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (FCursor && held == Qt::NoModifier && FCursor->Key(event->key())) {
        event->accept();
        return;
    }
    TImage::keyPressEvent(event);
}

void TBoardView::focusInEvent(QFocusEvent* event) {
    TImage::focusInEvent(event);
    CursorChanged();
}

void TBoardView::focusOutEvent(QFocusEvent* event) {
    TImage::focusOutEvent(event);
    FToldSquare = 0;
    FFrame->hide();
}
