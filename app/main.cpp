#include "app/Application.h"
#include "session/NetworkSettings.h"
#include "session/SettingsStore.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
    TDramletApplication app(argc, argv);
    CurrentNetworkSettings() =
        TNetworkSettings::Load(TSettingsStore::Location(), QCoreApplication::arguments());
    TProgram program;
    program.Start();
    return app.exec();
}
