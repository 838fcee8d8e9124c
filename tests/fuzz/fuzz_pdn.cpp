// Feeds arbitrary bytes to the PDN reader as a file's contents and checks what
// it promises whatever the file holds: a game it accepts replays from the
// opening position by the rules, and written again reads back to the same
// turns; a file it refuses gives a message and no turns.

#include "game/Pdn.h"
#include "game/Game.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "PDN reader invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const TPdnRead read = ReadPdn(text);
    if (!read.Ok) {
        Check(!read.Error.isEmpty(), "a refused file has a message");
        Check(read.Game.Turns.empty(), "a refused file gives no turns");
        return 0;
    }
    Check(int(read.Game.Turns.size()) <= MaxPdnTurns, "no more turns than the cap");
    TGame board;
    Check(ReplayTurns(read.Game.Turns, board), "the turns replay by the rules");
    const TPdnRead again = ReadPdn(WritePdn(read.Game));
    Check(again.Ok, "a game written again is read");
    Check(again.Game.Turns == read.Game.Turns, "written again, the same turns");
    return 0;
}
