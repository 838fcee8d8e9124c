// CPU per received move with the peer in a process of its own, one message
// per read: the peer (a forked child with plain blocking sockets) writes a
// pass, then a move, each after a pause long enough for the receiver to read
// it alone. The receiver is either a starting copy's window (offscreen) or the
// floor: a raw poll() and recv() loop that only counts the bytes. Prints the
// receiver's user + system CPU (all its threads) per pass-and-move pair.
// Usage: receive_paced dramlet|raw MOVES
#include "ReceivingPeer.h"

#include <QTimer>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pause after each message; longer under a slow tool such as callgrind
// (PACED_PAUSE_US), so that the receiver still reads one message at a time.
int PauseUs() {
    const char* set = std::getenv("PACED_PAUSE_US");
    return set ? std::atoi(set) : 150;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peer: connects, takes the 24-byte score message, then writes each
// message on its own; ends when the receiver closes.
[[noreturn]] void RunPeer(int Moves) {
    const int fd = bench::ConnectToGamePort(500);
    if (fd < 0) _exit(3);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char scores[24];
    for (size_t got = 0; got < sizeof scores;) {
        const ssize_t n = recv(fd, scores + got, sizeof scores - got, 0);
        if (n <= 0) _exit(4);
        got += size_t(n);
    }
    const int pause = PauseUs();
    for (int i = 0; i < 2 * Moves; ++i) {
        const QByteArray message = i % 2 == 0 ? QByteArray(PassMessage) : bench::PeerMove(i / 2);
        if (send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) != message.size())
            _exit(5);
        usleep(pause);
    }
    char byte;
    while (recv(fd, &byte, 1, 0) > 0) {
    }
    _exit(0);
}

qsizetype StreamBytes(int Moves) {
    return bench::PassMoveStream(2 * Moves).size();
}

// The floor: accepts the peer, sends it the 24 bytes a copy would, then polls
// and reads until the whole stream is in.
double RawReceiver(int Moves, int& Reads) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(GamePort);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(listener, 1) != 0) {
        std::perror("raw receiver: listen on the game port");
        return -1;
    }
    const int fd = accept(listener, nullptr, nullptr);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const double start = CpuSeconds();
    const char scores[24] = {};
    if (send(fd, scores, sizeof scores, MSG_NOSIGNAL) != sizeof scores) return -1;
    const qsizetype want = StreamBytes(Moves);
    qsizetype got = 0;
    char buffer[8192];
    while (got < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return -1;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return -1;
        got += n, ++Reads;
    }
    const double cpu = CpuSeconds() - start;
    close(fd);
    close(listener);
    return cpu;
}

double WindowReceiver(int argc, char** argv, int Moves, bool& Complete) {
    QApplication app(argc, argv);
    TSoundPlayer::SetOutputFactory(nullptr);
    auto window = bench::OpenStartingWindow();
    // Wakes the waits below a few times a second, so that they see their
    // time is up even when nothing more arrives.
    QTimer wake;
    wake.start(250);
    QElapsedTimer opening;
    opening.start();
    while (!window->Match().OpponentOnLine() && opening.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Before the peer's first move: its first message is a pass.
    bench::CrownPeerFront(window->Match());
    const double start = CpuSeconds();
    const int before = window->SoundPlayer->PlayCount();
    QElapsedTimer waited;
    waited.start();
    while (window->SoundPlayer->PlayCount() - before < Moves && waited.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cpu = CpuSeconds() - start;
    Complete = window->SoundPlayer->PlayCount() - before == Moves;
    if (!Complete)
        std::fprintf(stderr, "receive_paced: %d of %d moves applied; status: %s\n",
                     window->SoundPlayer->PlayCount() - before, Moves,
                     qPrintable(window->StatusText()));
    window.reset();
    return cpu;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "dramlet") != 0 && std::strcmp(argv[1], "raw") != 0)) {
        std::fprintf(stderr, "usage: %s dramlet|raw MOVES\n", argv[0]);
        return 2;
    }
    const bool raw = std::strcmp(argv[1], "raw") == 0;
    const int moves = std::atoi(argv[2]);
    const pid_t peer = fork();
    if (peer == 0) RunPeer(moves);
    int reads = 0;
    bool complete = true;
    const double cpu =
        raw ? RawReceiver(moves, reads) : WindowReceiver(argc, argv, moves, complete);
    int status = 0;
    waitpid(peer, &status, 0);
    if (cpu < 0 || !complete) {
        std::fprintf(stderr, "receive_paced %s: INCOMPLETE\n", argv[1]);
        return 1;
    }
    std::printf("cpu-per-move %s %.2f us\n", argv[1], cpu * 1e6 / moves);
    return 0;
}
