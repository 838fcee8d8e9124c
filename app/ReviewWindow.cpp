#include "app/ReviewWindow.h"

#include "app/BoardMarks.h"
#include "app/ElidedLabel.h"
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
    update();
}

void TReviewBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, BoardPicture(Square));
    DrawMoveMarks(painter, LastMoveSquares(FLast), Square);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const TCell cell = FPosition.At(row, col);
            if (cell.Side < 0) continue;
            const QRectF body(col * Square + 4, row * Square + 4, Square - 8, Square - 8);
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(cell.Side == 0 ? QColor(255, 0, 0) : QColor(Qt::black));
            painter.drawEllipse(body);
            if (cell.King) {
                painter.setBrush(cell.Side == 0 ? QColor(128, 0, 0) : QColor(128, 0, 128));
                painter.drawEllipse(body.adjusted(5, 5, -5, -5));
            }
        }
}

TReviewWindow::TReviewWindow(const TPdnGame& Game, const QString& Title, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FGame(Game) {
    setObjectName(QStringLiteral("Review"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Review: %1").arg(Title));
    TGame replay;
    FPositions.push_back(replay.Position());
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
    // elided to fit, the whole of it in the tooltip.
    auto* players = new TElidedLabel(this);
    players->setObjectName(QStringLiteral("ReviewPlayers"));
    const auto shown = [](const QString& Tag) {
        return Tag.isEmpty() ? QStringLiteral("?") : PlainLine(Tag, TagShownLimit);
    };
    players->SetText(tr("Black: %1    White: %2"), {shown(FGame.Black), shown(FGame.White)});
    column->addWidget(players);
    FBoard = new TReviewBoard(this);
    column->addWidget(FBoard, 0, Qt::AlignHCenter);
    FMove = new QLabel(this);
    FMove->setObjectName(QStringLiteral("ReviewMove"));
    FMove->setTextFormat(Qt::PlainText);
    FMove->setAccessibleName(tr("Move shown"));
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
    if (FShown == 0)
        return tr("Opening position, %n move(s) in the game", nullptr, TurnCount());
    const TTurnRecord& turn = FGame.Turns[size_t(FShown - 1)];
    QString text = tr("Move %1 of %2: %3 %4")
                       .arg(FShown)
                       .arg(TurnCount())
                       .arg(turn.Side == 1 ? tr("Black") : tr("White"), TurnNotation(turn));
    if (FShown == TurnCount() && FGame.Result != TGameResult::Undecided)
        text += u' ' + ResultToken(FGame.Result);
    return text;
}
