#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What a RIFF wave holds: its sample format and where its sample bytes lie.
struct TWaveInfo {
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    qsizetype DataOffset = 0;
    qsizetype DataSize = 0;
};

// Reads the header of a RIFF wave held in memory. Only uncompressed PCM of 8 or 16 bits and one
// or two channels is accepted; a wave without a format chunk before its data chunk, or with a
// chunk that runs past the end of the bytes, is refused.
bool ParseWave(const QByteArray& wave, TWaveInfo& info);

// Where the player's sounds go: raw samples in the format of a parsed wave.
// Play returns at once and cuts whatever this output is playing.
class TAudioOutput {
public:
    virtual ~TAudioOutput() = default;
    virtual void Play(const QByteArray& samples, const TWaveInfo& format) = 0;
};

// The audio output in the run-time module, or null when the module or an
// audio device is missing. The module (and the audio libraries it links) is
// loaded only by this call, so a program that never plays starts without them.
// The module is looked for in each folder in turn; by default next to the
// executable (a build tree), then where the package installs it.
QStringList AudioModuleFolders();
std::unique_ptr<TAudioOutput> LoadAudioModule(const QStringList& folders = AudioModuleFolders());

// Plays a RIFF wave held in memory without making the caller wait; a new sound cuts the one
// playing. The audio output is made on the first well-formed Play, so start-up stays light;
// where there is no output the player stays silent.
class TSoundPlayer : public QObject {
    Q_OBJECT
public:
    using TOutputFactory = std::function<std::unique_ptr<TAudioOutput>()>;

    explicit TSoundPlayer(QObject* parent = nullptr);
    ~TSoundPlayer() override;

    void Play(const QByteArray& wave); // returns at once
    int PlayCount() const;             // how many times Play was asked (tests)

    // What every player made from now on uses for its output (LoadAudioModule
    // unless set); a factory that gives null keeps the players silent.
    static void SetOutputFactory(TOutputFactory factory);

private:
    int Count = 0;
    bool OutputMade = false;
    std::unique_ptr<TAudioOutput> Output;
    TOutputFactory Factory;
};
