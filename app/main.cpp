#include "app/Application.h"
#include "session/NetworkSettings.h"
#include "session/SettingsStore.h"
#include "app/Startup.h"
#include "net/ReachModule.h"
#include "session/Match.h"

int main(int argc, char** argv) {
    TDramletApplication app(argc, argv);
    CurrentNetworkSettings() =
        TNetworkSettings::Load(TSettingsStore::Location(), QCoreApplication::arguments());
    // Private games' secure layer, from the module loaded when first needed.
    TMatch::DefaultSecureLayers = []() -> std::unique_ptr<TSecureLayer> {
        TReachModule* parts = LoadReachModule(nullptr);
        return parts ? parts->MakeSecureLayer() : nullptr;
    };
    TProgram program;
    program.Start();
    return app.exec();
}
