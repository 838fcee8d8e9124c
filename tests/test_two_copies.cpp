// Two real copies of the match, each a process of its own with no window,
// playing over loopback: what one player asks for, the other accepts or
// declines, and both boards and both counts agree afterwards.
#include "support/test_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// One copy: a match driver with a settings folder of its own.
class TCopy {
public:
    explicit TCopy(const QString& name) {
        QSettings settings(FConfig.path() + QStringLiteral("/Checkers.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Player/Name"), name);
        settings.sync();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Launch();
    }
    // Ends the copy as a kill does: nothing is said, nothing is saved.
    void Kill() {
        FProcess.kill();
        FProcess.waitForFinished(3000);
        FOut.clear();
    }
    // Ends the copy as the player does, leaving the game.
    void Quit() {
        FProcess.write("quit\n");
        FProcess.waitForFinished(3000);
        FOut.clear();
    }
    // The unfinished games the copy keeps, as its settings file holds them now.
    QString Kept() const {
        QSettings settings(FConfig.path() + QStringLiteral("/Checkers.ini"), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Unfinished"));
        QString kept;
        for (const QString& key : settings.childKeys()) kept += settings.value(key).toString();
        return kept;
    }
    // Starts the copy again with the same settings folder.
    void Launch() {
        FProcess.start(QStringLiteral(DRAMLET_MATCH_DRIVER), QStringList());
        FProcess.waitForStarted();
    }
    ~TCopy() {
        FProcess.write("quit\n");
        if (!FProcess.waitForFinished(3000)) FProcess.kill();
    }
    // Gives a command and returns the state line that answers it.
    QString Do(const QString& command) {
        FProcess.write(command.toUtf8() + '\n');
        QByteArray line;
        WaitFor([&] {
            FOut += FProcess.readAllStandardOutput();
            const qsizetype end = FOut.indexOf('\n');
            if (end < 0) return false;
            line = FOut.left(end);
            FOut.remove(0, end + 1);
            return true;
        });
        return FLast = QString::fromUtf8(line);
    }
    // Asks for the state until Field has Value.
    bool Until(const char* field, const QString& value, int timeoutMs = 5000) {
        return WaitFor([&] { return Field(Do(QStringLiteral("state")), field) == value; },
                       timeoutMs);
    }
    QString Get(const char* field) { return Field(Do(QStringLiteral("state")), field); }

    static QString Field(const QString& state, const char* field) {
        const QString name = QLatin1String(field);
        const QRegularExpression bracketed(QStringLiteral("\\b%1=\\[([^\\]]*)\\]").arg(name));
        if (const auto m = bracketed.match(state); m.hasMatch()) return m.captured(1);
        const QRegularExpression plain(QStringLiteral("\\b%1=(\\S*)").arg(name));
        const auto m = plain.match(state);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<no %1>").arg(name);
    }

private:
    QTemporaryDir FConfig;
    QProcess FProcess;
    QByteArray FOut;
    QString FLast;
};

const QString Opening = QStringLiteral(
    "01m,03m,05m,07m,10m,12m,14m,16m,21m,23m,25m,27m,50m,52m,54m,56m,61m,63m,65m,67m,70m,"
    "72m,74m,76m,B");

class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<TCopy>(QStringLiteral("Alice Ähnlich"));
        joiner = std::make_unique<TCopy>(QStringLiteral("Bob \U0001F3B2"));
        host->Do(QStringLiteral("start"));
        joiner->Do(QStringLiteral("join 127.0.0.1"));
        ASSERT_TRUE(host->Until("name", QStringLiteral("Bob \U0001F3B2")));
        ASSERT_TRUE(joiner->Until("name", QStringLiteral("Alice Ähnlich")));
    }
    // Both copies show the same position.
    void ExpectSamePosition(const QString& position) {
        EXPECT_TRUE(host->Until("position", position)) << host->Do("state").toStdString();
        EXPECT_TRUE(joiner->Until("position", position)) << joiner->Do("state").toStdString();
    }
    std::unique_ptr<TCopy> host, joiner;
};

} // namespace

TEST_F(TwoCopiesTest, NamesAndUtf8ChatReachTheOtherCopy) {
    // Both copies offer every action: resign, draw, rematch; no takeback yet.
    EXPECT_EQ(host->Get("controls"), "11100");
    joiner->Do(QStringLiteral("chat héllo ☃ \U0001F3B2 Ω"));
    EXPECT_TRUE(host->Until("last", QStringLiteral(" <Bob \U0001F3B2> héllo ☃ \U0001F3B2 Ω")));
    host->Do(QStringLiteral("chat €uro"));
    EXPECT_TRUE(joiner->Until("last", QStringLiteral(" <Alice Ähnlich> €uro")));
    host->Do(QStringLiteral("name Alice \u202Eevil"));
    EXPECT_TRUE(joiner->Until("name", QStringLiteral("Alice evil")));
}

TEST_F(TwoCopiesTest, ResignCountsOnceOnBothCopiesAndTheJoinerAsksForTheRematch) {
    host->Do(QStringLiteral("move 5 2 4 3"));
    ASSERT_TRUE(joiner->Until("position", host->Get("position")));
    joiner->Do(QStringLiteral("resign"));
    EXPECT_TRUE(joiner->Until("decided", QStringLiteral("1")));
    EXPECT_EQ(joiner->Get("losses"), "1");
    EXPECT_TRUE(host->Until("wins", QStringLiteral("1")));
    EXPECT_EQ(host->Get("decided"), "1");
    EXPECT_EQ(host->Get("status"), "Opponent resigned.");
    joiner->Do(QStringLiteral("resign")); // a decided game cannot be resigned again
    EXPECT_EQ(host->Get("wins"), "1");
    EXPECT_EQ(joiner->Get("losses"), "1");

    joiner->Do(QStringLiteral("rematch"));
    EXPECT_TRUE(host->Until("request", QStringLiteral("Your opponent asks for a new game.")));
    host->Do(QStringLiteral("accept"));
    ExpectSamePosition(Opening);
    EXPECT_TRUE(joiner->Until("decided", QStringLiteral("0")));
    EXPECT_EQ(host->Get("decided"), "0");
    EXPECT_EQ(joiner->Get("request"), "");
    EXPECT_EQ(host->Get("wins"), "1");
}

TEST_F(TwoCopiesTest, DrawDeclinedThenAgreedDecidesTheGameWithNoCount) {
    host->Do(QStringLiteral("draw"));
    EXPECT_TRUE(joiner->Until("request", QStringLiteral("Your opponent offers a draw.")));
    joiner->Do(QStringLiteral("decline"));
    EXPECT_TRUE(host->Until("status", QStringLiteral("Your opponent declined the draw.")));
    EXPECT_EQ(host->Get("decided"), "0");
    EXPECT_EQ(host->Get("request"), "");

    joiner->Do(QStringLiteral("draw"));
    EXPECT_TRUE(host->Until("request", QStringLiteral("Your opponent offers a draw.")));
    host->Do(QStringLiteral("accept"));
    EXPECT_TRUE(joiner->Until("decided", QStringLiteral("1")));
    EXPECT_EQ(host->Get("decided"), "1");
    EXPECT_EQ(joiner->Get("status"), "Draw agreed.");
    for (TCopy* copy : {host.get(), joiner.get()}) {
        EXPECT_EQ(copy->Get("wins"), "0");
        EXPECT_EQ(copy->Get("losses"), "0");
    }
}

TEST_F(TwoCopiesTest, TakebackOfAStepAndOfAJumpSequenceRestoresBothBoards) {
    host->Do(QStringLiteral("move 5 2 4 3"));
    ASSERT_TRUE(joiner->Until("position", host->Get("position")));
    host->Do(QStringLiteral("takeback"));
    EXPECT_TRUE(joiner->Until("request",
                              QStringLiteral("Your opponent asks to take back their last move.")));
    joiner->Do(QStringLiteral("accept"));
    ExpectSamePosition(Opening);

    // Black's double jump, reached by steps, is one move to take back.
    const char* steps[][2] = {{"host", "move 5 0 4 1"},   {"joiner", "move 2 1 3 0"},
                              {"host", "move 5 4 4 3"},   {"joiner", "move 1 2 2 1"},
                              {"host", "move 4 1 3 2"},   {"joiner", "move 3 0 4 1"}};
    for (const auto& step : steps) {
        TCopy* mover = QLatin1String(step[0]) == u"host" ? host.get() : joiner.get();
        TCopy* other = mover == host.get() ? joiner.get() : host.get();
        mover->Do(QString::fromLatin1(step[1]));
        ASSERT_TRUE(other->Until("position", mover->Get("position"))) << step[1];
    }
    const QString before = host->Get("position");
    host->Do(QStringLiteral("move 5 2 3 0"));
    host->Do(QStringLiteral("move 3 0 1 2"));
    const QString after = host->Get("position");
    ASSERT_NE(after, before);
    ASSERT_TRUE(joiner->Until("position", after));
    EXPECT_EQ(after.count(QStringLiteral("--")), 2); // two red men taken
    host->Do(QStringLiteral("takeback"));
    ASSERT_TRUE(joiner->Until("request",
                              QStringLiteral("Your opponent asks to take back their last move.")));
    joiner->Do(QStringLiteral("accept"));
    ExpectSamePosition(before);
    EXPECT_EQ(host->Get("status"), "Move taken back.");
}

TEST_F(TwoCopiesTest, AMoveCancelsTheRequestItFollows) {
    host->Do(QStringLiteral("draw"));
    ASSERT_TRUE(joiner->Until("request", QStringLiteral("Your opponent offers a draw.")));
    host->Do(QStringLiteral("move 5 2 4 3"));
    EXPECT_TRUE(joiner->Until("request", QString()));
    joiner->Do(QStringLiteral("accept")); // nothing left to accept
    EXPECT_EQ(host->Get("decided"), "0");
    EXPECT_EQ(joiner->Get("decided"), "0");
}

// A copy killed mid-game and started again with the same settings: the game
// it kept is offered, and goes on at the same position once its player
// agrees (the copy that waited needs no asking). The joining copy killed,
// then the starting one.
TEST_F(TwoCopiesTest, ACopyKilledAndStartedAgainGoesOnWithTheSameGame) {
    const QString alice = QStringLiteral("Alice Ähnlich"), bob = QStringLiteral("Bob \U0001F3B2");
    host->Do(QStringLiteral("move 5 0 4 1"));
    ASSERT_TRUE(joiner->Until("position", host->Get("position")));
    ASSERT_TRUE(WaitFor([&] { return !joiner->Kept().isEmpty(); }));
    const QString keptBefore = joiner->Kept();
    joiner->Do(QStringLiteral("move 2 1 3 2"));
    const QString position = joiner->Get("position");
    ASSERT_TRUE(host->Until("position", position));
    // A move soon after another is kept within the second.
    ASSERT_TRUE(WaitFor([&] { return joiner->Kept() != keptBefore; }));

    joiner->Kill();
    EXPECT_TRUE(host->Until("status",
                            QStringLiteral("Lost the link to %1; waiting for them to come back.").arg(bob)));
    joiner->Launch();
    joiner->Do(QStringLiteral("join 127.0.0.1"));
    ASSERT_TRUE(joiner->Until("request", QStringLiteral("Go on with the unfinished game with %1?").arg(alice)));
    EXPECT_EQ(joiner->Get("position"), position) << "the kept game is shown while it is offered";
    EXPECT_TRUE(host->Until("status",
                            QStringLiteral("Waiting for %1 to say whether to go on with the game...").arg(bob)));
    joiner->Do(QStringLiteral("accept"));
    EXPECT_TRUE(host->Until("status", QStringLiteral("Connected again: the game with %1 goes on.").arg(bob)));
    ExpectSamePosition(position);

    const QString keptByHost = host->Kept();
    host->Do(QStringLiteral("move 5 2 4 3"));
    const QString later = host->Get("position");
    ASSERT_TRUE(joiner->Until("position", later));
    ASSERT_TRUE(WaitFor([&] { return host->Kept() != keptByHost; }));
    host->Kill();
    EXPECT_TRUE(joiner->Until("status",
                              QStringLiteral("Lost the link to %1; trying to get it back.").arg(alice)));
    host->Launch();
    host->Do(QStringLiteral("start"));
    // The joining copy's next try finds it (the tries come a few seconds apart).
    ASSERT_TRUE(host->Until("request", QStringLiteral("Go on with the unfinished game with %1?").arg(bob), 40000));
    host->Do(QStringLiteral("accept"));
    ExpectSamePosition(later);
    joiner->Do(QStringLiteral("move 1 0 2 1"));
    ASSERT_TRUE(host->Until("position", joiner->Get("position")));
}

// A player who leaves keeps the game; when the two meet again both are asked,
// and one player's no begins a new game on both copies.
TEST_F(TwoCopiesTest, AGameLeftIsOfferedToBothPlayersWhoMayDeclineIt) {
    const QString alice = QStringLiteral("Alice Ähnlich"), bob = QStringLiteral("Bob \U0001F3B2");
    host->Do(QStringLiteral("move 5 0 4 1"));
    const QString position = host->Get("position");
    ASSERT_TRUE(joiner->Until("position", position));
    joiner->Quit();
    EXPECT_TRUE(host->Until("status", QStringLiteral("Opponent has left the game.")));
    EXPECT_TRUE(host->Until("online", QStringLiteral("0")));

    joiner->Launch();
    joiner->Do(QStringLiteral("join 127.0.0.1"));
    ASSERT_TRUE(host->Until("request", QStringLiteral("Go on with the unfinished game with %1?").arg(bob)));
    ASSERT_TRUE(joiner->Until("request", QStringLiteral("Go on with the unfinished game with %1?").arg(alice)));
    host->Do(QStringLiteral("accept"));
    EXPECT_TRUE(host->Until("status",
                            QStringLiteral("Waiting for %1 to say whether to go on with the game...").arg(bob)));
    joiner->Do(QStringLiteral("decline"));
    EXPECT_TRUE(host->Until("status", QStringLiteral("%1 chose a new game instead.").arg(bob)));
    EXPECT_EQ(joiner->Get("status"), "You chose a new game instead.");
    ExpectSamePosition(Opening);
    EXPECT_EQ(host->Get("request"), "");

    // Declined, the game is kept no more: meeting again offers nothing.
    joiner->Quit();
    ASSERT_TRUE(host->Until("online", QStringLiteral("0")));
    joiner->Launch();
    joiner->Do(QStringLiteral("join 127.0.0.1"));
    ASSERT_TRUE(host->Until("name", bob));
    host->Do(QStringLiteral("move 5 0 4 1"));
    ASSERT_TRUE(joiner->Until("position", host->Get("position")));
    EXPECT_EQ(joiner->Get("request"), "");
}
