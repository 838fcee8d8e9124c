// Feeds arbitrary bytes into a match's receiving path as if they came from
// the peer, in both roles and both turn states, with no window: a fake view
// stands in for it. After every read the game must still be whole and the
// view must show what the match holds.
//
// Input: the first byte picks the role (bit 0: starting copy) and who is to
// move (bit 1: the opponent); the rest is the peer's stream, cut into reads at
// every NUL byte (the socket never passes a NUL on, so it is free to mark the
// cuts).
#include "session/Match.h"
#include "support/fake_view.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

TFakeView* View = nullptr;
TMatch* Match = nullptr;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) Broken(what);
}

bool LocalToMove() {
    return Match->Game().SideToMove() == (Match->IsHost() ? 1 : 0);
}

void NewGame(bool host, bool opponentToMove) {
    Match->PlayOffline(host);
    // Black moves first: the starting copy hands the turn over by passing,
    // the joining copy is handed it by the peer's pass.
    if (opponentToMove && host) Match->Pass();
    if (!opponentToMove && !host) Match->ReceiveText("CPass");
    View->Transcript.clear();
    View->OpponentWins.clear();
    View->OpponentLosses.clear();
}

// Wins and Losses: the counts before the input; Restarts and Resigns: the
// restart and resign messages the peer sent so far.
void CheckGame(int wins, int losses, int restarts, int resigns) {
    const TGame& game = Match->Game();
    int seen[2][13] = {};
    for (int row = 0; row <= 7; ++row)
        for (int col = 0; col <= 7; ++col) {
            const TCell cell = game.At(row, col);
            if (cell.Empty()) continue;
            Check(cell.Side <= 1 && cell.Index >= 1 && cell.Index <= 12, "every piece is one of 24");
            Check(++seen[cell.Side][cell.Index] == 1, "every piece stands on one square at most");
            Check((row + col) % 2 == 1, "every piece in play rests on a dark square");
        }
    Check(game.TurnCount() >= int(game.Turns().size()) &&
              int(game.Turns().size()) <= MaxRecordedTurns,
          "the record stays within its bound");
    Check(Match->Turn() == (game.Decided() ? TTurnShown::None
                            : LocalToMove() ? TTurnShown::Own
                                            : TTurnShown::Opponent),
          "the match shows whose turn it is");
    Check(View->Game == &game, "the view reads the match's game");
    Check(View->Turn == Match->Turn(), "the view shows the turn the match holds");
    Check(View->Controls == Match->Controls(), "the view shows the controls the match allows");
    Check(Match->Wins() >= wins && Match->Wins() - wins <= resigns && View->Wins == Match->Wins(),
          "receiving counts a win only for the peer's resign");
    Check(Match->Losses() >= losses,  "counts only grow");
    Check(Match->Wins() - wins + Match->Losses() - losses <= restarts + 1,
          "a result is counted at most once a game");
    Check(View->Losses == Match->Losses(), "the view shows the count the match holds");
    for (const QString& line : View->Transcript)
        for (QChar c : line)
            Check(c.category() != QChar::Other_Control, "peer text reaches the view as one line");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*=false"));
    new QCoreApplication(*argc, *argv);
    View = new TFakeView;
    Match = new TMatch(*View);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    NewGame(data[0] & 1, data[0] & 2);
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // The games the peer began so far: a shadow splitter fed the same reads
    // finds every restart message, also one cut over several reads.
    TMessageSplitter shadow;
    int restarts = 0, resigns = 0;
    const int wins = Match->Wins();
    const int losses = Match->Losses();
    qsizetype start = 0;
    while (start <= stream.size()) {
        qsizetype end = stream.indexOf('\0', start);
        if (end < 0) end = stream.size();
        // One read brings at most what the receive buffer holds.
        for (qsizetype at = start; at < end || at == start; at += 8192) {
            const QByteArray read = stream.mid(at, qMin<qsizetype>(8192, end - at));
            Match->ReceiveText(read);
            for (const TPeerMessage& message : shadow.Feed(read)) {
                restarts += message.Kind == TMessageKind::Restart;
                resigns += message.Kind == TMessageKind::Extension &&
                           message.Extension == int(TExtension::Resign);
            }
            CheckGame(wins, losses, restarts, resigns);
            if (at + 8192 >= end) break;
        }
        start = end + 1;
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
