// The rules by which two copies that meet again decide whether they go on
// with the same game: each side's state from real games, judged from both
// sides, and the state as it travels, read back or refused.
#include "session/Resume.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const QByteArray IdA = "0123456789abcdef0123456789abcdef";
const QByteArray IdB = "fedcba9876543210fedcba9876543210";

// An opening: black, red, black, red, ... one step each.
const int Opening[][4] = {{5, 0, 4, 1}, {2, 1, 3, 2}, {5, 2, 4, 3}, {2, 3, 3, 4},
                          {6, 1, 5, 0}, {1, 0, 2, 1}};

TGame Opened(int Turns) {
    TGame game;
    for (int i = 0; i < Turns; ++i) {
        const int* s = Opening[i];
        EXPECT_TRUE(game.PlayStep(s[0], s[1], s[2], s[3])) << i;
    }
    return game;
}

// Black's man on (6,1) can take two red men in one turn: (6,1)x(4,3)x(2,5).
TGame DoubleJumpReady() {
    TGame game;
    for (int i = 1; i <= 12; ++i) {
        game.Remove(0, i);
        game.Remove(1, i);
    }
    game.Place(1, 1, 6, 1);
    game.Place(0, 1, 5, 2);
    game.Place(0, 2, 3, 4);
    game.Place(0, 3, 0, 7);
    game.Arrange(1);
    return game;
}

TGame FirstJumpOnly() {
    TGame game = DoubleJumpReady();
    EXPECT_TRUE(game.PlayStep(6, 1, 4, 3, true));
    return game;
}

TGame BothJumps() {
    TGame game = FirstJumpOnly();
    EXPECT_TRUE(game.PlayStep(4, 3, 2, 5));
    return game;
}

TGame Different() {
    TGame game = Opened(1);
    EXPECT_TRUE(game.PlayStep(2, 7, 3, 6)); // red answers otherwise
    return game;
}

struct TCase {
    const char* Name;
    TGame Own;
    QByteArray OwnId;
    TGame Peer;
    QByteArray PeerId;
    uint8_t OwnSide;
    TResumeVerdict Expected;
};

} // namespace

TEST(ResumeTest, TwoStatesComeToTheVerdictBothSidesReach) {
    const TCase cases[] = {
        {"both records equal", Opened(3), IdA, Opened(3), IdA, 1, TResumeVerdict::Same},
        {"both at the opening", TGame(), IdA, TGame(), IdA, 0, TResumeVerdict::Same},
        {"another game", Opened(3), IdA, Opened(3), IdB, 1, TResumeVerdict::OtherGame},
        {"the peer has no game", Opened(3), IdA, Opened(3), {}, 1, TResumeVerdict::OtherGame},
        {"this copy has no game", Opened(3), {}, Opened(3), IdA, 1, TResumeVerdict::OtherGame},
        // Black (1) played the third turn, which red never got.
        {"own move in flight", Opened(3), IdA, Opened(2), IdA, 1, TResumeVerdict::OwnAhead},
        {"the peer's move in flight", Opened(2), IdA, Opened(3), IdA, 0,
         TResumeVerdict::PeerAhead},
        // The turn only one side has is the other side's own: it could not
        // have been in flight from there.
        {"a turn of the lacking side's", Opened(3), IdA, Opened(2), IdA, 0,
         TResumeVerdict::Diverged},
        {"ahead by two turns", Opened(4), IdA, Opened(2), IdA, 0, TResumeVerdict::Diverged},
        {"the same length, other moves", Opened(2), IdA, Different(), IdA, 1,
         TResumeVerdict::Diverged},
        {"the first move itself in flight", Opened(1), IdA, TGame(), IdA, 1,
         TResumeVerdict::OwnAhead},
        // A double jump whose second jump never arrived.
        {"own jump sequence seen in part", BothJumps(), IdA, FirstJumpOnly(), IdA, 1,
         TResumeVerdict::OwnAhead},
        {"the peer's sequence seen in part", FirstJumpOnly(), IdA, BothJumps(), IdA, 0,
         TResumeVerdict::PeerAhead},
        {"the whole sequence missed", DoubleJumpReady(), IdA, BothJumps(), IdA, 0,
         TResumeVerdict::PeerAhead},
        {"a part that is not the beginning", FirstJumpOnly(), IdA, DoubleJumpReady(), IdA, 0,
         TResumeVerdict::Diverged},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TResumeState own = ResumeStateOf(c.Own, c.OwnId);
        const TResumeState peer = ResumeStateOf(c.Peer, c.PeerId);
        EXPECT_EQ(JudgeResume(own, peer, c.OwnSide), c.Expected);
        // The other side judges the same states the other way round.
        const auto mirrored = [](TResumeVerdict v) {
            return v == TResumeVerdict::OwnAhead    ? TResumeVerdict::PeerAhead
                   : v == TResumeVerdict::PeerAhead ? TResumeVerdict::OwnAhead
                                                    : v;
        };
        if (!c.PeerId.isEmpty()) {
            EXPECT_EQ(JudgeResume(peer, own, uint8_t(1 - c.OwnSide)), mirrored(c.Expected));
        }
        // What is sent is what arrives.
        TResumeState read;
        ASSERT_TRUE(DecodeResumeState(EncodeResumeState(peer), read));
        EXPECT_EQ(read, peer);
        // The copy that is behind takes the turn and then has the same game.
        TGame caught = c.Own;
        EXPECT_EQ(CatchUp(caught, read), c.Expected == TResumeVerdict::PeerAhead);
        if (c.Expected == TResumeVerdict::PeerAhead) {
            EXPECT_EQ(caught.Position(), c.Peer.Position());
            EXPECT_EQ(caught.Turns(), c.Peer.Turns());
            EXPECT_EQ(caught.InJumpSequence(), c.Peer.InJumpSequence());
            EXPECT_EQ(JudgeResume(ResumeStateOf(caught, c.OwnId), peer, c.OwnSide),
                      TResumeVerdict::Same);
        } else {
            EXPECT_EQ(caught, c.Own) << "a refused catch-up changes nothing";
        }
    }
}

// A peer's turn that the rules forbid is not taken, whatever its digest says.
TEST(ResumeTest, ACatchUpTheRulesRefuseChangesNothing) {
    TResumeState peer = ResumeStateOf(Opened(3), IdA);
    peer.Last.Steps[0].ToRow = 3; // two rows in one step
    const TGame before = Opened(2);
    TGame game = before;
    EXPECT_FALSE(CatchUp(game, peer));
    EXPECT_EQ(game, before);
}

TEST(ResumeTest, DataThatIsNotAStateIsRefused) {
    const QByteArray good = EncodeResumeState(ResumeStateOf(BothJumps(), IdA));
    TResumeState read;
    ASSERT_TRUE(DecodeResumeState(good, read));
    ASSERT_TRUE(DecodeResumeState("- 0 - - -", read));
    EXPECT_TRUE(read.Id.isEmpty());
    const QByteArray bad[] = {
        "",
        "-",
        "- 0 - -",
        "- -1 - - -",
        "- x - - -",
        "0123 0 - - -",                                     // not an identity
        IdA.toUpper() + " 0 - - -",                         // nor is this
        "- 0 - - - extra",                                  // more than a state
        "- 1 - - 1 0 1 1 6 1 4 3 1 0",                      // a step cut short
        "- 1 - - 1 0 1 1 8 1 4 3 0 0 0",                    // off the board
        "- 1 - - 1 0 1 1 6 1 4 3 13 0 0",                   // no such piece
        "- 1 - - 2 0 1 1 6 1 4 3 0 0 0",                    // no such side
        "- 1 - - 1 0 1 13 " + QByteArray("6 1 4 3 0 0 0 ").repeated(13).trimmed(),
        good + ' ' + QByteArray(2000, '1'),
    };
    for (const QByteArray& data : bad) {
        SCOPED_TRACE(data.left(80).toStdString());
        TResumeState state;
        state.Turns = 77;
        EXPECT_FALSE(DecodeResumeState(data, state));
        EXPECT_EQ(state.Turns, 77) << "a refused state leaves the old one";
    }
}

TEST(ResumeTest, IdentitiesAreFreshEachTime) {
    const QByteArray a = NewGameId(), b = NewGameId();
    EXPECT_TRUE(IsGameId(a));
    EXPECT_TRUE(IsGameId(b));
    EXPECT_NE(a, b);
}
