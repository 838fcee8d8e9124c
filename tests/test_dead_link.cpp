// A connection whose link has died is found dead by the systems' keepalive on
// both sides, while one that is only silent stays: in a network namespace of
// the test's own, with nftables counting and then dropping its packets.
#include "net/Sockets.h"
#include "support/namespace_child.h"
#include "support/test_support.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>


namespace {

bool Shell(const QString& Command, QString* Output = nullptr) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("sh"), {QStringLiteral("-c"), Command});
    if (!run.waitForFinished(30000)) return false;
    if (Output) *Output = QString::fromLocal8Bit(run.readAll());
    return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// The packets the game port's connection has sent out so far, both ways.
int PacketsCounted() {
    QString listing;
    if (!Shell(QStringLiteral("nft list chain inet watch out"), &listing)) return -1;
    int packets = 0;
    static const QRegularExpression counter(QStringLiteral("packets (\\d+)"));
    for (auto it = counter.globalMatch(listing); it.hasNext();) packets += it.next().captured(1).toInt();
    return packets;
}

// One end of the connection: the errors it reported, and what it read.
struct TEnd {
    TSockets Socket;
    QList<int> Errors;
    QByteArray Read;
    explicit TEnd() {
        Socket.Port = QStringLiteral("5002");
        Socket.IPAddr = QStringLiteral("127.0.0.1");
        Socket.SetNonBlocking(true);
        // Quick probes, so that the test takes seconds: probed after 1 s of
        // silence, every second, given up after 2 unanswered probes.
        Socket.KeepAliveIdle = 1;
        Socket.KeepAliveInterval = 1;
        Socket.KeepAliveProbes = 2;
        Socket.OnErrorOccurred = [this](TSockets*, int, int Error, const QString&) {
            Errors << Error;
        };
        Socket.OnDataAvailable = [this](TSockets*, int) { Read += Socket.GetText(); };
    }
};

} // namespace

TEST(DeadLinkTest, ASilentLinkStaysAndADeadOneIsFoundOnBothSides) {
    const TOwnNetwork own = EnterOwnNetwork({{"nft", "nftables"}, {"ip", "iproute2"}});
    if (!own.Skip.isEmpty()) GTEST_SKIP() << own.Skip.toStdString();
    ASSERT_TRUE(own.Failure.isEmpty()) << own.Failure.toStdString();
    ASSERT_TRUE(Shell(QStringLiteral(
        "nft add table inet watch && "
        "nft add chain inet watch out '{ type filter hook output priority 0; }' && "
        "nft add rule inet watch out tcp dport 5002 counter && "
        "nft add rule inet watch out tcp sport 5002 counter")));

    TEnd host, joiner;
    host.Socket.OnSessionAvailable = [&](TSockets*, int) { host.Socket.AcceptSession(); };
    host.Socket.StartListen();
    ASSERT_GE(host.Socket.ListenSocket(), 0);
    joiner.Socket.SConnect();
    ASSERT_TRUE(WaitFor([&] { return host.Socket.DataSocket() >= 0 && joiner.Socket.DataSocket() >= 0; }));
    joiner.Socket.SetText("C100");
    host.Socket.SetText("CPass");
    ASSERT_TRUE(WaitFor([&] { return host.Read == "C100" && joiner.Read == "CPass"; }));

    // Silent, but both systems are there: the probes go out and are
    // answered, several rounds of them, and nobody is taken for gone.
    const int before = PacketsCounted();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(WaitFor([&] { return PacketsCounted() >= before + 8; }, 60000))
        << "no keepalive probes were seen";
    EXPECT_TRUE(host.Errors.isEmpty()) << host.Errors.first();
    EXPECT_TRUE(joiner.Errors.isEmpty()) << joiner.Errors.first();

    // The link dies: nothing gets through either way. Each side is told its
    // connection timed out, as the socket reports any lost connection.
    ASSERT_TRUE(Shell(QStringLiteral(
        "nft add chain inet watch cut '{ type filter hook output priority 1; }' && "
        "nft add rule inet watch cut tcp dport 5002 drop && "
        "nft add rule inet watch cut tcp sport 5002 drop")));
    EXPECT_TRUE(WaitFor([&] { return host.Errors.contains(10060); }, 60000)) << host.Errors.size();
    EXPECT_TRUE(WaitFor([&] { return joiner.Errors.contains(10060); }, 60000))
        << joiner.Errors.size();
}
