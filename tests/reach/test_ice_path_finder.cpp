#include "net/reach/IceDescription.h"
#include "net/reach/IcePathFinder.h"

#include "support/namespace_child.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

TIceCandidate Candidate(TIceCandidate::TKind Kind, QByteArray Address, std::uint16_t Port, std::uint32_t Priority,
                        QByteArray Foundation = "1") {
    return {Kind, std::move(Address), Port, Priority, std::move(Foundation)};
}

QByteArray V4(int Last) { return QByteArray::fromHex("c0000200").append(char(Last)).right(4); }
QByteArray V6(int Last) { return QByteArray::fromHex("20010db8000000000000000000000000").left(15).append(char(Last)); }

TIceDescription Sample() {
    using K = TIceCandidate::TKind;
    return {"abcd", "0123456789abcdefghij+/", {Candidate(K::Host, V4(1), 5000, 2130706431, "a1"),
                                               Candidate(K::Host, V6(1), 5001, 2130706430, "a2"),
                                               Candidate(K::ServerReflexive, V4(9), 40000, 1694498815, "b1"),
                                               Candidate(K::Relayed, V4(7), 49152, 16777215, "c1")}};
}

TEST(IceDescription, ComesBackAsItWasAndKeepsTheMostUsefulWhenAllDoNotFit) {
    const TIceDescription sample = Sample();
    const QByteArray encoded = EncodeIceDescription(sample);
    ASSERT_EQ(ParseIceDescription(encoded), sample);

    // Forty host candidates outrank the one relayed and the one reflexive one,
    // which are still the ones a path through two NATs needs.
    using K = TIceCandidate::TKind;
    TIceDescription crowded = sample;
    for (int i = 0; i < 40; ++i)
        crowded.Candidates.append(Candidate(K::Host, V6(10 + i), std::uint16_t(6000 + i), 2130000000u + i,
                                            "f" + QByteArray::number(i)));
    const QByteArray trimmed = EncodeIceDescription(crowded);
    EXPECT_LE(trimmed.size(), IceDescriptionLimit);
    const auto parsed = ParseIceDescription(trimmed);
    ASSERT_TRUE(parsed);
    EXPECT_LT(parsed->Candidates.size(), crowded.Candidates.size());
    for (const TIceCandidate& needed : sample.Candidates)
        EXPECT_TRUE(parsed->Candidates.contains(needed)) << needed.Foundation.constData();
    // What was left out ranks below everything kept of its kind.
    for (const TIceCandidate& left : crowded.Candidates) {
        if (parsed->Candidates.contains(left)) continue;
        for (const TIceCandidate& kept : parsed->Candidates)
            if (kept.Kind == left.Kind && kept.Address.size() == left.Address.size()) {
                EXPECT_GT(kept.Priority, left.Priority);
            }
    }
}

// Which of the peer's candidates are checked: an address of the peer's own
// network only when both copies are in one network.
TEST(IceDescription, ChecksGoToThePeersInsideAddressesOnlyWithinOneNetwork) {
    using K = TIceCandidate::TKind;
    const auto bytes = [](std::initializer_list<int> b) {
        QByteArray a;
        for (int x : b) a.append(char(x));
        return a;
    };
    const QList<QByteArray> inside = {
        bytes({10, 1, 2, 3}),    bytes({172, 16, 0, 1}),  bytes({172, 31, 9, 9}),
        bytes({192, 168, 1, 2}), bytes({100, 64, 0, 1}),  bytes({100, 127, 1, 1}),
        bytes({169, 254, 3, 4}), QByteArray::fromHex("fd000000000000000000000000000001"),
        QByteArray::fromHex("fe800000000000000000000000000001")};
    const QList<QByteArray> outside = {V4(1), bytes({172, 32, 0, 1}), bytes({100, 128, 0, 1}),
                                       bytes({11, 0, 0, 1}), V6(1)};
    const TIceCandidate ourSeen = Candidate(K::ServerReflexive, V4(50), 40000, 100);
    const TIceCandidate theirSeen = Candidate(K::ServerReflexive, V4(60), 40001, 100);
    const TIceCandidate sameSeen = Candidate(K::ServerReflexive, V4(50), 40002, 100);
    const TIceCandidate relay = Candidate(K::Relayed, bytes({192, 168, 9, 9}), 49152, 10);
    struct Case {
        const char* Name;
        QList<TIceCandidate> Own, PeerSeen;
        bool InsideKept;
    } cases[] = {
        {"seen at two outside addresses", {ourSeen}, {theirSeen}, false},
        {"seen at one outside address", {ourSeen}, {sameSeen}, true},
        {"only this copy seen outside", {ourSeen}, {}, false},
        {"only the peer seen outside", {}, {theirSeen}, false},
        {"neither seen outside", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QList<TIceCandidate> peer = c.PeerSeen;
        for (const QByteArray& a : inside + outside) peer.append(Candidate(K::Host, a, 5000, 200));
        peer.append(relay);
        const QList<TIceCandidate> checked = CandidatesToCheck(peer, c.Own);
        for (const QByteArray& a : inside)
            EXPECT_EQ(checked.contains(Candidate(K::Host, a, 5000, 200)), c.InsideKept) << a.toHex().constData();
        for (const QByteArray& a : outside)
            EXPECT_TRUE(checked.contains(Candidate(K::Host, a, 5000, 200))) << a.toHex().constData();
        // What the peer was seen at, and its relay, are always tried.
        for (const TIceCandidate& seen : c.PeerSeen) EXPECT_TRUE(checked.contains(seen));
        EXPECT_TRUE(checked.contains(relay));
    }
}

TEST(IceDescription, RefusesWhatIsNotOneExactly) {
    const QByteArray good = EncodeIceDescription(Sample());
    ASSERT_TRUE(ParseIceDescription(good));
    // Every cut short.
    for (qsizetype size = 0; size < good.size(); ++size)
        EXPECT_FALSE(ParseIceDescription(good.left(size))) << size;
    // The ufrag's length is byte 3, its first character byte 4; the password's
    // length byte 8; the count byte 31; the first candidate's kind byte 32,
    // its address length 33, its port 38-39 and its foundation's length 44.
    const auto changed = [&](qsizetype at, char to) { return QByteArray(good).replace(at, 1, &to, 1); };
    const struct {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"a byte too many", good + '\0'},
        {"another layout", changed(2, 2)},
        {"a ufrag with a space", changed(4, ' ')},
        {"a ufrag too short", QByteArray(good).remove(4, 1).replace(3, 1, "\x03")},
        {"a password length past the end", changed(8, char(200))},
        {"more candidates than may come", changed(31, 41)},
        {"a kind that does not exist", changed(32, 4)},
        {"an address of five bytes", changed(33, 5)},
        {"port 0", changed(38, 0).replace(39, 1, QByteArray(1, '\0'))},
        {"an empty foundation", changed(44, 0)},
        {"more than fits", good + QByteArray(IceDescriptionLimit, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParseIceDescription(c.Bytes)) << c.What;
}

// A network namespace of the test's own with one interface that has an
// IPv4 and an IPv6 address (libnice leaves loopback out of its candidates).
class IcePathFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TOwnNetwork own = EnterOwnNetwork({{"ip", "iproute2"}});
        if (!own.Skip.isEmpty()) GTEST_SKIP() << own.Skip.toStdString();
        ASSERT_TRUE(own.Failure.isEmpty()) << own.Failure.toStdString();
        for (const QString& command : {QStringLiteral("ip link add d0 type veth peer name d1"),
                                       QStringLiteral("ip link set d1 up"),
                                       QStringLiteral("ip addr add 10.9.0.1/24 dev d0"),
                                       QStringLiteral("ip addr add 2001:db8:9::1/64 dev d0 nodad"),
                                       QStringLiteral("ip link set d0 up")}) {
            QProcess run;
            run.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
            ASSERT_TRUE(run.waitForFinished(30000) && run.exitCode() == 0) << command.toStdString();
        }
        // libnice leaves out an interface that has no carrier yet.
        ASSERT_TRUE(WaitFor(
            [] {
                QProcess show;
                show.start(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link"),
                                                  QStringLiteral("show"), QStringLiteral("d0")});
                return show.waitForFinished(30000) && show.readAll().contains("LOWER_UP");
            },
            30000))
            << "d0 has no carrier";
        ThreadsBefore = OurThreads();
    }

    // Gathers on Finder and gives its description.
    static QByteArray Described(TPathFinder& Finder) {
        QByteArray description;
        QString failure;
        Finder.OnDescription = [&](const QByteArray& d) { description = d; };
        const auto onFailed = std::move(Finder.OnFailed);
        Finder.OnFailed = [&](const QString& reason) { failure = reason; };
        Finder.Gather();
        EXPECT_TRUE(WaitFor([&] { return !description.isEmpty() || !failure.isEmpty(); }, 30000));
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        Finder.OnFailed = onFailed;
        return description;
    }

    struct TEnd {
        std::unique_ptr<TPathFinder> Finder = MakeIcePathFinder({});
        std::unique_ptr<TStream> Stream;
        TPathFinder::TPath Path = TPathFinder::TPath::Relayed;
        QByteArray Received;
        bool Reading = true;
        std::optional<std::pair<bool, QString>> Ended;
        qsizetype ReceivedAtEnd = -1; // what had been read when the end was told
        QString Failure;
    };

    // Two finders that have found each other, with their streams.
    void Connect(TEnd& A, TEnd& B) {
        for (TEnd* end : {&A, &B}) {
            end->Finder->OnConnected = [end](std::unique_ptr<TStream> stream, TPathFinder::TPath path) {
                end->Stream = std::move(stream);
                end->Path = path;
                end->Stream->OnReadable = [end] {
                    if (end->Reading) end->Received += end->Stream->Read();
                };
                end->Stream->OnEnded = [end](bool orderly, const QString& reason) {
                    end->Ended.emplace(orderly, reason);
                    end->ReceivedAtEnd = end->Received.size();
                };
            };
            end->Finder->OnFailed = [end](const QString& reason) { end->Failure = reason; };
        }
        const QByteArray a = Described(*A.Finder), b = Described(*B.Finder);
        A.Finder->Connect(b, true);
        B.Finder->Connect(a, false);
        ASSERT_TRUE(WaitFor([&] { return (A.Stream && B.Stream) || !A.Failure.isEmpty(); }, 40000))
            << "no path on one network";
        ASSERT_TRUE(A.Failure.isEmpty()) << A.Failure.toStdString();
    }

    // This process's threads but GLib's own worker ("gmain"), which GLib
    // starts on first use and keeps for the process, as Qt does its own.
    static int OurThreads() {
        int count = 0;
        for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() != "gmain") ++count;
        }
        return count;
    }

    // Whether the threads the finders made have all ended.
    bool ThreadsEnded() const {
        return WaitFor([&] { return OurThreads() <= ThreadsBefore; }, 20000);
    }

    // The names of this process's threads, for a message.
    static std::string ThreadNames() {
        std::string names;
        for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly)) names += comm.readAll().trimmed().toStdString() + ' ';
        }
        return names;
    }

    int ThreadsBefore = 0;
};

QByteArray Pattern(qsizetype Size, int Seed) {
    QByteArray bytes(Size, Qt::Uninitialized);
    for (qsizetype i = 0; i < Size; ++i)
        bytes[i] = char((i * 7 + Seed + i / 253) & 0xff);
    return bytes;
}

TEST_F(IcePathFinderTest, TwoCopiesFindADirectPathAndCarryBytesBothWaysInOrder) {
    TEnd a, b;
    Connect(a, b);
    if (HasFatalFailure()) return;
    EXPECT_EQ(a.Path, TPathFinder::TPath::Direct);
    EXPECT_EQ(b.Path, TPathFinder::TPath::Direct);

    // More than the stream takes in one go, and more than one read's worth.
    const QByteArray toB = Pattern(3 << 20, 1), toA = Pattern(1 << 20, 2);
    a.Stream->Send(toB);
    // Most of it still waits to go out, so what may be dropped is refused.
    EXPECT_FALSE(a.Stream->SendIfRoom("chat"));
    b.Stream->Send(toA.left(100));
    EXPECT_TRUE(b.Stream->SendIfRoom(toA.mid(100)));
    ASSERT_TRUE(WaitFor([&] { return b.Received.size() >= toB.size() && a.Received.size() >= toA.size(); }, 60000))
        << b.Received.size() << " and " << a.Received.size() << " bytes came";
    EXPECT_TRUE(b.Received == toB);
    EXPECT_TRUE(a.Received == toA);

    // An orderly end reaches the other end as such, told only once all that
    // went before it has been read: here many reads' worth waits unread when
    // the end comes (A's thread ends once B has had its end).
    b.Reading = false;
    const QByteArray last = Pattern(100000, 5) + "last";
    a.Stream->Send(last);
    a.Stream->CloseInOrder();
    EXPECT_FALSE(a.Stream->IsOpen());
    a.Stream.reset();
    a.Finder.reset();
    ASSERT_TRUE(WaitFor([&] { return OurThreads() <= ThreadsBefore + 1; }, 20000)) << ThreadNames();
    EXPECT_FALSE(a.Ended) << "the end this side made is not told to it";
    b.Reading = true;
    b.Received += b.Stream->Read();
    ASSERT_TRUE(WaitFor([&] { return b.Ended.has_value(); }, 20000));
    EXPECT_TRUE(b.Ended->first);
    EXPECT_EQ(b.ReceivedAtEnd, toB.size() + last.size());
    EXPECT_TRUE(b.Received.endsWith(last));
    EXPECT_FALSE(b.Stream->IsOpen());

    b.Stream.reset();
    b.Finder.reset();
    EXPECT_TRUE(ThreadsEnded()) << "threads: " << ThreadNames();
}

TEST_F(IcePathFinderTest, DescriptionsHaveBothAddressFamilies) {
    auto finder = MakeIcePathFinder({});
    const auto parsed = ParseIceDescription(Described(*finder));
    ASSERT_TRUE(parsed);
    bool v4 = false, v6 = false;
    for (const TIceCandidate& c : parsed->Candidates) {
        EXPECT_EQ(c.Kind, TIceCandidate::TKind::Host);
        (c.Address.size() == 4 ? v4 : v6) = true;
    }
    EXPECT_TRUE(v4);
    EXPECT_TRUE(v6);
}

// The mapped candidates in Description: the router's forwards, as offered.
QList<TIceCandidate> Forwards(const QByteArray& Description) {
    QList<TIceCandidate> forwards;
    if (const auto parsed = ParseIceDescription(Description))
        for (const TIceCandidate& c : parsed->Candidates)
            if (c.Kind == TIceCandidate::TKind::ServerReflexive) forwards << c;
    return forwards;
}

// The host addresses are bound to the port asked for, and the router's
// forward of it is offered as a way in, ranked below the host addresses,
// whether it is known before the gathering or comes after the description.
TEST_F(IcePathFinderTest, TheHostPortAskedForIsBoundAndTheRoutersForwardIsOfferedOnIt) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "forward known before" : "forward known after");
        auto finder = MakeIcePathFinder({});
        const quint16 port = before ? 50007 : 50008;
        finder->UsePort(port);
        if (before) finder->AddMapped(QStringLiteral("198.51.100.1"), 40000);
        QByteArray description = Described(*finder);
        const auto parsed = ParseIceDescription(description);
        ASSERT_TRUE(parsed);
        std::uint32_t hostPriority = 0;
        for (const TIceCandidate& c : parsed->Candidates)
            if (c.Kind == TIceCandidate::TKind::Host) {
                EXPECT_EQ(c.Port, port);
                hostPriority = std::max(hostPriority, c.Priority);
            }
        if (!before) {
            EXPECT_TRUE(Forwards(description).isEmpty());
            finder->OnDescription = [&](const QByteArray& d) { description = d; };
            finder->AddMapped(QStringLiteral("198.51.100.1"), 40000);
            ASSERT_TRUE(WaitFor([&] { return !Forwards(description).isEmpty(); }));
        }
        const QList<TIceCandidate> forwards = Forwards(description);
        ASSERT_EQ(forwards.size(), 1);
        EXPECT_EQ(forwards[0].Address, QByteArray::fromHex("c6336401"));
        EXPECT_EQ(forwards[0].Port, 40000);
        EXPECT_LT(forwards[0].Priority, hostPriority);
    }
}

// Two copies behind one router are told of one outside address by its
// forwards: they count as one network and check each other's home addresses
// (the forwards themselves lead nowhere here, and without its IPv6 address
// the network has no other way).
TEST_F(IcePathFinderTest, ForwardsAtOneOutsideAddressMakeOneNetwork) {
    QProcess drop;
    drop.start(QStringLiteral("ip"), {QStringLiteral("addr"), QStringLiteral("del"),
                                      QStringLiteral("2001:db8:9::1/64"), QStringLiteral("dev"),
                                      QStringLiteral("d0")});
    ASSERT_TRUE(drop.waitForFinished(30000) && drop.exitCode() == 0);
    TEnd a, b;
    a.Finder->UsePort(50011);
    a.Finder->AddMapped(QStringLiteral("198.51.100.1"), 40011);
    b.Finder->UsePort(50012);
    b.Finder->AddMapped(QStringLiteral("198.51.100.1"), 40012);
    Connect(a, b);
    if (HasFatalFailure()) return;
    EXPECT_EQ(a.Path, TPathFinder::TPath::Direct);
}

// A port that another program holds is given up for any port; a forward of
// it then leads nowhere and is not offered.
TEST_F(IcePathFinderTest, APortThatIsTakenGivesAnyPortAndOffersNoForward) {
    const quint16 port = 50009;
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv6, port));
    auto finder = MakeIcePathFinder({});
    finder->UsePort(port);
    finder->AddMapped(QStringLiteral("198.51.100.1"), 40000);
    const auto parsed = ParseIceDescription(Described(*finder));
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->Candidates.isEmpty());
    for (const TIceCandidate& c : parsed->Candidates) {
        EXPECT_EQ(c.Kind, TIceCandidate::TKind::Host);
        EXPECT_NE(c.Port, port);
    }
}

TEST_F(IcePathFinderTest, AReaderThatFallsFarBehindEndsTheStreamInsteadOfGrowingWithoutBound) {
    TEnd a, b;
    Connect(a, b);
    if (HasFatalFailure()) return;
    b.Reading = false;
    a.Stream->Send(Pattern(6 << 20, 3));
    ASSERT_TRUE(WaitFor([&] { return b.Ended.has_value(); }, 60000));
    EXPECT_FALSE(b.Ended->first);
    EXPECT_TRUE(b.Ended->second.contains(QStringLiteral("more at once"))) << b.Ended->second.toStdString();
}

TEST_F(IcePathFinderTest, FailuresSayWhyAndWhatWouldHelp) {
    struct TCase {
        const char* What;
        std::function<QByteArray(const QByteArray& Own)> Peer;
        const char* Says;
    } cases[] = {
        {"a description that cannot be read", [](const QByteArray&) { return QByteArray("\x01garbage"); },
         "cannot read"},
        // Only addresses that nothing here can reach.
        {"no path",
         [](const QByteArray& own) {
             TIceDescription peer = ParseIceDescription(own).value_or(TIceDescription{});
             peer.Candidates = {Candidate(TIceCandidate::TKind::ServerReflexive, V4(77), 40000, 1694498815)};
             return EncodeIceDescription(peer);
         },
         "TURN server"},
    };
    for (const TCase& c : cases) {
        auto finder = MakeIcePathFinder({});
        QString failure;
        bool connected = false;
        finder->OnFailed = [&](const QString& reason) { failure = reason; };
        finder->OnConnected = [&](std::unique_ptr<TStream>, TPathFinder::TPath) { connected = true; };
        finder->Connect(c.Peer(Described(*finder)), true);
        EXPECT_TRUE(failure.isEmpty()) << c.What << ": told while Connect still ran";
        EXPECT_TRUE(WaitFor([&] { return !failure.isEmpty(); }, 120000)) << c.What;
        EXPECT_TRUE(failure.contains(QLatin1String(c.Says))) << c.What << ": " << failure.toStdString();
        EXPECT_FALSE(connected) << c.What;
    }
}

TEST_F(IcePathFinderTest, DestroyedWhileCheckingItTellsNothingMoreAndLeavesNoThread) {
    bool told = false;
    {
        auto finder = MakeIcePathFinder({});
        const auto own = ParseIceDescription(Described(*finder));
        ASSERT_TRUE(own);
        TIceDescription peer = *own;
        peer.Candidates = {Candidate(TIceCandidate::TKind::Host, V4(77), 40000, 2130706431)};
        finder->OnFailed = [&](const QString&) { told = true; };
        finder->OnProgress = [&](const QString&) { told = true; };
        finder->Connect(EncodeIceDescription(peer), false);
    }
    EXPECT_TRUE(ThreadsEnded()) << "threads: " << ThreadNames();
    DeliverPosted();
    EXPECT_FALSE(told);
}

} // namespace
