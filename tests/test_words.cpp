// What the window says in words, to the eye and to screen readers: whose
// turn it is, the last move, the reviewed position, the game's own lines in
// the transcript, and one vocabulary and numbering for review and move list.
#include "app/BoardView.h"
#include "app/ElidedLabel.h"
#include "app/Glyphs.h"
#include "app/MoveListWindow.h"
#include "app/ReviewWindow.h"
#include "app/TurnMarker.h"
#include "game/Notation.h"
#include "protocol/Messages.h"
#include "support/played_game.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <vector>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A game played out from its moves in numeric notation.
TGame Played(const char* const* First, const char* const* Last) {
    TGame game;
    for (const char* const* move = First; move != Last; ++move) {
        TTurnRecord turn;
        const QString text = QLatin1String(*move);
        EXPECT_TRUE(game.Play(PathOf(text), text.contains(u'x'), turn)) << *move;
    }
    return game;
}

} // namespace

class WordsTest : public WindowTest {};

// The title and both markers' names follow the turn, and screen readers are
// told of each change; no game, or a decided one, has nobody to move.
TEST_F(WordsTest, TitleAndMarkersSayWhoseTurnItIs) {
    TDramlet& w = Open();
    const struct {
        const char* what;
        std::function<void()> step;
        const char* title;
        const char* own;
        const char* opponent;
    } cases[] = {
        {"no game", [] {}, "Dramlet", "Not your turn", "Not the opponent's turn"},
        {"the starting copy, black to move", [&] { w.Match().PlayOffline(true); },
         "Dramlet - your turn", "Your turn", "Not the opponent's turn"},
        {"after its move", [&] { ASSERT_TRUE(w.Match().TryMove(5, 2, 4, 3)); },
         "Dramlet - opponent's turn", "Not your turn", "Opponent's turn"},
        {"the opponent moved", [&] { w.Match().ReceiveText("2,1,3,2,00,N"); },
         "Dramlet - your turn", "Your turn", "Not the opponent's turn"},
        {"the game decided", [&] { w.Match().DecideForTest(true); }, "Dramlet", "Not your turn",
         "Not the opponent's turn"},
        {"the joining copy, black to move", [&] { w.Match().PlayOffline(false); },
         "Dramlet - opponent's turn", "Not your turn", "Opponent's turn"},
        {"the joining copy lost", [&] { w.Match().DecideForTest(false); }, "Dramlet",
         "Not your turn", "Not the opponent's turn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.step();
        // The title follows with the window's next paint.
        EXPECT_TRUE(WaitFor([&] { return w.windowTitle() == c.title; }))
            << w.windowTitle().toStdString();
        EXPECT_EQ(w.SpeedButton6->accessibleName(), c.own);
        EXPECT_EQ(w.SpeedButton7->accessibleName(), c.opponent);
    }
}

// The board's accessible name says the last move, whoever played it, and a
// screen reader is told when it changes.
TEST_F(WordsTest, BoardNameSaysTheLastMove) {
    TDramlet& w = Open();
    w.Match().PlayOffline(true);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w.Board);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->text(QAccessible::Name), "Board");
    const struct {
        const char* what;
        std::function<void()> step;
        const char* name;
    } cases[] = {
        {"the player's step", [&] { ASSERT_TRUE(w.Match().TryMove(5, 2, 4, 3)); },
         "Board, last move: Black 11-15"},
        {"the opponent's step", [&] { w.Match().ReceiveText("2,1,3,2,00,N"); },
         "Board, last move: Red 24-19"},
        {"a pass", [&] { w.Match().Pass(); }, "Board, last move: Black passed"},
        {"the opponent's pass", [&] { w.Match().ReceiveText(PassMessage); },
         "Board, last move: Red passed"},
        {"the player's jump", [&] { ASSERT_TRUE(w.Match().TryMove(4, 3, 2, 1)); },
         "Board, last move: Black 15x24"},
        {"a new game", [&] { w.Match().PlayOffline(true); }, "Board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.step();
        EXPECT_EQ(board->text(QAccessible::Name), c.name);
    }
}

// The reviewed board describes its position and the move that led to it,
// and the move label is heard by its text.
TEST_F(WordsTest, ReviewSpeaksThePositionAndTheMove) {
    TPdnGame pdn;
    pdn.Black = QStringLiteral("Ann");
    pdn.White = QStringLiteral("Łukasz");
    const TGame game = Played(std::begin(PlayedGame), std::begin(PlayedGame) + 12);
    pdn.Turns = game.Turns();
    TReviewWindow review(pdn, QStringLiteral("game.pdn"));
    auto* board = review.findChild<TReviewBoard*>();
    auto* move = review.findChild<QLabel*>(QStringLiteral("ReviewMove"));
    ASSERT_TRUE(board && move);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(move);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(board->accessibleDescription(),
              "Black: men on 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12. "
              "Red: men on 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32. Black to move.");
    EXPECT_EQ(label->text(QAccessible::Name), "Opening position, 6 move(s) in the game");
    review.Forward();
    EXPECT_EQ(board->accessibleDescription(),
              "Last move: Black 12-16. Black: men on 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16. "
              "Red: men on 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32. Red to move.");
    EXPECT_EQ(label->text(QAccessible::Name), "Move 1 of 6: Black 12-16");
    // 19x10x1 crowns red's man on 1.
    review.Last();
    EXPECT_EQ(label->text(QAccessible::Name), "Move 6 of 6: Red 19x10x1");
    EXPECT_TRUE(
        board->accessibleDescription().startsWith("Last move: Red 19x10x1. Black: men on "));
    EXPECT_TRUE(board->accessibleDescription().contains("Red: men on ") &&
                board->accessibleDescription().contains("; kings on 1. Black to move."))
        << board->accessibleDescription().toStdString();
    const auto* players = review.findChild<TElidedLabel*>(QStringLiteral("ReviewPlayers"));
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->WholeText(), "Black: Ann    Red: Łukasz");
}

// The review window and the move list of one game speak of Black and Red,
// number its moves alike and end it in the same words.
TEST_F(WordsTest, ReviewAndMoveListAgreeOnOneGame) {
    for (const auto& [first, last] :
         {std::pair{std::begin(PlayedGame), std::end(PlayedGame)},
          std::pair{std::begin(BlackWinsGame), std::end(BlackWinsGame)}}) {
        const TGame game = Played(first, last);
        ASSERT_TRUE(game.Decided());
        TMoveListWindow list;
        list.ShowGame(game);
        const QStringList lines = list.Text().split(u'\n');
        TPdnGame pdn;
        pdn.Turns = game.Turns();
        pdn.Result = game.Result();
        TReviewWindow review(pdn, QStringLiteral("game.pdn"));
        ASSERT_EQ(review.TurnCount(), int(game.Turns().size()));
        const int moves = lines.size() - 1; // the last line is the result
        for (int shown = 1; shown <= review.TurnCount(); ++shown) {
            review.ShowTurn(shown);
            const TTurnRecord& turn = game.Turns()[size_t(shown - 1)];
            const int number = MoveNumbers(game.Turns())[size_t(shown - 1)];
            const QString side = turn.Side == 1 ? "Black" : "Red";
            EXPECT_TRUE(review.MoveText().startsWith(QStringLiteral("Move %1 of %2: %3 %4")
                                                         .arg(number)
                                                         .arg(moves)
                                                         .arg(side, TurnNotation(turn))))
                << review.MoveText().toStdString();
            // The move list's line of that number holds the same move.
            const QString line = lines[number - 1];
            EXPECT_TRUE(line.startsWith(QString::number(number) + u'.')) << line.toStdString();
            EXPECT_TRUE(line.contains(TurnNotation(turn))) << line.toStdString();
        }
        // Both end the game in the same words, which say how it ended.
        EXPECT_TRUE(review.MoveText().endsWith(QStringLiteral(". ") + lines.last()))
            << review.MoveText().toStdString();
        EXPECT_TRUE(lines.last().contains("has no pieces left")) << lines.last().toStdString();
        EXPECT_FALSE(review.MoveText().contains("White"));
    }
}

// A king looks the same in the review as on the board: the same body and
// marker, pixel for pixel, for either side.
TEST_F(WordsTest, KingLooksTheSameInTheReviewAsOnTheBoard) {
    TDramlet& w = Open();
    w.Match().ArrangeForTest([](TGame& g) {
        g.Place(0, 1, 3, 2, true);
        g.Place(1, 1, 4, 5, true);
    });
    w.show();
    ASSERT_TRUE(WaitFor([&] { return w.panel11->width() >= w.Board->geometry().right(); }));
    const TPosition position = w.Match().Game().Position();
    TReviewBoard review;
    review.Show(position, nullptr);
    const QImage reviewed = review.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const auto& [row, col] : {std::pair{3, 2}, std::pair{4, 5}}) {
        SCOPED_TRACE(row);
        const QRect square(col * SquareSize, row * SquareSize, SquareSize, SquareSize);
        const QImage onBoard =
            w.panel11->grab(QRect(w.Board->pos() + square.topLeft(), square.size()))
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        if (reviewed.copy(square) != onBoard) {
            reviewed.copy(square).save(QStringLiteral("/tmp/wtD-review-%1.png").arg(row));
            onBoard.save(QStringLiteral("/tmp/wtD-board-%1.png").arg(row));
        }
        EXPECT_EQ(reviewed.copy(square), onBoard);
    }
}

// The game's own lines are written apart from the chat: said as the game's
// and slanted, while a player's line after them is not.
TEST_F(WordsTest, GameLinesStandApartInTheTranscript) {
    TDramlet& w = Open();
    w.Match().PlayOffline(true);
    w.Match().ReceiveText("MGame: Draw agreed.");
    w.Match().DecideForTest(true);
    w.Match().ReceiveText("Mhello");
    w.Match().SendChatLine(QStringLiteral("hi"));
    QTextDocument* transcript = w.Memo1->document();
    ASSERT_EQ(transcript->blockCount(), 4);
    const struct {
        const char* text;
        bool game;
    } lines[] = {{" Game: Draw agreed.", false},
                 {"Game: Black wins: Red resigned (0-1)", true},
                 {" hello", false},
                 {"<You> hi (not sent)", false}};
    QTextBlock block = transcript->begin();
    for (const auto& line : lines) {
        SCOPED_TRACE(line.text);
        EXPECT_EQ(block.text(), line.text);
        const QTextCharFormat look = QTextCursor(block).charFormat();
        QTextCursor inside(block);
        inside.movePosition(QTextCursor::EndOfBlock);
        EXPECT_EQ(inside.charFormat().fontItalic(), line.game);
        EXPECT_EQ(inside.charFormat().foreground().color() ==
                      w.palette().color(QPalette::PlaceholderText),
                  line.game);
        block = block.next();
    }
}
