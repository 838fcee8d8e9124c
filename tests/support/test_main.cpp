#include "session/NetworkSettings.h"
#include "session/SettingsStore.h"
#include "app/SoundPlayer.h"
#include "net/Module.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>

#ifdef DRAMLET_IN_NAMESPACES
#include <climits>
#include <unistd.h>
#include <vector>

// Runs this program again through in_namespaces.sh, which lets it make network
// namespaces of its own (as root of a user namespace when the user is not
// root); returns only when that cannot be started, and the program then runs
// as it is.
static void EnterNamespaces(int argc, char** argv) {
    if (std::getenv("DRAMLET_IN_NAMESPACES")) return;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return;
    self[length] = 0;
    std::vector<char*> arguments{const_cast<char*>("bash"),
                                 const_cast<char*>(DRAMLET_IN_NAMESPACES), self};
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("bash", arguments.data());
}
#endif

// Every test process runs headless and keeps its scores in a folder of its own,
// so no test ever reads or writes the real user's store. No test plays through
// the audio system: the players made in tests have no output unless a test
// gives them one of its own.
int main(int argc, char** argv) {
#ifdef DRAMLET_IN_NAMESPACES
    EnterNamespaces(argc, argv);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef DRAMLET_MODULE_BUILD_DIR
    // The program's modules are where the build made them.
    SetModuleFolders({QStringLiteral(DRAMLET_MODULE_BUILD_DIR)});
#endif
    // A test that presses Start must not announce its game on the machine's
    // real network: only the namespaces of tests/lan have a daemon to talk to.
    if (qEnvironmentVariableIsEmpty("LANBED_DIR"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/dramlet-test-bus");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
#ifdef _WIN32
    // The registry has no folder per process: each test process keeps its
    // scores under a key of its own, removed at its end.
    const QString testKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Dramlet tests\\%1")
                                .arg(QCoreApplication::applicationPid());
    TSettingsStore::SetRegistryLocation(testKey + QStringLiteral("\\Checkers.ini"));
    struct TRemoveKey {
        QString Key;
        ~TRemoveKey() { QSettings(Key, QSettings::NativeFormat).clear(); }
    } removeKey{testKey};
#endif
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false\nqt.qpa.*=false"));
    QApplication app(argc, argv);
    TSoundPlayer::SetOutputFactory(nullptr);
    // No test asks a real router by accident; the port mapping tests turn it
    // on inside network namespaces of their own.
    CurrentNetworkSettings().PortMapping = false;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
