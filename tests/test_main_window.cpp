#include "app/TurnMarker.h"
#include "app/boardclass.h"

#include "dialogs/SimpleRichHelp.h"
#include "dialogs/Simpleabout.h"
#include "net/Sockets.h"
#include "support/address_sources.h"
#include "support/test_support.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

using MainWindowTest = WindowTest;

namespace {

// Counts the paint events a widget gets while its text is a given one.
class PaintWatch : public QObject {
public:
    PaintWatch(QLabel* label, QString text) : FLabel(label), FText(std::move(text)) {
        label->installEventFilter(this);
    }
    int painted = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && FLabel->text() == FText) ++painted;
        return false;
    }

private:
    QLabel* FLabel;
    QString FText;
};

} // namespace

TEST_F(MainWindowTest, FirstActivationPaintsTheWaitTextWhileTheAddressIsLookedUp) {
    TDramlet& w = Open();
    StalledResolver resolver;
    w.Match().AddressSources = resolver.Sources({Ip("192.0.2.7")}, {Up("203.0.113.9")});
    w.Match().AddressLookupBoundMs = 60000;
    const QString wait = QStringLiteral("Activating internet connection......wait 1:30 if stuck");
    PaintWatch watch(w.StatusPanels[0], wait);
    w.show();
    w.FormActivate();
    EXPECT_EQ(w.StatusText(), wait);
    ASSERT_TRUE(WaitFor([&] { return watch.painted > 0 && resolver.Asked() == 1; }));
    // Until the answer is there nothing else of the activation has happened.
    EXPECT_EQ(w.StatusText(), wait);
    EXPECT_EQ(w.Edit3->text(), "");
    EXPECT_EQ(PeerSocket(), nullptr);
    EXPECT_FALSE(ActivatedOnce());
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
    EXPECT_TRUE(w.SpeedButton2->isEnabled());
    // A second activation meanwhile starts no second lookup.
    w.FormActivate();
    resolver.Release();
    ASSERT_TRUE(WaitFor([] { return ActivatedOnce(); }));
    EXPECT_EQ(resolver.Asked(), 1);
    EXPECT_EQ(w.StatusText(), "Internet connection active.");
    EXPECT_EQ(w.Edit3->text(), "192.0.2.7");
    ASSERT_NE(PeerSocket(), nullptr);
    EXPECT_EQ(PeerSocket()->IPAddr, "192.0.2.7");
    EXPECT_EQ(PeerSocket()->Port, "5002");
    EXPECT_EQ(PeerSocket()->objectName(), "Socket1");
    EXPECT_TRUE(PeerSocket()->NonBlocking());
    EXPECT_EQ(PeerSocket()->Timeout, 30);
    EXPECT_EQ(PeerSocket()->MaximumReceiveLength, 8192);
    EXPECT_TRUE(PeerSocket()->OnDataAvailable && PeerSocket()->OnErrorOccurred &&
                PeerSocket()->OnSessionAvailable && PeerSocket()->OnSessionConnected);
    EXPECT_EQ(w.findChildren<TSockets*>().size(), 1);
    EXPECT_TRUE(WaitFor([&] { return resolver.Finished(1); }));
}

TEST_F(MainWindowTest, FirstActivationTellsWhetherAnAddressWasFound) {
    struct Case {
        std::vector<TInterfaceAddress> interfaces;
        int boundMs;
        const char* address;
        const char* status;
        const char* answer = "192.0.2.7"; // what the host name resolves to
    };
    const Case cases[] = {
        {{Up("198.51.100.2")}, 0, "192.0.2.7", "Internet connection active."},
        // The name server does not answer within the bound: the interfaces decide.
        {{Up("198.51.100.2")}, 30, "198.51.100.2", "Internet connection active."},
        {{Loopback("127.0.0.1")}, 30, "0.0.0.0", "Internet connection not available."},
        // Only loopback found: this machine has no network another can use.
        {{Loopback("127.0.0.1")}, 0, "127.0.0.1", "Internet connection not available.",
         "127.0.0.1"},
    };
    for (const Case& c : cases) {
        StalledResolver resolver;
        if (c.boundMs == 0) resolver.Release();
        TDramlet& w = Open();
        w.Match().AddressSources = resolver.Sources({Ip(c.answer)}, c.interfaces);
        w.Match().AddressLookupBoundMs = c.boundMs;
        w.FormActivate();
        ASSERT_TRUE(WaitFor([] { return ActivatedOnce(); })) << c.address;
        EXPECT_EQ(w.StatusText(), c.status) << c.address;
        EXPECT_EQ(w.Edit3->text(), c.address);
        EXPECT_EQ(PeerSocket()->IPAddr, c.address);
        EXPECT_TRUE(w.SpeedButton1->isEnabled());
        EXPECT_TRUE(w.SpeedButton2->isEnabled());
        resolver.Release();
        ASSERT_TRUE(WaitFor([&] { return resolver.Finished(1); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Edit3->text(), c.address) << "a late answer changes nothing";
        window.reset();
    }
}

TEST_F(MainWindowTest, ClosingDuringTheAddressLookupSavesTheScores) {
    StoreScores("4", "5");
    StalledResolver resolver;
    {
        TDramlet& w = Open();
        w.Match().AddressSources = resolver.Sources({Ip("192.0.2.7")});
        w.Match().AddressLookupBoundMs = 60000;
        w.FormActivate();
        ASSERT_TRUE(WaitFor([&] { return resolver.Asked() == 1; }));
        w.Match().SetCounts(6, w.Match().Losses());
        window.reset();
    }
    EXPECT_EQ(Stored("Wins"), "6");
    EXPECT_EQ(Stored("Losses"), "5");
    resolver.Release();
    ASSERT_TRUE(WaitFor([&] { return resolver.Finished(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(PeerSocket(), nullptr);
}

TEST_F(MainWindowTest, StartsWithStoredCountsAndNothingElseGoing) {
    StoreScores("3", "12");
    TDramlet& w = Open();
    EXPECT_EQ(w.Label7->text(), "3");
    EXPECT_EQ(w.Label8->text(), "12");
    EXPECT_EQ(w.Label9->text(), "");
    EXPECT_EQ(w.Label11->text(), "");
    EXPECT_FALSE(w.SpeedButton4->isEnabled());
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
    EXPECT_TRUE(w.SpeedButton2->isEnabled());
    EXPECT_FALSE(w.SpeedButton6->Shown());
    EXPECT_FALSE(w.SpeedButton7->Shown());
    EXPECT_FALSE(w.Shape1->isVisibleTo(&w));
    EXPECT_FALSE(w.Shape2->isVisibleTo(&w));
    EXPECT_TRUE(BlackToMove());
    EXPECT_FALSE(RedToMove());
    EXPECT_FALSE(Connected());
    EXPECT_FALSE(w.Match().IsHost());
    EXPECT_EQ(w.Match().Controls(), TControlsState{});
    EXPECT_TRUE(w.Memo1->document()->isEmpty());
    EXPECT_TRUE(w.Memo2->document()->isEmpty());
    EXPECT_EQ(w.windowTitle(), "Dramlet");
    EXPECT_EQ(w.objectName(), "Dramlet");
}

TEST_F(MainWindowTest, ClosingSavesTheCountsAsDecimalText) {
    StoreScores("3", "0");
    TDramlet& w = Open();
    w.Match().DecideForTest(true);
    EXPECT_EQ(w.Label7->text(), "4");
    window.reset();
    EXPECT_EQ(Stored("Wins"), "4");
    EXPECT_EQ(Stored("Losses"), "0");
    EXPECT_EQ(Open().Label7->text(), "4");
}

TEST_F(MainWindowTest, DamagedOrMissingCountsReadAsZero) {
    struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"17", "17"}, {"-5", "-5"},         {"abc", "0"}, {"", "0"},
                 {"1.5", "0"}, {"99999999999", "0"}, {" 7", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreScores(c.stored, c.stored);
        TDramlet& w = Open();
        EXPECT_EQ(w.Label7->text(), c.shown);
        EXPECT_EQ(w.Label8->text(), c.shown);
        window.reset();
    }
    ClearScoreStore();
    EXPECT_EQ(Open().Label8->text(), "0");
}

TEST_F(MainWindowTest, SavingKeepsTheRestOfTheStoreAndReplacesTheFileWhole) {
    {
        QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
        store.setValue("Other/Kept", "yes");
    }
    Open().Match().DecideForTest(false);
    window.reset();
    QSettings store(TSettingsStore::Location(), TSettingsStore::Format());
    EXPECT_EQ(store.value("Other/Kept").toString(), "yes");
    EXPECT_EQ(store.value("Scores/Losses").toString(), "1");
#ifndef _WIN32
    // The new file is written beside the old one and renamed over it: no
    // temporary file may be left behind. (Windows keeps the store in the
    // registry: there is no file.)
    const QStringList left = QFileInfo(TSettingsStore::Location()).dir().entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"Checkers.ini"});
#endif
}

TEST_F(MainWindowTest, LayoutKeepsItsAlignmentWhenResized) {
    TDramlet& w = Open();
    w.show();
    const int menu = w.MainMenu1->height();
    EXPECT_EQ(w.width(), 574);
    EXPECT_EQ(w.height() - menu, 359);
    EXPECT_EQ(w.StatusBar1->height(), 25);
    EXPECT_EQ(w.StatusPanels[0]->width(), 272);
    EXPECT_EQ(w.StatusPanels[1]->width(), 50);
    EXPECT_EQ(w.Panel7->height(), 32);
    EXPECT_EQ(w.Panel6->width(), 273);
    EXPECT_EQ(w.Panel8->width(), 299);
    EXPECT_EQ(w.Panel2->size(), QSize(574, 272));
    EXPECT_EQ(w.panel11->width(), 272);
    EXPECT_EQ(w.Board->geometry(), QRect(7, 7, 256, 256));
    EXPECT_EQ(w.Memo2->size(), QSize(296, 26));
    EXPECT_EQ(w.SpeedButton4->geometry(), QRect(81, 4, 23, 23));
    EXPECT_EQ(w.Edit3->geometry(), QRect(70, 4, 92, 21));
    EXPECT_EQ(w.SpeedButton1->toolTip(), "Start");
    EXPECT_EQ(w.SpeedButton4->toolTip(), "Pass Turn");

    // Larger, the board takes the largest whole square its room allows and
    // the strips and the chat keep to it.
    w.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Panel7->y(), 30);
    EXPECT_EQ(w.Panel7->height(), 32);
    EXPECT_EQ(w.Panel2->height(), 600 - menu - 30 - 32 - 25);
    const int square = (w.Panel2->height() - 2 - 14) / 8;
    EXPECT_EQ(w.Board->Square(), square);
    EXPECT_EQ(w.Board->geometry(), QRect(7, 7, 8 * square, 8 * square));
    EXPECT_EQ(w.panel11->width(), 8 * square + 16);
    EXPECT_EQ(w.Panel6->width(), w.panel11->width() + 1);
    EXPECT_EQ(w.Panel8->width(), 800 - 2 - w.Panel6->width());
    EXPECT_EQ(w.StatusPanels[0]->width(), w.panel11->width());
    EXPECT_EQ(w.Memo2->width(), 800 - 2 - w.panel11->width() - 4);
    EXPECT_GE(w.Memo2->width(), 296);
    EXPECT_EQ(w.Memo2->height(), 26);
    EXPECT_EQ(w.StatusBar1->y() + w.StatusBar1->height(), 600);
    // Wide and low, the height decides; narrow and tall, the chat's width.
    for (const QSize size : {QSize(1400, 600), QSize(700, 1000)}) {
        w.resize(size);
        QCoreApplication::processEvents();
        const int byHeight = (w.Panel2->height() - 2 - 14) / 8;
        const int byWidth = (size.width() - 2 - 300 - 16) / 8;
        EXPECT_EQ(w.Board->Square(), std::max(32, std::min(byHeight, byWidth))) << size.width();
    }
    // Back at the default size, the default layout.
    w.resize(574, menu + 359);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Board->geometry(), QRect(7, 7, 256, 256));
    EXPECT_EQ(w.panel11->width(), 272);
    EXPECT_EQ(w.Panel6->width(), 273);
}

TEST_F(MainWindowTest, EveryNamedControlCanBeFound) {
    TDramlet& w = Open();
    for (const char* name :
         {"SpeedButton1", "SpeedButton2", "SpeedButton4", "Panel7",     "Panel6",
          "SpeedButton6", "Shape1",       "Label1",       "Edit3",      "Panel1",
          "Panel4",       "Label2",       "Label7",       "Label3",     "Label8",
          "Panel8",       "SpeedButton7", "Shape2",       "Label5",     "Edit4",
          "Panel5",       "Panel9",       "Label4",       "Label9",     "Label6",
          "Label11",      "Panel2",       "panel11",      "Board",      "WhiteSquare",
          "GreySquare",   "Black",        "Red",          "King",       "Panel10",
          "Memo1",        "Panel12",      "Memo2",        "StatusBar1", "MainMenu1"})
        EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name;
}

TEST_F(MainWindowTest, HelpAndAboutDoNotRunTheFirstActivationAgain) {
    TDramlet& w = Open();
    HelpBox = new THelpBox(&w);
    AboutBox = new TAboutBox(&w);
    w.show();
    w.FormActivate();
    TSockets* socket = PeerSocket();
    const QString status = w.StatusText();
    ASSERT_NE(socket, nullptr);
    for (QDialog* box : {static_cast<QDialog*>(HelpBox), static_cast<QDialog*>(AboutBox)}) {
        QTimer::singleShot(0, box, [box] { box->accept(); });
        if (box == HelpBox)
            w.Contents1Click();
        else
            w.About1Click();
        w.activateWindow();
        QCoreApplication::processEvents();
        w.FormActivate();
    }
    EXPECT_EQ(AboutBox->windowTitle(), "About Dramlet");
    EXPECT_EQ(PeerSocket(), socket);
    EXPECT_EQ(w.StatusText(), status);
    EXPECT_EQ(w.findChildren<TSockets*>().size(), 1);
    delete AboutBox;
    delete HelpBox;
    AboutBox = nullptr;
    HelpBox = nullptr;
}
