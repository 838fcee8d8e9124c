// A match carried on a stream made elsewhere, as an invitation makes one:
// two matches in one process through an in-memory stream pair, each fed only
// through its connection's stream.
#include "session/Match.h"
#include "support/fake_view.h"
#include "support/stream_pair.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

} // namespace

class StreamSeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearScoreStore();
        host = std::make_unique<TMatch>(hostView);
        joiner = std::make_unique<TMatch>(joinerView);
        host->PlayOn(pair.TakeA(), true);
        joiner->PlayOn(pair.TakeB(), false);
    }

    TStreamPair pair;
    TFakeView hostView, joinerView;
    std::unique_ptr<TMatch> host, joiner;
};

// Both say hello on the stream, chat either way, and a move made on one side
// is the other's; the host's first bytes are its scores and hello, as on a
// socket.
TEST_F(StreamSeamTest, AGameAndChatRunOverTheStream) {
    EXPECT_EQ(host->State(), TConnection::TState::HostConnected);
    EXPECT_EQ(joiner->State(), TConnection::TState::JoinerConnected);
    ASSERT_TRUE(WaitFor([&] {
        return !hostView.Controls.PeerClassic && !joinerView.Controls.PeerClassic &&
               joinerView.Turn == TTurnShown::Opponent && hostView.Turn == TTurnShown::Own &&
               joiner->Game().Turns().empty() && pair.B && pair.B->Carried.contains("C901");
    }));
    EXPECT_TRUE(pair.A->Carried.startsWith(MakeScoreMessage("0", "0") + HelloMessage));
    host->SendChatLine(QStringLiteral("good luck"));
    joiner->SendChatLine(QStringLiteral("and to you"));
    ASSERT_TRUE(WaitFor([&] {
        return joinerView.Transcript.contains(QStringLiteral(" <%1> good luck").arg(host->PlayerName())) &&
               hostView.Transcript.contains(QStringLiteral(" <%1> and to you").arg(joiner->PlayerName()));
    }));
    // Black, the host, moves first: 5,0 to 4,1.
    ASSERT_TRUE(host->TryMove(5, 0, 4, 1));
    ASSERT_TRUE(WaitFor([&] { return joiner->Game().Position() == host->Game().Position(); }));
    EXPECT_EQ(joiner->Game().Turns().size(), 1u);
    EXPECT_EQ(joinerView.Turn, TTurnShown::Own);
}

// The stream's end is told as a socket's: an opponent that closes goes as
// one that left, a line that breaks says why; the host does not listen
// afterwards, as it never did.
TEST_F(StreamSeamTest, TheStreamsEndIsToldAsASocketsIs) {
    ASSERT_TRUE(WaitFor([&] { return !hostView.Controls.PeerClassic; }));
    joiner->Close();
    ASSERT_TRUE(WaitFor([&] { return host->State() == TConnection::TState::Idle; }));
    EXPECT_EQ(hostView.Status, "Opponent has left the game.");
    EXPECT_FALSE(host->OpponentOnLine());

    joiner = std::make_unique<TMatch>(joinerView);
    TStreamPair second;
    host->PlayOn(second.TakeA(), true);
    joiner->PlayOn(second.TakeB(), false);
    EXPECT_EQ(host->State(), TConnection::TState::HostConnected);
    ASSERT_TRUE(WaitFor([&] { return second.B && second.B->Carried.contains("C901"); }));
    second.A->End(false);
    ASSERT_TRUE(WaitFor([&] { return joiner->State() == TConnection::TState::Idle; }));
    EXPECT_EQ(joinerView.Status, "The line broke.");
}
