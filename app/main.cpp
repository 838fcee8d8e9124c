#include "app/Application.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
    TDramletApplication app(argc, argv);
    TProgram program;
    program.Start();
    return app.exec();
}
