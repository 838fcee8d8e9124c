// The match between two copies, with no window: a fake view stands in for it
// and shows what the match told it.
#include "session/Match.h"

#include "session/Chat.h"

#include "game/Pdn.h"
#include "session/GameFiles.h"

#include "net/Sockets.h"
#include "support/address_sources.h"
#include "support/fake_view.h"
#include "support/scripted_peer.h"

#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include "net/SocketApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The squares every piece rests on, both sides, and whose turn it is.
QString Position(const TGame& game) {
    QString s;
    for (int side : {0, 1})
        for (int n = 1; n <= 12; ++n) {
            int row = -1, col = -1;
            const bool on = game.Find(uint8_t(side), n, row, col);
            s += QStringLiteral("%1%2%3%4|").arg(on).arg(row).arg(col).arg(
                on && game.At(row, col).King);
        }
    return s + (game.SideToMove() == 1 ? u'B' : u'R');
}

} // namespace

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearScoreStore();
        SocketMessageBoxHook = [this](const QString&, const QString& text) { boxes << text; };
    }
    void TearDown() override {
        match.reset();
        peer.socket.reset();
        peer.server.reset();
        SocketMessageBoxHook = nullptr;
    }
    // A match whose activation found this machine at Address.
    TMatch& Make(const char* Address = "192.0.2.7") {
        match = std::make_unique<TMatch>(view);
        match->AddressSources = {[] { return std::optional<std::string>("dramlet-test"); },
                                 [a = Ip(Address)](const std::string&) {
                                     return std::optional<std::vector<TIPv4Address>>(std::vector{a});
                                 },
                                 [] { return std::vector<TInterfaceAddress>(); }};
        match->AddressLookupBoundMs = 0;
        match->Activate();
        EXPECT_TRUE(match->Activated());
        return *match;
    }
    void JoinTo(const QString& address) {
        view.Ask = [address](QString& a) {
            a = address;
            return true;
        };
        match->Join();
    }
    // Joins the scripted peer, which then sends its scores.
    void JoinPeer() {
        ASSERT_TRUE(peer.Listen());
        JoinTo(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(peer.Expect(MakeScoreMessage(QString::number(match->Wins()),
                                                 QString::number(match->Losses())) +
                                HelloMessage));
        peer.Send("C0013         12        ");
        ASSERT_TRUE(WaitFor([&] { return view.OpponentWins == "3"; }));
    }
    void HostPeer() {
        match->Start();
        ASSERT_TRUE(peer.Connect());
        ASSERT_TRUE(WaitFor([&] { return match->OpponentOnLine(); }));
        ASSERT_TRUE(peer.Expect(MakeScoreMessage(QString::number(match->Wins()),
                                                 QString::number(match->Losses())) +
                                HelloMessage));
    }
    void ResetPeer() {
        SocketApi::SetAbortiveClose(int(peer.socket->socketDescriptor()));
        peer.socket->abort();
    }

    TFakeView view;
    std::unique_ptr<TMatch> match;
    ScriptedPeer peer;
    QStringList boxes;
};

// Each way a connection comes up or ends, and what the view shows then: the
// status, the buttons, the turn, and whether an opponent is on the line.
TEST_F(MatchTest, ConnectionPathsTellTheViewWhatHappened) {
    const TControlsState none{false, false, false}, fresh{true, true, false};
    // On the line with a scripted peer, which speaks only the classic messages.
    const TControlsState playing{.Start = false, .Join = false, .Pass = true, .PeerClassic = true};
    // The starting copy: Start would restart from now on.
    TControlsState listening = none, hostPlaying = playing;
    listening.Restarts = hostPlaying.Restarts = true;
    std::unique_ptr<TSockets> busyCopy;
    const struct TCase {
        const char* what;
        std::function<void()> act;
        QString status;
        TControlsState controls;
        TTurnShown turn;
        bool onLine;
    } cases[] = {
        {"listen", [&] { match->Start(); }, "Waiting for other player.", listening,
         TTurnShown::None, false},
        {"an opponent joins",
         [&] {
             match->Start();
             ASSERT_TRUE(peer.Connect());
             ASSERT_TRUE(WaitFor([&] { return match->OpponentOnLine(); }));
         },
         "Connected to opponent.", hostPlaying, TTurnShown::Own, true},
        {"join", [&] { JoinPeer(); }, "Connected to opponent.", playing, TTurnShown::Opponent,
         true},
        {"join refused",
         [&] {
             JoinTo("127.0.0.1");
             WaitFor([&] { return view.Status != "Looking for game."; });
         },
         "Error:10061 Connection refused", fresh, TTurnShown::None, false},
        {"join to an unreachable address", [&] { JoinTo("224.0.0.1"); },
         "Error:10051 Network is unreachable", fresh, TTurnShown::None, false},
        {"join to a name that does not resolve", [&] { JoinTo("no-such-host.invalid"); },
         "Cannot convert host address", fresh, TTurnShown::None, false},
        {"join turned away",
         [&] {
             busyCopy = std::make_unique<TSockets>();
             busyCopy->Port = QStringLiteral("5002");
             busyCopy->OnSessionAvailable = [](TSockets* s, int) { s->RefuseSession(); };
             busyCopy->StartListen();
             ASSERT_GE(busyCopy->ListenSocket(), 0);
             JoinTo("127.0.0.1");
             WaitFor([&] { return view.Controls.Join; });
             busyCopy.reset();
         },
         "The other player is already in a game.", fresh, TTurnShown::None, false},
        {"the joined opponent leaves",
         [&] {
             JoinPeer();
             peer.Send("C100");
             peer.socket->disconnectFromHost();
             WaitFor([&] { return view.Controls.Join; });
         },
         "Opponent has left the game.", fresh, TTurnShown::None, false},
        {"the joined opponent's connection is reset",
         [&] {
             JoinPeer();
             ResetPeer();
             WaitFor([&] { return view.Controls.Join; });
         },
         "Error:10054 Connection reset by peer", fresh, TTurnShown::None, false},
        {"the starting copy's opponent leaves",
         [&] {
             HostPeer();
             peer.socket->disconnectFromHost();
             WaitFor([&] { return !match->OpponentOnLine(); });
         },
         "Opponent has left the game.", listening, TTurnShown::None, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.status.startsWith(QStringLiteral("Error:10054")) && !AbortiveCloseResets())
            continue; // no reset can be made on this system
        view = TFakeView();
        Make();
        c.act();
        EXPECT_EQ(view.Status, c.status);
        EXPECT_EQ(view.Controls, c.controls);
        EXPECT_EQ(match->Controls(), c.controls);
        EXPECT_EQ(view.Turn, c.turn);
        EXPECT_EQ(match->OpponentOnLine(), c.onLine);
        if (!c.onLine) {
            EXPECT_EQ(match->Socket()->DataSocket(), -1);
        }
        match.reset();
        peer.socket.reset();
        peer.server.reset();
    }
}

// What each kind of received message changes, and that a message that is
// refused or malformed changes nothing but the status.
TEST_F(MatchTest, ReceivedMessagesChangeWhatTheyShouldAndNothingElse) {
    const struct TCase {
        const char* what;
        bool host;
        QByteArray bytes;
        QString status;       // empty: unchanged
        bool positionChanges; // pieces or turn
        TTurnShown turn;
        QStringList transcript;
        QString opponentCounts;
        int sounds;
    } cases[] = {
        {"a legal step on the peer's turn", false, "5,0,4,1,00,N", "", true, TTurnShown::Own, {}, "/",
         1},
        {"a step the rules forbid", false, "5,0,3,2,00,N",
         "Opponent's move refused: not a legal move.", false, TTurnShown::Opponent, {}, "/", 0},
        {"a move out of the peer's turn", true, "2,1,3,0,00,N", "", false, TTurnShown::Own, {}, "/",
         0},
        {"a pass", false, "CPass", "", true, TTurnShown::Own, {}, "/", 0},
        {"a restart from the starting copy", false, "5,0,4,1,00,NRestart", "", false,
         TTurnShown::Opponent, {}, "/", 1},
        {"a restart sent to the starting copy", true, "Restart", "", false, TTurnShown::Own, {},
         "/", 0},
        {"scores", false, "C0017         2         ", "", false, TTurnShown::Opponent, {}, "7/2",
         0},
        {"the leave message", false, "C100", "Opponent has left the game.", false,
         TTurnShown::Opponent, {}, "/", 0},
        {"a control code", false, "C042", "", false, TTurnShown::Opponent, {}, "/", 0},
        {"a chat line", false, "M<Opp> hello", "", false, TTurnShown::Opponent, {" <Opp> hello"},
         "/", 0},
        {"a chat line with a line break", false, "M<Opp> a\r\n<You> b", "", false,
         TTurnShown::Opponent, {" <Opp> a  <You> b"}, "/", 0},
        {"a malformed move", false, "5,x,4,1,00,N", "'x' is not a valid integer value.", false,
         TTurnShown::Opponent, {}, "/", 0},
        {"a move off the board", false, "5,0,9,1,00,N", "Range check error.", false,
         TTurnShown::Opponent, {}, "/", 0},
    };
    Make();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        match->PlayOffline(c.host);
        view.Status = "before";
        view.Transcript.clear();
        view.OpponentWins = view.OpponentLosses = QString();
        view.Sounds = 0;
        const QString before = Position(match->Game());
        match->ReceiveText(c.bytes);
        EXPECT_EQ(view.Status, c.status.isEmpty() ? QStringLiteral("before") : c.status);
        EXPECT_EQ(Position(match->Game()) != before, c.positionChanges);
        EXPECT_EQ(view.Turn, c.turn);
        EXPECT_EQ(view.Transcript, c.transcript);
        EXPECT_EQ(view.OpponentWins + u'/' + view.OpponentLosses, c.opponentCounts);
        EXPECT_EQ(view.Sounds, c.sounds);
        EXPECT_EQ(match->Wins(), 0);
        EXPECT_EQ(match->Losses(), 0);
    }
}

// However many messages one read holds, the game, the turn and the controls
// are shown once, as they are after its last message; a read that changes
// none of them shows nothing.
TEST_F(MatchTest, AReadShowsTheGameOnceAfterItsLastMessage) {
    // Red, the joining copy, keeps two men where black's man 3 (on 5,4) can
    // jump both and one out of reach.
    const auto twoToJump = [](TGame& g) {
        for (int n = 4; n <= 12; ++n) g.Remove(0, n);
        g.Place(0, 1, 4, 3);
        g.Place(0, 2, 2, 1);
        g.Place(0, 3, 0, 7);
    };
    const struct TCase {
        const char* what;
        std::function<void(TGame&)> arrange;
        QByteArray read;
        int shown;
        TTurnShown turn;
    } cases[] = {
        {"a move and a pass", {}, "5,0,4,1,00,NCPass", 1, TTurnShown::Opponent},
        {"a jump sequence", twoToJump, "5,4,3,2,01,Y3,2,1,0,02,N", 1, TTurnShown::Own},
        {"a move, then a new game", {}, "5,0,4,1,00,NRestart", 1, TTurnShown::Opponent},
        {"a refused move between two passes", {}, "CPass5,0,3,2,00,NCPass", 1,
         TTurnShown::Opponent},
        {"scores and a chat line", {}, "C0013         12        M<Opp> hi", 0,
         TTurnShown::Opponent},
    };
    Make();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        match->PlayOffline(false); // black, the peer, to move
        if (c.arrange) match->ArrangeForTest(c.arrange);
        const int before = view.GamesShown;
        match->ReceiveText(c.read);
        EXPECT_EQ(view.GamesShown - before, c.shown);
        EXPECT_EQ(view.Turn, c.turn);
        EXPECT_EQ(view.Turn, match->Turn());
        EXPECT_EQ(view.Controls, match->Controls());
    }
    // Apart, each read of a jump sequence shows the game as it stands.
    match->PlayOffline(false);
    match->ArrangeForTest(twoToJump);
    const int before = view.GamesShown;
    match->ReceiveText("5,4,3,2,01,Y");
    EXPECT_EQ(view.GamesShown - before, 1);
    EXPECT_EQ(view.Turn, TTurnShown::Opponent);
    match->ReceiveText("3,2,1,0,02,N");
    EXPECT_EQ(view.GamesShown - before, 2);
    EXPECT_EQ(view.Turn, TTurnShown::Own);
    EXPECT_EQ(match->Game().PiecesLeft(0), 1);
}

// The rest of a peer's line joins it only while it is the transcript's last
// line: after the player's own line it starts a line of its own.
TEST_F(MatchTest, TheRestOfAPeersLineNeverExtendsAnotherLine) {
    Make();
    match->PlayOffline(false);
    match->ReceiveText("M<Opp> one");
    match->ReceiveText(" and more");
    match->SendChatLine(QStringLiteral("mine"));
    match->ReceiveText(" and the rest");
    EXPECT_EQ(view.Transcript, (QStringList{" <Opp> one and more", "<You> mine (not sent)",
                                            " <Opp>  and the rest"}));
}

// The box beside "You" took the address typed to join as this machine's own
// once the copy had joined, been left and pressed Start.
TEST_F(MatchTest, OwnAddressStaysThisMachinesAfterJoinLeaveAndStart) {
    Make("192.0.2.7");
    EXPECT_EQ(view.Own.Shown, "192.0.2.7");
    JoinPeer();
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return view.Controls.Start; }));
    peer.socket.reset();
    peer.server.reset();
    match->Start();
    ASSERT_EQ(view.Status, "Waiting for other player.");
    EXPECT_EQ(view.Own.Shown, "192.0.2.7");
    EXPECT_EQ(match->LocalAddress(), "192.0.2.7");
}

// After a decided game the opponent left: Start stayed enabled on the starting
// copy, and pressing it sent a restart to nobody ("Error:10038").
TEST_F(MatchTest, StartAfterTheOpponentLeftIsGreyedAndDoesNothing) {
    Make();
    HostPeer();
    match->DecideForTest(true);
    EXPECT_TRUE(view.Controls.Start); // Restart, with the opponent still there
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return !match->OpponentOnLine(); }));
    EXPECT_FALSE(view.Controls.Start);
    match->Start();
    EXPECT_EQ(view.Status, "Opponent has left the game.");
    EXPECT_TRUE(match->GameDecided());

    // The next opponent begins a new game, and Start is Restart again once
    // that game is decided.
    ScriptedPeer next;
    ASSERT_TRUE(next.Connect());
    ASSERT_TRUE(WaitFor([&] { return match->OpponentOnLine(); }));
    EXPECT_FALSE(match->GameDecided());
    EXPECT_FALSE(view.Controls.Start);
}

// After a leave the turn hand went on pointing at one of the players.
TEST_F(MatchTest, TurnMarkersGoWhenTheOpponentLeaves) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed in order");
        view = TFakeView();
        Make();
        HostPeer();
        EXPECT_EQ(view.Turn, TTurnShown::Own);
        if (reset)
            ResetPeer();
        else
            peer.socket->disconnectFromHost();
        ASSERT_TRUE(WaitFor([&] { return !match->OpponentOnLine(); }));
        EXPECT_EQ(view.Turn, TTurnShown::None);
        match.reset();
        peer.socket.reset();
    }
}

// The peer's winning jump decides the game; a pass and a further legal move
// from the same peer then change nothing: the game stays lost, as it was,
// and counts nothing more.
TEST_F(MatchTest, ResultIsCountedOnceWhenTheWinnerPassesAndMovesAgain) {
    Make();
    match->PlayOffline(false); // the joining copy: red, black (the peer) to move
    match->ArrangeForTest([](TGame& g) {
        for (int n = 2; n <= 12; ++n) g.Remove(0, n);
        g.Place(0, 1, 4, 3);
    });
    const int losses = match->Losses();
    match->ReceiveText("5,4,3,2,01,N"); // black 3 takes the last red piece
    ASSERT_EQ(match->Game().PiecesLeft(0), 0);
    EXPECT_EQ(match->Losses(), losses + 1);
    EXPECT_TRUE(match->GameDecided());
    const QString decided = Position(match->Game());
    match->ReceiveText("CPass");
    match->ReceiveText("5,0,4,1,00,N");
    EXPECT_EQ(Position(match->Game()), decided); // neither was applied...
    EXPECT_EQ(match->Losses(), losses + 1);       // ...nor counted anything
    EXPECT_EQ(view.Losses, losses + 1);
    QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
    EXPECT_EQ(store.value("Scores/Losses").toString(), QString::number(losses + 1));
}

// The history holds every turn of the game in order with who played it,
// local and received, jumps with the piece they took, passes; a new game
// empties it.
TEST_F(MatchTest, HistoryRecordsEveryTurnOfTheGame) {
    Make();
    match->PlayOffline(true); // black, to move
    match->TryMove(5, 2, 4, 3);
    match->ReceiveText("2,5,3,4,00,N"); // red 11 steps next to black's man
    match->TryMove(4, 3, 2, 5); // black jumps it, onto the square it came from
    match->ReceiveText("CPass");
    const std::vector<TTurnRecord> expected = {
        {1, {{5, 2, 4, 3, 0, false}}, false, true},
        {0, {{2, 5, 3, 4, 0, false}}, false, true},
        {1, {{4, 3, 2, 5, 11, false}}, false, true},
        {0, {}, true, true},
    };
    EXPECT_EQ(match->Game().Turns(), expected);
    int row, col;
    EXPECT_FALSE(match->Game().Find(0, 11, row, col));
    EXPECT_EQ(view.Turn, TTurnShown::Own);

    match->PlayOffline(true);
    EXPECT_TRUE(match->Game().Turns().empty());
}

namespace {
QByteArray Ext(TExtension kind, const QByteArray& data = QByteArray()) {
    return MakeExtensionMessage(kind, data);
}
const QByteArray Hello = QByteArray(HelloMessage) + Ext(TExtension::Features, TPeerChannel::OwnFeatures());
} // namespace

// What each extension message changes on the starting copy, good and bad:
// nothing before the hello, nothing the peer did not offer, nothing out of
// turn or repeated.
TEST_F(MatchTest, ExtensionMessagesChangeOnlyWhatTheyMayWhenTheyMay) {
    const QString drawAsked = QStringLiteral("Your opponent offers a draw.");
    const QString takebackAsked = QStringLiteral("Your opponent asks to take back their last move.");
    const struct TCase {
        const char* what;
        std::function<void()> prepare;
        QByteArray bytes;
        int wins;
        bool decided;
        QString request;
        QString name;
    } cases[] = {
        {"a resign before any hello", {}, Ext(TExtension::Resign), 0, false, "", ""},
        {"a resign", {}, Hello + Ext(TExtension::Resign), 1, true, "", ""},
        {"a resign twice", {}, Hello + Ext(TExtension::Resign) + Ext(TExtension::Resign), 1, true,
         "", ""},
        {"a resign the peer does not offer", {},
         QByteArray(HelloMessage) + Ext(TExtension::Features, "draw") + Ext(TExtension::Resign), 0,
         false, "", ""},
        {"a draw offer", {}, Hello + Ext(TExtension::DrawOffer), 0, false, drawAsked, ""},
        {"a draw accepted that nobody offered", {}, Hello + Ext(TExtension::DrawAccept), 0, false,
         "", ""},
        {"a takeback of the peer's own last move",
         [&] {
             match->TryMove(5, 2, 4, 3);
             match->ReceiveText("2,5,3,4,00,N");
         },
         Hello + Ext(TExtension::TakebackAsk, "2"), 0, false, takebackAsked, ""},
        {"a takeback naming another move",
         [&] {
             match->TryMove(5, 2, 4, 3);
             match->ReceiveText("2,5,3,4,00,N");
         },
         Hello + Ext(TExtension::TakebackAsk, "1"), 0, false, "", ""},
        {"a takeback of this player's move", [&] {
             match->TryMove(5, 2, 4, 3);
         },
         Hello + Ext(TExtension::TakebackAsk, "1"), 0, false, "", ""},
        {"a takeback accepted that nobody asked for", {},
         Hello + Ext(TExtension::TakebackAccept, "0"), 0, false, "", ""},
        {"a name", {}, Hello + Ext(TExtension::Name, "Zo\xc3\xab"), 0, false, "", "Zoë"},
        {"a name with controls and bidi overrides", {},
         Hello + Ext(TExtension::Name, "a\nb\xe2\x80\xae" "c\x07"), 0, false, "", "a bc"},
        {"an overlong name", {}, Hello + Ext(TExtension::Name, QByteArray(500, 'n')), 0, false, "",
         QString(NameLimit, u'n')},
        {"a name before any hello", {}, Ext(TExtension::Name, "Eve"), 0, false, "", ""},
        {"an unknown kind", {}, Hello + MakeExtensionMessage(TExtension(55), "xyz"), 0, false, "",
         ""},
    };
    Make();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        match->SetCounts(0, 0);
        match->PlayOffline(true);
        view = TFakeView();
        if (c.prepare) c.prepare();
        const QString before = Position(match->Game());
        match->ReceiveText(c.bytes);
        EXPECT_EQ(match->Wins(), c.wins);
        EXPECT_EQ(match->Losses(), 0);
        EXPECT_EQ(match->GameDecided(), c.decided);
        EXPECT_EQ(view.Request, c.request);
        EXPECT_EQ(match->OpponentName(), c.name);
        EXPECT_EQ(Position(match->Game()), before);
        // The next connection knows nothing of this peer.
        match->PlayOffline(true);
    }
}

// A peer that keeps offering a draw is heard a few times a game, not more.
TEST_F(MatchTest, AFloodOfRequestsIsHeardAFewTimesAGame) {
    Make();
    match->PlayOffline(true);
    match->ReceiveText(Hello);
    int shown = 0;
    for (int i = 0; i < 100; ++i) {
        match->ReceiveText(Ext(TExtension::DrawOffer));
        if (!view.Request.isEmpty()) ++shown;
        match->DeclineRequest();
    }
    EXPECT_EQ(shown, TPeerChannel::RequestsHeard);
    EXPECT_FALSE(match->GameDecided());
}

// A NUL the peer sends, over real sockets: between two Dramlets it is a byte of
// the message that holds it, and the message after it is read whole; from a
// classic copy it ends the read, and what follows it in that read is dropped,
// as a classic copy reads it.
TEST_F(MatchTest, ANulInAReceivedChatMessageLosesNothingAfterIt) {
    const QByteArray nul("a\0b", 3), classic("M<Opp> hi\0zzCPass", 18);
    const struct {
        const char* what;
        QByteArray bytes;    // sent in one write
        QStringList shown;   // then the transcript, and the peer's sync line last
    } cases[] = {
        {"a Dramlet's chat line with a NUL, and another behind it",
         Hello + Ext(TExtension::Chat, nul) + Ext(TExtension::Chat, "after"),
         {" <Opp> a b", " <Opp> after"}},
        {"a Dramlet's name with a NUL, and a chat line behind it",
         Hello + Ext(TExtension::Name, nul) + Ext(TExtension::Chat, "after"), {" <a b> after"}},
        {"a classic copy's chat line with a NUL and a pass behind it", classic, {" <Opp> hi"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view = TFakeView();
        Make();
        HostPeer();
        peer.Send(c.bytes);
        ASSERT_TRUE(WaitFor([&] { return view.Transcript.size() == c.shown.size(); }));
        // Sent once the lines before it are shown, so that it comes in a read of its own.
        peer.Send("M<Opp> sync");
        ASSERT_TRUE(WaitFor([&] { return view.Transcript.endsWith(" <Opp> sync"); }));
        EXPECT_EQ(view.Transcript, c.shown + QStringList{" <Opp> sync"});
        EXPECT_EQ(match->Game().SideToMove(), 1) << "nothing behind the NUL was applied";
        match.reset();
        peer.socket.reset();
    }
}

// What this copy sends never holds a NUL: not a chat line, in either form,
// nor the player's name, whatever was pasted.
TEST(OwnTextSent, NeverHoldsANul) {
    const QString pasted = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(TChat::Message(pasted, false), "M<Opp> ab");
    EXPECT_EQ(TChat::Message(pasted, true), "C9110002ab");
    EXPECT_FALSE(PlainName(pasted).contains(QChar(0)));
}

// A scripted peer that speaks only the classic messages gets exactly them:
// the score message with the hello behind it in one write, the moves and the
// chat in the code page; the actions stay greyed and do nothing.
TEST_F(MatchTest, ClassicPeerGetsTheClassicBytesAndTheActionsStayGreyed) {
    Make();
    match->Start();
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(WaitFor([&] { return match->OpponentOnLine(); }));
    // One write: score and hello arrive together, as one read of a classic copy.
    ASSERT_TRUE(WaitFor([&] { return peer.socket->bytesAvailable() >= 28; }));
    EXPECT_EQ(peer.socket->readAll(), MakeScoreMessage("0", "0") + HelloMessage);
    EXPECT_TRUE(view.Controls.PeerClassic);
    EXPECT_FALSE(view.Controls.Resign || view.Controls.Draw || view.Controls.Rematch ||
                 view.Controls.Takeback);
    match->TryMove(5, 2, 4, 3);
    match->Resign();
    match->OfferDraw();
    match->AskRematch();
    match->AskTakeback();
    match->SendChatLine(QStringLiteral("héllo ☃"));
    EXPECT_TRUE(peer.Expect("5,2,4,3,00,N" + MakeChatMessage(QStringLiteral("héllo ☃"))));
    EXPECT_EQ(MakeChatMessage(QStringLiteral("héllo ☃")), "M<Opp> h\xe9llo ?");
    peer.Send("2,5,3,4,00,N");
    ASSERT_TRUE(WaitFor([&] { return match->Game().SideToMove() == 1; }));
    EXPECT_FALSE(match->GameDecided());
    EXPECT_EQ(match->Losses(), 0);
    EXPECT_EQ(view.Request, "");
    EXPECT_EQ(view.Status, "Connected to opponent.");
    // Nothing went out after the chat line: the next line the copy sends is
    // the very next thing the peer reads.
    match->SendChatLine(QStringLiteral("last"));
    EXPECT_TRUE(peer.Expect(MakeChatMessage(QStringLiteral("last"))));
}

// A game decided by agreement keeps how it ended in the history, where the
// move list and a saved game read it: the board alone cannot tell.
TEST_F(MatchTest, AnAgreedEndIsKeptInTheHistory) {
    Make();
    const struct {
        const char* what;
        bool host;
        std::function<void()> end;
        TGameResult result;
    } cases[] = {
        {"red resigns to black", true, [&] { match->ReceiveText(Ext(TExtension::Resign)); },
         TGameResult::BlackWon},
        {"black resigns", true, [&] { match->Resign(); }, TGameResult::RedWon},
        {"a draw accepted", false,
         [&] {
             match->ReceiveText(Ext(TExtension::DrawOffer));
             match->AcceptRequest();
         },
         TGameResult::Drawn},
        {"nothing yet", false, [] {}, TGameResult::Undecided},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match->PlayOffline(c.host);
        match->ReceiveText(Hello);
        c.end();
        EXPECT_EQ(match->Game().Result(), c.result);
        EXPECT_EQ(match->GameDecided(), c.result != TGameResult::Undecided);
    }
    match->PlayOffline(true);
    EXPECT_EQ(match->Game().Result(), TGameResult::Undecided);
}

// A takeback puts back exactly what the move changed: the jumped king comes
// back as a king, and the man that was crowned on the far row is a man again.
TEST_F(MatchTest, TakebackUndoesTheCaptureOfAKingAndTheCrowning) {
    Make();
    match->PlayOffline(true); // black, to move
    match->ReceiveText(Hello);
    match->ArrangeForTest([](TGame& g) {
        for (int n = 2; n <= 11; ++n) g.Remove(0, n);
        g.Place(0, 1, 1, 2, true);
        g.Place(1, 1, 2, 3);
    });
    const QString before = Position(match->Game());
    match->TryMove(2, 3, 0, 1); // over the red king onto black's crowning row
    int row = 0, col = 0;
    ASSERT_FALSE(match->Game().Find(0, 1, row, col));
    ASSERT_TRUE(match->Game().At(0, 1).King);
    ASSERT_TRUE(match->Controls().Takeback);
    match->AskTakeback();
    match->ReceiveText(Ext(TExtension::TakebackAccept, "1"));
    EXPECT_EQ(Position(match->Game()), before);
    EXPECT_TRUE(match->Game().At(1, 2).King);
    EXPECT_FALSE(match->Game().At(2, 3).King);
    EXPECT_TRUE(match->Game().Turns().empty());
    EXPECT_EQ(view.Turn, TTurnShown::Own);
}

// However a game is decided (by the rules, by a resignation either way, by an
// agreed draw), the peer's moves and passes after it change nothing and count
// nothing, and nobody is shown to move, until a new game begins.
TEST_F(MatchTest, DecidedGameTakesNothingFromThePeerUntilANewGame) {
    Make();
    const struct {
        const char* what;
        std::function<void()> end;
        int wins, losses;
    } cases[] = {
        {"black takes red's last piece",
         [&] {
             match->ArrangeForTest([](TGame& g) {
                 for (int n = 1; n <= 12; ++n) g.Remove(0, n);
                 g.Place(0, 1, 4, 1);
                 g.Arrange(1);
             });
             ASSERT_TRUE(match->TryMove(5, 0, 3, 2));
         },
         1, 0},
        {"the opponent resigns", [&] { match->ReceiveText(Ext(TExtension::Resign)); }, 1, 0},
        {"this player resigns", [&] { match->Resign(); }, 0, 1},
        {"a draw is agreed",
         [&] {
             match->OfferDraw();
             match->ReceiveText(Ext(TExtension::DrawAccept));
         },
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match->SetCounts(0, 0);
        match->PlayOffline(true); // black; the peer is red
        match->ReceiveText(Hello);
        // Red to move, so that a move of the peer's would be in turn.
        ASSERT_TRUE(match->TryMove(5, 2, 4, 3));
        c.end();
        ASSERT_TRUE(match->GameDecided());
        EXPECT_EQ(match->Wins(), c.wins);
        EXPECT_EQ(match->Losses(), c.losses);
        EXPECT_EQ(view.Turn, TTurnShown::None);
        const QString decided = Position(match->Game());
        const int turns = match->Game().TurnCount();
        for (const char* bytes : {"2,1,3,2,00,N", "CPass", "2,3,3,4,00,N"}) match->ReceiveText(bytes);
        match->ReceiveText(Ext(TExtension::Resign));
        EXPECT_EQ(Position(match->Game()), decided);
        EXPECT_EQ(match->Game().TurnCount(), turns);
        EXPECT_EQ(match->Wins(), c.wins);
        EXPECT_EQ(match->Losses(), c.losses);
        EXPECT_EQ(view.Turn, TTurnShown::None);
        // Nor does the player move or pass.
        EXPECT_FALSE(match->CanPickUp(5, 0));
        match->Pass();
        EXPECT_EQ(match->Game().TurnCount(), turns);
    }
    match->PlayOffline(true);
    EXPECT_FALSE(match->GameDecided());
    EXPECT_EQ(view.Turn, TTurnShown::Own);
}

// When a result is counted here, the opponent's shown counts change with it
// as its own copy counts the same game: its loss when this player wins, its
// win when this player loses, nothing for a draw; a count that is no number
// stays as the peer sent it. A classic peer and a Dramlet alike.
TEST_F(MatchTest, OpponentsCountsFollowTheResult) {
    Make();
    // Black, this player, takes red's last piece.
    const auto winByTheRules = [&] {
        match->ArrangeForTest([](TGame& g) {
            for (int n = 1; n <= 12; ++n) g.Remove(0, n);
            g.Place(0, 1, 4, 1);
        });
        match->TryMove(5, 0, 3, 2);
    };
    const struct {
        const char* what;
        bool dramlet;
        QByteArray scores;
        std::function<void()> end;
        QString counts;
    } cases[] = {
        {"a classic peer loses by the rules", false, MakeScoreMessage("3", "12"), winByTheRules,
         "3/13"},
        {"a classic peer wins by the rules", false, MakeScoreMessage("3", "12"),
         [&] {
             match->ArrangeForTest([](TGame& g) {
                 for (int n = 1; n <= 12; ++n) g.Remove(1, n);
                 g.Place(1, 1, 3, 2);
                 g.Arrange(0);
             });
             match->ReceiveText("2,1,4,3,01,N");
         },
         "4/12"},
        {"a Dramlet resigns", true, MakeScoreMessage("0", "7"),
         [&] { match->ReceiveText(Ext(TExtension::Resign)); }, "0/8"},
        {"this player resigns to a Dramlet", true, MakeScoreMessage("5", "0"),
         [&] { match->Resign(); }, "6/0"},
        {"a draw counts for nobody", true, MakeScoreMessage("5", "0"),
         [&] {
             match->ReceiveText(Ext(TExtension::DrawOffer));
             match->AcceptRequest();
         },
         "5/0"},
        {"counts that are no numbers stay", false, MakeScoreMessage("x", "-"), winByTheRules,
         "x/-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match->PlayOffline(true);
        match->ReceiveText(c.scores);
        if (c.dramlet) match->ReceiveText(Hello);
        c.end();
        EXPECT_TRUE(match->GameDecided());
        EXPECT_EQ(view.OpponentWins + u'/' + view.OpponentLosses, c.counts);
    }
}

// The record keeps at most as many turns as a game file may hold; the game
// goes on past it at the same cost, the takeback count names every turn
// played, and what is saved says where the record ends and opens again.
TEST_F(MatchTest, RecordStaysBoundedWhileALongGameGoesOn) {
    Make();
    match->PlayOffline(false); // red; black (the peer) to move
    match->ReceiveText(Hello);
    // Both sides pass, the peer and the player by turns, and the player's
    // last turn is a move.
    const int turns = MaxPdnTurns + 500;
    for (int i = 0; i + 1 < turns; ++i) {
        if (i % 2 == 0)
            match->ReceiveText(PassMessage);
        else
            match->Pass();
    }
    ASSERT_TRUE(match->TryMove(2, 1, 3, 2));
    const TGame& game = match->Game();
    EXPECT_EQ(game.TurnCount(), turns);
    EXPECT_EQ(int(game.Turns().size()), MaxPdnTurns);
    EXPECT_TRUE(game.RecordEnds());
    // The player's own last move may still be taken back, named by the
    // count of every turn.
    EXPECT_TRUE(match->Controls().Takeback);
    EXPECT_EQ(game.SideToMove(), 1);

    const TPdnGame saved = GameOfHistory(game, false, QStringLiteral("me"), QStringLiteral("you"), {});
    const QByteArray text = WritePdn(saved);
    EXPECT_TRUE(text.contains("{The record ends here; the game went on to move 2500.}"));
    const TPdnRead read = ReadPdn(text);
    ASSERT_TRUE(read.Ok) << read.Error.toStdString();
    EXPECT_EQ(read.Game.Turns, game.Turns());
}
