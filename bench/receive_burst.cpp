// A burst of peer messages into one starting copy's window, in a process of
// its own: messages applied per second and the peak resident memory after the
// first 10,000 messages and after all of them.
// Usage: receive_burst messages|reads|socket COUNT
//   messages  every message in a read of its own (pass, move, chat in turn)
//   reads     8,192-byte reads of passes and moves, each closed by a chat line
//   socket    passes and moves in turn from a peer over a real loopback
//             connection to the game port
//   floor     the reads of "messages", each split into messages and followed
//             by a turn of the event loop, with an empty main window shown:
//             the floor the "messages" rate is measured against
#include "ReceivingPeer.h"

#include <QMainWindow>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct TOutcome {
    double Seconds = 0;
    int Messages = 0, MovesSent = 0, MovesApplied = 0, Chats = 0;
    long PeakAt10k = -1;
    bool Complete = false;
};

TOutcome Feed(TDramlet& window, bench::TBurst burst) {
    TOutcome outcome;
    const int before = window.SoundPlayer->PlayCount();
    const auto start = Clock::now();
    QByteArray read;
    while (burst.Next(read)) {
        window.Match().ReceiveText(read);
        QApplication::processEvents(); // what runs between two reads: repaints, other events
        if (outcome.PeakAt10k < 0 && burst.Messages >= 10000)
            outcome.PeakAt10k = bench::StatusKiB("VmHWM");
    }
    outcome.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.Messages = burst.Messages;
    outcome.MovesSent = burst.Moves;
    outcome.MovesApplied = window.SoundPlayer->PlayCount() - before;
    outcome.Chats = burst.Chats;
    outcome.Complete =
        outcome.MovesApplied == burst.Moves &&
        bench::TranscriptLines(window) == bench::ExpectedTranscriptLines(burst.Chats) &&
        (window.Match().Game().SideToMove() == 1) == (burst.Passes == burst.Moves);
    return outcome;
}

// The peer on a thread of its own with a plain blocking socket: it connects,
// takes the starting copy's score message, then writes the whole stream.
void RunPeer(const QByteArray& stream, std::atomic<long long>& firstWrite,
             std::atomic<bool>& finished) {
    const int fd = bench::ConnectToGamePort(200);
    if (fd < 0) {
        std::perror("peer connect");
        finished = true;
        return;
    }
    char scores[24];
    for (size_t got = 0; got < sizeof scores;) {
        const ssize_t n = recv(fd, scores + got, sizeof scores - got, 0);
        if (n <= 0) break;
        got += size_t(n);
    }
    firstWrite = Clock::now().time_since_epoch().count();
    for (qsizetype sent = 0; sent < stream.size();) {
        const ssize_t n = send(fd, stream.constData() + sent, size_t(stream.size() - sent), 0);
        if (n <= 0) break;
        sent += n;
    }
    while (!finished)
        usleep(1000);
    close(fd);
}

TOutcome OverSocket(TDramlet& window, int Count) {
    TOutcome outcome;
    const QByteArray stream = bench::PassMoveStream(Count);
    const int moves = Count / 2;
    const int before = window.SoundPlayer->PlayCount();
    std::atomic<long long> firstWrite{0};
    std::atomic<bool> finished{false};
    std::thread peer(RunPeer, std::cref(stream), std::ref(firstWrite), std::ref(finished));
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    // Wakes the wait a few times a second, so that it sees the deadline even
    // when nothing more arrives.
    QTimer wake;
    wake.start(250);
    while (window.SoundPlayer->PlayCount() - before < moves && Clock::now() < deadline &&
           !(finished && firstWrite == 0)) {
        const bool open = window.Match().OpponentOnLine();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The peer writes its stream only once it has our scores, which the
        // connection sends: crowned between the two, before any move.
        if (!open && window.Match().OpponentOnLine()) bench::CrownPeerFront(window.Match());
        if (outcome.PeakAt10k < 0 && (window.SoundPlayer->PlayCount() - before) * 2 >= 10000)
            outcome.PeakAt10k = bench::StatusKiB("VmHWM");
    }
    const auto end = Clock::now();
    finished = true;
    peer.join();
    outcome.Seconds =
        std::chrono::duration<double>(end - Clock::time_point(Clock::duration(firstWrite.load())))
            .count();
    outcome.Messages = Count;
    outcome.MovesSent = moves;
    outcome.MovesApplied = window.SoundPlayer->PlayCount() - before;
    outcome.Complete = outcome.MovesApplied == moves && window.StatusText().startsWith("Connected");
    return outcome;
}

// The same reads as OneReadPerMessage through the message splitter only, one
// turn of the event loop after each, with an empty main window on screen.
void FloorRate(int Count) {
    QMainWindow empty;
    empty.resize(574, 384);
    empty.show();
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    TMessageSplitter splitter;
    bench::TBurst burst(bench::TBurst::OneReadPerMessage, Count);
    QByteArray read;
    size_t seen = 0;
    const auto start = Clock::now();
    while (burst.Next(read)) {
        seen += splitter.Feed(read).size();
        QApplication::processEvents();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("receiving floor    %7d messages in %6.3f s: %9.0f messages/s  (%zu split)\n",
                Count, seconds, Count / seconds, seen);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s messages|reads|socket COUNT\n", argv[0]);
        return 2;
    }
    const QByteArray mode = argv[1];
    const int count = std::atoi(argv[2]);
    QApplication app(argc, argv);
    if (mode == "floor") {
        FloorRate(count);
        return 0;
    }
    // The figures are for receiving: the move sound is counted, not played.
    TSoundPlayer::SetOutputFactory(nullptr);
    auto window = bench::OpenStartingWindow();
    const long peakBefore = bench::StatusKiB("VmHWM");
    TOutcome outcome;
    if (mode == "messages")
        outcome = Feed(*window, bench::TBurst(bench::TBurst::OneReadPerMessage, count));
    else if (mode == "reads")
        outcome = Feed(*window, bench::TBurst(bench::TBurst::FullReads, count));
    else if (mode == "socket")
        outcome = OverSocket(*window, count);
    else
        return 2;
    const long peak = bench::StatusKiB("VmHWM");
    std::printf("receiving %-8s %7d messages in %6.3f s: %9.0f messages/s  moves applied %d/%d"
                "  transcript %d lines  peak RSS: window open %.1f MiB, after 10k %.1f MiB,"
                " after all %.1f MiB%s\n",
                mode.constData(), outcome.Messages, outcome.Seconds,
                outcome.Messages / outcome.Seconds, outcome.MovesApplied, outcome.MovesSent,
                bench::TranscriptLines(*window), peakBefore / 1024.0, outcome.PeakAt10k / 1024.0,
                peak / 1024.0, outcome.Complete ? "" : "  INCOMPLETE");
    window.reset();
    return outcome.Complete ? 0 : 1;
}
