#pragma once

#include "net/Sockets.h"
#include "support/scripted_peer.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

// One window in a game against a scripted peer, as the starting copy (it
// pressed Start and the peer joined) or as the joining copy.
class GameTest : public WindowTest {
protected:
    void TearDown() override {
        window.reset();
        peer.socket.reset();
        peer.server.reset();
    }

    TDramlet& Host() {
        TDramlet& w = Open();
        w.FormActivate();
        w.Button1Click();
        EXPECT_EQ(w.StatusText(), "Waiting for other player.");
        EXPECT_TRUE(peer.Connect());
        EXPECT_TRUE(WaitFor([] { return Connected; }));
        EXPECT_TRUE(peer.Expect(ScoreMessage(w)));
        return w;
    }
    TDramlet& Join() {
        TDramlet& w = Open();
        w.FormActivate();
        EXPECT_TRUE(peer.Listen());
        w.AskAddress = [](QString& address) {
            address = QStringLiteral("127.0.0.1");
            return true;
        };
        w.Button2Click();
        EXPECT_TRUE(peer.Accept());
        EXPECT_TRUE(WaitFor([] { return Connected; }));
        EXPECT_TRUE(peer.Expect(ScoreMessage(w)));
        return w;
    }
    static QByteArray ScoreMessage(const TDramlet& w) {
        return MakeScoreMessage(w.Label7->text(), w.Label8->text());
    }

    // Drags a piece with the mouse from where it rests to the centre of a
    // square (which may lie off the board), as a player would.
    void Drag(TPiece* piece, int row, int col) {
        TShape* shape = piece->Shape;
        const QPoint target = window->Board->pos() + QPoint(col * 32 + 16, row * 32 + 16);
        SendMouse(shape, QEvent::MouseButtonPress, QPoint(12, 12));
        SendMouse(shape, QEvent::MouseMove, target - shape->pos());
        SendMouse(shape, QEvent::MouseButtonRelease, target - shape->pos());
    }
    static void SendMouse(TShape* shape, QEvent::Type type, QPoint local) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, shape->mapToGlobal(local), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(shape, &event);
    }

    bool OwnMarker() const { return window->SpeedButton6->isVisibleTo(window.get()); }
    bool OpponentMarker() const { return window->SpeedButton7->isVisibleTo(window.get()); }

    ScriptedPeer peer;
};
