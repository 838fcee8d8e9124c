/*
 * Builds small WAVE files in memory and checks how the parser, the sound player and the audio
 * module loader treat them. The byte helpers nest: integers go into chunks, chunks into a RIFF
 * file, so a test can spoil one detail and leave the rest intact. Player tests swap the static
 * output factory, which is shared by the whole process, for one that records into the fixture, and
 * must put it back afterwards. The module tests work on real files, one of them the built library.
 */
#include "app/SoundPlayer.h"
#include "app/audio/AudioModule.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The buffer needs its four bytes beforehand, because qToLittleEndian writes through the raw
// pointer and does not grow the array.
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
// The stored length is that of the body alone. An odd body gets a pad byte that this length leaves
// out, though Riff counts it in the file's total.
QByteArray Chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id + Le32(body.size()) + body;
    if (body.size() & 1) c += '\0';
    return c;
}
QByteArray Format(quint16 tag = 1, quint16 channels = 1, quint32 rate = 22050, quint16 bits = 8) {
    // Bytes for one sample across all channels: 2 channels of 16 bits give 4, and at 44100 Hz a
    // byte rate of 176400.
    const quint16 align = channels * bits / 8;
    return Chunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) +
                             Le16(align) + Le16(bits));
}
QByteArray Riff(const QByteArray& chunks) {
    // The size field covers what follows it, so the 4 stands for "WAVE". GoodWave has 24 bytes of
    // format chunk and 108 of data chunk, giving 136 in a 144-byte file.
    return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks;
}

const QByteArray Samples(100, char(128));

QByteArray GoodWave() {
    return Riff(Format() + Chunk("data", Samples));
}

// Collects every message Qt prints while it is installed.
QStringList Printed;
// Only appends, so a test has to clear Printed before installing it.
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
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
    EXPECT_EQ(info.DataOffset, 44);
    EXPECT_EQ(info.DataSize, 100);

    // An odd-sized chunk before the data is padded to an even length.
    const QByteArray withList =
        Riff(Format(1, 2, 44100, 16) + Chunk("LIST", "abc") + Chunk("data", Samples));
    ASSERT_TRUE(ParseWave(withList, info));
    EXPECT_EQ(info.Channels, 2);
    EXPECT_EQ(info.BitsPerSample, 16);
    // The LIST chunk adds 8 header bytes, 3 of text and 1 of padding.
    EXPECT_EQ(info.DataOffset, 44 + 12);
    EXPECT_EQ(withList.mid(info.DataOffset, info.DataSize), Samples);
}

TEST(ParseWave, RefusesMalformedWaves) {
    // A length of 0xFFFFFFFF reads as -1 in a signed 32-bit integer, and adding an offset to it in
    // 32 bits wraps round to a small number that would pass a bounds check.
    QByteArray hugeData = Riff(Format()) + "data" + Le32(0xFFFFFFFFu) + Samples;
    QByteArray shortData = GoodWave();
    // The data chunk still announces 100 bytes while 99 remain.
    shortData.chop(1);
    QByteArray notWave = GoodWave();
    notWave.replace(8, 4, "AVI ");
    // Each case has a label, printed on failure, since the loop carries on through the rest. The
    // header-only case gives its length because the zero bytes would otherwise end the string. The
    // short format stops at 14 bytes, before the bits-per-sample field.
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

// An output that keeps what reached it, and a factory that counts the outputs it made.
struct TPlayed {
    int OutputsMade = 0;
    QList<QByteArray> Samples;
    QList<TWaveInfo> Formats;
};

// Writes into a record owned by the fixture, so the results can be read whatever the player does
// with its output. The record must outlive the output.
class TRecordingOutput : public TAudioOutput {
public:
    explicit TRecordingOutput(TPlayed& played) : FPlayed(played) {}
    void Play(const QByteArray& samples, const TWaveInfo& format) override {
        FPlayed.Samples << samples;
        FPlayed.Formats << format;
    }

private:
    TPlayed& FPlayed;
};

// Players made inside it use a recording output; the tests' silent default comes back after.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory captures the fixture, so it must not stay installed once the fixture is
        // gone; TearDown removes it.
        TSoundPlayer::SetOutputFactory([this]() -> std::unique_ptr<TAudioOutput> {
            ++Played.OutputsMade;
            return std::make_unique<TRecordingOutput>(Played);
        });
    }
    void TearDown() override { TSoundPlayer::SetOutputFactory(nullptr); }
    TPlayed Played;
};

TEST_F(SoundPlayerTest, MakesItsOutputOnTheFirstSoundAndPlaysTheSamplesInTheirFormat) {
    TSoundPlayer player;
    EXPECT_EQ(Played.OutputsMade, 0) << "a player that never plays loads no audio output";

    const QByteArray stereo = Riff(Format(1, 2, 44100, 16) + Chunk("data", Samples));
    player.Play(GoodWave());
    player.Play(stereo);
    player.Play(GoodWave());

    EXPECT_EQ(player.PlayCount(), 3);
    EXPECT_EQ(Played.OutputsMade, 1);
    // Stops the test here on a wrong count, as the indexing below relies on it.
    ASSERT_EQ(Played.Samples.size(), 3);
    for (const QByteArray& samples : Played.Samples)
        EXPECT_EQ(samples, Samples);
    EXPECT_EQ(Played.Formats[0].SampleRate, 22050);
    EXPECT_EQ(Played.Formats[0].Channels, 1);
    EXPECT_EQ(Played.Formats[0].BitsPerSample, 8);
    EXPECT_EQ(Played.Formats[1].SampleRate, 44100);
    EXPECT_EQ(Played.Formats[1].Channels, 2);
    EXPECT_EQ(Played.Formats[1].BitsPerSample, 16);

    // The sound the program plays is one the player accepts.
    QFile resource(QStringLiteral(":/CHKSND"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    player.Play(resource.readAll());
    EXPECT_EQ(Played.Samples.size(), 4);
}

TEST_F(SoundPlayerTest, RefusesMalformedWavesQuietlyAndStillCounts) {
    Printed.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    TSoundPlayer player;
    QByteArray truncated = GoodWave();
    truncated.chop(10);
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("RIFF"), truncated, QByteArray(5000, '\xff')})
        player.Play(bad);
    // Put back before the checks, so that Printed holds only what was printed while the player
    // handled the bad waves.
    qInstallMessageHandler(previous);

    EXPECT_EQ(player.PlayCount(), 4);
    EXPECT_EQ(Played.OutputsMade, 0) << "a malformed wave opens no output";
    EXPECT_TRUE(Played.Samples.isEmpty());
    EXPECT_TRUE(Printed.isEmpty()) << Printed.join('\n').toStdString();

    // Refusals leave the player usable: the fifth call is the first to reach an output.
    player.Play(GoodWave());
    EXPECT_EQ(player.PlayCount(), 5);
    EXPECT_EQ(Played.Samples.size(), 1);
}

TEST(SoundPlayer, StaysSilentWithoutAnOutput) {
    // A factory may return null. Calls to Play are still counted then.
    TSoundPlayer::SetOutputFactory([]() -> std::unique_ptr<TAudioOutput> { return nullptr; });
    TSoundPlayer player;
    player.Play(GoodWave());
    player.Play(GoodWave());
    // There is no fixture here to restore the default, so the test does it itself.
    TSoundPlayer::SetOutputFactory(nullptr);
    EXPECT_EQ(player.PlayCount(), 2);
}

TEST(AudioModule, FolderWithoutAUsableModuleGivesNoOutput) {
    QTemporaryDir empty, bogus;
    // The file has the name of a real module but holds plain text, so finding it is not enough:
    // loading has to fail too.
    QFile notALibrary(QDir(bogus.path()).filePath(QStringLiteral(DRAMLET_AUDIO_MODULE_FILE)));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared library");
    notALibrary.close();
    EXPECT_EQ(LoadAudioModule({}), nullptr);
    EXPECT_EQ(LoadAudioModule({empty.path()}), nullptr);
    EXPECT_EQ(LoadAudioModule({bogus.path(), empty.path()}), nullptr);
}

// The module the build makes has the entry point and version the program
// looks for (its output is not opened: no test uses the audio system).
TEST(AudioModule, BuiltModuleOffersTheEntryThePlayerLooksFor) {
    QLibrary module(QStringLiteral(DRAMLET_AUDIO_MODULE_BUILT));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    // resolve returns an untyped function pointer, so the cast holds only while the module's entry
    // keeps the signature of TDramletAudioEntry.
    const auto entry =
        reinterpret_cast<TDramletAudioEntry>(module.resolve(DRAMLET_AUDIO_ENTRY_NAME));
    ASSERT_NE(entry, nullptr);
    const TDramletAudioModule* face = entry();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Version, DRAMLET_AUDIO_MODULE_VERSION);
    EXPECT_NE(face->Open, nullptr);
    EXPECT_NE(face->Play, nullptr);
    EXPECT_NE(face->Close, nullptr);
}
