#include "app/SoundPlayer.h"

#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>

namespace {

quint32 Le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 Le16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

QtMessageHandler HandlerBeforeProbe = nullptr;

// Drops the one line the PulseAudio backend prints when no sound server runs (it has no
// logging category of its own to switch off); everything else goes on as before.
void QuietProbeHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("PulseAudioService:"))) return;
    HandlerBeforeProbe(type, context, text);
}

} // namespace

bool ParseWave(const QByteArray& wave, TWaveInfo& info) {
    info = TWaveInfo();
    const char* bytes = wave.constData();
    const qint64 size = wave.size();
    if (size < 12 || !wave.startsWith("RIFF") || wave.mid(8, 4) != "WAVE") return false;
    bool haveFormat = false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        const QByteArray id = wave.mid(pos, 4);
        const qint64 length = Le32(bytes + pos + 4);
        const qint64 body = pos + 8;
        if (length > size - body) return false;
        if (id == "fmt ") {
            if (length < 16) return false;
            const quint16 tag = Le16(bytes + body);
            info.Channels = Le16(bytes + body + 2);
            info.SampleRate = static_cast<int>(Le32(bytes + body + 4));
            info.BitsPerSample = Le16(bytes + body + 14);
            if (tag != 1 || (info.Channels != 1 && info.Channels != 2) ||
                (info.BitsPerSample != 8 && info.BitsPerSample != 16) || info.SampleRate < 1000 ||
                info.SampleRate > 192000)
                return false;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return false;
            info.DataOffset = body;
            info.DataSize = length;
            return true;
        }
        pos = body + length + (length & 1); // chunks are padded to an even length
    }
    return false;
}

TSoundPlayer::TSoundPlayer(QObject* parent) : QObject(parent) {}

TSoundPlayer::~TSoundPlayer() {
    if (Sink) Sink->stop();
}

int TSoundPlayer::PlayCount() const {
    return Count;
}

void TSoundPlayer::OpenOutput() {
    OutputProbed = true;
    HandlerBeforeProbe = qInstallMessageHandler(QuietProbeHandler);
    Device = QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(HandlerBeforeProbe);
    Samples = new QBuffer(this);
}

void TSoundPlayer::Play(const QByteArray& wave) {
    ++Count;
    TWaveInfo info;
    if (!ParseWave(wave, info)) return;
    if (!OutputProbed) OpenOutput();
    if (Device.isNull()) return;

    QAudioFormat format;
    format.setSampleRate(info.SampleRate);
    format.setChannelCount(info.Channels);
    format.setSampleFormat(info.BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    if (!Device.isFormatSupported(format)) return;

    if (Sink) Sink->stop();
    if (!Sink || SinkFormat != format) {
        delete Sink;
        Sink = new QAudioSink(Device, format, this);
        SinkFormat = format;
        connect(Sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::IdleState)
                QMetaObject::invokeMethod(this, &TSoundPlayer::StopWhenIdle, Qt::QueuedConnection);
        });
    }
    Samples->close();
    Samples->setData(wave.mid(info.DataOffset, info.DataSize));
    Samples->open(QIODevice::ReadOnly);
    Sink->start(Samples);
}

// Releases the output stream once a sound has played out, unless a new one has begun since.
void TSoundPlayer::StopWhenIdle() {
    if (Sink && Sink->state() == QAudio::IdleState) Sink->stop();
}
