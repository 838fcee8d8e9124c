#include "app/SoundPlayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id + Le32(body.size()) + body;
    if (body.size() & 1) c += '\0';
    return c;
}
QByteArray Format(quint16 tag = 1, quint16 channels = 1, quint32 rate = 22050, quint16 bits = 8) {
    const quint16 align = channels * bits / 8;
    return Chunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) +
                             Le16(align) + Le16(bits));
}
QByteArray Riff(const QByteArray& chunks) {
    return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks;
}

const QByteArray Samples(100, char(128));

QByteArray GoodWave() {
    return Riff(Format() + Chunk("data", Samples));
}

// Collects every message Qt prints while it is installed.
QStringList Printed;
void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    Printed << text;
}

} // namespace

TEST(ParseWave, ReadsPcmWavesAndSkipsOtherChunks) {
    TWaveInfo info;
    ASSERT_TRUE(ParseWave(GoodWave(), info));
    EXPECT_EQ(info.SampleRate, 22050);
    EXPECT_EQ(info.Channels, 1);
    EXPECT_EQ(info.BitsPerSample, 8);
    EXPECT_EQ(info.DataOffset, 44);
    EXPECT_EQ(info.DataSize, 100);

    // An odd-sized chunk before the data is padded to an even length.
    const QByteArray withList =
        Riff(Format(1, 2, 44100, 16) + Chunk("LIST", "abc") + Chunk("data", Samples));
    ASSERT_TRUE(ParseWave(withList, info));
    EXPECT_EQ(info.Channels, 2);
    EXPECT_EQ(info.BitsPerSample, 16);
    EXPECT_EQ(info.DataOffset, 44 + 12);
    EXPECT_EQ(withList.mid(info.DataOffset, info.DataSize), Samples);
}

TEST(ParseWave, RefusesMalformedWaves) {
    QByteArray hugeData = Riff(Format()) + "data" + Le32(0xFFFFFFFFu) + Samples;
    QByteArray shortData = GoodWave();
    shortData.chop(1);
    QByteArray notWave = GoodWave();
    notWave.replace(8, 4, "AVI ");
    const struct {
        const char* what;
        QByteArray wave;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", QByteArray("RIFF\0\0\0\0WAVE", 12)},
        {"not RIFF", QByteArray("RIFX") + GoodWave().mid(4)},
        {"not WAVE", notWave},
        {"data runs past the end", shortData},
        {"data length near 4 GB", hugeData},
        {"data before format", Riff(Chunk("data", Samples) + Format())},
        {"no data", Riff(Format())},
        {"short format", Riff(Chunk("fmt ", QByteArray(14, '\1')) + Chunk("data", Samples))},
        {"not PCM", Riff(Format(3, 1, 22050, 16) + Chunk("data", Samples))},
        {"no channels", Riff(Format(1, 0) + Chunk("data", Samples))},
        {"24 bits", Riff(Format(1, 1, 22050, 24) + Chunk("data", Samples))},
        {"rate zero", Riff(Format(1, 1, 0) + Chunk("data", Samples))},
    };
    for (const auto& c : cases) {
        TWaveInfo info;
        EXPECT_FALSE(ParseWave(c.wave, info)) << c.what;
    }
}

TEST(SoundPlayer, CountsEveryPlayAndNeverMakesTheCallerWait) {
    QFile resource(QStringLiteral(":/CHKSND"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray wave = resource.readAll();

    Printed.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    TSoundPlayer player;
    EXPECT_EQ(player.PlayCount(), 0);
    QElapsedTimer timer;
    qint64 slowest = 0;
    for (int i = 0; i < 200; ++i) {
        timer.start();
        player.Play(wave);
        slowest = std::max(slowest, timer.elapsed());
    }
    qInstallMessageHandler(previous);

    EXPECT_EQ(player.PlayCount(), 200);
    // The first call opens the output; none of them waits for a sound to finish (0.28 s).
    EXPECT_LT(slowest, 150);
    EXPECT_TRUE(Printed.isEmpty()) << Printed.join('\n').toStdString();
}

TEST(SoundPlayer, RefusesMalformedWavesQuietlyAndStillCounts) {
    TSoundPlayer player;
    QByteArray truncated = GoodWave();
    truncated.chop(10);
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("RIFF"), truncated, QByteArray(5000, '\xff')})
        player.Play(bad);
    player.Play(GoodWave());
    EXPECT_EQ(player.PlayCount(), 5);
}
