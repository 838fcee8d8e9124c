// One player of the NAT bed: finds a path to the other player with the ICE
// path finder, sends it a known run of bytes over the stream and checks the
// other's. Lines on standard output tell the test what happens; the other
// player's description comes on standard input, as the meeting place would
// bring it:
//   out "MAPPED <address:port>" or "UNMAPPED <why>" (with --map, before the
//   rest), "CANDIDATES <kinds>", "DESCRIPTION <base64>", in "PEER <base64>",
//   out "PROGRESS <text>", "CONNECTED direct|relayed ipv4|ipv6 <ms>" (the path's
//   kind and address family), "RECEIVED <bytes>",
//   "ENDED orderly" (the side that is not controlling, once the other has
//   ended the stream after all its bytes), or "FAILED <reason>" (exit 1).
// usage: ice_player [--stun HOST:PORT]... [--turn HOST:PORT --turn-user U
//        --turn-password P] [--controlling] [--bytes N] [--port N] [--map]
// --port binds the host addresses to UDP port N; --map (with --port) first
// asks the home router to forward that port, as an invitation does, and
// offers what the router opened.
#include "net/reach/IceDescription.h"
#include "net/reach/IcePathFinder.h"
#include "net/Module.h"
#include "net/PortMapper.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QByteArray& Line) {
    std::fwrite(Line.constData(), 1, size_t(Line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Byte I of the run that the player of role Controlling sends.
char RunByte(qint64 I, bool Controlling) {
    return char((I * 131 + (Controlling ? 7 : 91) + I / 251) & 0xff);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TReachSettings settings;
    settings.PublicRouters = false;
    bool controlling = false;
    qint64 bytes = 200000;
    quint16 port = 0;
    bool map = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--stun")) settings.StunServers << next, ++i;
        else if (a == QLatin1String("--turn")) settings.TurnServer = next, ++i;
        else if (a == QLatin1String("--turn-user")) settings.TurnUser = next, ++i;
        else if (a == QLatin1String("--turn-password")) settings.TurnPassword = next, ++i;
        else if (a == QLatin1String("--controlling")) controlling = true;
        else if (a == QLatin1String("--bytes")) bytes = next.toLongLong(), ++i;
        else if (a == QLatin1String("--port")) port = next.toUShort(), ++i;
        else if (a == QLatin1String("--map")) map = true;
        else {
            Say("FAILED unknown argument " + a.toUtf8());
            return 64;
        }
    }

    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const qsizetype threadsBefore = threads();
    auto finder = MakeIcePathFinder(settings);
    std::unique_ptr<TStream> stream;
    QElapsedTimer clock;
    qint64 received = 0;
    bool asked = false;
    const auto finish = [&](int code) { QTimer::singleShot(0, &app, [&app, code] { app.exit(code); }); };

    finder->OnDescription = [](const QByteArray& d) {
        static const char* const kinds[] = {"host", "srflx", "prflx", "relay"};
        QByteArrayList found;
        if (const auto parsed = ParseIceDescription(d))
            for (const TIceCandidate& c : parsed->Candidates)
                found << kinds[int(c.Kind)];
        Say("CANDIDATES " + found.join(','));
        Say("DESCRIPTION " + d.toBase64());
    };
    finder->OnProgress = [](const QString& p) { Say("PROGRESS " + p.toUtf8()); };
    finder->OnFailed = [&](const QString& reason) {
        Say("FAILED " + reason.toUtf8());
        finish(1);
    };
    finder->OnConnected = [&](std::unique_ptr<TStream> s, TPathFinder::TPath path) {
        Say(QByteArray("CONNECTED ") + (path == TPathFinder::TPath::Relayed ? "relayed " : "direct ") + "ipv" +
            QByteArray::number(IcePathFamily(*s)) + ' ' + QByteArray::number(clock.elapsed()));
        stream = std::move(s);
        stream->OnReadable = [&] {
            const QByteArray chunk = stream->Read();
            for (qsizetype i = 0; i < chunk.size(); ++i, ++received)
                if (chunk[i] != RunByte(received, !controlling)) {
                    Say("FAILED byte " + QByteArray::number(received) + " differs");
                    return finish(1);
                }
            if (received == bytes) {
                Say("RECEIVED " + QByteArray::number(received));
                // The inviting side ends the stream; the other waits for that end.
                if (controlling) {
                    stream->CloseInOrder();
                    finish(0);
                }
            }
        };
        stream->OnEnded = [&](bool orderly, const QString& reason) {
            if (!orderly) {
                Say("FAILED stream broke: " + reason.toUtf8());
                return finish(1);
            }
            if (received != bytes) {
                Say("FAILED the stream ended after " + QByteArray::number(received) + " bytes");
                return finish(1);
            }
            Say("ENDED orderly");
            finish(0);
        };
        QByteArray run(bytes, Qt::Uninitialized);
        for (qint64 i = 0; i < bytes; ++i)
            run[i] = RunByte(i, controlling);
        stream->Send(run);
    };

    QByteArray input;
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stdinReady.setEnabled(false);
            return;
        }
        input.append(buffer, n);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
            const QByteArray line = input.left(end).trimmed();
            input.remove(0, end + 1);
            if (line.startsWith("PEER ")) {
                clock.start();
                finder->Connect(QByteArray::fromBase64(line.mid(5)), controlling);
            }
        }
    });
    // The router's module is where the build made it.
    SetModuleFolders({QStringLiteral(DRAMLET_MODULE_BUILD_DIR)});
    TPortMapper::TSettings mapping;
    mapping.Protocol = TPortProtocol::Udp;
    TPortMapper mapper(mapping);
    if (port != 0) finder->UsePort(port);
    if (map && port != 0) {
        QObject::connect(&mapper, &TPortMapper::MappingChanged, [&](const TPortMapping& m) {
            if (m.State == TPortMapping::Asking || m.State == TPortMapping::Off) return;
            if (m.InPlace() && ClassifyExternalAddress(m.ExternalAddress) == TExternalKind::Public) {
                finder->AddMapped(m.ExternalAddress, quint16(m.ExternalPort));
                Say("MAPPED " + m.ExternalAddress.toUtf8() + ':' + QByteArray::number(m.ExternalPort));
            } else {
                Say("UNMAPPED " + m.Failure.toUtf8());
            }
            if (!std::exchange(asked, true)) finder->Gather();
        });
        mapper.Start(port);
    } else {
        finder->Gather();
    }
    const int code = app.exec();
    mapper.Stop();
    stream.reset();
    finder.reset();
    // The agent's thread lets go of the path only once the other end has
    // what this one sent last (or it gives up waiting): leaving earlier would
    // cut that short.
    QElapsedTimer waited;
    waited.start();
    while (threads() > threadsBefore && waited.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return code;
}
