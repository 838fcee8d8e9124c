// One copy of the match with no window, driven line by line on standard
// input, for tests that play two real copies against each other over
// loopback. Every command is answered with one line: "state " and what the
// copy shows (see State()).
//
//   start | join ADDRESS | pass | move FROMROW FROMCOL TOROW TOCOL |
//   resign | draw | rematch | takeback | accept | decline |
//   chat TEXT | name TEXT | state | quit
#include "session/Match.h"
#include "support/fake_view.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <thread>
#else
#include <QSocketNotifier>
#include <unistd.h>
#endif

namespace {

QString Position(const TGame& game) {
    QString s;
    for (int side : {0, 1})
        for (int n = 1; n <= 12; ++n) {
            int row = 0, col = 0;
            s += game.Find(uint8_t(side), n, row, col)
                     ? QStringLiteral("%1%2%3").arg(row).arg(col).arg(
                           QChar(game.At(row, col).King ? u'K' : u'm'))
                     : QStringLiteral("--");
            s += u',';
        }
    return s + (game.SideToMove() == 1 ? u'B' : u'R');
}

QString State(const TMatch& match, const TFakeView& view) {
    const TControlsState c = match.Controls();
    return QStringLiteral("state online=%1 decided=%2 wins=%3 losses=%4 controls=%5%6%7%8%9 "
                          "name=[%10] request=[%11] status=[%12] last=[%13] position=%14")
        .arg(match.OpponentOnLine())
        .arg(match.GameDecided())
        .arg(match.Wins())
        .arg(match.Losses())
        .arg(c.Resign)
        .arg(c.Draw)
        .arg(c.Rematch)
        .arg(c.Takeback)
        .arg(c.PeerClassic)
        .arg(view.OpponentName, view.Request, view.Status,
             view.Transcript.isEmpty() ? QString() : view.Transcript.last(), Position(match.Game()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TFakeView view;
    TMatch match(view);
    match.AddressLookupBoundMs = 0;
    match.Activate();
    QString joinTo;
    view.Ask = [&](QString& address) {
        address = joinTo;
        return true;
    };
    QByteArray input;
    // Answers every whole line of input read so far; an empty chunk is the end of input.
    const auto take = [&](const QByteArray& chunk) {
        if (chunk.isEmpty()) {
            QCoreApplication::quit();
            return;
        }
        input.append(chunk);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(input.left(end)).remove(u'\r');
            input.remove(0, end + 1);
            const QString verb = line.section(u' ', 0, 0);
            const QString rest = line.section(u' ', 1);
            const QStringList args = rest.split(u' ', Qt::SkipEmptyParts);
            if (verb == u"start") match.Start();
            else if (verb == u"join") {
                joinTo = rest;
                match.Join();
            } else if (verb == u"pass") match.Pass();
            else if (verb == u"move" && args.size() == 4) {
                match.TryMove(args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt());
            } else if (verb == u"resign") match.Resign();
            else if (verb == u"draw") match.OfferDraw();
            else if (verb == u"rematch") match.AskRematch();
            else if (verb == u"takeback") match.AskTakeback();
            else if (verb == u"accept") match.AcceptRequest();
            else if (verb == u"decline") match.DeclineRequest();
            else if (verb == u"chat") match.SendChatLine(rest);
            else if (verb == u"name") match.SetPlayerName(rest);
            else if (verb == u"quit") {
                QCoreApplication::quit();
                return;
            }
            std::printf("%s\n", State(match, view).toUtf8().constData());
            std::fflush(stdout);
        }
    };
#ifdef _WIN32
    // Windows has no notifier for a pipe: a thread reads standard input and hands
    // each chunk to the event loop. Lines end in \n, not \r\n, on both sides.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::thread([&app, take] {
        for (;;) {
            char buffer[4096];
            const int n = _read(0, buffer, sizeof buffer);
            const QByteArray chunk = n > 0 ? QByteArray(buffer, n) : QByteArray();
            QMetaObject::invokeMethod(&app, [take, chunk] { take(chunk); }, Qt::QueuedConnection);
            if (n <= 0) return;
        }
    }).detach();
    app.exec();
    // The match says goodbye to its peer; the reader may still wait on input,
    // so the process ends here rather than in the destructors of what it uses.
    match.Close();
    std::fflush(stdout);
    std::_Exit(0);
#else
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        take(n > 0 ? QByteArray(buffer, n) : QByteArray());
    });
    return app.exec();
#endif
}
