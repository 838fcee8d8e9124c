// Round trip of one 12-byte move message between two TSockets in asynchronous
// mode over loopback, against the same ping-pong on raw sockets driven by a
// plain poll() loop (the floor). Prints both and their ratio.
#include "RoundTrips.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <poll.h>
#include <string>
#include <vector>

namespace {

const QByteArray& Message = bench::RoundTripMessage;
constexpr int Batch = 1000;

// Round trips in batches on a pair made once for the benchmark.
template <class TPingPong> void RoundTrip(benchmark::State& state) {
    TPingPong pair;
    if (!pair.Error().isEmpty()) {
        state.SkipWithError(pair.Error().toStdString().c_str());
        return;
    }
    while (state.KeepRunningBatch(Batch)) {
        pair.Exchange(Batch);
        if (!pair.Error().isEmpty()) {
            state.SkipWithError(pair.Error().toStdString().c_str());
            return;
        }
    }
}

void RoundTripTSockets(benchmark::State& state) {
    RoundTrip<bench::TComponentPingPong>(state);
}

// For comparison: the same exchange with one bare QSocketNotifier per socket
// and no component at all, what any design on Qt's event loop pays at least.
void RoundTripBareNotifier(benchmark::State& state) {
    RoundTrip<bench::TNotifierPingPong>(state);
}

void RoundTripRawPoll(benchmark::State& state) {
    int listener, a, b;
    if (!bench::RawPair(listener, a, b)) {
        state.SkipWithError("cannot connect");
        return;
    }
    char buffer[8193];
    ssize_t got = 0;
    for (auto _ : state) {
        if (send(a, Message.constData(), size_t(Message.size()), MSG_NOSIGNAL) != Message.size()) {
            state.SkipWithError("send failed");
            break;
        }
        bool back = false;
        while (!back) {
            pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) break;
            if (fds[1].revents & POLLIN) {
                const ssize_t n = recv(b, buffer, 8192, 0);
                if (n > 0) send(b, buffer, size_t(n), MSG_NOSIGNAL);
            }
            if (fds[0].revents & POLLIN) {
                const ssize_t n = recv(a, buffer, 8192, 0);
                got += n > 0 ? n : 0;
                if (got >= Message.size()) {
                    got -= Message.size();
                    back = true;
                }
            }
        }
    }
    close(a);
    close(b);
    close(listener);
}

// Repeated and interleaved, compared by their medians: the machine's load drifts
// by more than the difference being measured.
BENCHMARK(RoundTripRawPoll)->UseRealTime()->MinTime(0.5)->Repetitions(8);
BENCHMARK(RoundTripBareNotifier)->UseRealTime()->MinTime(0.5)->Repetitions(8);
BENCHMARK(RoundTripTSockets)->UseRealTime()->MinTime(0.5)->Repetitions(8);

// Keeps each benchmark's median real time per round trip so that the ratio can be printed.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: a reporter of one's own does not follow --benchmark_color.
    TRatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto raw = reporter.Times.find("RoundTripRawPoll");
    const auto component = reporter.Times.find("RoundTripTSockets");
    const auto bare = reporter.Times.find("RoundTripBareNotifier");
    if (raw != reporter.Times.end() && component != reporter.Times.end() && raw->second > 0) {
        std::printf("round trip (median): raw poll() %.2f us, TSockets %.2f us, ratio %.3f "
                    "(goal <= 1.20)\n",
                    raw->second / 1000.0, component->second / 1000.0,
                    component->second / raw->second);
        if (bare != reporter.Times.end())
            std::printf("bare QSocketNotifier loop %.2f us, ratio %.3f\n", bare->second / 1000.0,
                        bare->second / raw->second);
    }
    benchmark::Shutdown();
    return 0;
}
