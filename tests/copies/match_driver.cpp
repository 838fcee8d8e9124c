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
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

QString Position() {
    QString s;
    for (const TForce* force : {RedForce, BlackForce})
        for (int n = 1; n <= 12; ++n) {
            const TPiece* p = force->Pieces[n];
            s += p->OnBoard ? QStringLiteral("%1%2%3")
                                  .arg(p->LastRow)
                                  .arg(p->LastCol)
                                  .arg(QChar(p->IsKing ? u'K' : u'm'))
                            : QStringLiteral("--");
            s += u',';
        }
    return s + (BlackPlayer->HasTurn ? u'B' : u'R');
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
             view.Transcript.isEmpty() ? QString() : view.Transcript.last(), Position());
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
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        input.append(buffer, n);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(input.left(end));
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
                match.PickUp(args[0].toInt(), args[1].toInt());
                match.Drop(args[2].toInt(), args[3].toInt());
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
    });
    return app.exec();
}
