// Dramlet's own start-up, from the same library and start-up code as the
// program: it quits as soon as the main window has been shown and its first
// activation has found the address and made its socket. With --stay it keeps
// running instead, for idle measurements; --stay-unfocused also takes the
// focus off whatever widget got it at the first activation (the chat input).
#include "StartupProbe.h"
#include "app/Application.h"
#include "app/Startup.h"
#include "app/boardclass.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool stay = argc > 1 && std::strncmp(argv[1], "--stay", 6) == 0;
    const bool unfocused = argc > 1 && std::strcmp(argv[1], "--stay-unfocused") == 0;
    TDramletApplication app(argc, argv);
    TProgram program;
    program.Start();
    if (!stay) new TQuitWhenShown(program.Window(), [&program] { return program.Window()->Match().Activated(); });
    if (unfocused)
        QTimer::singleShot(500, [] {
            if (QWidget* focused = QApplication::focusWidget()) {
                std::fprintf(stderr, "focus was on %s; cleared\n",
                             qPrintable(focused->objectName()));
                focused->clearFocus();
            }
        });
    return app.exec();
}
