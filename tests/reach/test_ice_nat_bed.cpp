// Two players, each in a home network behind a router of its kind, find a
// path to each other through the bed's "internet" (ice_bed.sh) and carry
// bytes both ways over it; all pairs of kinds at once, each in a bed of its own.
#include "support/namespace_child.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

struct TPair {
    const char* A;
    const char* B;
    bool Turn;
    // Whether a path is to be found, and whether through the relay.
    bool Found;
    bool Relayed;
    // B begins its checks only once all of A's have gone unanswered, as a
    // friend does whose record the other copy read late.
    bool Late = false;
    // Whether A asks its router to forward its port (and offers what it opened).
    bool MapA = false;
    // The bed's word for IPv6: "ipv6" at both ends, "ipv6a" at A's only; none without.
    const char* Ipv6 = "";
};

// A symmetric NAT gives the other side nothing to aim at, and the home
// routers let in only answers to what went out: no direct path has it at
// either end, unless the router forwards the port its player asked for, or
// both computers have IPv6, which no NAT changes (at one end only, it is
// nothing to aim at either).
const TPair DirectPairs[] = {
    {"eim", "eim", false, true, false}, {"eim", "cgn", false, true, false}, {"cgn", "cgn", false, true, false},
    {"eim", "sym", false, false, false}, {"cgn", "sym", false, false, false}, {"sym", "sym", false, false, false},
    {"eim", "eim", false, true, false, true}, {"cgn", "eim", false, true, false, true},
    {"symupnp", "sym", false, false, false}, {"symupnp", "sym", false, true, false, false, true},
    {.A = "sym", .B = "sym", .Turn = false, .Found = true, .Relayed = false, .Ipv6 = "ipv6"},
    {.A = "sym", .B = "sym", .Turn = false, .Found = false, .Relayed = false, .Ipv6 = "ipv6a"},
};
// The relay carries what no direct path can.
const TPair RelayedPairs[] = {
    {"sym", "sym", true, true, true},
    {"eim", "sym", true, true, true},
};

// What one player said.
struct TPlayer {
    std::unique_ptr<QProcess> Process;
    QByteArray Pending;
    QByteArray Candidates;
    QByteArray Mapped; // "198.51.100.1:53111"
    QByteArray Connected; // "direct ipv4 812"
    QByteArray Failed;
    bool Received = false, Ended = false, Exited = false;
    // From the start to the description, and from the other's description to the failure.
    QElapsedTimer Clock;
    qint64 GatherMs = -1, FailMs = -1;
    int ExitCode = -1;
};

// One pair's bed, its two players and what came of it; the bed goes with it.
class TBedRun {
public:
    TBedRun(const TPair& Pair, int Index)
        : Pair(Pair), Prefix(QStringLiteral("ib%1-%2").arg(QCoreApplication::applicationPid()).arg(Index)) {
        Up.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral(DRAMLET_ICE_BED), QStringLiteral("up"), Prefix, Dir.path(),
                              QLatin1String(Pair.A), QLatin1String(Pair.B)};
        if (Pair.Turn) arguments << QStringLiteral("turn");
        if (*Pair.Ipv6) arguments << QLatin1String(Pair.Ipv6);
        QObject::connect(&Up, &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0) {
                BedFailure = QString::fromLocal8Bit(Up.readAll());
                return;
            }
            StartPlayers();
        });
        Up.start(QStringLiteral("bash"), arguments);
    }
    ~TBedRun() {
        for (TPlayer* player : {&A, &B})
            if (player->Process) {
                player->Process->kill();
                player->Process->waitForFinished(10000);
            }
        Up.waitForFinished(60000);
        QProcess down;
        down.start(QStringLiteral("bash"), {QStringLiteral(DRAMLET_ICE_BED), QStringLiteral("down"), Prefix, Dir.path()});
        down.waitForFinished(60000);
    }

    bool Done() const { return !BedFailure.isEmpty() || (A.Exited && B.Exited); }
    QString Name() const {
        return QStringLiteral("%1%2 - %3%4%5%6")
            .arg(QLatin1String(Pair.A), Pair.MapA ? QStringLiteral(" mapped") : QString(),
                 QLatin1String(Pair.B), Pair.Turn ? QStringLiteral(" with TURN") : QString(),
                 Pair.Late ? QStringLiteral(", B late") : QString(),
                 !*Pair.Ipv6                           ? QString()
                 : QByteArray(Pair.Ipv6) == "ipv6" ? QStringLiteral(", IPv6 at both ends")
                                                   : QStringLiteral(", IPv6 at A only"));
    }

    const TPair Pair;
    const QString Prefix;
    QTemporaryDir Dir;
    QProcess Up;
    QString BedFailure;
    TPlayer A, B;

private:
    QByteArray Setting(const QByteArray& Name) {
        QFile env(Dir.filePath(QStringLiteral("bed.env")));
        if (!env.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : env.readAll().split('\n'))
            if (line.startsWith(Name + '=')) return line.mid(Name.size() + 1);
        return {};
    }

    void StartPlayers() {
        QStringList common;
        // The first STUN server answers nobody: the next one is tried.
        if (QLatin1String(Pair.A) == QLatin1String("eim") && QLatin1String(Pair.B) == QLatin1String("eim"))
            common << QStringLiteral("--stun") << QStringLiteral("203.0.113.9:3478");
        common << QStringLiteral("--stun") << QString::fromLatin1(Setting("STUN"));
        if (Pair.Turn)
            common << QStringLiteral("--turn") << QString::fromLatin1(Setting("TURN")) << QStringLiteral("--turn-user")
                   << QString::fromLatin1(Setting("TURN_USER")) << QStringLiteral("--turn-password")
                   << QString::fromLatin1(Setting("TURN_PASSWORD"));
        QStringList a = common + QStringList{QStringLiteral("--controlling")};
        if (Pair.MapA) a << QStringLiteral("--port") << QStringLiteral("53111") << QStringLiteral("--map");
        Start(A, B, QStringLiteral("ha"), a);
        Start(B, A, QStringLiteral("hb"), common);
    }

    void Start(TPlayer& Me, TPlayer& Other, const QString& Namespace, const QStringList& Arguments) {
        Me.Process = std::make_unique<QProcess>();
        QProcess* process = Me.Process.get();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process, &QProcess::readyReadStandardOutput, [this, &Me, &Other, process] {
            Me.Pending += process->readAllStandardOutput();
            for (qsizetype end; (end = Me.Pending.indexOf('\n')) >= 0;) {
                const QByteArray line = Me.Pending.left(end);
                Me.Pending.remove(0, end + 1);
                Log += (&Me == &A ? "A: " : "B: ") + line.left(200) + '\n';
                if (line.startsWith("DESCRIPTION ") && Other.Process) {
                    Me.GatherMs = Me.Clock.restart();
                    const QByteArray peer = "PEER " + line.mid(12) + '\n';
                    if (Pair.Late && &Other == &B) HeldForB = peer;
                    else Other.Process->write(peer);
                }
                else if (line.startsWith("PROGRESS No answer") && &Me == &A && !HeldForB.isEmpty()) {
                    B.Process->write(std::exchange(HeldForB, QByteArray()));
                }
                else if (line.startsWith("CANDIDATES ")) Me.Candidates = line.mid(11);
                else if (line.startsWith("MAPPED ")) Me.Mapped = line.mid(7);
                else if (line.startsWith("CONNECTED ")) Me.Connected = line.mid(10);
                else if (line.startsWith("FAILED ")) {
                    Me.Failed = line.mid(7);
                    Me.FailMs = Me.Clock.elapsed();
                }
                else if (line.startsWith("RECEIVED ")) Me.Received = true;
                else if (line.startsWith("ENDED ")) Me.Ended = true;
            }
        });
        QObject::connect(process, &QProcess::finished, [&Me](int code, QProcess::ExitStatus status) {
            Me.ExitCode = status == QProcess::NormalExit ? code : -1;
            Me.Exited = true;
        });
        Me.Clock.start();
        process->start(QStringLiteral("ip"), QStringList{QStringLiteral("netns"), QStringLiteral("exec"),
                                                         Prefix + QLatin1Char('-') + Namespace,
                                                         QStringLiteral(DRAMLET_ICE_PLAYER)} +
                                                 Arguments);
    }

    QByteArray HeldForB;

public:
    QByteArray Log;
};

// Runs every pair of Pairs at once, each in a bed of its own, and checks
// what each was to come to; prints how long each took.
template <size_t Count>
void RunPairs(const TPair (&Pairs)[Count]) {
    if (const QString why = NamespacesUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    if (const QString missing =
            NotInstalled({{"turnserver", "coturn"}, {"nft", "nftables"}, {"ip", "iproute2"}, {"ss", "iproute2"},
                          {"miniupnpd", "miniupnpd-nftables"}, {"python3", "python3"}});
        !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<TBedRun>> runs;
    int index = 0;
    for (const TPair& pair : Pairs)
        runs.push_back(std::make_unique<TBedRun>(pair, index++));
    // Each player gives up on its own within the checks' bound; this is only
    // the net under them.
    const bool allDone = WaitFor(
        [&] { return std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run->Done(); }); }, 180000);
    std::printf("NAT bed: %zu pairs in %.1f s\n", Count, double(clock.elapsed()) / 1000);

    for (const auto& run : runs) {
        SCOPED_TRACE(run->Name().toStdString());
        ASSERT_TRUE(run->BedFailure.isEmpty()) << "the bed did not come up: " << run->BedFailure.toStdString();
        EXPECT_TRUE(run->Done()) << run->Log.constData();
        const TPlayer& a = run->A;
        const TPlayer& b = run->B;
        const QByteArray outcome =
            !a.Connected.isEmpty()
                ? "path " + a.Connected + " ms (A), " + b.Connected + " ms (B)"
                : "no path, told after " + QByteArray::number(a.FailMs) + " ms: " + a.Failed;
        std::printf("%-28s gathered in %lld ms; %s\n", run->Name().toLocal8Bit().constData(),
                    static_cast<long long>(a.GatherMs), outcome.constData());
        EXPECT_TRUE(a.Candidates.contains("srflx")) << a.Candidates.constData();
        if (run->Pair.MapA) {
            EXPECT_EQ(a.Mapped, "198.51.100.1:53111") << run->Log.constData();
        }
        if (run->Pair.Turn) {
            EXPECT_TRUE(a.Candidates.contains("relay")) << a.Candidates.constData();
        }
        if (run->Pair.Found) {
            const QByteArray kind = run->Pair.Relayed ? "relayed " : "direct ";
            EXPECT_TRUE(a.Connected.startsWith(kind) && b.Connected.startsWith(kind)) << run->Log.constData();
            // IPv6 at both ends is what these pairs' paths run over (their
            // routers leave IPv4 none), and elsewhere there is only IPv4.
            const QByteArray family = kind + (QByteArray(run->Pair.Ipv6) == "ipv6" ? "ipv6 " : "ipv4 ");
            EXPECT_TRUE(a.Connected.startsWith(family) && b.Connected.startsWith(family)) << run->Log.constData();
            EXPECT_TRUE(a.Received && b.Received && b.Ended) << run->Log.constData();
            EXPECT_EQ(a.ExitCode, 0) << run->Log.constData();
            EXPECT_EQ(b.ExitCode, 0) << run->Log.constData();
        } else {
            EXPECT_TRUE(a.Connected.isEmpty() && b.Connected.isEmpty()) << run->Log.constData();
            EXPECT_TRUE(a.Failed.contains("TURN server")) << run->Log.constData();
            EXPECT_EQ(a.ExitCode, 1);
        }
    }
    EXPECT_TRUE(allDone);
}

TEST(IceNatBed, EveryPairOfRoutersFindsADirectPathWhereOneCanBe) {
    RunPairs(DirectPairs);
}

TEST(IceNatBed, SymmetricNatsMeetThroughTheRelay) {
    RunPairs(RelayedPairs);
}

} // namespace
