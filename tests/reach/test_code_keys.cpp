#include "net/reach/CodeKeys.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const QString Code = QStringLiteral("7-crimson-harbor-tulip");

// The keys of a code must be the same in every copy and every version, or
// two copies never meet: these are what the code above gives.
TEST(CodeKeys, AreTheSameInEveryCopyAndApartForEachUse) {
    QElapsedTimer timer;
    timer.start();
    const TCodeKeys keys = DeriveCodeKeysNow(Code);
    std::printf("deriving a code's keys took %lld ms\n", static_cast<long long>(timer.elapsed()));
    EXPECT_EQ(keys.InviterSeed.toHex(),
              QByteArray("aeeae2ccff2a24e418c828b6f018538a87bf6c85c29a9134b720b07e43547a77"));
    EXPECT_EQ(keys.GuestSeed.toHex(),
              QByteArray("b95dc1ca4eca8717f6221b738ccc852b5b30389023f3a844985cb5670ee6c00f"));
    EXPECT_EQ(keys.RecordKey.toHex(),
              QByteArray("d4037db4dc1386f135c2ee7445e4b41f484f68518b1f96fb74f5b3cdac46f498"));
    const TCodeKeys other = DeriveCodeKeysNow(QStringLiteral("7-crimson-harbor-tulips"));
    EXPECT_NE(other.InviterSeed, keys.InviterSeed);
    EXPECT_NE(other.RecordKey, keys.RecordKey);
}

// The derivation runs off the application's thread and answers on it; a
// cancelled one never answers.
TEST(CodeKeys, AnswerOnTheApplicationThreadUnlessCancelled) {
    const int threadsBefore = ThreadCount();
    auto cancelled = std::make_shared<bool>(false);
    bool cancelledAnswered = false;
    DeriveCodeKeys(
        Code, [&](const TCodeKeys&) { cancelledAnswered = true; }, cancelled);
    *cancelled = true;
    std::optional<TCodeKeys> keys;
    QThread* answeredOn = nullptr;
    DeriveCodeKeys(
        Code,
        [&](const TCodeKeys& Keys) {
            keys = Keys;
            answeredOn = QThread::currentThread();
        },
        std::make_shared<bool>(false));
    ASSERT_TRUE(WaitFor([&] { return keys.has_value(); }, 60000));
    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(keys->RecordKey, DeriveCodeKeysNow(Code).RecordKey);
    // Once both threads have ended, all they handed back has been posted.
    ASSERT_TRUE(WaitFor([&] { return ThreadCount() <= threadsBefore; }, 60000));
    DeliverPosted();
    EXPECT_FALSE(cancelledAnswered);
}

TEST(SealedRecord, OpensWithItsKeyAlone) {
    const TCodeKeys keys = DeriveCodeKeysNow(Code);
    const QByteArray plain = "udp 192.0.2.10 40123 host; udp 198.51.100.7 51000 srflx";
    const QByteArray sealed = SealRecord(keys.RecordKey, plain);
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_FALSE(sealed.contains("192.0.2.10"));
    EXPECT_EQ(OpenRecord(keys.RecordKey, sealed), plain);
    // A fresh nonce each time: the same record never looks the same twice.
    EXPECT_NE(SealRecord(keys.RecordKey, plain), sealed);
    EXPECT_EQ(OpenRecord(keys.RecordKey, SealRecord(keys.RecordKey, {})), QByteArray());

    EXPECT_EQ(OpenRecord(keys.InviterSeed, sealed), std::nullopt);
    EXPECT_EQ(
        OpenRecord(DeriveCodeKeysNow(QStringLiteral("8-crimson-harbor-tulip")).RecordKey, sealed),
        std::nullopt);
    // Any byte changed, in the nonce, the ciphertext or the tag.
    for (int at : {0, 23, 24, int(sealed.size()) / 2, int(sealed.size()) - 1}) {
        QByteArray changed = sealed;
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_EQ(OpenRecord(keys.RecordKey, changed), std::nullopt) << "byte " << at;
    }
    for (const QByteArray& broken : {QByteArray(), sealed.left(39), sealed.left(sealed.size() - 1),
                                     sealed + QByteArray(1, '\0')})
        EXPECT_EQ(OpenRecord(keys.RecordKey, broken), std::nullopt) << broken.size() << " bytes";
    // A key of the wrong length seals and opens nothing.
    EXPECT_TRUE(SealRecord(keys.RecordKey.left(31), plain).isEmpty());
    EXPECT_EQ(OpenRecord(keys.RecordKey.left(31), sealed), std::nullopt);
}

} // namespace
