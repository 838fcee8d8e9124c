#pragma once

#include "game/Pdn.h"
#include "game/Game.h"

#include <QWidget>

#include <vector>

class QLabel;
class QToolButton;

// Shows one position of a reviewed game on a board of its own: the pieces of
// a position and the marks of the turn that led to it.
class TReviewBoard : public QWidget {
    Q_OBJECT
public:
    explicit TReviewBoard(QWidget* Parent = nullptr);
    void Show(const TPosition& Position, const TTurnRecord* LastTurn);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPosition FPosition;
    std::vector<TTurnRecord> FLast;
};

// A window of its own in which a game read from a file is stepped through,
// forward and back. It holds its own positions, replayed when it opens, and
// knows nothing of the match, the game state or the connection.
class TReviewWindow : public QWidget {
    Q_OBJECT
public:
    TReviewWindow(const TPdnGame& Game, const QString& Title, QWidget* Parent = nullptr);

    // The position after this many turns (0: the opening).
    int Shown() const { return FShown; }
    int TurnCount() const { return int(FPositions.size()) - 1; }
    void ShowTurn(int Count);
    void First() { ShowTurn(0); }
    void Back() { ShowTurn(FShown - 1); }
    void Forward() { ShowTurn(FShown + 1); }
    void Last() { ShowTurn(TurnCount()); }
    const TPosition& Position() const { return FPositions[size_t(FShown)]; }
    QString MoveText() const;

private:
    TPdnGame FGame;
    std::vector<TPosition> FPositions;
    // The number each turn carries in the move list.
    std::vector<int> FNumbers;
    int FShown = 0;
    TReviewBoard* FBoard = nullptr;
    QLabel* FMove = nullptr;
    QToolButton* FButtons[4] = {};
};
