/*
 * Checks what TNetworkSettings::Load makes of a settings store and a command line. Each test
 * writes INI text through PutStore, hands the returned location to Load and compares the result
 * with expected values. The first two tests walk tables of cases, with a new temporary directory
 * for each; the last builds one oversized list. On Windows the cases share one registry key, so
 * they depend on PutStore emptying it first.
 */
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
    // Empty text creates no file, so Load is given a path where nothing exists.
    if (*Text) {
        QFile out(file);
        // The empty string returned here is what the callers' ASSERT_FALSE on the location
        // catches.
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(Text);
    }
#ifdef _WIN32
    QSettings registry(TSettingsStore::Location(), TSettingsStore::Format());
    // The key outlives a case, so values from the one before would otherwise leak into this one.
    registry.clear();
    const QSettings ini(file, QSettings::IniFormat);
    // The registry holds a list as the text it was written as.
    for (const QString& key : ini.allKeys()) {
        // The INI reader splits an unquoted value at its commas into a string list, while a quoted
        // one such as "se,cret" stays a single string. Joining with ", " restores the first kind
        // to text.
        const QVariant value = ini.value(key);
        registry.setValue(key, value.typeId() == QMetaType::QStringList
                                   ? value.toStringList().join(QStringLiteral(", "))
                                   : value.toString());
    }
    registry.sync();
    return TSettingsStore::Location();
#else
    return file;
#endif
}

struct SettingsCase {
    const char* Stored; // the file's text, "" for no file
    // Either empty or a whole command line, program name first.
    QStringList Arguments;
    bool PortMapping;
    bool Announce;
};

TEST(NetworkSettingsTest, StoreAndCommandLineTurnTheHelpersOff) {
    // The switches win over a stored true, and "FALSE" counts as false whatever its case, but "no"
    // leaves the helper on.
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

struct ReachCase {
    const char* Name;
    const char* Stored;
    QStringList DhtNodes;
    bool PublicRouters;
    QStringList Stun; // {"default"}: the defaults
    QString Turn, TurnUser, TurnPassword;
};

TEST(NetworkSettingsTest, TheInvitationsServersComeFromTheStore) {
    const QStringList defaults = TNetworkSettings::DefaultReach().StunServers;
    // With empty defaults, the case with nothing stored could not be told from the one with an
    // empty list.
    ASSERT_FALSE(defaults.isEmpty());
    // A missing StunServers key gives the defaults, but a key that is present and yields no server
    // gives an empty list. Entries without a port, with port 0 or 65536, with a leading hyphen or
    // with a malformed bracketed address are dropped, and the valid ones keep their order.
    const ReachCase cases[] = {
        {"nothing stored", "", {}, true, {"default"}, {}, {}, {}},
        {"all of them",
         "[Network]\nDhtNodes=192.0.2.7:6881, [2001:db8::1]:6881\nPublicDhtRouters=false\n"
         "StunServers=stun.example.org:3478\nTurnServer=turn.example.org:3478\n"
         "TurnUser=ann\nTurnPassword=\"se,cret\"\n",
         {"192.0.2.7:6881", "[2001:db8::1]:6881"}, false, {"stun.example.org:3478"},
         "turn.example.org:3478", "ann", "se,cret"},
        {"one item, spaces between", "[Network]\nDhtNodes=\"192.0.2.7:6881 198.51.100.2:6881\"\n",
         {"192.0.2.7:6881", "198.51.100.2:6881"}, true, {"default"}, {}, {}, {}},
        {"an empty list is none", "[Network]\nStunServers=\n", {}, true, {}, {}, {}, {}},
        {"what is no server is left out",
         "[Network]\nDhtNodes=192.0.2.7, host:0, host:65536, -x:1, [zz]:1, ok.example:1\n"
         "StunServers=nope\nTurnServer=turn.example.org\n",
         {"ok.example:1"}, true, {}, {}, {}, {}},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString location = PutStore(dir, c.Stored);
        ASSERT_FALSE(location.isEmpty());
        const TReachSettings reach = TNetworkSettings::Load(location, {}).Reach;
        EXPECT_EQ(reach.DhtNodes, c.DhtNodes);
        EXPECT_EQ(reach.PublicRouters, c.PublicRouters);
        // The marker {"default"} is swapped for the real defaults, which keeps an empty expected
        // list free to mean no servers.
        EXPECT_EQ(reach.StunServers, c.Stun == QStringList{"default"} ? defaults : c.Stun);
        EXPECT_EQ(reach.TurnServer, c.Turn);
        EXPECT_EQ(reach.TurnUser, c.TurnUser);
        EXPECT_EQ(reach.TurnPassword, c.TurnPassword);
    }
}

TEST(NetworkSettingsTest, AListOfServersIsBounded) {
    QByteArray stored = "[Network]\nDhtNodes=";
    // Ports run from 1 to 1000, so the entries are all valid and distinct, and only the limit can
    // shorten the list.
    for (int i = 0; i < 1000; ++i)
        stored += "192.0.2.1:" + QByteArray::number(i + 1) + ", ";
    QTemporaryDir dir;
    const QString location = PutStore(dir, stored.constData());
    const TReachSettings reach = TNetworkSettings::Load(location, {}).Reach;
    // ASSERT rather than EXPECT, since front() below must not run on an empty list.
    ASSERT_EQ(reach.DhtNodes.size(), TNetworkSettings::MaxServers);
    // The first stored entry is still first, so the cut does not come off the front.
    EXPECT_EQ(reach.DhtNodes.front(), "192.0.2.1:1");
}

} // namespace
