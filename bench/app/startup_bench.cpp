// Start-up to the first drawn frame of the real program: each start execs the korvessa
// executable with "--exit-after-first-frame" (window and contexts, platform start-up,
// the engine and the game root, one frame of the loop), so that it pays for loading its
// libraries and starting the window system as every start does. The floor, in the same
// iteration, execs a program that opens a bare SDL window of the same size with the same
// kind of GL context and clears and presents it once. Both are timed from the start to
// the process's end (wall time; their processor time is given as counters).
// Goal: x_bare_window at most 1.3. Needs an X display (xvfb-run) and runs the programs in
// the build folder, whose ../data is the repository's data/.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/Paired.h"

namespace {

// Processor seconds of the child, or a negative value when it failed.
double runToExit(const char* program, const char* argument) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(KORVESSA_RUN_DIR) != 0) _exit(126);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    bench::Paired pair(state, "bare_window", bench::Clock::Wall);
    double clientCpu = 0.0, floorCpu = 0.0;
    for (auto _ : state) {
        double c = 0.0, f = 0.0;
        pair.run([&] { f = runToExit(KORVESSA_FLOOR_PROGRAM, nullptr); },
                 [&] { c = runToExit(KORVESSA_PROGRAM, "--exit-after-first-frame"); });
        if (c < 0.0 || f < 0.0) {
            state.SkipWithError("a start failed (is DISPLAY set? see log.txt in the build folder)");
            return;
        }
        clientCpu += c;
        floorCpu += f;
    }
    pair.report();
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = clientCpu * 1000.0 / n;
    state.counters["floor_cpu_ms"] = floorCpu * 1000.0 / n;
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
