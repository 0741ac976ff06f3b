// Start-up to the first drawn frame: window and contexts, platform start-up, the engine
// and the game root, then one frame of the loop. Needs an X display (run it under
// xvfb-run) and the repository's data/ at "../data".
//
// Each start runs in a fresh child process, as the program does: a process starts the
// window system once. The child times the span itself (wall and processor time) and
// hands both back through a pipe; the counters report the processor time.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "quv_window.h"
#include "startup.h"

namespace {

struct Span {
    double wallSeconds = -1.0;
    double cpuSeconds = -1.0;
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

[[noreturn]] void startOnce(int out) {
    Span span;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    if (quv_window::create()) {
        startup::prepareToStart();
        quv_window::runOneFrame();
        span.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        span.cpuSeconds = processCpuSeconds() - cpuStart;
    }
    (void)!write(out, &span, sizeof(span));
    _exit(0);  // the shutdown is not part of the start-up
}

Span startInChild() {
    Span span;
    int fds[2];
    if (pipe(fds) != 0) return span;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        startOnce(fds[1]);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &span, sizeof(span)) != ssize_t(sizeof(span))) span = Span();
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return span;
}

}  // namespace

static void BM_StartupToFirstFrame(benchmark::State& state) {
    double cpuTotal = 0.0;
    for (auto _ : state) {
        const Span span = startInChild();
        if (span.wallSeconds < 0.0) {
            state.SkipWithError("no window: see the log (is DISPLAY set?)");
            return;
        }
        state.SetIterationTime(span.wallSeconds);
        cpuTotal += span.cpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

BENCHMARK_MAIN();
