#include "support/window_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>

#include <limits>

namespace {

void WriteStoreFile(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(TSettingsStore::Location()).absolutePath());
    QFile file(TSettingsStore::Location());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The store's path made a folder: nothing can write the store there, not even root.
void MakeStoreUnwritable() {
    QFile::remove(TSettingsStore::Location());
    ASSERT_TRUE(QDir().mkpath(TSettingsStore::Location()));
}

} // namespace

class ScoreStoreTest : public WindowTest {
protected:
    void TearDown() override {
        WindowTest::TearDown();
        QDir(TSettingsStore::Location()).removeRecursively();
    }
};

// A store file with damage in it was reported as not saved although the save
// had rewritten it: the check read the status the damage left at reading.
TEST_F(ScoreStoreTest, SaveOverADamagedFileIsReportedAsSaved) {
    const QByteArray damaged[] = {"[Scores\nWins=3\n", "\x01\x02junk\n[Scores]\nWins=x\n",
                                  "[Scores]\nWins=3\n\"\n", QByteArray("\xff\xfe\x00\x01", 4)};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        WriteStoreFile(bytes);
        TSettingsStore store;
        EXPECT_TRUE(store.Writable());
        store.WriteInteger("Scores", "Wins", 5);
        store.WriteInteger("Scores", "Losses", 2);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(Stored("Wins"), "5");
        EXPECT_EQ(Stored("Losses"), "2");
        // Nothing changed since: nothing to write, and nothing failed.
        store.WriteInteger("Scores", "Wins", 5);
        EXPECT_TRUE(store.Flush());
    }
}

TEST_F(ScoreStoreTest, SaveThatCannotBeWrittenIsReportedAsFailed) {
    MakeStoreUnwritable();
    TSettingsStore store;
    EXPECT_FALSE(store.Writable());
    EXPECT_TRUE(store.Flush()); // nothing to save yet
    store.WriteInteger("Scores", "Wins", 1);
    EXPECT_FALSE(store.Flush());
}

TEST_F(ScoreStoreTest, WindowTellsThePlayerWhenTheCountsCannotBeSaved) {
    const QString notice =
        QStringLiteral("Your wins and losses cannot be saved:\n%1 cannot be written.")
            .arg(TSettingsStore::Location());
    {
        TDramlet& w = Open();
        EXPECT_TRUE(w.Memo1->document()->isEmpty());
        window.reset();
    }
    MakeStoreUnwritable();
    TDramlet& w = Open();
    EXPECT_EQ(w.Memo1->toPlainText(), notice);
    // A result that cannot be saved when it is counted is told again.
    w.Match().DecideForTest(true);
    EXPECT_EQ(w.Memo1->toPlainText(),
              notice + QStringLiteral("\nGame: Red wins: Black resigned (1-0)\n") + notice);
}

TEST_F(ScoreStoreTest, CountedResultIsSavedAtOnce) {
    TDramlet& w = Open();
    w.Match().DecideForTest(false);
    EXPECT_EQ(Stored("Losses"), "1");
    // The game's own line, and no notice.
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("Game: Black wins: Red resigned (0-1)"));
}

// Signed overflow wrapped a count at the top of its range to a negative
// number, and the wrapped value was saved.
TEST_F(ScoreStoreTest, CountsAtTheLargestValueStayThereAndAreSavedSo) {
    StoreScores("2147483647", "2147483646");
    TDramlet& w = Open();
    w.Match().DecideForTest(true);
    EXPECT_EQ(w.Match().Wins(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(w.Label7->text(), "2147483647");
    w.Match().Restart(); // a new game: the next result counts
    w.Match().DecideForTest(false);
    w.Match().Restart(); // a new game: the next result counts
    w.Match().DecideForTest(false);
    EXPECT_EQ(w.Match().Losses(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(w.Label8->text(), "2147483647");
    window.reset();
    EXPECT_EQ(Stored("Wins"), "2147483647");
    EXPECT_EQ(Stored("Losses"), "2147483647");
}

#ifndef _WIN32
// The store was a file directly in the configuration folder, among other
// programs' files. It now has a folder of its own; a store left by an earlier
// version is still read, and written where it is, while it is all there is.
TEST(SettingsLocationTest, OwnFolderForANewStoreAndTheEarlierFileWhileItIsTheOnlyOne) {
    const struct {
        const char* situation;
        const char* earlier; // Scores/Wins in the file directly in the folder, or none
        const char* own;     // in the program's folder, or none
        int read;
        bool writesOwn;
    } cases[] = {
        {"new", nullptr, nullptr, 0, true},
        {"earlier file only", "3", nullptr, 3, false},
        {"both", "3", "7", 7, true},
    };
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString earlier = config.filePath(QStringLiteral("Checkers.ini"));
        const QString own = config.filePath(QStringLiteral("Dramlet/Checkers.ini"));
        const auto put = [](const QString& path, const char* wins) {
            if (!wins) return;
            QSettings file(path, QSettings::IniFormat);
            file.setValue(QStringLiteral("Scores/Wins"), QString::fromLatin1(wins));
        };
        put(earlier, c.earlier);
        put(own, c.own);
        {
            TSettingsStore store;
            EXPECT_EQ(store.ReadInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), 0), c.read);
            store.WriteInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), 9);
            EXPECT_TRUE(store.Flush());
        }
        const auto wins = [](const QString& path) {
            return QFileInfo::exists(path)
                       ? QSettings(path, QSettings::IniFormat).value(QStringLiteral("Scores/Wins")).toString()
                       : QStringLiteral("(no file)");
        };
        EXPECT_EQ(wins(own), c.writesOwn ? QStringLiteral("9") : QStringLiteral("(no file)"));
        EXPECT_EQ(wins(earlier), c.earlier ? (c.writesOwn ? QString::fromLatin1(c.earlier) : QStringLiteral("9"))
                                           : QStringLiteral("(no file)"));
    }
    qputenv("XDG_CONFIG_HOME", saved);
}
#endif
