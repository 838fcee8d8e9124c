// The starting copy's door of a private game, over an in-memory stream with
// time moved by hand: what each kind of joiner gets, and when.
#include "net/reach/TlsSrp.h"
#include "session/PrivateDoor.h"
#include "support/manual_timers.h"
#include "support/stream_pair.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

const QString Code = QStringLiteral("7-crimson-harbor-tulip");

struct TDoorRun {
    TDoorRun(TManualTimers& Timers) {
        JoinerEnd = Pair.TakeB();
        JoinerEnd->OnReadable = [this] { Received += JoinerEnd->Read(); };
        JoinerEnd->OnEnded = [this](bool Orderly, const QString&) { Ended = Orderly ? 1 : 2; };
        Door = std::make_unique<TPrivateDoor>(Pair.TakeA(), Code, MakeTlsSrpLayer(Timers, 20000), Timers);
        Door->OnAdmitted = [this](std::unique_ptr<TStream> S) { Admitted = std::move(S); };
        Door->OnTurnedAway = [this](const QString& Why, bool Wrong) {
            TurnedAway = true;
            Told = Why;
            WrongCode = Wrong;
        };
    }
    TStreamPair Pair;
    std::unique_ptr<TStream> JoinerEnd;
    std::unique_ptr<TPrivateDoor> Door;
    std::unique_ptr<TStream> Admitted;
    QByteArray Received;
    int Ended = 0;
    bool TurnedAway = false;
    bool WrongCode = false;
    QString Told;
};

} // namespace

// A joiner that opens with plain bytes is turned away, in order: a classic
// copy (scores alone, or anything else) with nothing sent and only once the
// hello it never sends is overdue; a Dramlet told by the hello and the
// private message, and let go once it has answered with its features.
TEST(PrivateDoorTest, PlainJoinersAreTurnedAwayEachAsItShouldBe) {
    const QByteArray scores = MakeScoreMessage("3", "12");
    const struct {
        const char* what;
        QList<QByteArray> sends;
        long long decidedAfterMs; // from the last send
        QByteArray gets;
        bool told;
    } cases[] = {
        {"a classic copy's scores", {scores}, TPrivateDoor::HelloLagMs, {}, false},
        {"a classic copy's move", {"5,0,4,1,00,N"}, 0, {}, false},
        {"a chat line", {"M<Opp> hello"}, 0, {}, false},
        {"a flood of scores", {scores + scores + scores}, 0, {}, false},
        {"a Dramlet, its hello in the scores' write", {scores + HelloMessage,
                                                       MakeExtensionMessage(TExtension::Features, "name")},
         0, QByteArray(HelloMessage) + MakeExtensionMessage(TExtension::Private), true},
        {"a Dramlet whose write was split", {scores, HelloMessage,
                                             MakeExtensionMessage(TExtension::Features, "name")},
         0, QByteArray(HelloMessage) + MakeExtensionMessage(TExtension::Private), true},
        {"a Dramlet that never answers", {scores + HelloMessage}, TPrivateDoor::HelloLagMs,
         QByteArray(HelloMessage) + MakeExtensionMessage(TExtension::Private), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TManualTimers timers;
        TDoorRun run(timers);
        for (const QByteArray& bytes : c.sends) {
            run.JoinerEnd->Send(bytes);
            DeliverPosted();
        }
        if (c.decidedAfterMs > 0) {
            timers.Advance(c.decidedAfterMs - 1);
            DeliverPosted();
            EXPECT_FALSE(run.TurnedAway) << "turned away before its time";
            timers.Advance(1);
        }
        ASSERT_TRUE(WaitFor([&] { return run.TurnedAway && run.Ended != 0; }));
        EXPECT_EQ(run.Ended, 1) << "not ended in order";
        EXPECT_EQ(run.Received, c.gets);
        EXPECT_EQ(!run.Told.isEmpty(), c.told);
        EXPECT_FALSE(run.WrongCode) << "a joiner that tried no code counts as a wrong one";
        EXPECT_FALSE(run.Admitted);
    }
}

// A joiner that says nothing is turned away when the door's bound runs out,
// not before.
TEST(PrivateDoorTest, ASilentJoinerIsTurnedAwayInTime) {
    TManualTimers timers;
    TDoorRun run(timers);
    DeliverPosted();
    timers.Advance(TPrivateDoor::DecideMs - 1);
    DeliverPosted();
    EXPECT_FALSE(run.TurnedAway);
    timers.Advance(1);
    ASSERT_TRUE(WaitFor([&] { return run.TurnedAway && run.Ended == 1; }));
    EXPECT_TRUE(run.Received.isEmpty());
}

// A joiner that opens with the handshake and knows the code is let in; the
// stream it gets carries the game both ways.
TEST(PrivateDoorTest, AJoinerWithTheCodeIsLetIn) {
    TManualTimers timers;
    TDoorRun run(timers);
    std::unique_ptr<TSecureLayer> client = MakeTlsSrpLayer(timers, 20000);
    std::unique_ptr<TStream> secure;
    QByteArray got;
    client->OnReady = [&](std::unique_ptr<TStream> S) {
        secure = std::move(S);
        secure->OnReadable = [&] { got += secure->Read(); };
    };
    client->Start(std::move(run.JoinerEnd), Code, false);
    ASSERT_TRUE(WaitFor([&] { return run.Admitted && secure; }));
    EXPECT_FALSE(run.TurnedAway);
    run.Admitted->Send(MakeScoreMessage("0", "0") + HelloMessage);
    ASSERT_TRUE(WaitFor([&] { return got.size() >= 28; }));
    EXPECT_EQ(got, MakeScoreMessage("0", "0") + HelloMessage);
    // The door's own bound no longer applies.
    timers.Advance(TPrivateDoor::DecideMs);
    DeliverPosted();
    EXPECT_FALSE(run.TurnedAway);
    EXPECT_TRUE(run.Admitted->IsOpen());
}
