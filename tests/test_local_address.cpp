#include "net/LocalAddress.h"
#include "net/Sockets.h"
#include "support/address_sources.h"
#include "support/manual_timers.h"
#include "support/test_support.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

// Lets the test framework show a QString, also inside a QStringList, as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

struct FallbackCase {
    const char* name;
    std::optional<std::string> hostName;
    std::optional<std::vector<TIPv4Address>> resolved;
    std::vector<TInterfaceAddress> interfaces;
    const char* expected;
};

} // namespace

TEST(ChooseLocalAddress, FollowsTheFallbackOrder) {
    const std::string host = "board-pc";
    const FallbackCase cases[] = {
        {"first address of the name that is not loopback",
         host,
         std::vector{Ip("127.0.1.1"), Ip("192.0.2.7"), Ip("192.0.2.8")},
         {Up("203.0.113.9")},
         "192.0.2.7"},
        {"name's only address is loopback: an interface's instead",
         host,
         std::vector{Ip("127.0.1.1")},
         {Loopback("127.0.0.1"), Down("198.51.100.1"), Up("203.0.113.9"), Up("203.0.113.10")},
         "203.0.113.9"},
        {"name does not resolve: first usable interface",
         host,
         std::nullopt,
         {Loopback("127.0.0.1"), Up("198.51.100.2")},
         "198.51.100.2"},
        {"no host name: first usable interface",
         std::nullopt,
         std::vector{Ip("192.0.2.99")},
         {Up("198.51.100.3")},
         "198.51.100.3"},
        {"interface with a loopback address but no loopback flag is skipped",
         std::nullopt,
         std::nullopt,
         {Up("127.0.0.2"), Up("192.0.2.44")},
         "192.0.2.44"},
        {"no usable interface: the name's loopback address",
         host,
         std::vector{Ip("127.0.1.1"), Ip("127.0.0.1")},
         {Loopback("127.0.0.1"), Down("192.0.2.1")},
         "127.0.1.1"},
        {"name resolves to nothing and only loopback is up",
         host,
         std::vector<TIPv4Address>{},
         {Loopback("127.0.0.1")},
         "0.0.0.0"},
        {"name does not resolve and no interface at all", host, std::nullopt, {}, "0.0.0.0"},
        {"no host name and only a down interface",
         std::nullopt,
         std::nullopt,
         {Down("192.0.2.1")},
         "0.0.0.0"},
    };
    for (const FallbackCase& c : cases) {
        std::vector<std::string> asked;
        const TAddressSources sources{[&] { return c.hostName; },
                                      [&](const std::string& name) {
                                          asked.push_back(name);
                                          return c.resolved;
                                      },
                                      [&] { return c.interfaces; }};
        EXPECT_EQ(ChooseLocalAddress(sources).toStdString(), c.expected) << c.name;
        // The name is looked up exactly when the machine has one.
        EXPECT_EQ(asked,
                  c.hostName ? std::vector<std::string>{*c.hostName} : std::vector<std::string>{})
            << c.name;
    }
}

TEST(ChooseLocalAddress, UnsetSourcesCountAsFailed) {
    EXPECT_EQ(ChooseLocalAddress({}), "0.0.0.0");
    TAddressSources interfacesOnly;
    interfacesOnly.Interfaces = [] { return std::vector<TInterfaceAddress>{Up("192.0.2.5")}; };
    EXPECT_EQ(ChooseLocalAddress(interfacesOnly), "192.0.2.5");
}

TEST(ChooseLocalAddress, SystemAnswerIsADottedAddress) {
    // Whatever the machine's set-up, the answer is one IPv4 address in dotted form.
    const QString address = TSockets::LocalIPAddress();
    QHostAddress parsed;
    EXPECT_TRUE(parsed.setAddress(address) && parsed.protocol() == QHostAddress::IPv4Protocol)
        << address.toStdString();
}

namespace {

// Counts the answers of a lookup and what they were.
struct Answers {
    explicit Answers(TLocalAddressLookup& lookup) {
        QObject::connect(&lookup, &TLocalAddressLookup::Found,
                         [this](const QString& a) { found << a; });
    }
    QStringList found;
};

} // namespace

TEST(LocalAddressLookup, AnswersWithTheNameWhenItComesWithinTheBound) {
    StalledResolver resolver;
    TLocalAddressLookup lookup(resolver.Sources({Ip("192.0.2.7")}, {Up("203.0.113.9")}));
    Answers answers(lookup);
    lookup.Start(60000);
    ASSERT_TRUE(WaitFor([&] { return resolver.Asked() == 1; }));
    // The event loop goes on while the name server keeps silent.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(WaitFor([&] { return ticked; }));
    EXPECT_TRUE(answers.found.isEmpty());
    EXPECT_FALSE(lookup.Finished());
    resolver.Release();
    ASSERT_TRUE(WaitFor([&] { return lookup.Finished(); }));
    EXPECT_EQ(answers.found, QStringList{"192.0.2.7"});
    ASSERT_TRUE(WaitFor([&] { return resolver.Finished(); }));
    // What the resolver posted before it ended has been delivered after this.
    DeliverPosted();
    EXPECT_EQ(answers.found, QStringList{"192.0.2.7"});
}

TEST(LocalAddressLookup, AnswersFromTheInterfacesWhenTheBoundPasses) {
    struct Case {
        std::vector<TInterfaceAddress> interfaces;
        const char* expected;
    };
    for (const Case& c : {Case{{Loopback("127.0.0.1"), Up("203.0.113.9")}, "203.0.113.9"},
                          Case{{Loopback("127.0.0.1")}, "0.0.0.0"}}) {
        StalledResolver resolver;
        TLocalAddressLookup lookup(resolver.Sources({Ip("192.0.2.7")}, c.interfaces));
        Answers answers(lookup);
        lookup.Start(30);
        ASSERT_TRUE(WaitFor([&] { return lookup.Finished(); }));
        EXPECT_EQ(answers.found, QStringList{c.expected});
        // The name's late answer is dropped.
        resolver.Release();
        ASSERT_TRUE(WaitFor([&] { return resolver.Finished(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.found, QStringList{c.expected});
    }
}

TEST(LocalAddressLookup, FinishNowAnswersFromTheInterfacesOnce) {
    StalledResolver resolver;
    TLocalAddressLookup lookup(resolver.Sources({Ip("192.0.2.7")}, {Up("198.51.100.2")}));
    Answers answers(lookup);
    lookup.Start(60000);
    lookup.FinishNow();
    EXPECT_EQ(answers.found, QStringList{"198.51.100.2"});
    lookup.FinishNow();
    resolver.Release();
    ASSERT_TRUE(WaitFor([&] { return resolver.Finished(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.found, QStringList{"198.51.100.2"});
}

TEST(LocalAddressLookup, ABoundOfZeroAnswersBeforeStartReturns) {
    StalledResolver resolver;
    resolver.Release();
    TLocalAddressLookup lookup(resolver.Sources({Ip("192.0.2.7")}));
    Answers answers(lookup);
    lookup.Start(0);
    EXPECT_EQ(answers.found, QStringList{"192.0.2.7"});
}

TEST(LocalAddressLookup, ALookupDestroyedWhileWaitingIsLeftAlone) {
    StalledResolver resolver;
    QStringList found;
    {
        TLocalAddressLookup lookup(resolver.Sources({Ip("192.0.2.7")}));
        QObject::connect(&lookup, &TLocalAddressLookup::Found,
                         [&](const QString& a) { found << a; });
        lookup.Start(60000);
        ASSERT_TRUE(WaitFor([&] { return resolver.Asked() == 1; }));
    }
    resolver.Release();
    ASSERT_TRUE(WaitFor([&] { return resolver.Finished(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(found.isEmpty());
}

// An answer that came before the bound leaves nothing that wakes the program
// when the bound is up (an idle program wakes for nothing).
TEST(LocalAddressLookup, AnEarlyAnswerLeavesNoTimerBehind) {
    StalledResolver resolver;
    resolver.Release();
    TManualTimers timers;
    TLocalAddressLookup lookup(resolver.Sources({Ip("192.0.2.7")}), nullptr, timers);
    Answers answers(lookup);
    lookup.Start(200);
    EXPECT_EQ(timers.Running(), 1);
    ASSERT_TRUE(WaitFor([&] { return lookup.Finished(); }));
    EXPECT_EQ(timers.Running(), 0) << "each timer left running is a wake-up";
    timers.Advance(400);
    DeliverPosted();
    EXPECT_EQ(answers.found, QStringList{"192.0.2.7"});
}
