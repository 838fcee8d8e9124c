// A hostile peer over real loopback sockets: floods, held connections,
// half-closes, a peer that stops reading. Each case is bounded in time and
// ends with the game going on as a peer that follows the rules sees it.
#include "support/game_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int OpenDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
}

// Resident memory of this process in bytes.
qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// A peer on a plain socket, for what a well-behaved client never does.
struct TRawPeer {
    int Fd = -1;
    ~TRawPeer() {
        if (Fd >= 0) close(Fd);
    }
    // Starts a connection to the game port; a receive buffer of ReceiveBuffer
    // bytes (0: the system's) makes a peer that stops reading fill up soon.
    bool Connect(bool Wait = true, int ReceiveBuffer = 0) {
        Fd = socket(AF_INET, SOCK_STREAM | (Wait ? 0 : SOCK_NONBLOCK), 0);
        if (ReceiveBuffer > 0)
            setsockopt(Fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(ScriptedPeer::GamePort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int result = ::connect(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return result == 0 || (!Wait && errno == EINPROGRESS);
    }
    void Close() {
        close(Fd);
        Fd = -1;
    }
    // Takes in what has arrived without waiting; true once the stream has ended.
    bool Drain(QByteArray& Into) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(Fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                Into.append(buffer, n);
                continue;
            }
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        }
    }
};

} // namespace

class HostilePeerTest : public GameTest {
protected:
    // The starting copy, listening with nobody connected.
    TDramlet& Listening() {
        TDramlet& w = Open();
        w.FormActivate();
        w.Button1Click();
        EXPECT_EQ(w.StatusText(), "Waiting for other player.");
        return w;
    }
    // Counts the connection requests the window has answered.
    void CountSessions() {
        auto original = PeerSocket->OnSessionAvailable;
        PeerSocket->OnSessionAvailable = [this, original](TSockets* s, int n) {
            original(s, n);
            ++sessions;
        };
    }
    // The black man from (5, col) steps to (4, col + 1) and the peer sees it.
    void StepAndExpect(int col) {
        TPiece* piece = nullptr;
        for (int n = 1; n <= 12; ++n)
            if (BlackForce->Pieces[n]->Row == 5 && BlackForce->Pieces[n]->Col == col)
                piece = BlackForce->Pieces[n];
        ASSERT_NE(piece, nullptr);
        Drag(piece, 4, col + 1);
        EXPECT_TRUE(peer.Expect(MakeMoveMessage(5, col, 4, col + 1, 0, false)));
    }
    int sessions = 0;
};

TEST_F(HostilePeerTest, ConnectCloseFloodLeavesDescriptorsAndMemoryWhereTheyWere) {
    constexpr int Cycles = 2000;
    for (const bool afterOneLeft : {false, true}) {
        SCOPED_TRACE(afterOneLeft ? "after an opponent left" : "no opponent yet");
        TDramlet& w = afterOneLeft ? Host() : Listening();
        if (afterOneLeft) {
            StepAndExpect(2);
            peer.socket->disconnectFromHost();
            ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
        }
        CountSessions();
        const auto cycle = [&] {
            TRawPeer flood;
            if (!flood.Connect()) return false;
            flood.Close();
            const int expected = sessions + 1;
            return WaitFor([&] { return sessions >= expected; });
        };
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(cycle()); // warm up: first allocations are no leak
        WaitFor([] { return PeerSocket->DataSocket() < 0; }, 500);
        const int descriptors = OpenDescriptors();
        const qint64 resident = ResidentBytes();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < Cycles; ++i)
            ASSERT_TRUE(cycle()) << "cycle " << i;
        WaitFor([] { return PeerSocket->DataSocket() < 0; }, 500);
        const qint64 took = clock.elapsed();
        RecordProperty(afterOneLeft ? "descriptors_after_left" : "descriptors_no_opponent",
                       OpenDescriptors());
        EXPECT_LT(took, 30000);
        EXPECT_EQ(OpenDescriptors(), descriptors)
            << "before " << descriptors << ", after " << OpenDescriptors();
        EXPECT_LT(ResidentBytes() - resident, 1 << 20)
            << "resident grew by " << (ResidentBytes() - resident) << " bytes";

        // The next connector is an opponent at the opening position.
        ScriptedPeer next;
        ASSERT_TRUE(next.Connect());
        EXPECT_TRUE(next.Expect(ScoreMessage(w)));
        peer.socket = std::move(next.socket);
        peer.buffer.clear();
        EXPECT_TRUE(BlackPlayer->HasTurn);
        StepAndExpect(2);
        window.reset();
        peer.socket.reset();
        sessions = 0;
    }
}
