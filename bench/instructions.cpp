// Instruction counts of the window's work per turn, for callgrind
// (valgrind --tool=callgrind --collect-atstart=no): only the loop measured
// is collected, so a count divided by the turns measured is the cost of one.
//   instructions receive N        N received pass + move pairs, one read each,
//                                 the window painted after each as it would be
//   instructions movelist-open N  N own pass + received pass pairs at 2,000
//   instructions movelist-closed N   turns, with the move list open or closed
// Without callgrind it runs the same loop and prints what it did.
#include "ReceivingPeer.h"

#include "app/GameMenu.h"
#include "app/MoveListWindow.h"

#include <QApplication>

// Without valgrind's header the loop runs all the same, uncounted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <cstdio>
#include <cstring>

namespace {

// Lets the window handle and paint what is pending, as the event loop does
// between two reads.
void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: instructions receive|movelist-open|movelist-closed N\n");
        return 2;
    }
    const char* mode = argv[1];
    const int count = std::atoi(argv[2]);
    QApplication app(argc, argv);
    TDramlet window;
    window.show();
    Settle();
    window.Match().PlayOffline(true); // black, to move
    Settle();
    if (std::strcmp(mode, "receive") == 0) {
#if __has_include("game/Game.h")
        bench::CrownPeerFront(window.Match());
#else
        bench::CrownPeerFront();
#endif
        const QByteArray warm = bench::PassMoveStream(20);
        for (qsizetype at = 0; at < warm.size();) {
            const qsizetype length = warm.at(at) == 'C' ? 5 : 12;
            window.Match().ReceiveText(warm.mid(at, length));
            Settle();
            at += length;
        }
        QByteArray stream;
        for (int i = 0; i < count; ++i) stream += PassMessage + bench::PeerMove(10 + i);
        CALLGRIND_START_INSTRUMENTATION;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype length = stream.at(at) == 'C' ? 5 : 12;
            window.Match().ReceiveText(stream.mid(at, length));
            Settle();
            at += length;
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    } else {
        const bool open = std::strcmp(mode, "movelist-open") == 0;
        if (open) window.GameMenu->ShowMoveList();
        Settle();
        for (int i = 0; i < 1000; ++i) {
            window.Match().Pass();
            window.Match().ReceiveText(PassMessage);
        }
        Settle();
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < count; ++i) {
            window.Match().Pass();
            Settle();
            window.Match().ReceiveText(PassMessage);
            Settle();
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    std::printf("%s %d done, status \"%s\"\n", mode, count, qPrintable(window.StatusText()));
    return 0;
}
