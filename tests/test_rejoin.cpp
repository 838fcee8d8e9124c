// A game between two Dramlets whose link dies: both sides are told, the
// starting copy keeps the seat against anyone else, the joining copy gets the
// connection back once traffic flows again, and the two go on with the same
// game, the move that was under way included. In a network namespace of the
// test's own, with nftables dropping the traffic, real sockets on both sides
// and the waits' timers moved by the test.
#include "net/SocketApi.h"
#include "net/Sockets.h"
#include "net/reach/TlsSrp.h"
#include "protocol/Messages.h"
#include "session/Match.h"
#include "session/Resume.h"
#include "session/SettingsStore.h"
#include "session/UnfinishedGames.h"
#include "support/address_sources.h"
#include "support/fake_view.h"
#include "support/manual_timers.h"
#include "support/namespace_child.h"
#include "support/scripted_peer.h"
#include "support/test_support.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool Shell(const QString& Command) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("sh"), {QStringLiteral("-c"), Command});
    return run.waitForFinished(30000) && run.exitStatus() == QProcess::NormalExit &&
           run.exitCode() == 0;
}

// Nothing gets through to or from the game port at 127.0.0.1, either way;
// other loopback addresses still reach it.
bool CutLink() {
    return Shell(QStringLiteral(
        "nft add table inet cut && "
        "nft add chain inet cut out '{ type filter hook output priority 0; }' && "
        "nft add rule inet cut out ip daddr 127.0.0.1 tcp dport 5002 drop && "
        "nft add rule inet cut out ip saddr 127.0.0.1 tcp sport 5002 drop"));
}

bool RestoreLink() {
    return Shell(QStringLiteral("nft delete table inet cut"));
}

TAddressSources Sources() {
    return {[] { return std::optional<std::string>("dramlet-test"); },
            [](const std::string&) {
                return std::optional<std::vector<TIPv4Address>>(std::vector{Ip("192.0.2.7")});
            },
            [] { return std::vector<TInterfaceAddress>(); }};
}

} // namespace

class RejoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TOwnNetwork own = EnterOwnNetwork({{"nft", "nftables"}, {"ip", "iproute2"}});
        if (!own.Skip.isEmpty()) GTEST_SKIP() << own.Skip.toStdString();
        ASSERT_TRUE(own.Failure.isEmpty()) << own.Failure.toStdString();
        host = Make(hostView);
        host->SetPlayerName(QStringLiteral("Hanna"));
        host->Start();
        ASSERT_GE(host->Socket()->ListenSocket(), 0);
    }
    void TearDown() override {
        joiner.reset();
        host.reset();
        folders.clear();
    }
    // A copy with a settings folder of its own, as on a machine of its own.
    std::unique_ptr<TMatch> Make(TFakeView& View) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folders.back()->path().toLocal8Bit());
        auto match = std::make_unique<TMatch>(View, nullptr, timers);
        qputenv("XDG_CONFIG_HOME", before);
        match->AddressSources = Sources();
        match->AddressLookupBoundMs = 0;
        // Quick probes, so that a dead link is found in seconds.
        match->KeepAlive = {1, 1, 2};
        match->Activate();
        return match;
    }
    // The joining copy, named Jonas, in a game the two have agreed on.
    void Join() {
        joiner = Make(joinerView);
        joiner->SetPlayerName(QStringLiteral("Jonas"));
        joinerView.Ask = [](QString& a) {
            a = QStringLiteral("127.0.0.1");
            return true;
        };
        joiner->Join();
        ASSERT_TRUE(WaitFor([&] { return host->Resumable() && joiner->Resumable(); }, 10000));
        EXPECT_EQ(hostView.OpponentName, "Jonas");
    }
    bool Move(TMatch& Mover, int FromRow, int FromCol, int ToRow, int ToCol) {
        const int before = Mover.Game().TurnCount();
        return Mover.TryMove(FromRow, FromCol, ToRow, ToCol) && Mover.Game().TurnCount() == before + 1;
    }
    bool SameGame() const {
        return host->Game().Position() == joiner->Game().Position() &&
               host->Game().Turns() == joiner->Game().Turns();
    }

    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    TManualTimers timers;
    TFakeView hostView, joinerView;
    std::unique_ptr<TMatch> host, joiner;
};

TEST_F(RejoinTest, ADeadLinkIsToldTheSeatKeptAndTheSameGameGoesOnOnceTrafficReturns) {
    ASSERT_NO_FATAL_FAILURE(Join());
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    ASSERT_TRUE(WaitFor([&] { return joiner->Game().TurnCount() == 1; }));
    ASSERT_TRUE(Move(*joiner, 2, 1, 3, 2));
    ASSERT_TRUE(WaitFor([&] { return host->Game().TurnCount() == 2; }));

    // The link dies with black's move under way: it never arrives.
    ASSERT_TRUE(CutLink());
    ASSERT_TRUE(Move(*host, 5, 2, 4, 3));
    ASSERT_TRUE(WaitFor([&] { return host->WaitingForOpponent() && joiner->WaitingForOpponent(); },
                        30000));
    EXPECT_EQ(hostView.Status, "Lost the link to Jonas; waiting for them to come back.");
    EXPECT_EQ(joinerView.Status, "Lost the link to Hanna; trying to get it back.");
    // The board stays; nobody is to move while nobody is there.
    EXPECT_EQ(host->Game().TurnCount(), 3);
    EXPECT_EQ(joiner->Game().TurnCount(), 2);
    EXPECT_EQ(hostView.Turn, TTurnShown::None);
    EXPECT_EQ(hostView.OpponentName, "Jonas") << "the seat is the waited-for opponent's";
    EXPECT_FALSE(host->CanPickUp(4, 3));
    // Each side has its way on.
    EXPECT_TRUE(hostView.Controls.Start && hostView.Controls.Restarts);
    EXPECT_TRUE(joinerView.Controls.Start && joinerView.Controls.Join);

    // Someone else comes for the seat (a Dramlet that has no game waiting,
    // then a classic copy): each is turned away, and the game still waits.
    {
        TFakeView otherView;
        auto other = Make(otherView);
        otherView.Ask = [](QString& a) {
            a = QStringLiteral("127.0.0.2");
            return true;
        };
        other->Join();
        ASSERT_TRUE(WaitFor([&] { return other->State() == TConnection::TState::Idle; }, 20000))
            << otherView.Status.toStdString();
        EXPECT_TRUE(host->WaitingForOpponent());
        EXPECT_EQ(host->Game().TurnCount(), 3);
    }
    {
        ScriptedPeer classic;
        ASSERT_TRUE(classic.Connect(QStringLiteral("127.0.0.2")));
        classic.Send(MakeScoreMessage(QStringLiteral("0"), QStringLiteral("0")));
        EXPECT_TRUE(classic.Closed(10000)) << "a classic copy was not turned away";
        EXPECT_EQ(classic.buffer, QByteArray()) << "the waiting copy said something to it";
        EXPECT_TRUE(host->WaitingForOpponent());
    }

    // The traffic comes back: the joining copy's next try gets through, and
    // the move under way reaches it as part of the resume.
    ASSERT_TRUE(RestoreLink());
    ASSERT_TRUE(WaitFor(
        [&] {
            if (joiner->State() == TConnection::TState::Idle) timers.Advance(1000);
            return !host->WaitingForOpponent() && !joiner->WaitingForOpponent();
        },
        60000))
        << joinerView.Status.toStdString();
    EXPECT_EQ(hostView.Status, "Connected again: the game with Jonas goes on.");
    EXPECT_EQ(joinerView.Status, "Connected again: the game with Hanna goes on.");
    EXPECT_TRUE(SameGame());
    EXPECT_EQ(joiner->Game().TurnCount(), 3);
    EXPECT_EQ(joinerView.Turn, TTurnShown::Own);
    // And it goes on.
    ASSERT_TRUE(Move(*joiner, 1, 0, 2, 1));
    ASSERT_TRUE(WaitFor([&] { return host->Game().TurnCount() == 4; }));
    EXPECT_TRUE(SameGame());
}

// The grace period ends with the opponent still away: the player is told,
// may wait on, and ends the game without a count; a game begun afresh is
// another, which the old opponent's copy cannot bring back.
TEST_F(RejoinTest, AfterTheGracePeriodThePlayerEndsTheGameUncounted) {
    ASSERT_NO_FATAL_FAILURE(Join());
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    ASSERT_TRUE(WaitFor([&] { return joiner->Game().TurnCount() == 1; }));
    ASSERT_TRUE(CutLink());
    ASSERT_TRUE(WaitFor([&] { return host->WaitingForOpponent() && joiner->WaitingForOpponent(); },
                        30000));
    timers.Advance(179000);
    EXPECT_EQ(hostView.Status, "Lost the link to Jonas; waiting for them to come back.");
    timers.Advance(1000);
    EXPECT_EQ(hostView.Status,
              "Jonas has not come back. Wait on, or press Restart to end the game (it is not counted).");
    EXPECT_TRUE(host->WaitingForOpponent()) << "the grace period ends nothing by itself";
    const int wins = host->Wins(), losses = host->Losses();
    host->Start();
    EXPECT_FALSE(host->WaitingForOpponent());
    EXPECT_EQ(host->Game().TurnCount(), 0);
    EXPECT_EQ(hostView.Status, "The game with Jonas was ended; it is not counted.");
    EXPECT_EQ(hostView.OpponentName, "");
    EXPECT_EQ(host->Wins(), wins);
    EXPECT_EQ(host->Losses(), losses);
    EXPECT_EQ(host->State(), TConnection::TState::Listening);

    // The joining copy gets through to a starting copy that no longer has
    // the game: told, both begin a new one.
    ASSERT_TRUE(RestoreLink());
    ASSERT_TRUE(WaitFor(
        [&] {
            if (joiner->State() == TConnection::TState::Idle) timers.Advance(1000);
            return !joiner->WaitingForOpponent() && joiner->OpponentOnLine();
        },
        60000));
    EXPECT_EQ(joinerView.Status,
              "The game with Hanna cannot go on: it is not the same game. A new game begins.");
    ASSERT_TRUE(WaitFor([&] { return host->Resumable() && joiner->Resumable(); }));
    EXPECT_EQ(joiner->Game().TurnCount(), 0);
    EXPECT_TRUE(SameGame());
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    ASSERT_TRUE(WaitFor([&] { return joiner->Game().TurnCount() == 1; }));
}

// An opponent who leaves the game on purpose is not waited for: the starting
// copy is free for the next opponent at once, as with a classic copy.
TEST_F(RejoinTest, AnOpponentWhoLeavesIsNotWaitedFor) {
    ASSERT_NO_FATAL_FAILURE(Join());
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    ASSERT_TRUE(WaitFor([&] { return joiner->Game().TurnCount() == 1; }));
    joiner.reset();
    ASSERT_TRUE(WaitFor([&] { return !host->OpponentOnLine(); }));
    EXPECT_FALSE(host->WaitingForOpponent());
    EXPECT_EQ(hostView.Status, "Opponent has left the game.");
    EXPECT_EQ(host->State(), TConnection::TState::Listening);
}

// A peer that comes back with the game's identity but a record that is not
// the game's: both are told, and a new game begins, named afresh.
TEST_F(RejoinTest, ARecordThatDisagreesBeginsANewGameTold) {
    const auto ext = [](TExtension Kind, const QByteArray& Data = QByteArray()) {
        return MakeExtensionMessage(Kind, Data);
    };
    const QByteArray hello = MakeScoreMessage(QStringLiteral("0"), QStringLiteral("0")) +
                             HelloMessage + ext(TExtension::Features, TPeerChannel::OwnFeatures()) +
                             ext(TExtension::Name, "Rita");
    const QByteArray gameIdTag = ext(TExtension::GameId, QByteArray(32, '0')).left(8);
    // The identity the starting copy names, from what it sent.
    const auto idIn = [&](ScriptedPeer& peer) {
        QByteArray id;
        WaitFor([&] {
            peer.buffer += peer.socket->readAll();
            const qsizetype at = peer.buffer.lastIndexOf(gameIdTag);
            if (at < 0 || peer.buffer.size() < at + 8 + 32) return false;
            id = peer.buffer.mid(at + 8, 32);
            return true;
        });
        return id;
    };
    ScriptedPeer peer;
    ASSERT_TRUE(peer.Connect());
    peer.Send(hello + ext(TExtension::Resume, "- 0 - - -"));
    const QByteArray id = idIn(peer);
    ASSERT_TRUE(IsGameId(id)) << peer.buffer.toStdString();
    ASSERT_TRUE(WaitFor([&] { return host->Resumable(); }));
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    SocketApi::SetAbortiveClose(int(peer.socket->socketDescriptor()));
    peer.socket->abort();
    ASSERT_TRUE(WaitFor([&] { return host->WaitingForOpponent(); }));

    ScriptedPeer back;
    ASSERT_TRUE(back.Connect());
    // One turn each, as the starting copy has, but another move.
    const QByteArray other = EncodeResumeState(ResumeStateOf(
        [] {
            TGame g;
            g.PlayStep(5, 2, 4, 3);
            return g;
        }(),
        id));
    back.Send(hello + ext(TExtension::Resume, other));
    ASSERT_TRUE(WaitFor([&] { return !host->WaitingForOpponent(); }));
    EXPECT_EQ(hostView.Status, "The game with Rita cannot go on: the two copies' records of it "
                               "differ. A new game begins.");
    EXPECT_EQ(host->Game().TurnCount(), 0);
    EXPECT_TRUE(host->OpponentOnLine());
    const QByteArray fresh = idIn(back);
    EXPECT_TRUE(back.buffer.contains(RestartMessage));
    EXPECT_TRUE(IsGameId(fresh));
    EXPECT_NE(fresh, id) << "the new game is another game";
}

// The game is kept for a later run as it goes, but a burst of moves costs one
// write a second: the first move after a quiet second is kept at once, those
// right behind it at the second's end.
TEST_F(RejoinTest, TheGameIsKeptAtMostOnceASecond) {
    ASSERT_NO_FATAL_FAILURE(Join());
    const auto kept = [&] {
        const TSettingsStore store(folders[0]->path() + QStringLiteral("/Dramlet/Checkers.ini"));
        QByteArray id;
        TGame game;
        return TUnfinishedGames().Find(store, QStringLiteral("Jonas"), true, id, game)
                   ? game.TurnCount()
                   : -1;
    };
    timers.Advance(TDramletChannel::KeepIntervalMs); // a quiet second
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    EXPECT_EQ(kept(), 1) << "the first move is kept at once";
    ASSERT_TRUE(WaitFor([&] { return joiner->Game().TurnCount() == 1; }));
    ASSERT_TRUE(Move(*joiner, 2, 1, 3, 2));
    ASSERT_TRUE(WaitFor([&] { return host->Game().TurnCount() == 2; }));
    ASSERT_TRUE(Move(*host, 5, 2, 4, 3));
    EXPECT_EQ(kept(), 1) << "moves within the second wait for its end";
    timers.Advance(TDramletChannel::KeepIntervalMs);
    EXPECT_EQ(kept(), 3) << "and are kept then";
}

// A peer that has played in the game cannot wipe it by claiming, late, a
// game of its own to resume: only a peer that held every move back can.
TEST_F(RejoinTest, AStateSentLateLeavesTheGameAsItIs) {
    const auto ext = [](TExtension Kind, const QByteArray& Data = QByteArray()) {
        return MakeExtensionMessage(Kind, Data);
    };
    ScriptedPeer peer;
    ASSERT_TRUE(peer.Connect());
    peer.Send(MakeScoreMessage(QStringLiteral("0"), QStringLiteral("0")) + HelloMessage +
              ext(TExtension::Features, TPeerChannel::OwnFeatures()) + ext(TExtension::Name, "Rita"));
    ASSERT_TRUE(WaitFor([&] { return host->OpponentName() == "Rita"; }));
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    peer.Send(MakeMoveMessage(2, 1, 3, 2, 0, false));
    ASSERT_TRUE(WaitFor([&] { return host->Game().TurnCount() == 2; }));
    const QByteArray claim = EncodeResumeState(ResumeStateOf(TGame(), NewGameId()));
    peer.Send(ext(TExtension::Resume, claim));
    peer.Send(ext(TExtension::Resume, claim)); // and once more
    // A chat line behind them shows they have been read.
    peer.Send(ext(TExtension::Chat, "read"));
    ASSERT_TRUE(WaitFor([&] { return hostView.Transcript.join(u'|').contains(u"read"); }));
    EXPECT_EQ(host->Game().TurnCount(), 2);
    ASSERT_TRUE(Move(*host, 5, 2, 4, 3)) << "the game goes on";
    peer.buffer += peer.socket->readAll();
    EXPECT_FALSE(peer.buffer.contains(RestartMessage));
}

// A private game's joining copy gets its connection back through the code it
// joined with: the starting copy lets only it in again, and the game goes on.
TEST_F(RejoinTest, APrivateGamesJoinerComesBackWithItsCode) {
    host.reset();
    host = Make(hostView);
    host->SetPlayerName(QStringLiteral("Hanna"));
    host->SetSecureLayers([] { return MakeTlsSrpLayer(); });
    const QString code = host->StartPrivate();
    ASSERT_FALSE(code.isEmpty());
    joiner = Make(joinerView);
    joiner->SetPlayerName(QStringLiteral("Jonas"));
    joiner->SetSecureLayers([] { return MakeTlsSrpLayer(); });
    joinerView.Ask = [](QString& a) {
        a = QStringLiteral("127.0.0.1");
        return true;
    };
    joinerView.JoinCode = code;
    joiner->Join();
    ASSERT_TRUE(WaitFor([&] { return host->Resumable() && joiner->Resumable(); }, 10000));
    ASSERT_TRUE(Move(*host, 5, 0, 4, 1));
    ASSERT_TRUE(WaitFor([&] { return joiner->Game().TurnCount() == 1; }));

    ASSERT_TRUE(CutLink());
    ASSERT_TRUE(Move(*joiner, 2, 1, 3, 2));
    ASSERT_TRUE(WaitFor([&] { return host->WaitingForOpponent() && joiner->WaitingForOpponent(); },
                        30000));
    ASSERT_TRUE(RestoreLink());
    ASSERT_TRUE(WaitFor(
        [&] {
            if (joiner->State() == TConnection::TState::Idle) timers.Advance(1000);
            return !host->WaitingForOpponent() && !joiner->WaitingForOpponent();
        },
        60000))
        << joinerView.Status.toStdString();
    EXPECT_EQ(hostView.Status, "Connected again: the game with Jonas goes on.");
    EXPECT_TRUE(SameGame());
    EXPECT_EQ(host->PrivateCode(), code);
}
