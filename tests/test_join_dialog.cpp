// The Join dialog: the plain address box it always was, and the live list of
// games a TDiscovery reports. No daemon here (the bus is pointed at nothing);
// the games are the discovery's own signals, as it sends them.
#include "dialogs/JoinDialog.h"
#include "net/Discovery.h"

#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TFoundGame Game(const char* name, const char* host, const char* address, quint16 port = 5002) {
    TFoundGame game;
    game.Name = QString::fromUtf8(name);
    game.Host = QString::fromUtf8(host);
    game.Address = QString::fromUtf8(address);
    game.Port = port;
    return game;
}

QStringList Items(const TJoinDialog& d) {
    QStringList items;
    for (int i = 0; i < d.AddressBox->count(); ++i)
        items << d.AddressBox->itemText(i);
    return items;
}

class JoinDialogTest : public ::testing::Test {
protected:
    // Whatever runs this test, no desktop daemon takes part.
    static void SetUpTestSuite() {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/dramlet-test-bus");
    }
    void Type(TJoinDialog& d, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(d.AddressBox->lineEdit(), &press);
        }
    }
    TDiscovery games;
};

} // namespace

TEST_F(JoinDialogTest, KeepsItsCaptionPromptLimitAndTypedAddress) {
    TJoinDialog d(nullptr, &games);
    EXPECT_EQ(d.windowTitle(), "Computer to connect to");
    EXPECT_EQ(d.Prompt->text(), "Address (either IP or Name):");
    EXPECT_TRUE(d.AddressBox->isEditable());
    EXPECT_EQ(d.AddressBox->lineEdit()->maxLength(), 255);
    EXPECT_EQ(d.Address(), "");
    auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(ok->isDefault());
    Type(d, QString(300, u'a'));
    EXPECT_EQ(d.Address(), QString(255, u'a'));
    d.AddressBox->lineEdit()->clear();
    Type(d, QStringLiteral("game.example"));
    EXPECT_EQ(d.Address(), "game.example");
}

TEST_F(JoinDialogTest, ListsGamesLiveWithoutDisturbingWhatIsTyped) {
    TJoinDialog d(nullptr, &games);
    d.show();
    Type(d, QStringLiteral("19"));
    emit games.GameFound(Game("Zoe", "zoe.local", "192.0.2.7"));
    emit games.GameFound(Game("alice", "desk.local", "192.0.2.5"));
    emit games.GameFound(
        Game("Other Port", "x.local", "192.0.2.9", 6000));       // Join could not reach it
    emit games.GameFound(Game("Zoe", "zoe.local", "192.0.2.7")); // reported twice
    EXPECT_EQ(Items(d), (QStringList{"alice (desk.local)", "Zoe (zoe.local)"}));
    EXPECT_EQ(d.AddressBox->lineEdit()->text(), "19");
    EXPECT_EQ(d.AddressBox->lineEdit()->cursorPosition(), 2);
    Type(d, QStringLiteral("2.0"));
    emit games.GameLost(QStringLiteral("Zoe"));
    emit games.GameLost(QStringLiteral("nobody"));
    EXPECT_EQ(Items(d), QStringList{"alice (desk.local)"});
    EXPECT_EQ(d.Address(), "192.0");
}

TEST_F(JoinDialogTest, ChoosingAGameFillsInItsAddress) {
    TJoinDialog d(nullptr, &games);
    d.show();
    emit games.GameFound(Game("alice", "desk.local", "192.0.2.5"));
    emit games.GameFound(Game("bob", "lap.local", "198.51.100.4"));
    // From the list's popup.
    d.AddressBox->setCurrentIndex(1);
    emit d.AddressBox->activated(1);
    EXPECT_EQ(d.AddressBox->lineEdit()->text(), "198.51.100.4");
    EXPECT_EQ(d.Address(), "198.51.100.4");
    // With the arrow keys the box shows the label; the address still goes out.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(d.AddressBox, &up);
    EXPECT_EQ(d.Address(), "192.0.2.5");
    // The chosen game going away leaves its address for the user to try.
    emit games.GameLost(QStringLiteral("alice"));
    EXPECT_EQ(d.Address(), "192.0.2.5");
}

TEST_F(JoinDialogTest, WithoutADaemonOpensAtOnceSaysNothingAndTakesTypedText) {
    QTemporaryFile errors;
    ASSERT_TRUE(errors.open());
    fflush(stderr);
    const int saved = dup(2);
    dup2(errors.handle(), 2);
    QElapsedTimer clock;
    clock.start();
    QString address;
    {
        TDiscovery fresh;
        TJoinDialog d(nullptr, &fresh);
        d.show();
        WaitFor([&] { return d.isVisible(); });
        // Waiting for a daemon that is not there would take the bus's
        // time-out (25 s); a busy machine's scheduling stays well under it.
        EXPECT_LT(clock.elapsed(), 5000);
        Type(d, QStringLiteral("192.0.2.1"));
        DeliverPosted();
        EXPECT_EQ(d.AddressBox->count(), 0);
        address = d.Address();
    }
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(address, "192.0.2.1");
    errors.seek(0);
    // The offscreen test platform's own remark on showing a dialog is no word
    // of the program's; a desktop's platform makes none.
    QByteArray said = errors.readAll();
    said.replace("This plugin does not support propagateSizeHints()\n", "");
    EXPECT_EQ(said, QByteArray());
}
