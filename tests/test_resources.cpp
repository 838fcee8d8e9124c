#include "app/SoundPlayer.h"

#include <QFile>
#include <QImage>
#include <QResource>
#include <gtest/gtest.h>

// Every resource the program asks for by name is compiled in, with the shape its user expects.
TEST(Resources, EveryNamedPictureIsCompiledInAtItsSize) {
    struct Case {
        const char* path;
        int width, height;
    };
    const Case cases[] = {
        {":/glyphs/start.png", 32, 16},        {":/glyphs/join.png", 32, 16},
        {":/glyphs/pass.png", 32, 16},         {":/glyphs/turn.png", 32, 16},
        {":/icons/dramlet-16.png", 16, 16},    {":/icons/dramlet-32.png", 32, 32},
        {":/icons/dramlet-48.png", 48, 48},    {":/icons/dramlet-64.png", 64, 64},
        {":/icons/dramlet-128.png", 128, 128}, {":/icons/dramlet-256.png", 256, 256},
    };
    for (const Case& c : cases) {
        const QImage image(QString::fromLatin1(c.path));
        ASSERT_FALSE(image.isNull()) << c.path;
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.path;
    }
    QFile svg(QStringLiteral(":/icons/dramlet.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
}

TEST(Resources, MoveSoundIsAnUncompressedWaveOfTheStatedFormat) {
    QResource sound(QStringLiteral(":/CHKSND"));
    ASSERT_TRUE(sound.isValid());
    EXPECT_EQ(sound.compressionAlgorithm(), QResource::NoCompression);
    const QByteArray wave = sound.uncompressedData();
    TWaveInfo info;
    ASSERT_TRUE(ParseWave(wave, info));
    EXPECT_EQ(info.SampleRate, 22050);
    EXPECT_EQ(info.Channels, 1);
    EXPECT_EQ(info.BitsPerSample, 8);
    EXPECT_EQ(info.DataSize, 6148);
    // A soft click: loud enough to hear, never clipped, and silent at the end.
    const auto* samples = reinterpret_cast<const uchar*>(wave.constData() + info.DataOffset);
    int lowest = 255, highest = 0;
    for (qsizetype i = 0; i < info.DataSize; ++i) {
        lowest = std::min<int>(lowest, samples[i]);
        highest = std::max<int>(highest, samples[i]);
    }
    EXPECT_GT(highest - lowest, 60);
    EXPECT_GT(lowest, 0);
    EXPECT_LT(highest, 255);
    EXPECT_EQ(samples[info.DataSize - 1], 128);
}

TEST(Resources, HelpDocumentIsCompiledIn) {
    QFile help(QStringLiteral(":/CHKHELP"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    EXPECT_TRUE(help.readAll().contains("Dramlet Help"));
}
