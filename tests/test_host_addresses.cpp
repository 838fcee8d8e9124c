#include "net/HostAddresses.h"
#include "support/namespace_child.h"

#include <QHostAddress>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#ifndef _WIN32
#include <sched.h>
#endif

// Only an address the opponent can reach from elsewhere counts as global; the
// documentation prefix stands in for a provider's prefix.
TEST(HostAddressesTest, OnlyGlobalIPv6AddressesAreOffered) {
    const struct {
        const char* Address;
        bool Global;
    } cases[] = {
        {"2001:db8:1::2", true}, {"3fff:1::1", true}, {"::1", false},
        {"::", false},           {"fe80::1", false},          {"febf::1", false},
        {"fec0::1", false},      {"fd12:3456::1", false},     {"fc00::1", false},
        {"ff02::1", false},      {"::ffff:192.0.2.1", false}, {"::192.0.2.1", false},
        {"fe00::1", true},
    };
    for (const auto& c : cases) {
        QHostAddress a;
        ASSERT_TRUE(a.setAddress(QString::fromLatin1(c.Address))) << c.Address;
        EXPECT_EQ(IsGlobalIPv6(a.toIPv6Address().c), c.Global) << c.Address;
    }
}

#ifndef _WIN32
// In a network of its own with one global, one unique-local and the
// link-local and loopback addresses, only the global one is listed.
TEST(HostAddressesTest, TheListingHoldsTheGlobalAddressesOnly) {
    QStringList found;
    int refused = 0;
    std::thread([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            refused = errno;
            return;
        }
        const int rc = std::system("ip link set lo up && ip link add d0 type veth peer name d1 && "
                                   "ip link set d0 up && ip link set d1 up && "
                                   "ip addr add 2001:db8:5::7/64 dev d0 nodad && "
                                   "ip addr add fd00:5::7/64 dev d0 nodad && "
                                   "ip addr add fe80::7/64 dev d0 nodad");
        if (rc != 0)
            refused = -1;
        else
            found = GlobalIPv6Addresses();
    }).join();
    if (refused) {
        const QString unavailable = NamespacesUnavailable();
        if (!unavailable.isEmpty()) GTEST_SKIP() << unavailable.toStdString();
        FAIL() << "the namespace could not be set up: "
               << (refused > 0 ? std::strerror(refused) : "ip failed");
    }
    EXPECT_EQ(found, QStringList{"2001:db8:5::7"});
}
#endif
