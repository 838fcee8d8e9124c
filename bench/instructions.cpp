// Instruction counts of a loop of Dramlet's work and of its floor, for
// callgrind (valgrind --tool=callgrind --instr-atstart=no): only the loop
// measured is instrumented, so a count divided by the turns measured is the
// cost of one. bench/run counts each figure at two N and takes the
// difference, so that whatever the first turns pay once cancels out.
//   instructions receive N        N received pass + move pairs, one read each,
//                                 the window painted after each as it would be
//   instructions receive-together N   the same pairs, each pair in one read
//   instructions movelist-open N  N own pass + received pass pairs at 2,000
//   instructions movelist-closed N   turns, with the move list open or closed
//   instructions chat N           N received chat lines, one read each, into
//                                 the window's transcript, each painted (as
//                                 lines typed by a person come frames apart)
//   instructions chat-burst N     the same lines painted at the pacer's rate
//   instructions chat-floor N     the same lines appended to a bare shown
//                                 QPlainTextEdit of the transcript's size
//   instructions sockets N        N round trips of a move message between two
//                                 TSockets over loopback
//   instructions notifier N       the same on raw sockets, one bare
//                                 QSocketNotifier for each end
// Without callgrind it runs the same loop and prints what it did.
#include "ReceivingPeer.h"
#include "RoundTrips.h"

#include "app/FramePacer.h"
#include "app/GameMenu.h"
#include "app/MoveListWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

// Without valgrind's header the loop runs all the same, uncounted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Lets the window handle and paint what is pending, as the event loop does
// between two reads.
void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
}

// Settle, and then waits for a paint the window's pacer holds for the end of
// its frame: every read is painted once, as it is when the peer's messages
// come a frame or more apart, however slowly the count runs.
void SettlePainted(const TFramePacer* Pacer) {
    Settle();
    while (Pacer && Pacer->Holding()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs Turn(i) for i in [0, Count) with the instrumentation on.
void Counted(int Count, const std::function<void(int)>& Turn) {
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < Count; ++i) Turn(i);
    CALLGRIND_STOP_INSTRUMENTATION;
}

// A shown main window playing black offline, to move.
struct TOfflineWindow {
    TOfflineWindow() {
        Window.show();
        Settle();
        Window.Match().PlayOffline(true);
        Settle();
    }
    void Settle() const { SettlePainted(Pacer); }
    TDramlet Window;
    const TFramePacer* Pacer = Window.findChild<TFramePacer*>();
};

// Feeds a stream of passes and moves to Match one message per read, painted
// at the pacer's rate: a paint it holds is done when its frame is over.
void ReceiveStream(TMatch& Match, const QByteArray& Stream) {
    for (qsizetype at = 0; at < Stream.size();) {
        const qsizetype length = Stream.at(at) == 'C' ? 5 : 12;
        Match.ReceiveText(Stream.mid(at, length));
        Settle();
        at += length;
    }
}

// Together: each pass comes in one read with the move after it.
int Receive(int Count, bool Together) {
    TOfflineWindow offline;
    TMatch& match = offline.Window.Match();
    bench::CrownPeerFront(match);
    ReceiveStream(match, bench::PassMoveStream(20));
    std::vector<QByteArray> reads;
    for (int i = 0; i < Count; ++i) reads.push_back(PassMessage + bench::PeerMove(10 + i));
    Counted(Count, [&](int i) {
        if (!Together) return ReceiveStream(match, reads[size_t(i)]);
        match.ReceiveText(reads[size_t(i)]);
        Settle();
    });
    std::printf("receive %d done, status \"%s\"\n", Count,
                qPrintable(offline.Window.StatusText()));
    return 0;
}

int MoveList(int Count, bool Open) {
    TOfflineWindow offline;
    TDramlet& window = offline.Window;
    if (Open) window.GameMenu->ShowMoveList();
    Settle();
    for (int i = 0; i < 1000; ++i) {
        window.Match().Pass();
        window.Match().ReceiveText(PassMessage);
    }
    Settle();
    Counted(Count, [&](int) {
        window.Match().Pass();
        Settle();
        window.Match().ReceiveText(PassMessage);
        Settle();
    });
    std::printf("movelist %d done, status \"%s\"\n", Count, qPrintable(window.StatusText()));
    return 0;
}

// Chat lines warmed up before counting, so that the transcript's first
// layouts and fonts are not in the count.
constexpr int ChatWarmLines = 20;

// EachPainted: every line painted before the next comes; otherwise painted at
// the pacer's rate, as in a burst.
int Chat(int Count, bool EachPainted) {
    TOfflineWindow offline;
    TDramlet& window = offline.Window;
    const auto settle = [&offline, EachPainted] { EachPainted ? offline.Settle() : Settle(); };
    for (int i = 0; i < ChatWarmLines; ++i) {
        window.Match().ReceiveText(bench::PeerChat(i));
        settle();
    }
    std::vector<QByteArray> reads;
    for (int i = 0; i < Count; ++i) reads.push_back(bench::PeerChat(ChatWarmLines + i));
    Counted(Count, [&](int i) {
        window.Match().ReceiveText(reads[size_t(i)]);
        settle();
    });
    std::printf("chat %d done, %d transcript lines (expected %d)\n", Count,
                bench::TranscriptLines(window),
                bench::ExpectedTranscriptLines(ChatWarmLines + Count));
    return 0;
}

// The floor of a received chat line: the line as the transcript shows it
// (the "M" a space) appended to a read-only, unwrapped QPlainTextEdit of the
// transcript's size, emptied as the transcript is when it holds more than 250
// lines, and painted after each.
int ChatFloor(int Count) {
    QSize size;
    {
        TOfflineWindow sized; // for the transcript's size as laid out, then gone
        size = sized.Window.Memo1->size();
    }
    QPlainTextEdit floor;
    floor.setReadOnly(true);
    floor.setLineWrapMode(QPlainTextEdit::NoWrap);
    floor.resize(size);
    floor.show();
    Settle();
    const auto append = [&floor](const QByteArray& Read) {
        if (floor.document()->blockCount() > 250) floor.clear();
        floor.appendPlainText(' ' + QString::fromLatin1(Read.mid(1)));
        Settle();
    };
    for (int i = 0; i < ChatWarmLines; ++i) append(bench::PeerChat(i));
    std::vector<QByteArray> reads;
    for (int i = 0; i < Count; ++i) reads.push_back(bench::PeerChat(ChatWarmLines + i));
    Counted(Count, [&](int i) { append(reads[size_t(i)]); });
    std::printf("chat-floor %d done, %d lines, %dx%d\n", Count, floor.document()->blockCount(),
                size.width(), size.height());
    return 0;
}

// Count round trips after a warm-up, the instrumentation on for them alone.
template <class TPingPong> int RoundTrips(const char* Name, int Count) {
    TPingPong pair;
    pair.Exchange(100);
    CALLGRIND_START_INSTRUMENTATION;
    pair.Exchange(Count);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (!pair.Error().isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", Name, qPrintable(pair.Error()));
        return 1;
    }
    std::printf("%s %d round trips done\n", Name, Count);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    const int count = argc == 3 ? std::atoi(argv[2]) : 0;
    if (mode == "sockets" || mode == "notifier") {
        QCoreApplication app(argc, argv);
        return mode == "sockets" ? RoundTrips<bench::TComponentPingPong>("sockets", count)
                                 : RoundTrips<bench::TNotifierPingPong>("notifier", count);
    }
    QApplication app(argc, argv);
    if (mode == "receive" || mode == "receive-together")
        return Receive(count, mode == "receive-together");
    if (mode == "movelist-open" || mode == "movelist-closed")
        return MoveList(count, mode == "movelist-open");
    if (mode == "chat" || mode == "chat-burst") return Chat(count, mode == "chat");
    if (mode == "chat-floor") return ChatFloor(count);
    std::fprintf(stderr, "usage: instructions receive|receive-together|movelist-open|"
                         "movelist-closed|chat|chat-burst|chat-floor|sockets|notifier N\n");
    return 2;
}
