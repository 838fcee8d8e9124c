#include "app/Application.h"
#include "app/NetworkSettings.h"
#include "app/ScoreStore.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
    TDramletApplication app(argc, argv);
    CurrentNetworkSettings() =
        TNetworkSettings::Load(TScoreStore::Location(), QCoreApplication::arguments());
    TProgram program;
    program.Start();
    return app.exec();
}
