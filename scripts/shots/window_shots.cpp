// Screenshots of the real main window, offscreen, as the backing store holds
// it after the window has repainted itself: the opening position after Start
// and a peer's connection, and a position with two kings and a chat
// transcript reached through the peer's messages. Used by
// scripts/screenshot-diff to compare two revisions pixel by pixel; it uses
// only what every revision of the window offers.
// Usage: window_shots OUTPUT_FOLDER
#include "app/boardclass.h"
#include "net/Sockets.h"
#include "protocol/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace {

// The window of this revision, or of one from before the match left it.
#if __has_include("session/Match.h")
bool Activated(TDramlet& window) {
    return window.Match().Activated();
}
void PeerConnected(TDramlet& window) {
    // As the socket reports a join that came up.
    TSockets* socket = window.Match().Socket();
    socket->OnSessionConnected(socket, -1);
}
void Receive(TDramlet& window, const QByteArray& bytes) {
    window.Match().ReceiveText(bytes);
}
#else
bool Activated(TDramlet&) {
    return ActivatedOnce;
}
void PeerConnected(TDramlet& window) {
    window.Sockets1SessionConnected(PeerSocket, -1);
}
void Receive(TDramlet& window, const QByteArray& bytes) {
    window.ReceiveText(bytes);
}
#endif

void Settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Shoot(TDramlet& window, const QString& path) {
    Settle();
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    const bool saved = !shot.isNull() && shot.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    TDramlet window;
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!Activated(window) && waited.elapsed() < 10000)
        QApplication::processEvents();
    window.Button1Click();
    // What a peer's connection shows, without a network: the address boxes
    // hold fixed documentation addresses so that the shots never depend on
    // the machine.
    PeerConnected(window);
    window.Edit3->setText(QStringLiteral("192.0.2.1"));
    window.Edit4->setText(QStringLiteral("192.0.2.2"));
    window.SetStatusText(QStringLiteral("Connected to opponent."));
    bool ok = Shoot(window, out.filePath(QStringLiteral("opening.png")));

    // Two red pieces on black's back row, crowned, where two black pieces were
    // taken; then the peer chats. The position is set on the game state
    // itself, so that the shot does not depend on what the peer may send.
    const int taken[2] = {9, 10}, crowned[2] = {2, 3};
    window.Match().ArrangeForTest([&](TGame& game) {
        for (int i = 0; i < 2; ++i) {
            game.Remove(1, taken[i]);
            game.Place(0, crowned[i], 7, 2 * i, true);
        }
    });
    for (int line = 1; line <= 30; ++line)
        Receive(window, MakeChatMessage(
            QStringLiteral("line %1 of the peer's chat, a long one to scroll").arg(line)));
    ok = Shoot(window, out.filePath(QStringLiteral("kings-and-chat.png"))) && ok;
    return ok ? 0 : 1;
}
