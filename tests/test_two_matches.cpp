// Two matches in one process, each the other's opponent through a loopback
// link that carries what one sends to the other's receive path, with no
// window and no socket: a whole game with captures, a double jump that
// crowns, a sequence ended by a pass and a takeback, played on both sides.
#include "game/Notation.h"
#include "session/Match.h"
#include "support/fake_view.h"
#include "support/played_game.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace {

// What one match sends reaches the other later, on the event loop, in the
// order it was sent.
class TLoopbackLink {
public:
    std::function<void(const QByteArray&)> To(TMatch*& Receiver) {
        return [this, &Receiver](const QByteArray& Bytes) {
            ++FInFlight;
            QTimer::singleShot(0, [this, &Receiver, Bytes] {
                --FInFlight;
                if (Receiver) Receiver->ReceiveText(Bytes);
            });
        };
    }
    // Lets everything sent so far arrive, and whatever it answers.
    bool Settle() {
        return WaitFor([this] { return FInFlight == 0; });
    }

private:
    int FInFlight = 0;
};

} // namespace

class TwoMatchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearScoreStore();
        host = new TMatch(hostView);
        joiner = new TMatch(joinerView);
        host->PlayOffline(true, link.To(joiner));
        joiner->PlayOffline(false, link.To(host));
        ASSERT_TRUE(link.Settle());
    }
    void TearDown() override {
        TMatch* h = host;
        TMatch* j = joiner;
        host = joiner = nullptr;
        delete h;
        delete j;
    }
    // Plays one turn in numeric notation on the match whose side is to move,
    // step by step as the player would, and lets the other match take it.
    void Play(const QString& move) {
        TMatch& mover = host->Game().SideToMove() == 1 ? *host : *joiner;
        TTurnRecord turn;
        ASSERT_TRUE(replay.Play(PathOf(move), move.contains(u'x'), turn)) << move.toStdString();
        for (const TMoveStep& s : turn.Steps)
            ASSERT_TRUE(mover.TryMove(s.FromRow, s.FromCol, s.ToRow, s.ToCol)) << move.toStdString();
        if (turn.Passed) mover.Pass();
        ASSERT_TRUE(link.Settle());
        ASSERT_EQ(*mover.Game().LastTurn(), turn) << move.toStdString();
    }
    void ExpectSameGame() {
        EXPECT_EQ(host->Game().Position(), joiner->Game().Position());
        EXPECT_EQ(host->Game().Turns(), joiner->Game().Turns());
        EXPECT_EQ(host->Game().Result(), joiner->Game().Result());
        EXPECT_EQ(host->Game().Position(), replay.Position());
    }

    TFakeView hostView, joinerView;
    TMatch* host = nullptr;
    TMatch* joiner = nullptr;
    TLoopbackLink link;
    TGame replay;
};

TEST_F(TwoMatchesTest, AWholeGameWithATakebackEndsTheSameOnBothSides) {
    // The two said hello to each other on the link.
    EXPECT_FALSE(hostView.Controls.PeerClassic);
    EXPECT_FALSE(joinerView.Controls.PeerClassic);
    EXPECT_EQ(hostView.Turn, TTurnShown::Own);
    EXPECT_EQ(joinerView.Turn, TTurnShown::Opponent);
    // A chat line each way, every character as typed.
    host->SendChatLine(QStringLiteral("góod luck ☃"));
    joiner->SendChatLine(QStringLiteral("and to you"));
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(joinerView.Transcript.last(), QStringLiteral(" <%1> góod luck ☃").arg(host->PlayerName()));
    EXPECT_EQ(hostView.Transcript.last(), QStringLiteral(" <%1> and to you").arg(joiner->PlayerName()));
    const int moves = int(std::size(PlayedGame));
    for (int i = 0; i < moves; ++i) {
        const QString move = QLatin1String(PlayedGame[i]);
        SCOPED_TRACE(move.toStdString());
        Play(move);
        ExpectSameGame();
        if (move == QLatin1String("19x10x1")) {
            // Red's double jump that crowned is taken back on both sides and
            // played again.
            const TGame before = joiner->Game();
            ASSERT_TRUE(joinerView.Controls.Takeback);
            joiner->AskTakeback();
            ASSERT_TRUE(link.Settle());
            ASSERT_EQ(hostView.Request, "Your opponent asks to take back their last move.");
            host->AcceptRequest();
            ASSERT_TRUE(link.Settle());
            EXPECT_EQ(joinerView.Status, "Move taken back.");
            EXPECT_EQ(host->Game().Position(), joiner->Game().Position());
            EXPECT_EQ(host->Game().TurnCount(), i);
            EXPECT_EQ(joiner->Game().SideToMove(), 0);
            EXPECT_EQ(joinerView.Turn, TTurnShown::Own);
            ASSERT_TRUE(replay.Undo());
            EXPECT_EQ(joiner->Game().Position(), replay.Position());
            Play(move);
            EXPECT_EQ(joiner->Game().Position(), before.Position());
            ExpectSameGame();
        }
    }
    EXPECT_EQ(host->Game().Result(), TGameResult::RedWon);
    EXPECT_EQ(int(host->Game().Turns().size()), moves);
    // One result on each side, counted the other way round, and shown so.
    EXPECT_EQ(host->Losses(), 1);
    EXPECT_EQ(host->Wins(), 0);
    EXPECT_EQ(joiner->Wins(), 1);
    EXPECT_EQ(joiner->Losses(), 0);
    EXPECT_EQ(hostView.OpponentWins + u'/' + hostView.OpponentLosses, "1/0");
    EXPECT_EQ(joinerView.OpponentWins + u'/' + joinerView.OpponentLosses, "0/1");
    EXPECT_EQ(hostView.Turn, TTurnShown::None);
    EXPECT_EQ(joinerView.Turn, TTurnShown::None);

    // The starting copy begins the next game on both sides.
    ASSERT_TRUE(hostView.Controls.Start);
    host->Restart();
    ASSERT_TRUE(link.Settle());
    EXPECT_EQ(host->Game().Position(), TGame().Position());
    EXPECT_EQ(joiner->Game().Position(), TGame().Position());
    EXPECT_TRUE(joiner->Game().Turns().empty());
    EXPECT_EQ(hostView.Turn, TTurnShown::Own);
}

// A new game agreed in the middle of a game is begun by the starting copy,
// whoever asked: the joining copy does not begin it on its own, and both
// boards are at the opening once the starting copy's restart has come.
TEST_F(TwoMatchesTest, AnAgreedNewGameIsBegunByTheStartingCopy) {
    for (const bool joinerAsks : {true, false}) {
        SCOPED_TRACE(joinerAsks ? "the joining copy asks" : "the starting copy asks");
        replay = TGame();
        Play(QStringLiteral("11-15"));
        Play(QStringLiteral("23-19"));
        TMatch& asker = joinerAsks ? *joiner : *host;
        TMatch& answerer = joinerAsks ? *host : *joiner;
        ASSERT_TRUE((joinerAsks ? joinerView : hostView).Controls.Rematch);
        asker.AskRematch();
        ASSERT_TRUE(link.Settle());
        ASSERT_EQ((joinerAsks ? hostView : joinerView).Request,
                  "Your opponent asks for a new game.");
        answerer.AcceptRequest();
        if (!joinerAsks) {
            // The joining copy accepted: its board stays until the restart comes.
            EXPECT_EQ(joiner->Game().TurnCount(), 2);
        }
        ASSERT_TRUE(link.Settle());
        EXPECT_EQ(host->Game().Position(), TGame().Position());
        EXPECT_EQ(joiner->Game().Position(), TGame().Position());
        EXPECT_EQ(host->Game().TurnCount(), 0);
        EXPECT_EQ(joiner->Game().TurnCount(), 0);
        EXPECT_EQ(hostView.Status, "New game.");
        EXPECT_EQ(joinerView.Status, "New game.");
    }
}

// A status line that answers a request, or tells how a game ended, stays
// while nothing of the game happens (a chat line each way) and lapses at its
// own event: an answer with the next move or pass, an end with the next game.
// Both copies' lines, each in its own words.
TEST_F(TwoMatchesTest, StatusLinesAboutTheGameLapseAtTheirEvent) {
    const struct TCase {
        const char* what;
        std::function<void()> bring;
        const char* host;
        const char* joiner;
        const char* lapse;
        std::function<void()> event;
    } cases[] = {
        {"a takeback accepted",
         [&] {
             Play(QStringLiteral("11-15"));
             host->AskTakeback();
             ASSERT_TRUE(link.Settle());
             joiner->AcceptRequest();
             replay.Undo();
         },
         "Move taken back.", "Move taken back.", "the player moves again",
         [&] { Play(QStringLiteral("11-15")); }},
        {"a takeback declined",
         [&] {
             Play(QStringLiteral("11-15"));
             host->AskTakeback();
             ASSERT_TRUE(link.Settle());
             joiner->DeclineRequest();
         },
         "Your opponent declined the takeback.", "You declined the takeback.", "the opponent moves",
         [&] { Play(QStringLiteral("23-19")); }},
        {"a draw declined",
         [&] {
             host->OfferDraw();
             ASSERT_TRUE(link.Settle());
             joiner->DeclineRequest();
         },
         "Your opponent declined the draw.", "You declined the draw.", "a pass",
         [&] { host->Pass(); }},
        {"a new game agreed",
         [&] {
             joiner->AskRematch();
             ASSERT_TRUE(link.Settle());
             host->AcceptRequest();
         },
         "New game.", "New game.", "the first move of the new game",
         [&] { Play(QStringLiteral("11-15")); }},
        {"a resignation", [&] { joiner->Resign(); }, "Opponent resigned.", "You resigned.",
         "the next game", [&] { host->Restart(); }},
        {"a draw agreed",
         [&] {
             joiner->OfferDraw();
             ASSERT_TRUE(link.Settle());
             host->AcceptRequest();
         },
         "Draw agreed.", "Draw agreed.", "the next game", [&] { host->Restart(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        host->Restart();
        ASSERT_TRUE(link.Settle());
        replay = TGame();
        ASSERT_EQ(hostView.Status, QString());
        ASSERT_EQ(joinerView.Status, QString());
        c.bring();
        ASSERT_TRUE(link.Settle());
        EXPECT_EQ(hostView.Status, c.host);
        EXPECT_EQ(joinerView.Status, c.joiner);
        host->SendChatLine(QStringLiteral("well"));
        joiner->SendChatLine(QStringLiteral("yes"));
        ASSERT_TRUE(link.Settle());
        EXPECT_EQ(hostView.Status, c.host) << "before " << c.lapse;
        EXPECT_EQ(joinerView.Status, c.joiner) << "before " << c.lapse;
        c.event();
        ASSERT_TRUE(link.Settle());
        EXPECT_EQ(hostView.Status, QString()) << "after " << c.lapse;
        EXPECT_EQ(joinerView.Status, QString()) << "after " << c.lapse;
    }
}

// Requests, answers and results are written in both transcripts as the
// game's own lines, each copy in its own words, set apart from the chat.
TEST_F(TwoMatchesTest, TheGamesStoryIsToldInBothTranscripts) {
    hostView.Transcript.clear();
    joinerView.Transcript.clear();
    host->OfferDraw();
    ASSERT_TRUE(link.Settle());
    joiner->DeclineRequest();
    ASSERT_TRUE(link.Settle());
    Play(QStringLiteral("11-15"));
    host->AskTakeback();
    ASSERT_TRUE(link.Settle());
    joiner->AcceptRequest();
    ASSERT_TRUE(link.Settle());
    replay.Undo();
    joiner->SendChatLine(QStringLiteral("Draw agreed."));
    ASSERT_TRUE(link.Settle());
    joiner->Resign();
    ASSERT_TRUE(link.Settle());
    host->AskRematch();
    ASSERT_TRUE(link.Settle());
    joiner->AcceptRequest();
    ASSERT_TRUE(link.Settle());
    joiner->OfferDraw();
    ASSERT_TRUE(link.Settle());
    host->AcceptRequest();
    ASSERT_TRUE(link.Settle());
    host->Restart();
    ASSERT_TRUE(link.Settle());
    replay = TGame();
    for (const char* move : PlayedGame)
        Play(QLatin1String(move));

    const QString game = TFakeView::GameLineMark;
    const QStringList hostSaw{
        game + "You offered a draw.",
        game + "Your opponent declined the draw.",
        game + "You asked to take back your last move.",
        game + "Move taken back.",
        QStringLiteral(" <%1> Draw agreed.").arg(joiner->PlayerName()),
        game + "Black wins: Red resigned (0-1)",
        game + "You asked for a new game.",
        game + "New game.",
        game + "Your opponent offers a draw.",
        game + "Drawn by agreement (1/2-1/2)",
        game + "Red wins: Black has no pieces left (1-0)",
    };
    const QStringList joinerSaw{
        game + "Your opponent offers a draw.",
        game + "You declined the draw.",
        game + "Your opponent asks to take back their last move.",
        game + "Move taken back.",
        "<You> Draw agreed.",
        game + "Black wins: Red resigned (0-1)",
        game + "Your opponent asks for a new game.",
        game + "New game.",
        game + "You offered a draw.",
        game + "Drawn by agreement (1/2-1/2)",
        game + "Red wins: Black has no pieces left (1-0)",
    };
    EXPECT_EQ(hostView.Transcript, hostSaw);
    EXPECT_EQ(joinerView.Transcript, joinerSaw);
}
