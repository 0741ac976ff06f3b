// Start-up to the first drawn frame: window and contexts, platform start-up, the engine
// and the game root, then one frame of the loop. Needs an X display (run it under
// xvfb-run) and the repository's data/ at "../data".
#include <benchmark/benchmark.h>

#include "app.h"
#include "quv_window.h"
#include "root.h"
#include "startup.h"

static void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!quv_window::create()) {
            state.SkipWithError("no window: see the log (is DISPLAY set?)");
            return;
        }
        startup::prepareToStart();
        quv_window::runOneFrame();
        state.PauseTiming();
        root::shutdown();
        app::shutdown();
        quv_window::destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
