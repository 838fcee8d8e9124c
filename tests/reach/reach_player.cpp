// One player of an invitation, with no window: a real match and a real
// invitation made of the reach parts, for the bed in which two home networks
// meet through a code. It tells on standard output, one line each:
//
//   CODE code                  the inviting copy made its code
//   WORDS text                 the invitation's words changed
//   CONNECTED direct|relayed MS   the game began, MS after the invitation did
//   FAILED reason              the invitation ended without a game
//   MOVED                      this copy made its move
//   SEEN                       the other copy's move arrived
//   HEARD                      the other copy's chat line arrived
//   DONE                       moved, seen and heard
//
// and reads "join CODE" (the joining copy, once it is told the code) and
// "quit" on standard input.
//
// usage: reach_player --invite | --join [--dht HOST:PORT]... [--stun HOST:PORT]...
//        [--turn HOST:PORT --turn-user U --turn-password P] --say TEXT --hear TEXT
//        [--hurry N] [--stay]
// --hurry N: every wait of the invitation is N times shorter (a player that
// is to give up soon). --stay: a failed invitation does not end the process
// (it ends on "quit"), so that its DHT node stays up as the others' did.
#include "net/Module.h"
#include "net/Timers.h"
#include "net/reach/ReachParts.h"
#include "session/Invitation.h"
#include "session/Match.h"
#include "support/fake_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void Tell(const QByteArray& Line) {
    std::printf("%s\n", Line.constData());
    std::fflush(stdout);
}

// The event loop's timers, every wait Factor times shorter.
class THurriedTimers final : public TTimerSource {
public:
    explicit THurriedTimers(int Factor) : FFactor(Factor) {}
    std::unique_ptr<TTimer> Make(std::function<void()> Fire) override {
        return std::make_unique<THurried>(TTimerSource::Real().Make(std::move(Fire)), FFactor);
    }
    long long NowMs() const override { return TTimerSource::Real().NowMs(); }

private:
    class THurried final : public TTimer {
    public:
        THurried(std::unique_ptr<TTimer> Real, int Factor) : FReal(std::move(Real)), FFactor(Factor) {}
        void Start(int Ms) override { FReal->Start(Ms / FFactor); }
        void Stop() override { FReal->Stop(); }
        bool IsActive() const override { return FReal->IsActive(); }

    private:
        std::unique_ptr<TTimer> FReal;
        int FFactor;
    };
    int FFactor;
};

// Plays the first plain step the rules allow the side to move.
bool PlayAnyStep(TMatch& Match) {
    for (int fromRow = 0; fromRow < 8; ++fromRow)
        for (int fromCol = 0; fromCol < 8; ++fromCol)
            for (int dr : {-1, 1})
                for (int dc : {-1, 1}) {
                    TGame trial = Match.Game();
                    if (trial.PlayStep(fromRow, fromCol, fromRow + dr, fromCol + dc))
                        return Match.TryMove(fromRow, fromCol, fromRow + dr, fromCol + dc);
                }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TReachSettings settings;
    settings.PublicRouters = false;
    bool invite = false, stay = false;
    int hurry = 1;
    QString say, hear;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == u"--invite") invite = true;
        else if (a == u"--join") invite = false;
        else if (a == u"--dht") settings.DhtNodes << next, ++i;
        else if (a == u"--stun") settings.StunServers << next, ++i;
        else if (a == u"--turn") settings.TurnServer = next, ++i;
        else if (a == u"--turn-user") settings.TurnUser = next, ++i;
        else if (a == u"--turn-password") settings.TurnPassword = next, ++i;
        else if (a == u"--say") say = next, ++i;
        else if (a == u"--hear") hear = next, ++i;
        else if (a == u"--stay") stay = true;
        else if (a == u"--hurry") hurry = std::max(1, next.toInt()), ++i;
    }

    // The router's module (asked to forward the path's port, as the program
    // asks where port mapping is on) is where the build made it.
    SetModuleFolders({QStringLiteral(DRAMLET_MODULE_BUILD_DIR)});
    TFakeView view;
    TMatch match(view);
    match.Activate();
    THurriedTimers timers(hurry);
    TInvitation invitation(&ReachParts(), QString(), settings, timers);
    QElapsedTimer clock;
    QString words;
    bool moved = false, seen = false, heard = false, done = false;

    invitation.OnChanged = [&] {
        if (invitation.Words() != words) {
            words = invitation.Words();
            Tell("WORDS " + words.toUtf8());
        }
        if (invitation.State() == TInvitation::TState::Failed) {
            Tell("FAILED " + invitation.Reason().toUtf8());
            if (!stay) QCoreApplication::exit(1);
        }
    };
    invitation.OnConnected = [&](std::unique_ptr<TStream> Stream, bool Host) {
        Tell(QByteArray("CONNECTED ") + (invitation.Relayed() ? "relayed " : "direct ") +
             QByteArray::number(clock.elapsed()));
        match.PlayOn(std::move(Stream), Host);
    };

    // The game: the inviting copy (black) moves first, the other answers;
    // each says its line once it has moved.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (invitation.State() != TInvitation::TState::Connected || !match.OpponentOnLine()) return;
        const int turns = match.Game().TurnCount();
        if (!moved && turns == (invite ? 0 : 1) && PlayAnyStep(match)) {
            moved = true;
            Tell("MOVED");
            match.SendChatLine(say);
        }
        if (!seen && turns >= (invite ? 2 : 1)) {
            seen = true;
            Tell("SEEN");
        }
        if (!heard && view.Transcript.join(u'\n').contains(hear)) {
            heard = true;
            Tell("HEARD");
        }
        if (moved && seen && heard && !done) {
            done = true;
            Tell("DONE");
        }
    });
    watch.start(50);

    QByteArray input;
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stdinReady.setEnabled(false);
            QCoreApplication::exit(done ? 0 : 2);
            return;
        }
        input.append(buffer, int(n));
        for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(input.left(end));
            input.remove(0, end + 1);
            if (line.startsWith(u"join ")) {
                clock.start();
                invitation.JoinWith(line.mid(5));
            } else if (line == u"quit") {
                match.Close();
                QCoreApplication::exit(done ? 0 : 2);
            }
        }
    });
    if (invite) {
        clock.start();
        invitation.Invite();
        Tell("CODE " + invitation.Code().toUtf8());
    }
    const int code = app.exec();
    std::fflush(stdout);
    // The parts' threads are let go with the invitation; the process ends
    // here without waiting on them.
    std::_Exit(code);
}
