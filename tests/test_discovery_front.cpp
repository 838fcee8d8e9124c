// The discovery's front end, the same on every system, against a back end
// that only records what it is asked and reports what a test makes it: which
// reports still count, what is listed, and what reaches the back end.
#include "net/Discovery.h"
#include "net/DiscoveryBackEnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the front end asked of the back end, one line a request.
struct TRequests {
    QStringList Lines;
    unsigned Announcement = 0; // the generation of the last SetAnnouncement
    unsigned Browse = 0;       // the generation of the last SetBrowsing(true)
};

// Forwards each request into the shared record and does nothing more, so the front end hears a
// report only when a test makes one. The using lines below open the base class's report functions
// to the tests, which pass the discovery and a generation of their choice.
class TRecordingBackEnd final : public TDiscoveryBackEnd {
public:
    // The record is shared because the back end itself is handed over to the discovery: the
    // fixture keeps the other pointer and reads through it.
    explicit TRecordingBackEnd(std::shared_ptr<TRequests> Requests)
        : FRequests(std::move(Requests)) {}
    void SetListedPort(quint16 Port) override {
        FRequests->Lines << QStringLiteral("port %1").arg(Port);
    }
    void SetAnnouncement(bool On, const QString& Name, quint16 Port, const QStringList& Txt,
                         unsigned Generation) override {
        // Kept for a withdrawal too, so that a test can send a report under the withdrawal's own
        // generation.
        FRequests->Announcement = Generation;
        // With no Txt the line still ends in the space before it, as in "announce Own 5002 ".
        FRequests->Lines
            << (On ? QStringLiteral("announce %1 %2 %3").arg(Name).arg(Port).arg(Txt.join(u','))
                   : QStringLiteral("withdraw"));
    }
    void SetBrowsing(bool On, unsigned Generation) override {
        // A stop leaves the number alone: after it, Browse still names the browsing that was
        // ended, and late reports can be made with it.
        if (On) FRequests->Browse = Generation;
        FRequests->Lines << (On ? QStringLiteral("browse") : QStringLiteral("stop"));
    }
    using TDiscoveryBackEnd::Found;
    using TDiscoveryBackEnd::Lost;
    using TDiscoveryBackEnd::LostAll;
    using TDiscoveryBackEnd::Published;

private:
    std::shared_ptr<TRequests> FRequests;
};

// The games differ in nothing but their name, so the name alone tells them apart in these tests.
TFoundGame Game(const QString& Name) {
    TFoundGame game;
    game.Name = Name;
    game.Host = QStringLiteral("far.local");
    game.Address = QStringLiteral("192.0.2.7");
    game.Port = 5002;
    return game;
}

class DiscoveryFrontTest : public ::testing::Test {
protected:
    DiscoveryFrontTest() : d(std::make_unique<TRecordingBackEnd>(requests)) {
        QObject::connect(&d, &TDiscovery::GameFound, [this](const TFoundGame& g) {
            heard << QStringLiteral("found ") + g.Name;
        });
        QObject::connect(&d, &TDiscovery::GameLost,
                         [this](const QString& name) { heard << QStringLiteral("lost ") + name; });
        // The name is read back from the discovery when the signal comes, so this also checks that
        // it is set by then. An empty name is heard as "published ".
        QObject::connect(&d, &TDiscovery::AnnouncementChanged,
                         [this] { heard << QStringLiteral("published ") + d.PublishedName(); });
    }
    // Keeps the order of Games(), so the comparisons check the order too.
    QStringList Listed() const {
        QStringList names;
        for (const TFoundGame& g : d.Games())
            names << g.Name;
        return names;
    }
    // Empties the list it returns, so that the next check sees only what came since.
    QStringList Take(QStringList& lines) { return std::exchange(lines, {}); }

    // Must be declared before d: members are built in this order, and d's back end takes a copy of
    // this pointer.
    std::shared_ptr<TRequests> requests = std::make_shared<TRequests>();
    TDiscovery d;
    QStringList heard;
};

} // namespace

// A report counts only with the generation of the announcement in force. News of Alice that comes
// after the change to Bob must not become the published name.
TEST_F(DiscoveryFrontTest, OnlyTheCurrentAnnouncementsReportsCount) {
    const QStringList txt{QStringLiteral("proto=1")};
    d.Announce(QStringLiteral("  Alice  "), 5002, txt);
    const unsigned alice = requests->Announcement;
    d.Announce(QStringLiteral("Alice"), 5002, txt); // the same once trimmed: nothing to do
    EXPECT_EQ(Take(requests->Lines), QStringList{"announce Alice 5002 proto=1"});

    d.Announce(QStringLiteral("Bob"), 5003, txt);
    const unsigned bob = requests->Announcement;
    // A changed announcement takes the old one back before it makes the new one.
    EXPECT_EQ(Take(requests->Lines), (QStringList{"withdraw", "announce Bob 5003 proto=1"}));
    TRecordingBackEnd::Published(d, QStringLiteral("Alice"), alice); // late news of the old one
    EXPECT_EQ(d.PublishedName(), "");
    TRecordingBackEnd::Published(d, QStringLiteral("Bob"), bob);
    // The same name again is no change: the four reports under Bob's generation are heard as
    // three.
    TRecordingBackEnd::Published(d, QStringLiteral("Bob"), bob);
    TRecordingBackEnd::Published(d, QStringLiteral("Bob #2"), bob);
    TRecordingBackEnd::Published(d, QString(), bob); // the daemon went away
    EXPECT_EQ(Take(heard), (QStringList{"published Bob", "published Bob #2", "published "}));

    TRecordingBackEnd::Published(d, QStringLiteral("Bob"), bob);
    // The name goes and the change is heard at once, without waiting for a report from the back
    // end.
    d.Withdraw();
    EXPECT_EQ(d.PublishedName(), "");
    TRecordingBackEnd::Published(d, QStringLiteral("Bob"), bob);
    // Even the newest generation publishes nothing here, as nothing is announced any more.
    TRecordingBackEnd::Published(d, QStringLiteral("Bob"), requests->Announcement);
    EXPECT_EQ(d.PublishedName(), "");
    EXPECT_EQ(Take(heard), (QStringList{"published Bob", "published "}));
    EXPECT_EQ(Take(requests->Lines), QStringList{"withdraw"});
}

TEST_F(DiscoveryFrontTest, NameReachesTheBackEndAsOneDnsLabel) {
    d.Announce(QString(40, QChar(0xE9)), 5002, {}); // 80 bytes as UTF-8
    // A DNS label holds at most 63 bytes. Each of these characters takes 2, so 31 of them (62
    // bytes) fit and a 32nd would make 64; the cut falls between characters.
    EXPECT_EQ(requests->Lines,
              QStringList{QStringLiteral("announce %1 5002 ").arg(QString(31, QChar(0xE9)))});
}

// Two starts make one "browse" request, and only the stop that matches the last start makes a
// "stop". That stop also reports each listed game as lost.
TEST_F(DiscoveryFrontTest, BrowsingCountsItsCallersAndDropsWhatCameBeforeItStopped) {
    d.StartBrowsing();
    d.StartBrowsing();
    const unsigned first = requests->Browse;
    TRecordingBackEnd::Found(d, Game(QStringLiteral("A")), first);
    TRecordingBackEnd::Found(d, Game(QStringLiteral("B")), first);
    d.StopBrowsing(); // one caller still wants the list
    EXPECT_EQ(Listed(), (QStringList{"A", "B"}));
    d.StopBrowsing();
    // Were the surplus stop counted, the next start would not set browsing going again.
    d.StopBrowsing(); // more stops than starts change nothing
    EXPECT_TRUE(d.Games().isEmpty());
    EXPECT_EQ(Take(requests->Lines), (QStringList{"browse", "stop"}));
    EXPECT_EQ(Take(heard), (QStringList{"found A", "found B", "lost A", "lost B"}));

    TRecordingBackEnd::Found(d, Game(QStringLiteral("C")), first); // after the stop
    d.StartBrowsing();
    const unsigned second = requests->Browse;
    TRecordingBackEnd::Found(d, Game(QStringLiteral("C")), first); // from before the stop
    TRecordingBackEnd::Lost(d, QStringLiteral("A"), first);
    EXPECT_TRUE(d.Games().isEmpty());
    TRecordingBackEnd::Found(d, Game(QStringLiteral("C")), second);
    TRecordingBackEnd::Found(d, Game(QStringLiteral("D")), second);
    // C is listed by now, but this loss belongs to the browsing that ended, so C stays.
    TRecordingBackEnd::Lost(d, QStringLiteral("C"), first);
    EXPECT_EQ(Listed(), (QStringList{"C", "D"}));
    TRecordingBackEnd::Lost(d, QStringLiteral("C"), second);
    // C is already gone, so the second loss is not heard.
    TRecordingBackEnd::Lost(d, QStringLiteral("C"), second);
    TRecordingBackEnd::LostAll(d, first);
    EXPECT_EQ(Listed(), QStringList{"D"});
    TRecordingBackEnd::LostAll(d, second); // the daemon went away
    EXPECT_TRUE(d.Games().isEmpty());
    EXPECT_EQ(Take(heard), (QStringList{"found C", "found D", "lost C", "lost D"}));
}

TEST_F(DiscoveryFrontTest, OwnGameIsNotListedAndTheListIsBounded) {
    d.Announce(QStringLiteral("Own"), 5002, {});
    TRecordingBackEnd::Published(d, QStringLiteral("Own"), requests->Announcement);
    d.StartBrowsing();
    const unsigned browse = requests->Browse;
    // This carries the name just published, so it is the program's own game.
    TRecordingBackEnd::Found(d, Game(QStringLiteral("Own")), browse);
    EXPECT_TRUE(d.Games().isEmpty());

    // Runs once more than the list can hold: the game numbered MaxListed finds it full and is left
    // out.
    for (int i = 0; i <= TDiscovery::MaxListed; ++i)
        TRecordingBackEnd::Found(d, Game(QStringLiteral("Game %1").arg(i, 3, 10, QChar(u'0'))),
                                 browse);
    ASSERT_EQ(d.Games().size(), TDiscovery::MaxListed);
    EXPECT_FALSE(Listed().contains(QStringLiteral("Game %1").arg(TDiscovery::MaxListed)));
    // A game listed already is still brought up to date when the list is full.
    TFoundGame moved = Game(QStringLiteral("Game 000"));
    // The same name with a new address updates the entry where it stands and adds none.
    moved.Address = QStringLiteral("192.0.2.8");
    TRecordingBackEnd::Found(d, moved, browse);
    EXPECT_EQ(d.Games().front().Address, "192.0.2.8");
}

TEST_F(DiscoveryFrontTest, ListedPortReachesTheBackEnd) {
    d.SetListedPort(0);
    d.SetListedPort(6000);
    // The whole record is compared: 0 is passed on like any other port, and a new discovery asks
    // nothing of its own accord.
    EXPECT_EQ(requests->Lines, (QStringList{"port 0", "port 6000"}));
}
