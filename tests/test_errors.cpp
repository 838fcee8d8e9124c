#include "app/Application.h"
#include "app/Errors.h"
#include "net/Sockets.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

TEST(StrToInt, ConvertsDecimalTextAndRefusesTheRest) {
    EXPECT_EQ(StrToInt("5002"), 5002);
    EXPECT_EQ(StrToInt("-17"), -17);
    EXPECT_EQ(StrToInt("+3"), 3);
    for (const char* bad : {"", "-", " 1", "1 ", "Pas", "0x10", "$A"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "converted " << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
    EXPECT_THROW(StrToInt("2147483648"), ERangeError);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
}

TEST(ErrorBox, ShowsTheMessageWithAFullStop) {
    QString shown;
    ErrorBoxHook = [&](const QString& text) { shown = text; };
    ShowErrorBox(ERangeError().Message);
    ErrorBoxHook = nullptr;
    EXPECT_EQ(shown, "Range check error.");
}

// The sockets know no window: the application gives them its modal box.
TEST(SocketBox, TheApplicationShowsTheSocketsMessageAsPlainTextWithOkAndCancel) {
    InstallSocketMessageBox();
    QString caption, text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    QTimer closer; // closes the box once it is up, from inside its own loop
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        caption = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        buttons = box->standardButtons();
        box->reject();
    });
    closer.start(10);
    TSockets sockets; // no port: the sockets say so in a box
    sockets.StartListen();
    SocketMessageBoxHook = nullptr;
    EXPECT_EQ(caption, "WINSOCK ERROR");
    EXPECT_EQ(text, "No Port Specified");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons, QMessageBox::Ok | QMessageBox::Cancel);
}
