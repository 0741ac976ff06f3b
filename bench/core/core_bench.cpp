// One frame of the update manager and one event dispatch, each against its floor measured
// in the same iteration: the same virtual calls / std::function calls made from a plain
// loop. Sizes are arguments, so that the output shows how the cost grows.
// Goals: x_floor at most 1.5 for the event dispatch, with another thread alive (the
// client always has some).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/support/Paired.h"
#include "core/Vary.h"
#include "core/event.h"

namespace {

constexpr int kQueues = 5;
// Each timed span holds about this many calls, so that reading the clock costs nothing.
constexpr int kCallsPerSpan = 20000;

struct Counter : Vary {
    float total = 0.0f;
    bool update(float dt) override {
        total += dt;
        return true;
    }
};

// Argument: objects spread over five queues.
void BM_VaryManagerFrame(benchmark::State& state) {
    const int objects = int(state.range(0));
    vary::init();
    std::vector<std::unique_ptr<Counter>> objs;
    for (int q = 0; q < kQueues; ++q) {
        QueueParams p;
        p.capacity = objects;
        p.minTime = 0.0f;
        p.maxStep = 0.25f;
        vary::createQueue(q, &p);
    }
    std::vector<std::unique_ptr<Counter>> floorObjs;
    std::vector<Vary*> ptrs;
    for (int i = 0; i < objects; ++i) {
        objs.push_back(std::make_unique<Counter>());
        vary::addToQueue(objs.back().get(), i % kQueues);
        floorObjs.push_back(std::make_unique<Counter>());
        ptrs.push_back(floorObjs.back().get());
    }
    const int frames = std::max(1, kCallsPerSpan / objects);
    bench::Paired pair(state, "floor");
    for (auto _ : state) {
        pair.run(
            [&] {
                for (int f = 0; f < frames; ++f)
                    for (Vary* v : ptrs) benchmark::DoNotOptimize(v->update(1.0f / 120.0f));
            },
            [&] {
                for (int f = 0; f < frames; ++f) gDefaultManager->update(1.0f / 120.0f);
            });
    }
    pair.report();
    objs.clear();
    vary::shutdown();
    state.SetItemsProcessed(state.iterations() * frames * objects);
}
BENCHMARK(BM_VaryManagerFrame)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();

struct Sink : event::Listener {
    uintptr_t total = 0;
    void onEvent(uint8_t, void* data) override { total += reinterpret_cast<uintptr_t>(data); }
};

// A second thread that waits all along, as the client's workers do.
class IdleThread {
public:
    IdleThread()
        : mThread([this] {
              std::unique_lock<std::mutex> lock(mMutex);
              mWake.wait(lock, [this] { return mStop; });
          }) {}
    ~IdleThread() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mWake.notify_one();
        mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStop = false;
    std::thread mThread;
};

// Argument: listeners registered for the event.
void BM_EventDispatch(benchmark::State& state) {
    const int listeners = int(state.range(0));
    IdleThread other;
    EventManager* em = EventManager::instance();
    em->setEnabled(true);
    std::vector<Sink> sinks(static_cast<size_t>(listeners));
    for (auto& s : sinks) em->registerListener(200, &s);
    std::vector<Sink> floorSinks(static_cast<size_t>(listeners));
    std::vector<std::function<void(void*)>> fns;
    for (auto& s : floorSinks) fns.emplace_back([&s](void* d) { s.onEvent(200, d); });
    const int sends = std::max(1, kCallsPerSpan / listeners);
    bench::Paired pair(state, "floor");
    for (auto _ : state) {
        pair.run(
            [&] {
                for (int i = 0; i < sends; ++i)
                    for (auto& f : fns) f(reinterpret_cast<void*>(1));
                benchmark::ClobberMemory();
            },
            [&] {
                for (int i = 0; i < sends; ++i) em->sendEvent(200, reinterpret_cast<void*>(1));
                benchmark::ClobberMemory();
            });
    }
    pair.report();
    for (auto& s : sinks) em->unregisterListener(200, &s);
    em->setEnabled(false);
    state.SetItemsProcessed(state.iterations() * sends * listeners);
}
BENCHMARK(BM_EventDispatch)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
