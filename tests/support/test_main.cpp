#include "app/NetworkSettings.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test process runs headless and keeps its scores in a folder of its own,
// so no test ever reads or writes the real user's store.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false\nqt.qpa.*=false"));
    QApplication app(argc, argv);
    // No test asks a real router by accident; the port mapping tests turn it
    // on inside network namespaces of their own.
    CurrentNetworkSettings().PortMapping = false;
    CurrentNetworkSettings().Announce = false;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
