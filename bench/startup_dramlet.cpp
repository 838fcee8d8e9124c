// Dramlet's own start-up, from the same library and start-up code as the
// program: it quits as soon as the main window has been shown and its first
// activation has found the address and made PeerSocket. With --stay it keeps
// running instead, for idle measurements.
#include "StartupProbe.h"
#include "app/Application.h"
#include "app/Startup.h"
#include "app/boardclass.h"

#include <cstring>

int main(int argc, char** argv) {
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    TDramletApplication app(argc, argv);
    TProgram program;
    program.Start();
    if (!stay) new TQuitWhenShown(program.Window(), [] { return ActivatedOnce && PeerSocket; });
    return app.exec();
}
