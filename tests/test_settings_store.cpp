#include "support/window_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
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
