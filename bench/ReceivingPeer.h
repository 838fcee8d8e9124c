#pragma once

// What a joining peer (red) sends a starting copy in a burst, and the starting
// copy's window that receives it.

#include "session/NetworkSettings.h"
#include "app/SoundPlayer.h"
#include "app/boardclass.h"
#include "net/Sockets.h"
#include "protocol/Messages.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

// A blocking connection to the game port on this machine, tried every 10 ms
// until the starting copy listens; -1 after Attempts tries.
inline int ConnectToGamePort(int Attempts) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(GamePort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return fd;
        close(fd);
        usleep(10000);
    }
    return -1;
}

// The peer's moves: each of its four front pieces steps forward and back
// again. The receiver judges every move by the rules, so those four pieces
// are kings (OpenStartingWindow crowns them) and every step is legal; the
// position stays the same for a burst of any length.
inline QByteArray PeerMove(int n) {
    static const int moves[8][4] = {{2, 1, 3, 0}, {3, 0, 2, 1}, {2, 3, 3, 4}, {3, 4, 2, 3},
                                    {2, 5, 3, 6}, {3, 6, 2, 5}, {2, 7, 3, 6}, {3, 6, 2, 7}};
    const int* m = moves[n % 8];
    return MakeMoveMessage(m[0], m[1], m[2], m[3], 0, false);
}

inline QByteArray PeerChat(int n) {
    return MakeChatMessage(QStringLiteral("good move, that was number %1").arg(n));
}

// The reads one burst arrives in, made one at a time (so that the burst itself
// takes no memory), and what the reads so far held.
class TBurst {
public:
    enum TLayout {
        // The peer passes, moves and chats in turn (a pass hands it the turn,
        // its move hands the turn back), and every message comes in a read of
        // its own, as when the receiver keeps up with a peer that writes each
        // message as it is made.
        OneReadPerMessage,
        // The same peer when the receiver falls behind: reads of up to 8,192
        // bytes full of passes and moves. A chat message has no end marker and
        // takes the rest of its read, so in a burst one can only close a read:
        // each read ends with one chat line.
        FullReads,
    };
    static constexpr qsizetype ReadSize = 8192;

    TBurst(TLayout Layout, int Count) : FLayout(Layout), FCount(Count) {}

    // The next read, or false when the burst is over.
    bool Next(QByteArray& Read) {
        Read.clear();
        if (Messages >= FCount) return false;
        if (FLayout == OneReadPerMessage) {
            switch (Messages % 3) {
            case 0:
                Read = PassMessage, ++Passes;
                break;
            case 1:
                Read = PeerMove(Moves++);
                break;
            default:
                Read = PeerChat(Chats++);
            }
            ++Messages;
        } else {
            const qsizetype pair = qsizetype(sizeof PassMessage) - 1 + PeerMove(0).size();
            const qsizetype chatRoom = PeerChat(FCount).size();
            while (FCount - Messages >= 2 && Read.size() + pair + chatRoom <= ReadSize) {
                Read += PassMessage, ++Passes;
                Read += PeerMove(Moves++);
                Messages += 2;
            }
            if (Messages < FCount) Read += PeerChat(Chats++), ++Messages;
        }
        Bytes += Read.size();
        return true;
    }

    int Messages = 0, Passes = 0, Moves = 0, Chats = 0;
    qsizetype Bytes = 0;

private:
    TLayout FLayout;
    int FCount;
};

// Passes and moves in turn as one byte stream, for the real socket (with no
// chat, which would take the rest of whatever read it lands in).
inline QByteArray PassMoveStream(int Count) {
    QByteArray stream;
    for (int i = 0; i < Count; ++i)
        stream += i % 2 == 0 ? QByteArray(PassMessage) : PeerMove(i / 2);
    return stream;
}

// Crowns the peer's four front pieces, the ones its moves step with. A
// peer's connection begins a new game at the opening position, so a window
// that takes a real connection crowns them again once the peer is on the line.
inline void CrownPeerFront(TMatch& Match) {
    Match.ArrangeForTest([](TGame& game) {
        for (int n = 9; n <= 12; ++n) {
            int row = 0, col = 0;
            if (game.Find(0, n, row, col)) game.Place(0, n, row, col, true);
        }
    });
}

// A shown main window after its first activation, on which Start has been
// pressed: it listens on the game port, plays black and has the turn; the
// peer's four front pieces are kings.
inline std::unique_ptr<TDramlet> OpenStartingWindow() {
    // Receiving is measured, not the router: no port mapping is asked for.
    CurrentNetworkSettings().PortMapping = false;
    auto window = std::make_unique<TDramlet>();
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (!window->Match().Activated() && waited.elapsed() < 10000)
        QApplication::processEvents();
    window->Button1Click();
    QApplication::processEvents();
    CrownPeerFront(window->Match());
    return window;
}

// Lines in the transcript after Chats received lines: a received line finds
// more than 250 and empties it first.
inline int ExpectedTranscriptLines(int Chats) {
    return Chats == 0 ? 0 : (Chats - 1) % 251 + 1;
}

inline int TranscriptLines(const TDramlet& window) {
    return window.Memo1->document()->isEmpty() ? 0 : window.Memo1->document()->blockCount();
}

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
inline long StatusKiB(const char* Field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(Field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ')[0].toLong();
    return -1;
}

} // namespace bench
