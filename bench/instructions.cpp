// Instruction counts of the window's work per turn, for callgrind
// (valgrind --tool=callgrind --collect-atstart=no): only the loop measured
// is collected, so a count divided by the turns measured is the cost of one.
//   instructions receive N        N received pass + move pairs, one read each,
//                                 the window painted after each as it would be
//   instructions receive-together N   the same pairs, each pair in one read
//   instructions chat N           N received chat lines, one read each, the
//                                 window painted after each
//   instructions chat-floor N     the same lines appended to a bare text box
//                                 of the transcript's size, emptied as often
//   instructions movelist-open N  N own pass + received pass pairs at 2,000
//   instructions movelist-closed N   turns, with the move list open or closed
// Without callgrind it runs the same loop and prints what it did.
#include "ReceivingPeer.h"

#include "app/GameMenu.h"
#include "app/MoveListWindow.h"

#include <QApplication>
#include <QPlainTextEdit>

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
        std::fprintf(stderr, "usage: instructions receive|receive-together|chat|chat-floor|movelist-open|movelist-closed N\n");
        return 2;
    }
    const char* mode = argv[1];
    const int count = std::atoi(argv[2]);
    QApplication app(argc, argv);
    if (std::strcmp(mode, "chat-floor") == 0) {
        // What the toolkit's own text box costs for the same lines.
        TDramlet sized;
        sized.show();
        Settle();
        QPlainTextEdit floor;
        floor.setReadOnly(true);
        floor.setLineWrapMode(QPlainTextEdit::NoWrap);
        floor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        floor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        floor.resize(sized.Memo1->size());
        sized.hide();
        floor.show();
        Settle();
        int lines = 0;
        const auto append = [&](int n) {
            if (lines > 250) floor.clear(), lines = 0;
            floor.appendPlainText(u' ' + QString::fromUtf8(bench::PeerChat(n).mid(1)));
            ++lines;
            Settle();
        };
        for (int i = 0; i < 20; ++i) append(i);
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < count; ++i) append(20 + i);
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("%s %d done, %d lines\n", mode, count, lines);
        return 0;
    }
    TDramlet window;
    window.show();
    Settle();
    window.Match().PlayOffline(true); // black, to move
    Settle();
    const bool together = std::strcmp(mode, "receive-together") == 0;
    if (std::strcmp(mode, "receive") == 0 || together) {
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
            const qsizetype length = together ? 5 + 12 : stream.at(at) == 'C' ? 5 : 12;
            window.Match().ReceiveText(stream.mid(at, length));
            Settle();
            at += length;
        }
        CALLGRIND_STOP_INSTRUMENTATION;
    } else if (std::strcmp(mode, "chat") == 0) {
        for (int i = 0; i < 20; ++i) {
            window.Match().ReceiveText(bench::PeerChat(i));
            Settle();
        }
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < count; ++i) {
            window.Match().ReceiveText(bench::PeerChat(20 + i));
            Settle();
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
