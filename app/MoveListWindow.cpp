#include "app/MoveListWindow.h"

#include "game/Notation.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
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

QStringList TMoveListWindow::TailLines(const TGame& Game) const {
    QStringList lines;
    if (Game.RecordEnds())
        lines << tr("The record ends here; the game went on to move %1.").arg(Game.TurnCount());
    // The result's line is the notation's own.
    if (Game.Decided()) lines << ResultWords(Game.Result(), Game.End());
    return lines;
}

void TMoveListWindow::ShowGame(const TGame& Game) {
    FShown.clear();
    FEnd = TListState();
    FTail.clear();
    FSerial = Game.Serial();
    FList->clear();
    Follow(Game);
}

void TMoveListWindow::Follow(const TGame& Game) {
    if (Game.Serial() != FSerial) {
        ShowGame(Game);
        return;
    }
    const std::vector<TTurnRecord>& turns = Game.Turns();
    // The first turn that differs from what is shown: new turns come at the
    // end, and a jump sequence or a takeback changes the last one.
    size_t first = std::min(FShown.size(), turns.size());
    while (first > 0 && FShown[first - 1].first != turns[first - 1]) --first;
    const QStringList tail = TailLines(Game);
    if (first == FShown.size() && first == turns.size() && tail == FTail) return;

    const TListState from = first < FShown.size() ? FShown[first].second : FEnd;
    TListState at = from;
    // A line that holds black's turn is written again with red's beside it.
    QString open =
        at.Numbering.BlackOpen
            ? QStringLiteral("%1. %2").arg(at.Numbering.Number).arg(TurnNotation(turns[first - 1]))
            : QString();
    QStringList lines;
    FShown.resize(first);
    for (size_t i = first; i < turns.size(); ++i) {
        const TTurnRecord& turn = turns[i];
        FShown.push_back({turn, at});
        const QString move = TurnNotation(turn);
        const bool blackOpen = at.Numbering.BlackOpen;
        const int number = at.Numbering.Next(turn);
        if (turn.Side == 1) {
            if (blackOpen) {
                lines << open;
                ++at.Line;
            }
            open = QStringLiteral("%1. %2").arg(number).arg(move);
        } else {
            lines << (blackOpen ? open + u' ' + move
                                : QStringLiteral("%1... %2").arg(number).arg(move));
            ++at.Line;
        }
    }
    if (at.Numbering.BlackOpen) lines << open;
    FEnd = at;
    FTail = tail;
    ReplaceFrom(from.Line, lines + tail);
}

void TMoveListWindow::ReplaceFrom(int Line, const QStringList& Lines) {
    QTextDocument* document = FList->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const bool empty = document->isEmpty();
    if (!empty && Line < document->blockCount()) {
        // From the start of that line (or the end of the one before) to the end.
        const QTextBlock block = document->findBlockByNumber(Line);
        cursor.setPosition(Line > 0 ? block.position() - 1 : 0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    const bool first = document->isEmpty();
    QString text = Lines.join(u'\n');
    if (!first && !Lines.isEmpty()) text.prepend(u'\n');
    cursor.insertText(text);
    cursor.endEditBlock();
    FList->verticalScrollBar()->setValue(FList->verticalScrollBar()->maximum());
}

QString TMoveListWindow::Text() const {
    return FList->toPlainText();
}
