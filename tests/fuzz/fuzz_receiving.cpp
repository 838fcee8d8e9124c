// Feeds arbitrary bytes into the main window's receiving path as if they came
// from the peer, in both roles and both turn states, and checks after every
// read that the game is still whole.
//
// Input: the first byte picks the role (bit 0: starting copy) and who is to
// move (bit 1: the opponent); the rest is the peer's stream, cut into reads at
// every NUL byte (the socket never passes a NUL on, so it is free to mark the
// cuts).
#include "app/TurnMarker.h"
#include "app/boardclass.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

namespace {

QApplication* App = nullptr;
TDramlet* Window = nullptr;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) Broken(what);
}

TPlayer* LocalPlayer() {
    return IsHost ? BlackPlayer : RedPlayer;
}

void NewGame(bool host, bool opponentToMove) {
    IsHost = false; // a joining copy's restart sends nothing
    Window->RestartGame();
    IsHost = host;
    if (opponentToMove) {
        BlackPlayer->HasTurn = !BlackPlayer->HasTurn;
        RedPlayer->HasTurn = !RedPlayer->HasTurn;
    }
    Window->SpeedButton6->SetShown(LocalPlayer()->HasTurn);
    Window->SpeedButton7->SetShown(!LocalPlayer()->HasTurn);
    Window->Memo1->clear();
    Window->Label9->clear();
    Window->Label11->clear();
    Window->ResetPeerStream();
}

void CheckGame(int wins, int losses, int restarts) {
    for (const TForce* force : {RedForce, BlackForce}) {
        bool inPlay = false;
        for (int n = 1; n <= 12; ++n) {
            const TPiece* p = force->Pieces[n];
            Check(!p->Dragging, "no piece is dragged");
            if (!p->OnBoard) continue;
            inPlay = true;
            Check(p->LastRow >= 0 && p->LastRow <= 7 && p->LastCol >= 0 && p->LastCol <= 7,
                  "every piece in play rests on the board");
            Check((p->LastRow + p->LastCol) % 2 == 1, "every piece in play rests on a dark square");
            Check(p->Row == p->LastRow && p->Col == p->LastCol, "pieces are shown where they rest");
        }
        const bool gone = force == RedForce ? ForceGone(RedForce) : ForceGone(BlackForce);
        Check(gone == !inPlay, "a gone flag is set exactly when its force has no piece in play");
    }
    Check(RedPlayer->HasTurn != BlackPlayer->HasTurn, "exactly one player has the turn");
    Check(Window->SpeedButton6->Shown() == LocalPlayer()->HasTurn &&
              Window->SpeedButton7->Shown() == !LocalPlayer()->HasTurn,
          "the turn markers agree with the turn");
    Check(Window->Match().Wins() == wins, "receiving never counts a win");
    Check(Window->Match().Losses() >= losses && Window->Match().Losses() - losses <= restarts + 1,
          "a loss is counted at most once a game");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*=false"));
    App = new QApplication(*argc, *argv);
    Window = new TDramlet;
    Connected = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    NewGame(data[0] & 1, data[0] & 2);
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // The games the peer began so far: a shadow splitter fed the same reads
    // finds every restart message, also one cut over several reads.
    TMessageSplitter shadow;
    int restarts = 0;
    const int wins = Window->Match().Wins();
    const int losses = Window->Match().Losses();
    qsizetype start = 0;
    while (start <= stream.size()) {
        qsizetype end = stream.indexOf('\0', start);
        if (end < 0) end = stream.size();
        // One read brings at most what the receive buffer holds.
        for (qsizetype at = start; at < end || at == start; at += 8192) {
            const QByteArray read = stream.mid(at, qMin<qsizetype>(8192, end - at));
            Window->Match().ReceiveText(read);
            for (const TPeerMessage& message : shadow.Feed(read))
                restarts += message.Kind == TMessageKind::Restart;
            CheckGame(wins, losses, restarts);
            if (at + 8192 >= end) break;
        }
        start = end + 1;
    }
    // What the reads left for the event loop (repaints, queued calls) is
    // done before the next input, as the running program does between reads;
    // it also keeps the leak check from seeing memory that is merely queued.
    QCoreApplication::sendPostedEvents();
    return 0;
}
