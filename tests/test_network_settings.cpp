#include "session/NetworkSettings.h"
#include "session/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts the store's text (INI, "" for none) where Load reads it and gives that
// place: the file itself, or on Windows the test process's registry key,
// with each value copied over as the text it is.
QString PutStore(const QTemporaryDir& Dir, const char* Text) {
    const QString file = Dir.filePath(QStringLiteral("Checkers.ini"));
    if (*Text) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(Text);
    }
#ifdef _WIN32
    QSettings registry(TSettingsStore::Location(), TSettingsStore::Format());
    registry.clear();
    const QSettings ini(file, QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        registry.setValue(key, ini.value(key).toString());
    registry.sync();
    return TSettingsStore::Location();
#else
    return file;
#endif
}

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
        const QString location = PutStore(dir, c.Stored);
        ASSERT_FALSE(location.isEmpty());
        const TNetworkSettings settings = TNetworkSettings::Load(location, c.Arguments);
        EXPECT_EQ(settings.PortMapping, c.PortMapping)
            << c.Stored << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(settings.Announce, c.Announce) << c.Stored << c.Arguments.join(' ').toStdString();
    }
}

} // namespace
