#include "session/NetworkSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SettingsCase {
    const char* Stored; // the file's text, "" for no file
    QStringList Arguments;
    bool PortMapping;
    bool Announce;
};

TEST(NetworkSettingsTest, StoreAndCommandLineTurnTheHelpersOff) {
    const SettingsCase cases[] = {
        {"", {}, true, true},
        {"[Scores]\nWins=3\n", {}, true, true},
        {"[Network]\nPortMapping=false\n", {}, false, true},
        {"[Network]\nAnnounce=FALSE\n", {}, true, false},
        {"[Network]\nPortMapping=true\nAnnounce=no\n", {}, true, true},
        {"", {"dramlet", "--no-port-mapping"}, false, true},
        {"", {"dramlet", "--no-announce"}, true, false},
        {"[Network]\nPortMapping=true\n",
         {"dramlet", "--no-port-mapping", "--no-announce"},
         false,
         false},
    };
    for (const SettingsCase& c : cases) {
        QTemporaryDir dir;
        const QString location = dir.filePath(QStringLiteral("Checkers.ini"));
        if (*c.Stored) {
            QFile file(location);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Stored);
        }
        const TNetworkSettings settings = TNetworkSettings::Load(location, c.Arguments);
        EXPECT_EQ(settings.PortMapping, c.PortMapping)
            << c.Stored << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(settings.Announce, c.Announce) << c.Stored << c.Arguments.join(' ').toStdString();
    }
}

} // namespace
