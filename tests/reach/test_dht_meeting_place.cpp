#include "net/reach/CodeKeys.h"
#include "net/reach/DhtMeetingPlace.h"
#include "support/namespace_child.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QString Code = QStringLiteral("7-crimson-harbor-tulip");

// A meeting place with what its handlers were given.
struct TWatched {
    std::unique_ptr<TMeetingPlace> Place;
    std::optional<QByteArray> Found;
    int FoundTimes = 0;
    // How often the record was told stored.
    int PublishedTimes = 0;
    QStringList Progress;
    std::optional<QString> Failed;

    explicit TWatched(const TReachSettings& Settings,
                      std::chrono::milliseconds NoAnswerFor = std::chrono::seconds(60))
        : Place(MakeDhtMeetingPlace(Settings, NoAnswerFor)) {
        Place->OnFound = [this](const QByteArray& Record) {
            Found = Record;
            ++FoundTimes;
        };
        Place->OnPublished = [this] { ++PublishedTimes; };
        Place->OnProgress = [this](const QString& Text) { Progress << Text; };
        Place->OnFailed = [this](const QString& Reason) { Failed = Reason; };
    }
    bool Reached() const {
        static const QRegularExpression nodes(QStringLiteral("[1-9][0-9]* node"));
        return !Progress.isEmpty() && nodes.match(Progress.last()).hasMatch();
    }
};

// The private DHT of dht_bed.sh: five nodes in an "internet" namespace, and
// two hosts, a and b, whose traffic to them crosses veths. This thread moves
// into a host's namespace to make a meeting place there.
class DhtBedTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int count = 0;
        prefix = QStringLiteral("dht%1x%2").arg(getpid()).arg(++count);
        home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        for (const QString& unavailable :
             {NamespacesUnavailable(), NotInstalled({{"tcpdump", "tcpdump"}, {"ip", "iproute2"}}),
              NodesUnavailable()})
            if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
        const int rc = Bed(QStringLiteral("up"), Words);
        built = true;
        ASSERT_EQ(rc, 0) << "the DHT bed did not come up";
        for (const char* host : {"a", "b"}) {
            const int fd = open(("/run/netns/" + prefix + "-" + host).toLocal8Bit().constData(),
                                O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            (host[0] == 'a' ? hostA : hostB) = fd;
        }
    }
    void TearDown() override {
        if (home >= 0) setns(home, CLONE_NEWNET);
        for (int fd : {home, hostA, hostB})
            if (fd >= 0) close(fd);
        if (built) Bed(QStringLiteral("down"));
    }

    // Why the bed's nodes cannot run here, or empty.
    static QString NodesUnavailable() {
        if (std::system("/usr/bin/python3 -c 'import libtorrent' >/dev/null 2>&1") != 0)
            return QStringLiteral(
                "python3's libtorrent is not installed (Debian package python3-libtorrent)");
        return {};
    }

    int Bed(const QString& Command, const QString& Extra = {}) {
        const QString line =
            QStringLiteral("bash %1/dht_bed.sh %2 %3 %4 %5 >/dev/null")
                .arg(QStringLiteral(DRAMLET_REACH_TESTS), Command, prefix, dir.path(), Extra);
        const int status = std::system(line.toLocal8Bit().constData());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A meeting place made in host a or b of the bed.
    std::unique_ptr<TWatched> In(int Host, const TReachSettings& Settings,
                                 std::chrono::milliseconds NoAnswerFor = std::chrono::seconds(60)) {
        EXPECT_EQ(setns(Host, CLONE_NEWNET), 0);
        auto watched = std::make_unique<TWatched>(Settings, NoAnswerFor);
        EXPECT_EQ(setns(home, CLONE_NEWNET), 0);
        return watched;
    }

    static TReachSettings BedSettings() {
        TReachSettings settings;
        settings.PublicRouters = false;
        settings.DhtNodes = {QStringLiteral("198.51.100.1:6881"),
                             QStringLiteral("10.203.0.1:6881")};
        return settings;
    }

    QByteArray Captured() const {
        QFile file(dir.filePath(QStringLiteral("dht.pcap")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every value the nodes were asked to store, bencoded.
    QList<QByteArray> Items() const {
        QFile file(dir.filePath(QStringLiteral("items")));
        QList<QByteArray> items;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty()) items << QByteArray::fromHex(line);
        return items;
    }

    // What the bed is brought up with besides (dht_bed.sh's words).
    QString Words;
    QString prefix;
    QTemporaryDir dir;
    bool built = false;
    int home = -1, hostA = -1, hostB = -1;
};

// The inviting copy in host a and the guest in host b each leave a sealed
// record under their own seed and find the other's: the one that looks
// first finds nothing and finds it when asking again. What crosses the
// network, and what the nodes hold, is sealed: no address, no code.
TEST_F(DhtBedTest, TwoCopiesFindEachOthersSealedRecords) {
    if (IsSkipped()) return;
    const int threadsBefore = ThreadCount();
    const TCodeKeys keys = DeriveCodeKeysNow(Code);
    const TCodeKeys otherKeys = DeriveCodeKeysNow(QStringLiteral("7-crimson-harbor-tulips"));
    const QByteArray plainA =
        "candidate host 192.0.2.2 40001 udp; candidate relay 192.0.2.2 40002 udp";
    const QByteArray plainB = "candidate host 203.0.113.2 51001 udp";
    const QByteArray sealedA = SealRecord(keys.RecordKey, plainA);
    const QByteArray sealedB = SealRecord(keys.RecordKey, plainB);

    auto a = In(hostA, BedSettings());
    a->Place->Publish(keys.InviterSeed, sealedA);
    a->Place->Look(keys.GuestSeed);
    // The guest's record is nowhere yet when the inviting copy first asks.
    ASSERT_TRUE(WaitFor([&] { return a->Reached() || a->Failed; }, 60000))
        << a->Progress.join(u'|').toStdString();
    ASSERT_FALSE(a->Failed) << a->Failed->toStdString();
    // The inviting copy is told once its record is stored.
    ASSERT_TRUE(WaitFor([&] { return a->PublishedTimes > 0 || a->Failed; }, 60000));
    QElapsedTimer sinceGuest;
    sinceGuest.start();
    auto b = In(hostB, BedSettings());
    // The copy that finds the other's record last goes on at once, as an
    // invitation does, and drops its meeting place in the handler.
    for (auto [self, other] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}})
        self->Place->OnFound = [self = self, other = other](const QByteArray& Record) {
            self->Found = Record;
            ++self->FoundTimes;
            if (other->Found) self->Place.reset();
        };
    b->Place->Publish(keys.GuestSeed, sealedB);
    b->Place->Look(keys.InviterSeed);

    ASSERT_TRUE(WaitFor([&] { return (a->Found && b->Found) || a->Failed || b->Failed; }, 120000))
        << "a: " << a->Progress.join(u'|').toStdString()
        << "\nb: " << b->Progress.join(u'|').toStdString();
    ASSERT_FALSE(a->Failed || b->Failed);
    std::printf("both records found %lld ms after the guest's meeting place was made\n",
                static_cast<long long>(sinceGuest.elapsed()));
    EXPECT_EQ(OpenRecord(keys.RecordKey, *a->Found), plainB);
    EXPECT_EQ(OpenRecord(keys.RecordKey, *b->Found), plainA);
    EXPECT_EQ(OpenRecord(otherKeys.RecordKey, *a->Found), std::nullopt);
    EXPECT_TRUE(b->Reached());
    EXPECT_NE(!a->Place, !b->Place);

    // Told once, however often the record was renewed.
    DeliverPosted();
    EXPECT_EQ(a->PublishedTimes, 1);

    // A reader of everything the nodes store: both records, each sealed.
    const QList<QByteArray> items = Items();
    const auto held = [&](const QByteArray& Sealed) {
        return items.contains(QByteArray::number(Sealed.size()) + ':' + Sealed);
    };
    EXPECT_TRUE(held(sealedA));
    EXPECT_TRUE(held(sealedB));
    for (const QByteArray& item : items)
        for (const QByteArray& plain : {QByteArray("192.0.2.2"), QByteArray("203.0.113.2"),
                                        QByteArray("candidate"), Code.toUtf8(), keys.RecordKey})
            EXPECT_FALSE(item.contains(plain)) << item.toHex().toStdString();
    // And every packet of the DHT that crossed the bed.
    const QByteArray captured = Captured();
    EXPECT_TRUE(captured.contains(sealedA));
    EXPECT_TRUE(captured.contains(sealedB));
    for (const QByteArray& plain : {plainA, plainB, QByteArray("candidate"), Code.toUtf8(),
                                    keys.RecordKey, keys.InviterSeed, keys.GuestSeed})
        EXPECT_FALSE(captured.contains(plain)) << plain.toStdString();

    // Found once, however often the records are renewed meanwhile.
    DeliverPosted();
    EXPECT_EQ(a->FoundTimes, 1);
    EXPECT_EQ(b->FoundTimes, 1);
    a.reset();
    b.reset();
    EXPECT_TRUE(WaitFor([] { return DhtSessionsRunning() == 0; }, 60000));
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() <= threadsBefore; }, 60000))
        << ThreadCount() << " threads, " << threadsBefore << " before";
}

// The bed with IPv6 on host a, where the DHT has no node.
class DhtBedIpv6Test : public DhtBedTest {
protected:
    DhtBedIpv6Test() { Words = QStringLiteral("ipv6"); }
};

// A computer with IPv6 runs a second DHT over it, which here never learns a
// node: the nodes the first one reached count all the same, so that the
// record is stored and the player is not told the network was lost.
TEST_F(DhtBedIpv6Test, NodesOverIpv4AloneAreEnough) {
    if (IsSkipped()) return;
    const TCodeKeys keys = DeriveCodeKeysNow(Code);
    auto a = In(hostA, BedSettings(), std::chrono::seconds(5));
    a->Place->Publish(keys.InviterSeed, SealRecord(keys.RecordKey, "candidate host 2001:db8:a::2 40001 udp"));
    ASSERT_TRUE(WaitFor([&] { return a->PublishedTimes > 0 || a->Failed; }, 60000))
        << a->Progress.join(u'|').toStdString();
    ASSERT_FALSE(a->Failed) << a->Failed->toStdString();
    // Once reached, the network stays reached.
    const auto reached = std::find_if(a->Progress.begin(), a->Progress.end(),
                                      [](const QString& p) { return p.contains(QLatin1String("reached")); });
    ASSERT_NE(reached, a->Progress.end());
    EXPECT_TRUE(std::all_of(reached, a->Progress.end(),
                            [](const QString& p) { return p.contains(QLatin1String("reached")); }))
        << a->Progress.join(u'|').toStdString();
}

// Where no node can be asked, or none answers, the player is told so and
// what would help; nothing is left running.
TEST_F(DhtBedTest, FailsWhenNoNodeAnswers) {
    if (IsSkipped()) return;
    const int threadsBefore = ThreadCount();
    struct TCase {
        const char* Name;
        bool PublicRouters;
        QStringList Nodes;
        const char* Reason;
    };
    const TCase cases[] = {
        {"nothing to ask", false, {}, "no DHT nodes are set"},
        {"nothing to ask but bad nodes",
         false,
         {QStringLiteral("198.51.100.1"), QStringLiteral("x:0")},
         "no DHT nodes are set"},
        // Nobody listens there; the public routers' names resolve nowhere in the bed.
        {"no answer",
         true,
         {QStringLiteral("198.51.100.9:6881"), QStringLiteral("[2001:db8::9]:6881")},
         "No node of the DHT answered"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReachSettings settings;
        settings.PublicRouters = c.PublicRouters;
        settings.DhtNodes = c.Nodes;
        auto watched = In(hostA, settings, std::chrono::seconds(3));
        watched->Place->Look(DeriveCodeKeysNow(Code).GuestSeed);
        ASSERT_TRUE(WaitFor([&] { return watched->Failed.has_value(); }, 60000));
        EXPECT_TRUE(watched->Failed->contains(QLatin1String(c.Reason)))
            << watched->Failed->toStdString();
        EXPECT_TRUE(watched->Failed->contains(QLatin1String("settings")))
            << watched->Failed->toStdString();
        EXPECT_FALSE(watched->Found);
    }
    EXPECT_TRUE(WaitFor([] { return DhtSessionsRunning() == 0; }, 60000));
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() <= threadsBefore; }, 60000));
}

} // namespace
