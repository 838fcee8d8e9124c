// The invitation from end to end: two players, each a real match and a real
// invitation (reach_player) in a home network behind a router of its kind
// (ice_bed.sh), meet through a private DHT on the bed's internet, find a path,
// prove the code and play a move and a chat line each way. A third machine on
// that internet keeps every DHT item and every packet that crosses it, and
// tries a guessed code. Every pair of kinds at once, each in a bed of its own.
#include "support/namespace_child.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct TCase {
    const char* A; // the inviting player's router
    const char* B; // the joining player's router
    bool Turn;     // the bed has a TURN server, and both players are told of it
    bool Connects;
    bool Relayed;
    bool Intruder; // a third player joins first with a guessed code
    bool Ipv6 = false; // both computers have IPv6 too, on the bed's IPv6 internet
};

// What comes of each pair: a symmetric NAT at either end leaves no direct
// path (the other router lets in only answers), which only a relay bridges,
// unless the router forwards the port the invitation asked it for, or both
// computers have IPv6 (which no NAT changes).
const TCase Cases[] = {
    {"eim", "eim", false, true, false, true},  {"eim", "cgn", false, true, false, false},
    {"cgn", "cgn", false, true, false, false}, {"cgn", "eim", false, true, false, false},
    {"eim", "sym", false, false, false, false}, {"sym", "cgn", false, false, false, false},
    {"sym", "sym", false, false, false, false}, {"sym", "sym", true, true, true, false},
    {"eim", "sym", true, true, true, false},   {"symupnp", "sym", false, true, false, false},
    {.A = "sym", .B = "sym", .Turn = false, .Connects = true, .Relayed = false, .Intruder = false, .Ipv6 = true},
};

// The DHT's nodes on the bed's internet, each in a network of its own.
const char* const DhtNodes[] = {"192.0.2.10", "10.211.0.1", "10.212.0.1", "10.213.0.1"};

// One process in a namespace of the bed, and what it said line by line.
struct TPlayer {
    std::unique_ptr<QProcess> Process;
    QByteArray Pending;
    QByteArray Log;
    QByteArray Code, Connected, Failed;
    QList<QByteArray> Words;
    bool Moved = false, Seen = false, Heard = false, DoneAll = false, Exited = false;
    qint64 ConnectedMs = -1, FailedMs = -1;
    QElapsedTimer Clock;
    std::function<void(const QByteArray&)> OnLine;

    bool Said(const QByteArray& Text) const {
        return std::any_of(Words.begin(), Words.end(), [&](const QByteArray& w) { return w.contains(Text); }) ||
               Failed.contains(Text);
    }
};

QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ChatOf(const char* Who, const QString& Prefix) {
    return QByteArray("chat line of ") + Who + " " + Prefix.toLatin1() + " only the two may read";
}

// One case's bed, its DHT and capture on the internet, its players.
class TBedRun {
public:
    TBedRun(const TCase& Case, int Index)
        : Case(Case), Prefix(QStringLiteral("rb%1-%2").arg(QCoreApplication::applicationPid()).arg(Index)) {
        Up.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral(DRAMLET_ICE_BED), QStringLiteral("up"), Prefix, Dir.path(),
                              QLatin1String(Case.A), QLatin1String(Case.B)};
        if (Case.Turn) arguments << QStringLiteral("turn");
        if (Case.Ipv6) arguments << QStringLiteral("ipv6");
        QObject::connect(&Up, &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0) {
                BedFailure = QString::fromLocal8Bit(Up.readAll());
                return;
            }
            StartInternet();
        });
        Up.start(QStringLiteral("bash"), arguments);
    }
    ~TBedRun() {
        for (QProcess* p : {A.Process.get(), B.Process.get(), C.Process.get(), Dht.get(), Capture.get()})
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000)) {
                    p->kill();
                    p->waitForFinished(10000);
                }
            }
        Up.waitForFinished(60000);
        QProcess down;
        down.start(QStringLiteral("bash"), {QStringLiteral(DRAMLET_ICE_BED), QStringLiteral("down"), Prefix, Dir.path()});
        down.waitForFinished(60000);
    }

    QString Name() const {
        return QStringLiteral("%1 - %2%3%4").arg(QLatin1String(Case.A), QLatin1String(Case.B),
                                                Case.Turn ? QStringLiteral(" with TURN") : QString(),
                                                Case.Ipv6 ? QStringLiteral(" with IPv6") : QString());
    }
    // The players are through: both played and heard, or both gave up.
    bool Done() const {
        if (!BedFailure.isEmpty()) return true;
        if (Case.Connects) return A.DoneAll && B.DoneAll && A.Exited && B.Exited;
        return A.Exited && B.Exited;
    }
    QByteArray Everything() const { return "A:\n" + A.Log + "B:\n" + B.Log + "C:\n" + C.Log; }

    const TCase Case;
    const QString Prefix;
    QTemporaryDir Dir;
    QProcess Up;
    QString BedFailure;
    TPlayer A, B, C;
    std::unique_ptr<QProcess> Dht, Capture;
    QString ChatA = QString::fromLatin1(ChatOf("A", Prefix)), ChatB = QString::fromLatin1(ChatOf("B", Prefix));

private:
    QByteArray Setting(const QByteArray& Name) {
        QFile env(Dir.filePath(QStringLiteral("bed.env")));
        if (!env.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : env.readAll().split('\n'))
            if (line.startsWith(Name + '=')) return line.mid(Name.size() + 1);
        return {};
    }
    QStringList InNamespace(const QString& Ns, const QStringList& Command) const {
        return QStringList{QStringLiteral("netns"), QStringLiteral("exec"), Prefix + u'-' + Ns} + Command;
    }
    bool Run(const QStringList& Command) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("ip"), Command);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            BedFailure = QStringLiteral("ip %1: %2").arg(Command.join(u' '), QString::fromLocal8Bit(p.readAll()));
            return false;
        }
        return true;
    }

    // The capture and the DHT's nodes on the internet; the players once both
    // are ready.
    void StartInternet() {
        const QString inet = Prefix + QStringLiteral("-inet");
        for (const char* node : DhtNodes)
            if (!Run({QStringLiteral("-n"), inet, QStringLiteral("addr"), QStringLiteral("add"),
                      QLatin1String(node) + QStringLiteral("/32"), QStringLiteral("dev"), QStringLiteral("br0")}))
                return;
        Capture = std::make_unique<QProcess>();
        Capture->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(Capture.get(), &QProcess::readyRead, [this] {
            CaptureLog += Capture->readAll();
            if (!DhtStarted && CaptureLog.contains("listening on")) StartDht();
        });
        const QString file = Dir.filePath(QStringLiteral("bed.pcap"));
        // tcpdump drops to a user of its own, who is no one in a user
        // namespace: there capture.py records instead.
        const bool wholeRoot = ReadAll(QStringLiteral("/proc/self/uid_map")).simplified() == "0 0 4294967295";
        Capture->start(QStringLiteral("ip"),
                       InNamespace(QStringLiteral("inet"),
                                   wholeRoot ? QStringList{QStringLiteral("tcpdump"), QStringLiteral("-i"),
                                                           QStringLiteral("br0"), QStringLiteral("-U"),
                                                           QStringLiteral("-s"), QStringLiteral("0"),
                                                           QStringLiteral("-w"), file}
                                             : QStringList{QStringLiteral("/usr/bin/python3"),
                                                           QStringLiteral(DRAMLET_REACH_TESTS "/capture.py"), file}));
    }

    void StartDht() {
        DhtStarted = true;
        QStringList command{QStringLiteral("/usr/bin/python3"), QStringLiteral(DRAMLET_DHT_NODES),
                            QStringLiteral("--items"), Dir.filePath(QStringLiteral("items"))};
        for (const char* node : DhtNodes) command << QLatin1String(node) + QStringLiteral(":6881");
        Dht = std::make_unique<QProcess>();
        Dht->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(Dht.get(), &QProcess::readyReadStandardOutput, [this] {
            if (!PlayersStarted && Dht->readAllStandardOutput().contains("ready")) StartInviter();
        });
        Dht->start(QStringLiteral("ip"), InNamespace(QStringLiteral("inet"), command));
    }

    QStringList Common() {
        QStringList common;
        for (const char* node : DhtNodes)
            common << QStringLiteral("--dht") << QLatin1String(node) + QStringLiteral(":6881");
        common << QStringLiteral("--stun") << QString::fromLatin1(Setting("STUN"));
        if (Case.Turn)
            common << QStringLiteral("--turn") << QString::fromLatin1(Setting("TURN")) << QStringLiteral("--turn-user")
                   << QString::fromLatin1(Setting("TURN_USER")) << QStringLiteral("--turn-password")
                   << QString::fromLatin1(Setting("TURN_PASSWORD"));
        return common;
    }

    void StartInviter() {
        PlayersStarted = true;
        Start(A, QStringLiteral("ha"),
              Common() << QStringLiteral("--invite") << QStringLiteral("--say") << ChatA << QStringLiteral("--hear")
                       << ChatB);
        A.OnLine = [this](const QByteArray& line) {
            if (!line.startsWith("CODE ")) return;
            A.Code = line.mid(5);
            if (Case.Intruder) StartIntruder();
            else StartGuest();
        };
    }

    // The third machine, on the internet, guesses: the code with its first
    // word changed. It gives up sooner than a player would, and the friend
    // joins after it.
    void StartIntruder() {
        QByteArray guess = A.Code;
        guess[0] = guess[0] == '9' ? '8' : char(guess[0] + 1);
        Start(C, QStringLiteral("inet"),
              Common() << QStringLiteral("--join") << QStringLiteral("--hurry") << QStringLiteral("10") << QStringLiteral("--stay")
                       << QStringLiteral("--say") << QStringLiteral("guess") << QStringLiteral("--hear") << ChatA);
        C.Process->write("join " + guess + '\n');
        C.OnLine = [this](const QByteArray& line) {
            if (line.startsWith("FAILED ")) StartGuest();
        };
    }

    void StartGuest() {
        Start(B, QStringLiteral("hb"),
              Common() << QStringLiteral("--join") << QStringLiteral("--say") << ChatB << QStringLiteral("--hear")
                       << ChatA);
        B.Process->write("join " + A.Code + '\n');
    }

    void Start(TPlayer& Me, const QString& Ns, const QStringList& Arguments) {
        Me.Process = std::make_unique<QProcess>();
        QProcess* process = Me.Process.get();
        process->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(process, &QProcess::readyRead, [this, &Me, process] {
            Me.Pending += process->readAll();
            for (qsizetype end; (end = Me.Pending.indexOf('\n')) >= 0;) {
                const QByteArray line = Me.Pending.left(end);
                Me.Pending.remove(0, end + 1);
                Me.Log += line.left(400) + '\n';
                if (line.startsWith("WORDS ")) Me.Words << line.mid(6);
                else if (line.startsWith("CONNECTED ")) {
                    Me.Connected = line.mid(10);
                    Me.ConnectedMs = line.split(' ').value(2).toLongLong();
                } else if (line.startsWith("FAILED ")) {
                    Me.Failed = line.mid(7);
                    Me.FailedMs = Me.Clock.elapsed();
                } else if (line == "MOVED") Me.Moved = true;
                else if (line == "SEEN") Me.Seen = true;
                else if (line == "HEARD") Me.Heard = true;
                else if (line == "DONE") Me.DoneAll = true;
                if (Me.OnLine) Me.OnLine(line);
            }
            // Both played and heard: the game is over for the bed.
            if (A.DoneAll && B.DoneAll && !Quit) {
                Quit = true;
                for (TPlayer* p : {&A, &B, &C})
                    if (p->Process) p->Process->write("quit\n");
            }
        });
        QObject::connect(process, &QProcess::finished, [&Me] { Me.Exited = true; });
        Me.Clock.start();
        process->start(QStringLiteral("ip"), InNamespace(Ns, QStringList{QStringLiteral(DRAMLET_REACH_PLAYER)} + Arguments));
    }

    QByteArray CaptureLog;
    bool DhtStarted = false, PlayersStarted = false, Quit = false;
};

// The forms in which an IPv4 address may travel: its text, its four bytes,
// and those bytes as STUN's XOR-MAPPED-ADDRESS writes them.
QList<QByteArray> FormsOf(quint32 Address) {
    QByteArray plain(4, 0), xored(4, 0);
    qToBigEndian(Address, plain.data());
    qToBigEndian(Address ^ 0x2112A442u, xored.data());
    const QByteArray text = QByteArray::number(Address >> 24) + '.' + QByteArray::number((Address >> 16) & 255) + '.' +
                            QByteArray::number((Address >> 8) & 255) + '.' + QByteArray::number(Address & 255);
    return {text, plain, xored};
}

TEST(InvitationBed, EveryPairOfRoutersMeetsPlaysAndKeepsItsSecrets) {
    if (const QString why = NamespacesUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    if (const QString missing = NotInstalled({{"turnserver", "coturn"},
                                              {"nft", "nftables"},
                                              {"ip", "iproute2"},
                                              {"ss", "iproute2"},
                                              {"tcpdump", "tcpdump"},
                                              {"miniupnpd", "miniupnpd-nftables"}});
        !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import libtorrent")}) != 0)
        GTEST_SKIP() << "python3 cannot import libtorrent (Debian package python3-libtorrent)";

    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<TBedRun>> runs;
    int index = 0;
    // DRAMLET_BED_CASES="eim-sym sym-sym+turn" runs only those; DRAMLET_KEEP_BED
    // keeps each bed's folder (its capture, items and logs) and names it.
    const QStringList only = qEnvironmentVariable("DRAMLET_BED_CASES").split(u' ', Qt::SkipEmptyParts);
    for (const TCase& c : Cases) {
        const QString name = QStringLiteral("%1-%2%3%4").arg(QLatin1String(c.A), QLatin1String(c.B),
                                                            c.Turn ? QStringLiteral("+turn") : QString(),
                                                            c.Ipv6 ? QStringLiteral("+ipv6") : QString());
        if (!only.isEmpty() && !only.contains(name)) continue;
        runs.push_back(std::make_unique<TBedRun>(c, index++));
        if (qEnvironmentVariableIsSet("DRAMLET_KEEP_BED")) {
            runs.back()->Dir.setAutoRemove(false);
            std::printf("%s: %s\n", qPrintable(name), qPrintable(runs.back()->Dir.path()));
        }
    }
    // Each player gives up on its own within the invitation's bounds; this is
    // only the net under them.
    const bool allDone = WaitFor(
        [&] { return std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run->Done(); }); }, 420000);
    std::printf("Invitation bed: %zu pairs in %.1f s\n", runs.size(), double(clock.elapsed()) / 1000);
    std::printf("%-20s %-10s %s\n", "inviter - guest", "path", "code to game (inviter / guest), or what was told");

    for (const auto& run : runs) {
        SCOPED_TRACE(run->Name().toStdString());
        ASSERT_TRUE(run->BedFailure.isEmpty()) << "the bed did not come up: " << run->BedFailure.toStdString();
        const TPlayer& a = run->A;
        const TPlayer& b = run->B;
        if (!a.Connected.isEmpty())
            std::printf("%-20s %-10s %lld ms / %lld ms\n", run->Name().toLocal8Bit().constData(),
                        a.Connected.split(' ').value(0).constData(), static_cast<long long>(a.ConnectedMs),
                        static_cast<long long>(b.ConnectedMs));
        else
            std::printf("%-20s %-10s after %lld ms: %s\n", run->Name().toLocal8Bit().constData(), "none",
                        static_cast<long long>(a.FailedMs), a.Failed.left(120).constData());
        EXPECT_TRUE(run->Done()) << run->Everything().constData();

        if (run->Case.Connects) {
            const QByteArray kind = run->Case.Relayed ? "relayed" : "direct";
            EXPECT_TRUE(a.Connected.startsWith(kind) && b.Connected.startsWith(kind)) << run->Everything().constData();
            EXPECT_EQ(run->Case.Relayed, a.Said("Connected through a relay.") && b.Said("Connected through a relay."))
                << run->Everything().constData();
            // A move and a chat line each way, each side checked for what it received.
            EXPECT_TRUE(a.Moved && a.Seen && a.Heard) << run->Everything().constData();
            EXPECT_TRUE(b.Moved && b.Seen && b.Heard) << run->Everything().constData();
        } else {
            EXPECT_TRUE(a.Connected.isEmpty() && b.Connected.isEmpty()) << run->Everything().constData();
            // The player is told plainly, with what would help.
            for (const TPlayer* p : {&a, &b}) {
                EXPECT_TRUE(p->Failed.contains("No path to your friend's computer was found"))
                    << run->Everything().constData();
                EXPECT_TRUE(p->Failed.contains("TURN server")) << run->Everything().constData();
            }
        }

        if (run->Case.Intruder) {
            const TPlayer& c = run->C;
            EXPECT_TRUE(c.Connected.isEmpty()) << run->Everything().constData();
            EXPECT_TRUE(c.Failed.contains("No invitation with this code was found")) << run->Everything().constData();
            EXPECT_FALSE(c.Heard) << run->Everything().constData();
        }

        // The third machine: every item of the DHT and every packet that
        // crossed the internet.
        const QByteArray items = QByteArray::fromHex(ReadAll(run->Dir.filePath(QStringLiteral("items"))));
        const QByteArray capture = ReadAll(run->Dir.filePath(QStringLiteral("bed.pcap")));
        EXPECT_FALSE(items.isEmpty()) << "the DHT was asked to store nothing";
        EXPECT_GT(capture.size(), 24) << "the capture holds no packet";
        for (quint32 home : {0xC0A80102u, 0xC0A80202u})
            for (const QByteArray& form : FormsOf(home)) {
                EXPECT_FALSE(items.contains(form)) << "a DHT item holds a home address: " << form.toHex().constData();
                EXPECT_FALSE(capture.contains(form)) << "the capture holds a home address: " << form.toHex().constData();
            }
        // Over IPv6 the players' own addresses are their internet ones, as a
        // STUN-seen address is, and no secret; that they crossed shows the
        // watcher saw the IPv6 path, so what it did not see holds for it too.
        if (run->Case.Ipv6) {
            for (const char* home : {"20010db8000100000000000000000002", "20010db8000200000000000000000002"})
                EXPECT_TRUE(capture.contains(QByteArray::fromHex(home))) << "the capture holds no packet of " << home;
        }
        for (const QString& line : {run->ChatA, run->ChatB})
            EXPECT_FALSE(capture.contains(line.toUtf8())) << "the capture holds a chat line";
        EXPECT_FALSE(a.Code.isEmpty());
        EXPECT_FALSE(capture.contains(a.Code) || items.contains(a.Code)) << "the code crossed the internet";
    }
    EXPECT_TRUE(allDone);
}

} // namespace
