/*
 * Takes a wave held in memory, finds its sample bytes with ParseWave and hands them to an audio
 * output. The output comes from a factory, by default LoadAudioModule, which wraps a module's C
 * functions in a TAudioOutput. A player asks its factory once, on the first wave that parses, and
 * keeps the answer, even a null one.
 */
#include "app/SoundPlayer.h"

#include "app/audio/AudioModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QtEndian>

namespace {

quint32 Le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 Le16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

TSoundPlayer::TOutputFactory& DefaultFactory() {
    // A static inside the function is made on first use, so it exists however early a caller
    // comes; the reference returned lets SetOutputFactory replace it.
    static TSoundPlayer::TOutputFactory factory = [] { return LoadAudioModule(); };
    return factory;
}

// The output behind the module's C entry points; the library stays loaded for
// the rest of the run, as the module's Qt objects may outlive any one player.
class TModuleOutput : public TAudioOutput {
public:
    TModuleOutput(const TDramletAudioModule* module, void* handle)
        : FModule(module), FHandle(handle) {}
    // This object owns the handle from Open and gives it back to the same module.
    ~TModuleOutput() override { FModule->Close(FHandle); }
    void Play(const QByteArray& samples, const TWaveInfo& format) override {
        FModule->Play(FHandle, samples.constData(), size_t(samples.size()), format.SampleRate,
                      format.Channels, format.BitsPerSample);
    }

private:
    const TDramletAudioModule* FModule;
    void* FHandle;
};

} // namespace

// A plain file with a 16-byte format chunk has that chunk's body at 20 and the next chunk at 36,
// so DataOffset becomes 44. After a refusal info may be partly filled and must not be used.
bool ParseWave(const QByteArray& wave, TWaveInfo& info) {
    info = TWaveInfo();
    const char* bytes = wave.constData();
    const qint64 size = wave.size();
    if (size < 12 || !wave.startsWith("RIFF") || wave.mid(8, 4) != "WAVE") return false;
    bool haveFormat = false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        const QByteArray id = wave.mid(pos, 4);
        // Held in 64 bits, so a length near the 32-bit limit cannot wrap when it is added to the
        // position.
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
        // A chunk of 5 bytes moves the position by 6; chunks with other names are skipped here
        // too.
        pos = body + length + (length & 1); // chunks are padded to an even length
    }
    return false;
}

#ifdef Q_OS_WIN
QStringList AudioModuleFolders() {
    return {};
}

// The system's wave player is part of every Windows: the module is linked in
// and nothing is looked for.
std::unique_ptr<TAudioOutput> LoadAudioModule(const QStringList&) {
    const TDramletAudioModule* module = dramlet_audio_module();
    if (!module || module->Version != DRAMLET_AUDIO_MODULE_VERSION) return nullptr;
    void* handle = module->Open();
    if (!handle) return nullptr; // no audio device
    return std::make_unique<TModuleOutput>(module, handle);
}
#else
QStringList AudioModuleFolders() {
    return {QCoreApplication::applicationDirPath(), QStringLiteral(DRAMLET_AUDIO_MODULE_DIR)};
}

std::unique_ptr<TAudioOutput> LoadAudioModule(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral(DRAMLET_AUDIO_MODULE_FILE));
        if (!QFile::exists(path)) continue;
        // QLibrary's destructor does not unload, so the module's functions stay valid after this
        // local object is gone.
        QLibrary library(path);
        const auto entry =
            reinterpret_cast<TDramletAudioEntry>(library.resolve(DRAMLET_AUDIO_ENTRY_NAME));
        if (!entry) continue;
        const TDramletAudioModule* module = entry();
        if (!module || module->Version != DRAMLET_AUDIO_MODULE_VERSION) continue;
        void* handle = module->Open();
        if (!handle) return nullptr; // the module loaded, but there is no audio device
        return std::make_unique<TModuleOutput>(module, handle);
    }
    return nullptr;
}
#endif

// The factory is copied here, so a later SetOutputFactory does not reach this player.
TSoundPlayer::TSoundPlayer(QObject* parent) : QObject(parent), Factory(DefaultFactory()) {}

TSoundPlayer::~TSoundPlayer() = default;

void TSoundPlayer::SetOutputFactory(TOutputFactory factory) {
    DefaultFactory() = std::move(factory);
}

int TSoundPlayer::PlayCount() const {
    return Count;
}

void TSoundPlayer::Play(const QByteArray& wave) {
    // Counted before the wave is looked at, so refused and silent plays count too.
    ++Count;
    TWaveInfo info;
    if (!ParseWave(wave, info)) return;
    if (!OutputMade) {
        // Set before the factory runs, so a null result is not asked for again on later sounds.
        OutputMade = true;
        if (Factory) Output = Factory();
    }
    if (Output) Output->Play(wave.mid(info.DataOffset, info.DataSize), info);
}
