// Private direct games, over real sockets on this machine's loopback (the
// test runs in a network namespace of its own): two matches in one process,
// or a match and a scripted peer.
#include "net/reach/TlsSrp.h"
#include "session/Match.h"
#include "session/PrivateDoor.h"
#include "net/Sockets.h"
#include "support/manual_timers.h"
#include "support/address_sources.h"
#include "support/fake_view.h"
#include "support/scripted_peer.h"

#include "app/GameMenu.h"
#include "app/boardclass.h"
#include "dialogs/JoinDialog.h"
#include "dialogs/PrivateCodeDialog.h"
#include "session/InviteCode.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Every frame that crosses the loopback interface while it is held.
class TLoopbackCapture {
public:
    TLoopbackCapture() {
        FSocket = ::socket(AF_PACKET, SOCK_RAW | SOCK_NONBLOCK, htons(ETH_P_ALL));
        if (FSocket < 0) return;
        sockaddr_ll where{};
        where.sll_family = AF_PACKET;
        where.sll_protocol = htons(ETH_P_ALL);
        where.sll_ifindex = int(if_nametoindex("lo"));
        if (where.sll_ifindex == 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&where), sizeof where) < 0) {
            ::close(FSocket);
            FSocket = -1;
        }
    }
    ~TLoopbackCapture() {
        if (FSocket >= 0) ::close(FSocket);
    }
    bool Works() const { return FSocket >= 0; }
    // Takes in what the interface carried since the last call.
    const QByteArray& Bytes() {
        char frame[70000];
        for (;;) {
            const ssize_t n = ::recv(FSocket, frame, sizeof frame, 0);
            if (n <= 0) break;
            FBytes.append(frame, n);
        }
        return FBytes;
    }

private:
    int FSocket = -1;
    QByteArray FBytes;
};

std::unique_ptr<TMatch> MakeMatch(TFakeView& View, TTimerSource& Timers = TTimerSource::Real()) {
    auto match = std::make_unique<TMatch>(View, nullptr, Timers);
    match->AddressSources = {[] { return std::optional<std::string>("dramlet-test"); },
                             [](const std::string&) {
                                 return std::optional<std::vector<TIPv4Address>>(
                                     std::vector{Ip("127.0.0.1")});
                             },
                             [] { return std::vector<TInterfaceAddress>(); }};
    match->AddressLookupBoundMs = 0;
    match->SetSecureLayers([] { return MakeTlsSrpLayer(); });
    match->Activate();
    return match;
}

} // namespace

class PrivateGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearScoreStore();
        SocketMessageBoxHook = [](const QString&, const QString&) {};
        host = MakeMatch(hostView);
        joiner = MakeMatch(joinerView);
        ASSERT_TRUE(host->Activated() && joiner->Activated());
        joinerView.Ask = [](QString& a) {
            a = QStringLiteral("127.0.0.1");
            return true;
        };
    }
    void TearDown() override {
        joiner.reset();
        host.reset();
        peer.socket.reset();
        SocketMessageBoxHook = nullptr;
    }
    void JoinWith(const QString& code) {
        joinerView.JoinCode = code;
        joiner->Join();
    }
    bool BothPlaying() {
        return WaitFor([&] {
            return host->State() == TConnection::TState::HostConnected &&
                   joiner->State() == TConnection::TState::JoinerConnected &&
                   !hostView.Controls.PeerClassic && !joinerView.Controls.PeerClassic &&
                   hostView.Turn == TTurnShown::Own;
        });
    }
    // A move and a chat line each way, as a game over a socket has them.
    void Play(const QString& line) {
        ASSERT_TRUE(host->TryMove(5, 0, 4, 1));
        ASSERT_TRUE(WaitFor([&] { return joiner->Game().Position() == host->Game().Position(); }));
        joiner->SendChatLine(line);
        ASSERT_TRUE(WaitFor([&] { return hostView.Transcript.join('\n').contains(line); }));
    }

    TFakeView hostView, joinerView;
    // The host's time, for a test that makes its host on it.
    TManualTimers hostTimers;
    std::unique_ptr<TMatch> host, joiner;
    ScriptedPeer peer;
};

// With the code the game runs as an open one does, a move and a chat line
// reaching the other side, and none of it crosses the line in the clear; the
// same line in an open game does, which shows the capture sees it.
TEST_F(PrivateGameTest, WithTheCodeAGameIsPlayedAndEncrypted) {
    TLoopbackCapture capture;
    if (!capture.Works()) GTEST_SKIP() << "no packet socket on the loopback (needs CAP_NET_RAW)";
    const QString code = host->StartPrivate();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(host->State(), TConnection::TState::Listening);
    EXPECT_TRUE(hostView.Status.contains(code)) << hostView.Status.toStdString();
    // Typed as a person might, in capitals with blanks.
    JoinWith(code.toUpper().replace('-', ' '));
    ASSERT_TRUE(BothPlaying());
    Play(QStringLiteral("meet me at the quiet orchard"));
    EXPECT_FALSE(capture.Bytes().contains("quiet orchard"));
    EXPECT_FALSE(capture.Bytes().contains("C901"));
    EXPECT_FALSE(capture.Bytes().contains(code.toUtf8()));
    EXPECT_TRUE(capture.Bytes().contains(QByteArray::fromHex("160303"))) << "no TLS records seen";

    joiner.reset();
    ASSERT_TRUE(WaitFor([&] { return host->State() == TConnection::TState::Listening; }));
    hostView.Transcript.clear();
    joiner = MakeMatch(joinerView);
    host->Close();
    host = MakeMatch(hostView);
    host->Start();
    JoinWith(QString());
    ASSERT_TRUE(BothPlaying());
    Play(QStringLiteral("an open line"));
    EXPECT_TRUE(capture.Bytes().contains("an open line"));
}

// A burst far larger than one read, in records that span reads, arrives
// whole and in order through the encrypted connection.
TEST_F(PrivateGameTest, ABurstOfChatArrivesWholeThroughTheSecureLayer) {
    const QString code = host->StartPrivate();
    JoinWith(code);
    ASSERT_TRUE(BothPlaying());
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1 ").arg(i) + QString(3900, QChar(u'a' + i % 26));
    for (const QString& line : lines) host->SendChatLine(line);
    ASSERT_TRUE(WaitFor([&] { return joinerView.Transcript.join('\n').contains(lines.last()); }, 10000));
    const QString transcript = joinerView.Transcript.join('\n');
    qsizetype at = 0;
    for (const QString& line : lines) {
        const qsizetype found = transcript.indexOf(line, at);
        ASSERT_GE(found, at) << "missing or out of order: " << line.left(8).toStdString();
        at = found + line.size();
    }
}

// A Dramlet that joins without the code is told that the game is private
// and has no game; the host listens on, and says who it turned away.
TEST_F(PrivateGameTest, WithoutTheCodeADramletIsTurnedAwayAndTold) {
    ASSERT_FALSE(host->StartPrivate().isEmpty());
    JoinWith(QString());
    ASSERT_TRUE(WaitFor([&] { return joiner->State() == TConnection::TState::Idle; }));
    EXPECT_EQ(joinerView.Status, "This game is private: ask your friend for its code.");
    EXPECT_TRUE(joiner->Game().Turns().empty());
    ASSERT_TRUE(WaitFor([&] { return hostView.Status == "A player without the code was turned away."; }));
    EXPECT_EQ(host->State(), TConnection::TState::Listening);
    // The friend with the code still gets in.
    JoinWith(host->PrivateCode());
    EXPECT_TRUE(BothPlaying());
}

// A classic copy (scores only, no hello) gets the classic turn-away: its
// connection ended in order with nothing sent to it; the host listens on.
TEST_F(PrivateGameTest, AClassicPeerGetsTheClassicTurnAway) {
    ASSERT_FALSE(host->StartPrivate().isEmpty());
    ASSERT_TRUE(peer.Connect());
    peer.Send("C0013         12        ");
    // The host waits a moment for a hello that a classic copy never sends.
    ASSERT_TRUE(peer.Closed(10 * TPrivateDoor::HelloLagMs));
    EXPECT_TRUE(peer.buffer.isEmpty()) << peer.buffer.toStdString();
    EXPECT_EQ(peer.socket->error(), QAbstractSocket::RemoteHostClosedError);
    EXPECT_EQ(host->State(), TConnection::TState::Listening);
    EXPECT_FALSE(host->OpponentOnLine());
    // And the next comer is heard.
    JoinWith(host->PrivateCode());
    EXPECT_TRUE(BothPlaying());
}

// A wrong code fails on both sides, each told; the guesser's connection is
// over after its one try, and the host listens on for the right one.
TEST_F(PrivateGameTest, AGuessedCodeGetsOneTry) {
    const QString code = host->StartPrivate();
    ASSERT_FALSE(code.isEmpty());
    QString guess = code;
    guess[0] = guess[0] == u'9' ? u'8' : u'9';
    JoinWith(guess);
    ASSERT_TRUE(WaitFor([&] { return joiner->State() == TConnection::TState::Idle; }));
    EXPECT_TRUE(joinerView.Status.contains("code does not match")) << joinerView.Status.toStdString();
    ASSERT_TRUE(WaitFor([&] { return hostView.Status == "Someone tried a wrong code and was turned away."; }));
    EXPECT_EQ(host->State(), TConnection::TState::Listening);
    EXPECT_FALSE(host->OpponentOnLine());
    EXPECT_EQ(joiner->Socket()->DataSocket(), -1);
    JoinWith(code);
    EXPECT_TRUE(BothPlaying());
}

// Past the first wrong code, the door stays shut to every joiner, the one
// with the right code too, for a wait that doubles with each further wrong
// code; the starting player is told how many were tried and for how long.
TEST_F(PrivateGameTest, WrongCodesShutTheDoorForAWhileThatGrows) {
    host = MakeMatch(hostView, hostTimers);
    const QString code = host->StartPrivate();
    ASSERT_FALSE(code.isEmpty());
    QString guess = code;
    guess[0] = guess[0] == u'9' ? u'8' : u'9';
    const auto refused = [&](const QString& tried) {
        JoinWith(tried);
        return WaitFor([&] { return joiner->State() == TConnection::TState::Idle; }) &&
               host->State() == TConnection::TState::Listening && !host->OpponentOnLine();
    };
    ASSERT_TRUE(refused(guess));
    ASSERT_TRUE(WaitFor([&] { return hostView.Status == "Someone tried a wrong code and was turned away."; }));
    int waitMs = TConnection::GuessWaitMs;
    for (int tries = 2; tries <= 3; ++tries, waitMs *= 2) {
        SCOPED_TRACE(tries);
        ASSERT_TRUE(refused(guess));
        const QString told = QStringLiteral("Wrong codes were tried %1 times: the next joiner is let try in %2 seconds.")
                                 .arg(tries)
                                 .arg(waitMs / 1000);
        ASSERT_TRUE(WaitFor([&] { return hostView.Status == told; })) << hostView.Status.toStdString();
        // Shut: the right code is not even tried until the wait is over.
        EXPECT_TRUE(refused(code));
        hostTimers.Advance(waitMs - 1);
        EXPECT_TRUE(refused(code));
        hostTimers.Advance(1);
    }
    JoinWith(code);
    EXPECT_TRUE(BothPlaying());
}

// What a person types that is no code is not sent anywhere.
TEST_F(PrivateGameTest, TextThatIsNoCodeJoinsNothing) {
    ASSERT_FALSE(host->StartPrivate().isEmpty());
    JoinWith(QStringLiteral("seven crimson harbor"));
    EXPECT_EQ(joiner->State(), TConnection::TState::Idle);
    EXPECT_TRUE(joinerView.Status.contains("not a game's code")) << joinerView.Status.toStdString();
}

// The window's side: Game > Start a private game (from its shortcut too)
// listens and shows the code, which the status line says as well, and cannot
// be chosen again while the copy waits; the code's dialog copies it.
TEST_F(PrivateGameTest, TheMenuEntryStartsOneAndTheDialogCopiesTheCode) {
    joiner.reset();
    host.reset();
    TMatch::DefaultSecureLayers = [] { return MakeTlsSrpLayer(); };
    auto window = std::make_unique<TDramlet>();
    TMatch::DefaultSecureLayers = nullptr;
    window->Match().AddressSources = {[] { return std::optional<std::string>("dramlet-test"); },
                                      [](const std::string&) {
                                          return std::optional<std::vector<TIPv4Address>>(
                                              std::vector{Ip("127.0.0.1")});
                                      },
                                      [] { return std::vector<TInterfaceAddress>(); }};
    window->Match().AddressLookupBoundMs = 0;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->FormActivate();
    QString shown;
    window->ShowPrivateCode = [&](const QString& code) { shown = code; };
    QAction* entry = window->GameMenu->PrivateGameAction;
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_FALSE(entry->text().remove('&').isEmpty());
    ASSERT_FALSE(entry->shortcut().isEmpty());
    QTest::keyClick(window->Memo2, Qt::Key_P, Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier));
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(NormalInviteCode(shown), shown);
    EXPECT_EQ(window->Match().PrivateCode(), shown);
    EXPECT_EQ(window->Match().State(), TConnection::TState::Listening);
    EXPECT_TRUE(window->StatusText().contains(shown));
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(window->SpeedButton1->isEnabled());

    TPrivateCodeDialog dialog(window.get(), shown);
    QApplication::clipboard()->clear();
    EXPECT_FALSE(dialog.CopyButton->accessibleName().isEmpty());
    EXPECT_FALSE(dialog.CodeBox->accessibleName().isEmpty());
    dialog.CopyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
}

// The Join dialog's code box gives what was typed, and an open game's empty.
TEST(PrivateJoinDialogTest, TheCodeBoxGivesWhatWasTyped) {
    TJoinDialog dialog(nullptr);
    EXPECT_EQ(dialog.Code(), QString());
    EXPECT_FALSE(dialog.CodeBox->accessibleName().isEmpty());
    dialog.CodeBox->setText(QStringLiteral(" 7 Crimson harbor tulip "));
    EXPECT_EQ(dialog.Code(), QStringLiteral(" 7 Crimson harbor tulip "));
}
