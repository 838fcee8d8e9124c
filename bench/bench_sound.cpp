// Opening the audio output on the first move sound: loading the audio module
// (and Qt Multimedia with it), finding the default device and starting the
// sound. On a machine without a sound server the module finds no device and
// the figure is the cost of finding that out. Every later sound reuses the
// output: the second figure.
#include "app/SoundPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

QByteArray MoveSound() {
    QFile resource(QStringLiteral(":/CHKSND"));
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

const QStringList BuiltModule = {QFileInfo(QStringLiteral(DRAMLET_AUDIO_MODULE_BUILT)).path()};

void FirstSoundOpensTheOutput(benchmark::State& state) {
    const QByteArray wave = MoveSound();
    TSoundPlayer::SetOutputFactory([] { return LoadAudioModule(BuiltModule); });
    for (auto _ : state) {
        TSoundPlayer player;
        player.Play(wave);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstSoundOpensTheOutput)->Unit(benchmark::kMillisecond)->Iterations(20);

void LaterSound(benchmark::State& state) {
    const QByteArray wave = MoveSound();
    TSoundPlayer::SetOutputFactory([] { return LoadAudioModule(BuiltModule); });
    TSoundPlayer player;
    player.Play(wave);
    for (auto _ : state)
        player.Play(wave);
}
BENCHMARK(LaterSound)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
