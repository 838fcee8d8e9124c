// The audio module on Windows: the system's own wave player (winmm's
// PlaySound from memory) behind the plain C face in AudioModule.h. Every
// Windows has it, so it is linked into the program rather than loaded.
#include "app/audio/AudioModule.h"

#include <QByteArray>
#include <QtEndian>

#include <windows.h>
#include <mmsystem.h>

namespace {

// The sound playing: PlaySound reads the wave from this memory while it
// plays, so it is replaced only once the player has been stopped.
class TOutput {
public:
    ~TOutput() { Stop(); }

    void Play(const char* samples, size_t size, int rate, int channels, int bits) {
        Stop();
        const int blockAlign = channels * bits / 8;
        QByteArray wave(44, '\0');
        char* h = wave.data();
        memcpy(h, "RIFF", 4);
        qToLittleEndian<quint32>(quint32(36 + size), h + 4);
        memcpy(h + 8, "WAVEfmt ", 8);
        qToLittleEndian<quint32>(16, h + 16);
        qToLittleEndian<quint16>(1, h + 20); // PCM
        qToLittleEndian<quint16>(quint16(channels), h + 22);
        qToLittleEndian<quint32>(quint32(rate), h + 24);
        qToLittleEndian<quint32>(quint32(rate * blockAlign), h + 28);
        qToLittleEndian<quint16>(quint16(blockAlign), h + 32);
        qToLittleEndian<quint16>(quint16(bits), h + 34);
        memcpy(h + 36, "data", 4);
        qToLittleEndian<quint32>(quint32(size), h + 40);
        wave.append(samples, qsizetype(size));
        FWave = wave;
        FPlaying = PlaySoundW(reinterpret_cast<LPCWSTR>(FWave.constData()), nullptr,
                              SND_MEMORY | SND_ASYNC | SND_NODEFAULT) != FALSE;
    }

private:
    void Stop() {
        if (FPlaying) PlaySoundW(nullptr, nullptr, 0);
        FPlaying = false;
    }

    QByteArray FWave;
    bool FPlaying = false;
};

void* Open() {
    if (waveOutGetNumDevs() == 0) return nullptr;
    return new TOutput;
}

void Play(void* output, const char* samples, size_t size, int rate, int channels, int bits) {
    static_cast<TOutput*>(output)->Play(samples, size, rate, channels, bits);
}

void Close(void* output) {
    delete static_cast<TOutput*>(output);
}

const TDramletAudioModule Module = {DRAMLET_AUDIO_MODULE_VERSION, Open, Play, Close};

} // namespace

extern "C" const TDramletAudioModule* dramlet_audio_module() {
    return &Module;
}
