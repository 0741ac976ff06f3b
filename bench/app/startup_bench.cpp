// Start-up to the first drawn frame: window and contexts, platform start-up, the engine
// and the game root, then one frame of the loop. Needs an X display (run it under
// xvfb-run) and the repository's data/ at "../data".
//
// Each start runs in a fresh child process, as the program does: a process starts the
// window system once. The child times the span itself (wall and processor time) and
// hands both back through a pipe; the counters report the processor time.
//
// The floor is the least any client does before its first frame here: a bare SDL window
// of the same size with the same kind of GL context, cleared and swapped once. On a
// software renderer most of it is the driver's own start.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "app/startup.h"
#include "platform/quv_window.h"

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

bool startClient() {
    if (!quv_window::create()) return false;
    startup::prepareToStart();
    quv_window::runOneFrame();
    return true;
}

bool startBareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          quv_window::kClientWidth, quv_window::kClientHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window || !SDL_GL_CreateContext(window)) return false;
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    return true;
}

[[noreturn]] void startOnce(bool (*start)(), int out) {
    Span span;
    const auto begin = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    if (start()) {
        span.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        span.cpuSeconds = processCpuSeconds() - cpuStart;
    }
    (void)!write(out, &span, sizeof(span));
    _exit(0);  // the shutdown is not part of the start-up
}

Span startInChild(bool (*start)()) {
    Span span;
    int fds[2];
    if (pipe(fds) != 0) return span;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        startOnce(start, fds[1]);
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

static void runStarts(benchmark::State& state, bool (*start)()) {
    double cpuTotal = 0.0;
    for (auto _ : state) {
        const Span span = startInChild(start);
        if (span.wallSeconds < 0.0) {
            state.SkipWithError("no window: see the log (is DISPLAY set?)");
            return;
        }
        state.SetIterationTime(span.wallSeconds);
        cpuTotal += span.cpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / double(state.iterations()));
}

static void BM_Floor_BareWindowFirstFrame(benchmark::State& state) { runStarts(state, &startBareWindow); }
BENCHMARK(BM_Floor_BareWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

static void BM_StartupToFirstFrame(benchmark::State& state) { runStarts(state, &startClient); }
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

BENCHMARK_MAIN();
