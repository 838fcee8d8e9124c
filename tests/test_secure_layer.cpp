// The layer that proves both ends know the code and encrypts what follows,
// over an in-memory stream pair: the right code, a wrong one, a peer that
// speaks something else, one that stops or floods in the middle.
#include "net/reach/TlsSrp.h"
#include "support/manual_timers.h"
#include "support/stream_pair.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

constexpr int Bound = 20000;

// One end of the layer and what became of it.
struct TEnd {
    explicit TEnd(TManualTimers& Timers) : Layer(MakeTlsSrpLayer(Timers, Bound)) {
        Layer->OnReady = [this](std::unique_ptr<TStream> Secure) {
            Stream = std::move(Secure);
            Stream->OnReadable = [this] { Received += Stream->Read(); };
            Stream->OnEnded = [this](bool Orderly, const QString&) { Ended = Orderly ? 1 : 2; };
        };
        Layer->OnFailed = [this](bool Wrong, const QString& Why) {
            Failed = true;
            WrongCode = Wrong;
            Reason = Why;
        };
    }
    std::unique_ptr<TSecureLayer> Layer;
    std::unique_ptr<TStream> Stream;
    QByteArray Received;
    bool Failed = false;
    bool WrongCode = false;
    QString Reason;
    int Ended = 0; // 1 in order, 2 broken
};

// A raw end the test drives by hand.
struct TRawEnd {
    explicit TRawEnd(std::unique_ptr<TStream> End) : Stream(std::move(End)) {
        Stream->OnReadable = [this] { Received += Stream->Read(); };
        Stream->OnEnded = [this](bool, const QString&) { Ended = true; };
    }
    std::unique_ptr<TStream> Stream;
    QByteArray Received;
    bool Ended = false;
};

} // namespace

class SecureLayerTest : public ::testing::Test {
protected:
    TManualTimers timers;
    TStreamPair pair;
};

// With the same code both ends are ready; what they send each other arrives
// whole and in order, large or small, and none of it crosses in the clear.
TEST_F(SecureLayerTest, TheRightCodeGivesAnEncryptedStream) {
    TEnd server(timers), client(timers);
    server.Layer->Start(pair.TakeA(), QStringLiteral("7-crimson-harbor-tulip"), true);
    client.Layer->Start(pair.TakeB(), QStringLiteral("7-crimson-harbor-tulip"), false);
    ASSERT_TRUE(WaitFor([&] { return server.Stream && client.Stream; }));
    EXPECT_FALSE(server.Failed || client.Failed);
    server.Stream->Send("M<Opp> a secret line");
    QByteArray big;
    for (int i = 0; i < 20000; ++i) big += QByteArray::number(i) + ',';
    client.Stream->Send(big);
    ASSERT_TRUE(WaitFor([&] { return client.Received.size() >= 20 && server.Received.size() >= big.size(); }));
    EXPECT_EQ(client.Received, "M<Opp> a secret line");
    EXPECT_EQ(server.Received, big);
    EXPECT_FALSE(pair.A->Carried.contains("secret"));
    EXPECT_FALSE(pair.B->Carried.contains("19999,"));
    EXPECT_FALSE(pair.A->Carried.contains("crimson") || pair.B->Carried.contains("crimson"));
    // A close in order reaches the other end as one.
    client.Stream->CloseInOrder();
    ASSERT_TRUE(WaitFor([&] { return server.Ended != 0; }));
    EXPECT_EQ(server.Ended, 1);
}

// Bytes that the lower stream tells of between the end of the handshake and
// the moment the owner takes the secure stream are read once the owner has
// it, even from a lower stream that tells only once (as the path through both
// networks does): the server's first message is sent at once, and here it
// arrives just as the client's handshake ends.
TEST_F(SecureLayerTest, WhatArrivesAsTheHandshakeEndsIsRead) {
    TEnd server(timers), client(timers);
    pair.A->TellsOnce = pair.B->TellsOnce = true;
    bool sent = false;
    pair.B->AfterRead = [&] {
        if (sent || !server.Stream) return;
        sent = true;
        pair.A->Immediate = true;
        server.Stream->Send("M<Opp> the first move");
    };
    server.Layer->Start(pair.TakeA(), QStringLiteral("7-crimson-harbor-tulip"), true);
    client.Layer->Start(pair.TakeB(), QStringLiteral("7-crimson-harbor-tulip"), false);
    ASSERT_TRUE(WaitFor([&] { return server.Stream && client.Stream; }));
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WaitFor([&] { return !client.Received.isEmpty(); }));
    EXPECT_EQ(client.Received, "M<Opp> the first move");
}

// A wrong code fails on both ends, each told that the code is wrong; neither
// gets a stream.
TEST_F(SecureLayerTest, AWrongCodeFailsOnBothEnds) {
    TEnd server(timers), client(timers);
    server.Layer->Start(pair.TakeA(), QStringLiteral("7-crimson-harbor-tulip"), true);
    client.Layer->Start(pair.TakeB(), QStringLiteral("7-crimson-harbor-tuna"), false);
    ASSERT_TRUE(WaitFor([&] { return server.Failed && client.Failed; }));
    EXPECT_TRUE(server.WrongCode);
    EXPECT_TRUE(client.WrongCode);
    EXPECT_TRUE(client.Reason.contains("code does not match")) << client.Reason.toStdString();
    EXPECT_FALSE(server.Stream || client.Stream);
}

// A peer that speaks something else (a game's plain first bytes, noise)
// fails the handshake on either side, not as a wrong code, and the line is
// closed.
TEST_F(SecureLayerTest, GarbageFailsTheHandshakeOnEitherSide) {
    const QByteArray garbage[] = {QByteArray("C0010         0         C901"),
                                  QByteArray(300, '\x16'), QByteArray::fromHex("160303000414000000")};
    for (const bool server : {true, false})
        for (const QByteArray& bytes : garbage) {
            SCOPED_TRACE(server ? "server" : "client");
            SCOPED_TRACE(bytes.toHex().left(20).toStdString());
            TStreamPair line;
            TEnd end(timers);
            TRawEnd raw(line.TakeB());
            end.Layer->Start(line.TakeA(), QStringLiteral("7-crimson-harbor-tulip"), server);
            raw.Stream->Send(bytes);
            ASSERT_TRUE(WaitFor([&] { return end.Failed; }));
            EXPECT_FALSE(end.WrongCode);
            EXPECT_FALSE(end.Stream);
            EXPECT_TRUE(WaitFor([&] { return raw.Ended; })) << "the line stays open";
        }
}

// A peer that stops in the middle is given up when the bound runs out, not
// before; one that ends the line fails it at once.
TEST_F(SecureLayerTest, APeerThatStopsMidHandshakeIsGivenUp) {
    {
        TEnd client(timers);
        TRawEnd raw(pair.TakeB());
        client.Layer->Start(pair.TakeA(), QStringLiteral("7-crimson-harbor-tulip"), false);
        ASSERT_TRUE(WaitFor([&] { return raw.Received.startsWith('\x16'); })); // its hello
        timers.Advance(Bound - 1);
        DeliverPosted();
        EXPECT_FALSE(client.Failed);
        timers.Advance(1);
        ASSERT_TRUE(WaitFor([&] { return client.Failed; }));
        EXPECT_FALSE(client.WrongCode);
        EXPECT_TRUE(WaitFor([&] { return raw.Ended; }));
    }
    TStreamPair line;
    TEnd server(timers);
    TRawEnd raw(line.TakeB());
    server.Layer->Start(line.TakeA(), QStringLiteral("7-crimson-harbor-tulip"), true);
    raw.Stream->CloseInOrder();
    ASSERT_TRUE(WaitFor([&] { return server.Failed; }));
    EXPECT_FALSE(server.WrongCode);
    EXPECT_EQ(timers.Running(), 0);
}

// A peer that sends a hello of more than the handshake's byte bound, record
// by well-formed record, is given up once the bound is passed, before the
// time bound.
TEST_F(SecureLayerTest, AHandshakeFloodIsGivenUp) {
    TEnd server(timers);
    TRawEnd raw(pair.TakeB());
    server.Layer->Start(pair.TakeA(), QStringLiteral("7-crimson-harbor-tulip"), true);
    // A client hello that says it is 126976 bytes long, sent in full records.
    QByteArray first = QByteArray::fromHex("01") + QByteArray::fromHex("01f000");
    first += QByteArray(16384 - first.size(), '\0');
    for (int i = 0; i < 6; ++i) {
        const QByteArray body = i == 0 ? first : QByteArray(16384, '\0');
        raw.Stream->Send(QByteArray::fromHex("1603034000") + body);
    }
    ASSERT_TRUE(WaitFor([&] { return server.Failed; }));
    EXPECT_FALSE(server.WrongCode);
}
