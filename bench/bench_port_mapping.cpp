// On the home router bed (tests/nat/router_bed.sh, a real miniupnpd in network
// namespaces): the time from Start to the router's mapping being in place with
// each method, and what Start itself costs the UI thread with port mapping on
// and off. Needs root for the namespaces; skips otherwise.
#include "base/GamePort.h"
#include "net/Module.h"
#include "net/PortMapper.h"
#include "net/Sockets.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The one bed up at a time, moved to the variant a benchmark needs.
class TBed {
public:
    ~TBed() { Down(); }
    bool Use(const std::string& Variant) {
        if (Variant == Current) return Ready;
        Down();
        Current = Variant;
        Prefix = "natb" + std::to_string(getpid());
        Dir = "/tmp/" + Prefix;
        Ready = Run("up " + Prefix + " " + Variant + " " + Dir) == 0;
        if (!Ready) return false;
        const int lan = open(("/run/netns/" + Prefix + "-lan").c_str(), O_RDONLY);
        Ready = lan >= 0 && setns(lan, CLONE_NEWNET) == 0;
        if (lan >= 0) close(lan);
        return Ready;
    }

private:
    static int Run(const std::string& Arguments) {
        const int status =
            std::system(("bash " DRAMLET_ROUTER_BED " " + Arguments + " >/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Down() {
        if (Current.empty()) return;
        if (Home >= 0) setns(Home, CLONE_NEWNET);
        Run("down " + Prefix + " " + Dir);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
        Current.clear();
    }
    int Home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    std::string Current, Prefix, Dir;
    bool Ready = false;
};

TBed& Bed() {
    static TBed bed;
    return bed;
}

// Start to the mapping being in place, by one method alone.
void StartToMapping(benchmark::State& State, const std::string& Variant, bool NatPmp) {
    if (!Bed().Use(Variant)) return State.SkipWithError("router bed not available (root?)");
    TPortMapper::TSettings settings;
    settings.UseNatPmp = NatPmp;
    settings.UseUpnp = !NatPmp;
    TPortMapper mapper(settings);
    for (auto _ : State) {
        mapper.Start(GamePort);
        if (!WaitFor([&] { return mapper.Mapping().State != TPortMapping::Asking; }, 8000) ||
            !mapper.Mapping().InPlace())
            return State.SkipWithError("no mapping");
        State.PauseTiming();
        mapper.Stop();
        State.ResumeTiming();
    }
}

// What pressing Start costs before the copy listens: the listen itself, and
// with port mapping on, handing the attempt to the worker.
void StartToListening(benchmark::State& State, bool Mapping) {
    if (!Bed().Use("full")) return State.SkipWithError("router bed not available (root?)");
    std::unique_ptr<TPortMapper> mapper;
    if (Mapping) mapper = std::make_unique<TPortMapper>();
    for (auto _ : State) {
        State.PauseTiming();
        auto sockets = std::make_unique<TSockets>();
        sockets->Port = QString::number(GamePort);
        sockets->OnErrorOccurred = [&](TSockets*, int, int, const QString& Msg) {
            State.SkipWithError(Msg.toStdString().c_str());
        };
        State.ResumeTiming();
        sockets->StartListen();
        if (mapper) mapper->Start(GamePort);
        benchmark::DoNotOptimize(sockets->ListenSocket());
        State.PauseTiming();
        // Both cases let the event loop run alike between rounds (an attempt
        // takes ~15 ms), so that neither starts its next round colder.
        QElapsedTimer idle;
        idle.start();
        WaitFor(
            [&] {
                return idle.elapsed() >= 20 &&
                       (!mapper || mapper->Mapping().State != TPortMapping::Asking);
            },
            8000);
        sockets.reset();
        State.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The local network's module is where the build made it.
    SetModuleFolders({QStringLiteral(DRAMLET_MODULE_BUILD_DIR)});
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("StartToMapping/NAT-PMP", StartToMapping, "natpmp", true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("StartToMapping/UPnP", StartToMapping, "upnp", false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("StartToListening/mapping_off", StartToListening, false)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("StartToListening/mapping_on", StartToListening, true)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
