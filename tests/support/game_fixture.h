#pragma once

#include "app/TurnMarker.h"
#include "net/Sockets.h"
#include "support/scripted_peer.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

#include <ostream>

// Lets the test framework show a QString that differs as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Everything a peer's message may change but the chat transcript, as one
// comparable text: the pieces, the turn, the jump sequence, the counts and the
// markers.
inline QString BoardState(const TDramlet& w) {
    QString s;
    for (int side : {0, 1})
        for (int n = 1; n <= 12; ++n) {
            const TShownPiece p = Piece(side, n);
            s += QStringLiteral("%1%2%3%4%5%6|")
                     .arg(p.OnBoard)
                     .arg(p.Row)
                     .arg(p.Col)
                     .arg(p.LastRow)
                     .arg(p.LastCol)
                     .arg(p.IsKing);
        }
    const TGame& game = w.Match().Game();
    return s +
           QStringLiteral("turn %1%2 gone %3%4 chain %5,%6 score %7/%8 opp %9/%10 markers %11%12")
               .arg(RedToMove())
               .arg(BlackToMove())
               .arg(Gone(0))
               .arg(Gone(1))
               .arg(game.ChainRow())
               .arg(game.ChainCol())
               .arg(w.Match().Wins())
               .arg(w.Match().Losses())
               .arg(w.Label9->text(), w.Label11->text())
               .arg(w.SpeedButton6->Shown())
               .arg(w.SpeedButton7->Shown());
}

// The same state with neither turn marker shown, as it is once the opponent
// has gone.
inline QString WithoutTurnMarkers(QString state) {
    const qsizetype at = state.indexOf(QLatin1String(" markers ")) + 9;
    return state.replace(at, 2, QStringLiteral("00"));
}

// Everything a peer's message may change, the transcript included.
inline QString GameState(const TDramlet& w) {
    return BoardState(w) + w.Memo1->toPlainText();
}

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
        EXPECT_TRUE(WaitFor([] { return Connected(); }));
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
        EXPECT_TRUE(WaitFor([] { return Connected(); }));
        EXPECT_TRUE(peer.Expect(ScoreMessage(w)));
        return w;
    }
    static QByteArray ScoreMessage(const TDramlet& w) {
        // A Dramlet says hello in the score message's write.
        return MakeScoreMessage(w.Label7->text(), w.Label8->text()) + HelloMessage;
    }

    // Drags a piece with the mouse from where it rests to the centre of a
    // square (which may lie off the board), as a player would.
    void Drag(const TPieceId& piece, int row, int col) { Drag(piece(), row, col); }
    // The press is on the middle of the piece's body as the board shows it.
    void Drag(const TShownPiece& piece, int row, int col) {
        const QPoint body = Dramlet->PieceShown(piece.Side, piece.Index).Body.topLeft() - window->Board->pos();
        SendMouse(window->Board, QEvent::MouseButtonPress, body + QPoint(12, 12));
        SendMouse(window->Board, QEvent::MouseMove, QPoint(col * 32 + 16, row * 32 + 16));
        SendMouse(window->Board, QEvent::MouseButtonRelease, QPoint(col * 32 + 16, row * 32 + 16));
    }
    static void SendMouse(QWidget* board, QEvent::Type type, QPoint local) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, board->mapToGlobal(local), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(board, &event);
    }

    // Types a line into the chat input and presses Enter, as a player would.
    void TypeChat(const QString& text) {
        window->Memo2->textCursor().insertText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(window->Memo2, &press);
    }
    // Waits until the copy has handled everything the peer sent so far: the
    // peer sends a chat line after it and waits until the line is shown.
    bool Synced() {
        const QString mark = QStringLiteral("sync %1").arg(++syncs);
        peer.Send(MakeChatMessage(mark));
        return WaitFor(
            [&] { return window->Memo1->document()->lastBlock().text().endsWith(mark); });
    }
    // The copy has sent nothing since the peer last consumed its bytes: once
    // the copy has handled all the peer sent (Synced), the copy's own chat
    // line is the very next thing the peer receives.
    ::testing::AssertionResult NothingSent() {
        if (!Synced()) return ::testing::AssertionFailure() << "the peer's line was never shown";
        const QString mark = QStringLiteral("mark %1").arg(syncs);
        TypeChat(mark);
        const QByteArray expected = dramletPeer
                                        ? MakeExtensionMessage(TExtension::Chat, mark.toUtf8())
                                        : MakeChatMessage(mark);
        if (peer.Expect(expected)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the copy sent \"" << peer.buffer.toStdString() << "\" before its line \""
               << expected.toStdString() << '"';
    }

    bool OwnMarker() const { return window->SpeedButton6->Shown(); }
    bool OpponentMarker() const { return window->SpeedButton7->Shown(); }

    ScriptedPeer peer;
    int syncs = 0;
    // The peer said hello: the copy's chat lines go to it as UTF-8.
    bool dramletPeer = false;
};
