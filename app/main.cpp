#include "app/Application.h"
#include "session/NetworkSettings.h"
#include "session/SettingsStore.h"
#include "app/Startup.h"
#ifndef _WIN32
#include "net/reach/TlsSrp.h"
#endif
#include "session/Match.h"

int main(int argc, char** argv) {
    TDramletApplication app(argc, argv);
    CurrentNetworkSettings() =
        TNetworkSettings::Load(TSettingsStore::Location(), QCoreApplication::arguments());
#ifndef _WIN32
    // Private games' secure layer.
    TMatch::DefaultSecureLayers = [] { return MakeTlsSrpLayer(); };
#endif
    TProgram program;
    program.Start();
    return app.exec();
}
