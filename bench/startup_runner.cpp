// Times two programs as whole processes, run alternately: the wall time from
// fork to exit and the peak resident memory the kernel reports for the child.
// Usage: startup_runner RUNS LABEL PROGRAM FLOOR_PROGRAM
// Prints the medians and the ratios of PROGRAM to FLOOR_PROGRAM.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TRun {
    double Milliseconds = 0;
    double PeakMiB = 0;
};

// One run of Program with no arguments; exits the runner when it fails, since
// a figure from a broken start-up would mean nothing.
TRun RunOnce(const char* Program) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child == 0) {
        // The programs' own chatter is not part of the figures; their exit status is.
        if (!std::getenv("STARTUP_RUNNER_VERBOSE")) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1), dup2(null, 2);
        }
        execl(Program, Program, static_cast<char*>(nullptr));
        std::perror(Program);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        std::exit(2);
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", Program, status);
        std::exit(2);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            usage.ru_maxrss / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char* Verdict(double ratio, double goal) {
    return ratio <= goal ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RUNS LABEL PROGRAM FLOOR_PROGRAM\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string label = argv[2];
    const char* program = argv[3];
    const char* floor = argv[4];
    // Warm the page cache and the font cache first; those runs are not counted.
    for (int i = 0; i < 2; ++i)
        RunOnce(program), RunOnce(floor);
    std::vector<double> programTime, floorTime, programPeak, floorPeak;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so neither always follows the other.
        const bool programFirst = i % 2 == 0;
        TRun a = RunOnce(programFirst ? program : floor);
        TRun b = RunOnce(programFirst ? floor : program);
        const TRun& p = programFirst ? a : b;
        const TRun& f = programFirst ? b : a;
        programTime.push_back(p.Milliseconds), floorTime.push_back(f.Milliseconds);
        programPeak.push_back(p.PeakMiB), floorPeak.push_back(f.PeakMiB);
    }
    const double t = Median(programTime), tf = Median(floorTime);
    const double m = Median(programPeak), mf = Median(floorPeak);
    // Offscreen the start-up is the program's own work; under an X server the
    // server's round trips add the same to both, so the goal there is closer.
    const double goal = label == "offscreen" ? 1.25 : 1.10;
    std::printf("start-up %-10s Dramlet %7.1f ms  floor %7.1f ms  ratio %.2f  (goal <= %.2f, %s)"
                "  [median of %d, min %.1f / %.1f ms]\n",
                label.c_str(), t, tf, t / tf, goal, Verdict(t / tf, goal), runs,
                *std::min_element(programTime.begin(), programTime.end()),
                *std::min_element(floorTime.begin(), floorTime.end()));
    std::printf("peak RSS %-10s Dramlet %7.1f MiB floor %7.1f MiB ratio %.2f  (goal <= 1.25, %s)\n",
                label.c_str(), m, mf, m / mf, Verdict(m / mf, 1.25));
    return 0;
}
