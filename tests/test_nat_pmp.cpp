// The NAT-PMP client against a responder on loopback that answers as a
// gateway would, or wrongly, or late, or not at all. (The port mapping tests
// of tests/nat meet a real miniupnpd.)
#include "net/NatPmp.h"
#include "net/SocketApi.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

using TClock = TNatPmpClient::TClock;

quint32 Loopback() {
    return qToBigEndian<quint32>(0x7f000001);
}

// A gateway on a loopback port of its own: each request it gets goes to
// Answer, which gives the datagrams to send back (none: silence).
class TResponder {
public:
    using TAnswer = std::function<std::vector<QByteArray>(const QByteArray& Request, int Count)>;

    explicit TResponder(TAnswer Answer) : FAnswer(std::move(Answer)) {
        FSocket.bind(QHostAddress::LocalHost, 0);
        FPort = FSocket.localPort();
        FSocket.moveToThread(nullptr);
        FThread = std::thread([this] { Run(); });
    }
    ~TResponder() {
        FStop = true;
        FThread.join();
    }
    quint16 Port() const { return FPort; }
    int Requests() const { return FCount; }
    std::vector<qint64> ArrivalsMs() const { return FArrivals; }

private:
    void Run() {
        const auto start = TClock::now();
        while (!FStop) {
            if (!FSocket.waitForReadyRead(20)) continue;
            while (FSocket.hasPendingDatagrams()) {
                QByteArray request(int(FSocket.pendingDatagramSize()), '\0');
                QHostAddress from;
                quint16 port = 0;
                FSocket.readDatagram(request.data(), request.size(), &from, &port);
                FArrivals.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        TClock::now() - start)
                                        .count());
                for (const QByteArray& answer : FAnswer(request, ++FCount))
                    FSocket.writeDatagram(answer, from, port);
            }
        }
    }

    TAnswer FAnswer;
    QUdpSocket FSocket;
    quint16 FPort = 0;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<int> FCount{0};
    std::vector<qint64> FArrivals;
};

QByteArray Bytes(std::initializer_list<int> Values) {
    QByteArray b;
    for (const int v : Values)
        b.append(char(v));
    return b;
}

// What a gateway says to an external-address request: result, then 203.0.113.9.
QByteArray AddressAnswer(int Result = 0, int Opcode = 128) {
    return Bytes({0, Opcode, 0, Result, 0, 0, 0, 7, 203, 0, 113, 9});
}

// What a gateway says to a mapping request for Internal, granting Mapped for
// Lifetime: to a TCP one (opcode 2, answered as 130) unless Opcode says.
QByteArray MapAnswer(int Internal, int Mapped, int Lifetime, int Result = 0, int Opcode = 130) {
    QByteArray b = Bytes({0, Opcode, 0, Result, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0});
    qToBigEndian<quint16>(quint16(Internal), b.data() + 8);
    qToBigEndian<quint16>(quint16(Mapped), b.data() + 10);
    qToBigEndian<quint32>(quint32(Lifetime), b.data() + 12);
    return b;
}

TClock::time_point In(int Ms) {
    return TClock::now() + std::chrono::milliseconds(Ms);
}

// A gateway in the client's own thread whose time moves only while the client
// waits on it: a wait with nothing to read passes the whole wait at once. Each
// request goes to Answer at the moment it is sent.
class TTimedGateway : public TNatPmpLink {
public:
    using TAnswer = std::function<std::vector<QByteArray>(const QByteArray& Request, int Count)>;

    explicit TTimedGateway(TAnswer Answer_) : Answer(std::move(Answer_)) {}
    TClock::time_point Now() override { return Start + std::chrono::milliseconds(Ms); }
    int Send(const unsigned char* Data, int Length) override {
        ArrivalsMs.push_back(Ms);
        for (QByteArray& a :
             Answer(QByteArray(reinterpret_cast<const char*>(Data), Length), int(ArrivalsMs.size())))
            Queue.push_back(std::move(a));
        return 0;
    }
    int WaitReadable(int WaitMs) override {
        if (!Queue.empty()) return 1;
        Ms += WaitMs;
        if (OnWaited) OnWaited(Ms);
        return 0;
    }
    qint64 Receive(unsigned char* Data, int Size, int& Error) override {
        if (Queue.empty()) {
            Error = WSAEWOULDBLOCK;
            return -1;
        }
        const QByteArray a = Queue.front();
        Queue.erase(Queue.begin());
        const int n = std::min<int>(Size, int(a.size()));
        std::memcpy(Data, a.constData(), n);
        Error = 0;
        return n;
    }
    // The time since the start, and the deadline Ms after it.
    long long ElapsedMs() const { return Ms; }
    TClock::time_point In(int After) { return Now() + std::chrono::milliseconds(After); }

    std::vector<long long> ArrivalsMs;
    std::function<void(long long Ms)> OnWaited;

private:
    TAnswer Answer;
    const TClock::time_point Start = TClock::now();
    long long Ms = 0;
    std::vector<QByteArray> Queue;
};

} // namespace

// The requests are the RFC's bytes, and the answers' fields are read from
// their places; a UDP port is asked for with opcode 1, a TCP one with 2, and
// only the answer to that opcode counts (the other comes first here).
TEST(NatPmpClient, AsksForTheAddressAndAMappingInTheProtocolsBytes) {
    const struct {
        TPortProtocol Protocol;
        int Opcode;
    } cases[] = {{TPortProtocol::Tcp, 2}, {TPortProtocol::Udp, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Opcode);
        std::vector<QByteArray> requests;
        TResponder gateway([&](const QByteArray& r, int) -> std::vector<QByteArray> {
            requests.push_back(r);
            if (r.size() == 2) return {AddressAnswer()};
            return {MapAnswer(5002, 5002, 60, 0, 128 + 3 - c.Opcode),
                    MapAnswer(5002, 5002, 3600, 0, 128 + c.Opcode)};
        });
        TNatPmpClient client(Loopback(), gateway.Port());
        TNatPmpAnswer answer;
        ASSERT_EQ(client.PublicAddress(answer, In(2000)), 0);
        EXPECT_EQ(QHostAddress(qFromBigEndian(answer.ExternalAddress)).toString(), "203.0.113.9");
        EXPECT_EQ(answer.Epoch, 7u);
        ASSERT_EQ(client.Map(c.Protocol, 5002, 5002, 3600, answer, In(2000)), 0);
        EXPECT_EQ(answer.InternalPort, 5002);
        EXPECT_EQ(answer.MappedPort, 5002);
        EXPECT_EQ(answer.Lifetime, 3600u);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0], Bytes({0, 0}));
        EXPECT_EQ(requests[1], Bytes({0, c.Opcode, 0, 0, 0x13, 0x8a, 0x13, 0x8a, 0, 0, 0x0e, 0x10}));
    }
}

// Removing a mapping is a request with no port and no time.
TEST(NatPmpClient, RemovalAsksForNoPortAndNoTime) {
    QByteArray asked;
    TResponder gateway([&](const QByteArray& r, int) -> std::vector<QByteArray> {
        asked = r;
        return {MapAnswer(5002, 0, 0)};
    });
    TNatPmpClient client(Loopback(), gateway.Port());
    TNatPmpAnswer answer;
    EXPECT_EQ(client.Map(TPortProtocol::Tcp, 5002, 0, 0, answer, In(2000)), 0);
    EXPECT_EQ(asked, Bytes({0, 2, 0, 0, 0x13, 0x8a, 0, 0, 0, 0, 0, 0}));
}

// A gateway's refusal comes back as its result code, in words for the user.
TEST(NatPmpClient, RefusalsAreTheGatewaysResultCodes) {
    const struct {
        int Code;
        const char* Words;
    } cases[] = {{2, "not authorized or refused"}, {3, "the router's network is down"},
                 {4, "the router is out of resources"}};
    for (const auto& c : cases) {
        TResponder gateway([&](const QByteArray&, int) -> std::vector<QByteArray> {
            return {MapAnswer(5002, 0, 0, c.Code)};
        });
        TNatPmpClient client(Loopback(), gateway.Port());
        TNatPmpAnswer answer;
        const int r = client.Map(TPortProtocol::Tcp, 5002, 5002, 3600, answer, In(2000));
        EXPECT_EQ(r, c.Code);
        EXPECT_EQ(TNatPmpClient::Why(r), c.Words);
    }
}

// Datagrams that are not the answer (another opcode, another port, a short
// one, another version) are passed over, and the right one still counts.
TEST(NatPmpClient, OnlyTheAnswerToTheRequestCounts) {
    TResponder gateway([&](const QByteArray&, int) -> std::vector<QByteArray> {
        QByteArray otherVersion = MapAnswer(5002, 5002, 3600);
        otherVersion[0] = 1;
        return {AddressAnswer(), MapAnswer(6000, 6000, 3600), MapAnswer(5002, 5002, 3600).left(12),
                otherVersion, MapAnswer(5002, 5002, 1200)};
    });
    TNatPmpClient client(Loopback(), gateway.Port());
    TNatPmpAnswer answer;
    ASSERT_EQ(client.Map(TPortProtocol::Tcp, 5002, 5002, 3600, answer, In(2000)), 0);
    EXPECT_EQ(answer.Lifetime, 1200u);
}

// A request that goes unanswered is sent again after 250 ms, then after twice
// that, until the answer comes.
TEST(NatPmpClient, ResendsOnTheProtocolsScheduleUntilAnswered) {
    TTimedGateway gateway([&](const QByteArray&, int Count) -> std::vector<QByteArray> {
        if (Count < 3) return {};
        return {AddressAnswer()};
    });
    TNatPmpClient client(gateway);
    TNatPmpAnswer answer;
    ASSERT_EQ(client.PublicAddress(answer, gateway.In(3000)), 0);
    EXPECT_EQ(gateway.ArrivalsMs, (std::vector<long long>{0, 250, 750}));
    EXPECT_EQ(gateway.ElapsedMs(), 750);
}

// A gateway that never answers costs no more than the deadline; a request
// given up ends at once.
TEST(NatPmpClient, SilenceEndsAtTheDeadlineAndCancellingEndsAtOnce) {
    TTimedGateway gateway([&](const QByteArray&, int) -> std::vector<QByteArray> { return {}; });
    TNatPmpClient client(gateway);
    TNatPmpAnswer answer;
    EXPECT_EQ(client.PublicAddress(answer, gateway.In(600)), TNatPmpClient::NoAnswer);
    EXPECT_EQ(gateway.ElapsedMs(), 600);
    EXPECT_EQ(gateway.ArrivalsMs, (std::vector<long long>{0, 250}));

    bool cancel = false;
    const long long start = gateway.ElapsedMs();
    gateway.OnWaited = [&](long long Ms) { cancel = cancel || Ms - start >= 150; };
    EXPECT_EQ(client.PublicAddress(answer, gateway.In(5000), [&] { return cancel; }),
              TNatPmpClient::Cancelled);
    EXPECT_LT(gateway.ElapsedMs() - start, 600);
    EXPECT_LE(gateway.ElapsedMs() - start, 150 + 50) << "a wait longer than the cancel check";
}
