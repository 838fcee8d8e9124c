#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

class QAudioSink;
class QBuffer;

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

// Plays a RIFF wave held in memory without making the caller wait; a new sound cuts the one
// playing. The audio output is opened on the first Play, so start-up stays light; where there
// is no audio device the player stays silent.
class TSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit TSoundPlayer(QObject* parent = nullptr);
    ~TSoundPlayer() override;

    void Play(const QByteArray& wave); // returns at once
    int PlayCount() const;             // how many times Play was asked (tests)

private:
    void OpenOutput();
    void StopWhenIdle();

    int Count = 0;
    bool OutputProbed = false;
    QAudioDevice Device;
    QAudioFormat SinkFormat;
    QAudioSink* Sink = nullptr;
    QBuffer* Samples = nullptr;
};
