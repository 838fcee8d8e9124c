#include "session/NetworkSettings.h"
#include "app/SoundPlayer.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test process runs headless and keeps its scores in a folder of its own,
// so no test ever reads or writes the real user's store. No test plays through
// the audio system: the players made in tests have no output unless a test
// gives them one of its own.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A test that presses Start must not announce its game on the machine's
    // real network: only the namespaces of tests/lan have a daemon to talk to.
    if (!std::getenv("LANBED_DIR"))
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/dramlet-test-bus", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false\nqt.qpa.*=false"));
    QApplication app(argc, argv);
    TSoundPlayer::SetOutputFactory(nullptr);
    // No test asks a real router by accident; the port mapping tests turn it
    // on inside network namespaces of their own.
    CurrentNetworkSettings().PortMapping = false;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
