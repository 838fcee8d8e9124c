// The main window's part in finding games on the local network: a starting
// copy announces its game only while it waits for an opponent, and Join lists
// the games found. Real daemons and python3-zeroconf on a bed of network
// namespaces; run by run_with_bed.sh.
#include "session/NetworkSettings.h"
#include "session/SettingsStore.h"
#include "dialogs/JoinDialog.h"
#include "net/AccountName.h"
#include "net/Discovery.h"

#include "lan/lan_bed.h"
#include "support/game_fixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace lanbed;

namespace {

class LanGamesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.20"));
        CurrentNetworkSettings() = TNetworkSettings();
    }
    void TearDown() override {
        GameTest::TearDown();
        CurrentNetworkSettings() = TNetworkSettings();
    }
    static QString Announced() {
        return BrowserLine(QStringLiteral("add"), AccountName()) +
               QStringLiteral("\\|192\\.168\\.77\\.11\\|5002\\|proto=1,version=1\\.20$");
    }
    static QString Withdrawn() {
        return BrowserLine(QStringLiteral("remove"), AccountName());
    }
};

int FindItem(QComboBox* box, const QString& text) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text) return i;
    return -1;
}

} // namespace

TEST_F(LanGamesTest, StartAnnouncesWhileWaitingWithdrawsOnConnectAndAgainAtExit) {
    auto browser = ZeroconfBrowser(60);
    TDramlet& w = Open();
    w.FormActivate();
    w.Button1Click();
    ASSERT_TRUE(browser->WaitCount(Announced(), 1)) << browser->output.toStdString();
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(WaitFor([] { return Connected(); }));
    EXPECT_TRUE(browser->WaitCount(Withdrawn(), 1)) << browser->output.toStdString();

    // The opponent leaves; the copy listens on and is announced again.
    peer.socket->close();
    ASSERT_TRUE(WaitFor([&] { return w.StatusText() == "Opponent has left the game."; }));
    EXPECT_TRUE(browser->WaitCount(Announced(), 2)) << browser->output.toStdString();

    // A second opponent takes it off the network again.
    EXPECT_TRUE(peer.Connect());
    EXPECT_TRUE(browser->WaitCount(Withdrawn(), 2)) << browser->output.toStdString();
    peer.socket->close();
    EXPECT_TRUE(browser->WaitCount(Announced(), 3)) << browser->output.toStdString();

    window.reset(); // File > Exit
    EXPECT_TRUE(browser->WaitCount(Withdrawn(), 3)) << browser->output.toStdString();
}

// The game is listed under the name the opponent sees: the player's own
// from the settings, and the new one as soon as the player changes it.
TEST_F(LanGamesTest, TheWaitingGameIsListedUnderThePlayersName) {
    TSettingsStore store;
    store.WriteText(QStringLiteral("Player"), QStringLiteral("Name"), QStringLiteral("Zoë Ünal"));
    ASSERT_TRUE(store.Flush());
    auto browser = ZeroconfBrowser(60);
    TDramlet& w = Open();
    w.FormActivate();
    w.Button1Click();
    ASSERT_TRUE(browser->WaitCount(BrowserLine(QStringLiteral("add"), QStringLiteral("Zoë Ünal")), 1))
        << browser->output.toStdString();
    w.Match().SetPlayerName(QStringLiteral("Max"));
    EXPECT_TRUE(browser->WaitCount(BrowserLine(QStringLiteral("remove"), QStringLiteral("Zoë Ünal")), 1))
        << browser->output.toStdString();
    EXPECT_TRUE(browser->WaitCount(BrowserLine(QStringLiteral("add"), QStringLiteral("Max")), 1))
        << browser->output.toStdString();
}

TEST_F(LanGamesTest, AnnouncingTurnedOffKeepsTheWaitingGameOffTheNetwork) {
    CurrentNetworkSettings().Announce = false;
    auto browser = ZeroconfBrowser(60);
    TDramlet& w = Open();
    w.FormActivate();
    w.Button1Click();
    ASSERT_EQ(w.StatusText(), "Waiting for other player.");
    // A game another copy announces shows up meanwhile, so the browser works.
    auto other = AvahiGame(QStringLiteral("b"), QStringLiteral("Other Copy"));
    ASSERT_TRUE(browser->WaitCount(BrowserLine(QStringLiteral("add"), "Other Copy"), 1));
    // A game this machine's daemon publishes only now, after the copy would
    // have announced its own there: once the browser has it, it would have
    // had the copy's too.
    auto later = AvahiGame(QStringLiteral("a"), QStringLiteral("Later Game"));
    ASSERT_TRUE(browser->WaitCount(BrowserLine(QStringLiteral("add"), "Later Game"), 1));
    EXPECT_FALSE(browser->WaitCount(Announced(), 1, 100)) << browser->output.toStdString();
}

TEST_F(LanGamesTest, JoiningAGameChosenFromTheListConnectsAndPlays) {
    // The starting copy in host b: avahi announces it, a scripted copy plays it.
    Peer game(QStringLiteral("b"),
              {Env("LANBED_PYTHON"), Env("LANBED_ZC"), QStringLiteral("host"),
               QStringLiteral("5002"), QStringLiteral("20"),
               QString::fromLatin1(MakeScoreMessage(QStringLiteral("3"), QStringLiteral("4"))),
               QString::fromLatin1(MakeMoveMessage(5, 2, 4, 3, 0, false))});
    ASSERT_FALSE(game.WaitLine(QStringLiteral("^listening")).isEmpty())
        << game.output.toStdString();
    auto announced = AvahiGame(QStringLiteral("b"), QStringLiteral("Host Game"));

    TDramlet& w = Open();
    w.FormActivate();
    QString shown;
    w.AskAddress = [&](QString& address) {
        TJoinDialog dialog(&w, &w.Match().LanGames());
        dialog.show();
        const QString label = QStringLiteral("Host Game (lanbed-b.local)");
        if (!WaitFor([&] { return FindItem(dialog.AddressBox, label) >= 0; }, 10000)) return false;
        const int at = FindItem(dialog.AddressBox, label);
        dialog.AddressBox->setCurrentIndex(at);
        emit dialog.AddressBox->activated(at);
        shown = dialog.AddressBox->lineEdit()->text();
        address = dialog.Address();
        return true;
    };
    w.Button2Click();
    EXPECT_EQ(shown, "192.168.77.12");
    ASSERT_FALSE(game.WaitLine(QStringLiteral("^connected 192\\.168\\.77\\.11")).isEmpty())
        << game.output.toStdString();
    ASSERT_TRUE(WaitFor([] { return Connected(); }));
    EXPECT_EQ(w.StatusText(), "Connected to opponent.");
    EXPECT_EQ(w.Edit4->text(), "192.168.77.12");
    EXPECT_FALSE(game.WaitLine(QStringLiteral("^got b'C001")).isEmpty())
        << game.output.toStdString();

    // The host's scores and first move arrive and are applied.
    EXPECT_TRUE(WaitFor([&] { return w.Label9->text() == "3"; }));
    EXPECT_TRUE(WaitFor([] {
        for (int i = 1; i <= 12; ++i)
            if (Black(i).Row == 4 && Black(i).Col == 3) return true;
        return false;
    }));
    EXPECT_TRUE(RedToMove());
}
