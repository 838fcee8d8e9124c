// The local network's module, dramlet-lan.so: found and loaded once, from the
// first folder that has it, and refused in words when it is missing, broken,
// another library or of another version. Without it, the list of LAN games
// and the port mapping say why, and the rest of the program goes on.
#include "dialogs/JoinDialog.h"
#include "net/Discovery.h"
#include "net/LanModule.h"
#include "net/Module.h"
#include "net/PortMapper.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder holding one file named as the module, copied from From or
// written with Bytes.
struct TModuleFolder {
    QTemporaryDir Dir;
    explicit TModuleFolder(const QString& From = {}, const QByteArray& Bytes = {}) {
        const QString path = Dir.filePath(QStringLiteral("dramlet-lan.so"));
        if (!From.isEmpty()) {
            QFile::copy(From, path);
        } else if (!Bytes.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(Bytes);
        }
    }
    QString Path() const { return Dir.path(); }
};

const QString Built = QStringLiteral(DRAMLET_LAN_MODULE_BUILT);
const QString OtherLibrary = QStringLiteral(DRAMLET_AUDIO_MODULE_BUILT);

} // namespace

TEST(ProgramModule, LoadsTheFirstModuleFoundOrSaysWhyNot) {
    const TModuleFolder none;
    const TModuleFolder built(Built);
    const TModuleFolder garbage({}, "not a shared library");
    const TModuleFolder other(OtherLibrary);
    struct TCase {
        const char* What;
        QStringList Folders;
        int Version;
        const char* Says; // empty: loads
    };
    const TCase cases[] = {
        {"the built module", {built.Path()}, LanModuleVersion, ""},
        {"after a folder without it", {none.Path(), built.Path()}, LanModuleVersion, ""},
        {"nowhere", {none.Path()}, LanModuleVersion, "was not found"},
        {"not a library", {garbage.Path()}, LanModuleVersion, "cannot be loaded"},
        // The first file found is the one, even when a good one comes later.
        {"broken before a good one", {garbage.Path(), built.Path()}, LanModuleVersion,
         "cannot be loaded"},
        {"another library", {other.Path()}, LanModuleVersion, "is not a module of this program"},
        {"another version", {built.Path()}, LanModuleVersion + 1,
         "was built for another version of the program"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        SetModuleFolders(c.Folders);
        TProgramModule module(QStringLiteral("lan"), c.Version);
        EXPECT_EQ(module.Loaded(), nullptr);
        void* factory = module.Factory();
        const QString failure = module.Failure();
        if (*c.Says == 0) {
            ASSERT_NE(factory, nullptr) << failure.toStdString();
            EXPECT_TRUE(failure.isEmpty());
            EXPECT_EQ(module.Loaded(), factory);
            auto* lan = static_cast<TLanModule*>(factory);
            EXPECT_TRUE(lan->HasDnsSd());
            EXPECT_EQ(lan->DiscoveryThreads(), 0);
        } else {
            EXPECT_EQ(factory, nullptr);
            EXPECT_EQ(module.Loaded(), nullptr);
            EXPECT_TRUE(failure.startsWith(QStringLiteral("dramlet-lan.so")) ||
                        failure.startsWith(c.Folders.first()))
                << failure.toStdString();
            EXPECT_TRUE(failure.contains(QString::fromLatin1(c.Says))) << failure.toStdString();
        }
        // Asked again, it is not looked for again: the same answer.
        EXPECT_EQ(module.Factory(), factory);
        EXPECT_EQ(module.Failure(), failure);
    }
    SetModuleFolders({});
}

// What the system's loader and the folders' names say comes in the player's
// words only as one line: a folder named with a line break cannot forge one.
TEST(ProgramModule, FailureIsOneCleanLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString odd = dir.filePath(QStringLiteral("a\nb\u202Ec"));
    ASSERT_TRUE(QDir().mkpath(odd));
    QFile file(QDir(odd).filePath(QStringLiteral("dramlet-lan.so")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x7f" "ELF\n\n\n");
    file.close();
    for (const QStringList& folders : {QStringList{dir.filePath(QStringLiteral("x\ny"))},
                                       QStringList{odd}}) {
        SetModuleFolders(folders);
        TProgramModule module(QStringLiteral("lan"), LanModuleVersion);
        EXPECT_EQ(module.Factory(), nullptr);
        const QString failure = module.Failure();
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_FALSE(failure.contains(u'\n')) << failure.toStdString();
        EXPECT_FALSE(failure.contains(QChar(0x202E))) << failure.toStdString();
    }
    SetModuleFolders({});
}

// The program without its module: the Join dialog says why no game is
// listed and still takes an address; announcing is quietly nothing; the
// port mapping fails at once with the reason, and no thread is left waiting.
TEST(LanModuleAbsent, TheListAndTheMappingSaySoAndTheRestGoesOn) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    SetModuleFolders({empty.path()});
    // The module is loaded once a process: ctest runs each case alone.
    if (LoadedLanModule() || !LanModuleFailure().isEmpty())
        GTEST_SKIP() << "this process has asked for the module already";

    TDiscovery games;
    {
        TJoinDialog d(nullptr, &games);
        auto* note = d.findChild<QLabel*>(QStringLiteral("LanUnavailable"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisibleTo(&d));
        EXPECT_TRUE(note->text().startsWith(QStringLiteral("Games on the local network cannot be listed: ")))
            << note->text().toStdString();
        EXPECT_TRUE(note->text().contains(QStringLiteral("dramlet-lan.so was not found")))
            << note->text().toStdString();
        EXPECT_TRUE(note->text().contains(empty.path()));
        d.AddressBox->lineEdit()->setText(QStringLiteral("192.0.2.1"));
        EXPECT_EQ(d.Address(), "192.0.2.1");
    }
    EXPECT_EQ(games.Unavailable(), LanModuleFailure());
    games.Announce(QStringLiteral("Alice"), 5002, {});
    DeliverPosted();
    EXPECT_TRUE(games.PublishedName().isEmpty());
    EXPECT_FALSE(TDiscovery::SystemHasDnsSd());
    EXPECT_EQ(TDiscovery::LiveThreads(), 0);

    std::vector<TPortMapping> told; // (the mapper tells of its end too)
    TPortMapper mapper;
    QObject::connect(&mapper, &TPortMapper::MappingChanged,
                     [&](const TPortMapping& m) { told.push_back(m); });
    mapper.Start(5002);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].State, TPortMapping::Failed);
    EXPECT_EQ(told[0].Port, 5002);
    EXPECT_EQ(told[0].Failure,
              QStringLiteral("the router was not asked: ") + LanModuleFailure());
    DeliverPosted();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(mapper.Mapping().State, TPortMapping::Failed);
    SetModuleFolders({});
}

// A program that finds the module loads it once the list of games is first
// wanted, not before, and the list then has nothing to say.
TEST(LanModulePresent, LoadsWhenTheListIsFirstWanted) {
    if (LoadedLanModule() || !LanModuleFailure().isEmpty())
        GTEST_SKIP() << "this process has asked for the module already";
    TDiscovery games;
    EXPECT_EQ(LoadedLanModule(), nullptr);
    {
        TJoinDialog d(nullptr, &games);
        EXPECT_NE(LoadedLanModule(), nullptr) << LanModuleFailure().toStdString();
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LanUnavailable")), nullptr);
    }
    EXPECT_TRUE(games.Unavailable().isEmpty());
}
