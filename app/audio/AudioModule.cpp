// The audio module: Qt Multimedia behind the plain C face in AudioModule.h.
// It is a library of its own so that the program loads Qt Multimedia, the
// sound server's client and their codecs only when the first sound plays.
#include "app/audio/AudioModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QObject>

namespace {

QtMessageHandler HandlerBeforeProbe = nullptr;

// Drops the one line the PulseAudio backend prints when no sound server runs (it has no
// logging category of its own to switch off); everything else goes on as before.
void QuietProbeHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("PulseAudioService:"))) return;
    HandlerBeforeProbe(type, context, text);
}

// One output stream on the default device; a new sound stops the one playing,
// and the stream is released once a sound has played out.
class TOutput : public QObject {
public:
    explicit TOutput(const QAudioDevice& device) : FDevice(device) {}
    ~TOutput() override {
        if (FSink) FSink->stop();
    }

    void Play(const QByteArray& samples, const QAudioFormat& format) {
        if (!FDevice.isFormatSupported(format)) return;
        if (FSink) FSink->stop();
        if (!FSink || FFormat != format) {
            delete FSink;
            FSink = new QAudioSink(FDevice, format, this);
            FFormat = format;
            connect(FSink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
                if (state == QAudio::IdleState)
                    QMetaObject::invokeMethod(this, &TOutput::StopWhenIdle, Qt::QueuedConnection);
            });
        }
        FSamples.close();
        FSamples.setData(samples);
        FSamples.open(QIODevice::ReadOnly);
        FSink->start(&FSamples);
    }

private:
    // Releases the stream once a sound has played out, unless a new one has begun since.
    void StopWhenIdle() {
        if (FSink && FSink->state() == QAudio::IdleState) FSink->stop();
    }

    QAudioDevice FDevice;
    QAudioFormat FFormat;
    QAudioSink* FSink = nullptr;
    QBuffer FSamples;
};

void* Open() {
    HandlerBeforeProbe = qInstallMessageHandler(QuietProbeHandler);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(HandlerBeforeProbe);
    if (device.isNull()) return nullptr;
    return new TOutput(device);
}

void Play(void* output, const char* samples, size_t size, int rate, int channels, int bits) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    static_cast<TOutput*>(output)->Play(QByteArray(samples, qsizetype(size)), format);
}

void Close(void* output) {
    delete static_cast<TOutput*>(output);
}

const TDramletAudioModule Module = {DRAMLET_AUDIO_MODULE_VERSION, Open, Play, Close};

} // namespace

extern "C" __attribute__((visibility("default"))) const TDramletAudioModule*
dramlet_audio_module() {
    return &Module;
}
