#include "app/ReviewWindow.h"

#include "app/BoardMarks.h"
#include "app/BoardView.h"
#include "app/ElidedLabel.h"
#include "app/Glyphs.h"
#include "base/PeerText.h"
#include "game/Notation.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int Square = 32;
// The most characters of a tag the window shows; no real name comes near.
constexpr int TagShownLimit = 200;

} // namespace

TReviewBoard::TReviewBoard(QWidget* Parent) : QWidget(Parent) {
    setFixedSize(8 * Square, 8 * Square);
    setAccessibleName(tr("Reviewed position"));
}

void TReviewBoard::Show(const TPosition& Position, const TTurnRecord* LastTurn) {
    FPosition = Position;
    FLast.clear();
    if (LastTurn) FLast.push_back(*LastTurn);
    setAccessibleDescription(
        LastTurn ? tr("Last move: %1. %2").arg(TurnSpoken(*LastTurn), PositionSpoken(Position))
                 : PositionSpoken(Position));
    update();
}

void TReviewBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, BoardPicture(Square));
    DrawMoveMarks(painter, LastMoveSquares(FLast), Square);
    const QPoint inset((Square - PieceBody.width()) / 2, (Square - PieceBody.height()) / 2);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const TCell cell = FPosition.At(row, col);
            if (!cell.Empty())
                DrawPiece(painter, QPoint(col * Square, row * Square) + inset, cell.Side,
                          cell.King);
        }
}

TReviewWindow::TReviewWindow(const TPdnGame& Game, const QString& Title, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FGame(Game) {
    setObjectName(QStringLiteral("Review"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Review: %1").arg(Title));
    TGame replay;
    FPositions.push_back(replay.Position());
    FNumbers = MoveNumbers(FGame.Turns);
    for (const TTurnRecord& turn : FGame.Turns) {
        // The reader has replayed every turn already; one that fails here ends the review.
        if (!replay.Replay(turn)) break;
        FPositions.push_back(replay.Position());
    }

    auto* column = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    QMenu* move = menus->addMenu(tr("&Move"));
    column->setMenuBar(menus);
    // The file's names, however long, leave the window its size: each is
    // elided to fit, the whole of it in the tooltip. The colours are named
    // as the board shows them; a game file calls red "White".
    auto* players = new TElidedLabel(this);
    players->setObjectName(QStringLiteral("ReviewPlayers"));
    const auto shown = [](const QString& Tag) {
        return Tag.isEmpty() ? QStringLiteral("?") : PlainLine(Tag, TagShownLimit);
    };
    players->SetText(tr("Black: %1    Red: %2"), {shown(FGame.Black), shown(FGame.White)});
    column->addWidget(players);
    FBoard = new TReviewBoard(this);
    column->addWidget(FBoard, 0, Qt::AlignHCenter);
    FMove = new QLabel(this);
    FMove->setObjectName(QStringLiteral("ReviewMove"));
    FMove->setTextFormat(Qt::PlainText);
    // Named by its text, which screen readers hear change with each step.
    FMove->setAccessibleDescription(tr("Move shown"));
    column->addWidget(FMove);

    auto* row = new QHBoxLayout;
    column->addLayout(row);
    struct TStepControl {
        QString Text, Name;
        QKeySequence Key;
        void (TReviewWindow::*Slot)();
    };
    const TStepControl controls[4] = {
        {tr("&First"), tr("First position"), QKeySequence(Qt::Key_Home), &TReviewWindow::First},
        {tr("&Back"), tr("Previous move"), QKeySequence(Qt::Key_Left), &TReviewWindow::Back},
        {tr("F&orward"), tr("Next move"), QKeySequence(Qt::Key_Right), &TReviewWindow::Forward},
        {tr("&Last"), tr("Last position"), QKeySequence(Qt::Key_End), &TReviewWindow::Last},
    };
    const char* names[4] = {"ReviewFirst", "ReviewBack", "ReviewForward", "ReviewLast"};
    for (int i = 0; i < 4; ++i) {
        QAction* action = move->addAction(controls[i].Text, this, controls[i].Slot);
        action->setShortcut(controls[i].Key);
        action->setObjectName(QLatin1String(names[i]));
        FButtons[i] = new QToolButton(this);
        FButtons[i]->setDefaultAction(action);
        FButtons[i]->setAccessibleName(controls[i].Name);
        FButtons[i]->setFocusPolicy(Qt::NoFocus);
        row->addWidget(FButtons[i]);
    }
    move->addSeparator();
    QAction* close = move->addAction(tr("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    ShowTurn(0);
}

void TReviewWindow::ShowTurn(int Count) {
    FShown = std::clamp(Count, 0, TurnCount());
    FBoard->Show(Position(), FShown > 0 ? &FGame.Turns[size_t(FShown - 1)] : nullptr);
    FMove->setText(MoveText());
    FButtons[0]->defaultAction()->setEnabled(FShown > 0);
    FButtons[1]->defaultAction()->setEnabled(FShown > 0);
    FButtons[2]->defaultAction()->setEnabled(FShown < TurnCount());
    FButtons[3]->defaultAction()->setEnabled(FShown < TurnCount());
}

QString TReviewWindow::MoveText() const {
    // Moves are numbered as the move list numbers them: one number a pair of turns.
    const int moves = TurnCount() > 0 ? FNumbers[size_t(TurnCount() - 1)] : 0;
    if (FShown == 0) return tr("Opening position, %n move(s) in the game", nullptr, moves);
    const TTurnRecord& turn = FGame.Turns[size_t(FShown - 1)];
    QString text =
        tr("Move %1 of %2: %3").arg(FNumbers[size_t(FShown - 1)]).arg(moves).arg(TurnSpoken(turn));
    if (FShown == TurnCount() && FGame.Result != TGameResult::Undecided) {
        // A file does not say why a game ended, unless the board shows it.
        const TPosition& last = Position();
        bool left[2] = {};
        for (const auto& line : last.Cells)
            for (const TCell& cell : line)
                if (!cell.Empty()) left[cell.Side] = true;
        const bool gone = FGame.Result == TGameResult::BlackWon ? !left[0]
                          : FGame.Result == TGameResult::RedWon ? !left[1]
                                                                : false;
        text += QStringLiteral(". ") +
                ResultWords(FGame.Result, gone ? TGameEnd::NoPiecesLeft : TGameEnd::Unstated);
    }
    return text;
}
