#include "app/MoveListWindow.h"

#include "game/Notation.h"
#include "game/ReplayBoard.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

TMoveListWindow::TMoveListWindow(QWidget* Parent) : QWidget(Parent, Qt::Window) {
    setObjectName(QStringLiteral("MoveList"));
    setWindowTitle(tr("Moves"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    FList = new QPlainTextEdit(this);
    FList->setObjectName(QStringLiteral("MoveListText"));
    FList->setReadOnly(true);
    FList->setAccessibleName(tr("Moves of the current game"));
    column->addWidget(FList);
    auto* close = new QAction(tr("Close"), this);
    close->setShortcuts({QKeySequence::Close, QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(220, 320);
}

void TMoveListWindow::ShowGame(const std::vector<TTurnRecord>& Turns, TGameResult Decided) {
    TReplayBoard board;
    const TGameResult result = Decided != TGameResult::Undecided ? Decided
                               : ReplayTurns(Turns, board)    ? ResultOnBoard(board)
                                                               : TGameResult::Undecided;
    const QString text = MoveListLines(Turns, result).join(u'\n');
    if (text == FList->toPlainText()) return;
    FList->setPlainText(text);
    FList->verticalScrollBar()->setValue(FList->verticalScrollBar()->maximum());
}

QString TMoveListWindow::Text() const {
    return FList->toPlainText();
}
