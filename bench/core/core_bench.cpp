// One frame of the update manager and one event dispatch, each against its floor:
// the same virtual calls / std::function calls made from a plain loop.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench/support/AnchoredReporter.h"
#include "core/Vary.h"
#include "core/event.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kQueues = 5;
constexpr int kListeners = 100;

struct Counter : Vary {
    float total = 0.0f;
    bool update(float dt) override {
        total += dt;
        return true;
    }
};

void BM_VaryManagerFrame(benchmark::State& state) {
    vary::init();
    std::vector<std::unique_ptr<Counter>> objs;
    for (int q = 0; q < kQueues; ++q) {
        QueueParams p;
        p.capacity = kObjects;
        p.minTime = 0.0f;
        p.maxStep = 0.25f;
        vary::createQueue(q, &p);
    }
    for (int i = 0; i < kObjects; ++i) {
        objs.push_back(std::make_unique<Counter>());
        vary::addToQueue(objs.back().get(), i % kQueues);
    }
    for (auto _ : state) gDefaultManager->update(1.0f / 120.0f);
    objs.clear();
    vary::shutdown();
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_VaryFloor(benchmark::State& state) {
    std::vector<std::unique_ptr<Counter>> objs;
    for (int i = 0; i < kObjects; ++i) objs.push_back(std::make_unique<Counter>());
    std::vector<Vary*> ptrs;
    for (auto& o : objs) ptrs.push_back(o.get());
    for (auto _ : state) {
        for (Vary* v : ptrs) benchmark::DoNotOptimize(v->update(1.0f / 120.0f));
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_VaryFloor);
BENCHMARK(BM_VaryManagerFrame);  // after its floor: the reporter needs the floor first

struct Sink : event::Listener {
    uintptr_t total = 0;
    void onEvent(uint8_t, void* data) override { total += reinterpret_cast<uintptr_t>(data); }
};

void BM_EventDispatch(benchmark::State& state) {
    EventManager* em = EventManager::instance();
    em->setEnabled(true);
    std::vector<Sink> sinks(kListeners);
    for (auto& s : sinks) em->registerListener(200, &s);
    for (auto _ : state) em->sendEvent(200, reinterpret_cast<void*>(1));
    for (auto& s : sinks) em->unregisterListener(200, &s);
    em->setEnabled(false);
    state.SetItemsProcessed(state.iterations() * kListeners);
}

void BM_EventFloor(benchmark::State& state) {
    std::vector<Sink> sinks(kListeners);
    std::vector<std::function<void(void*)>> fns;
    for (auto& s : sinks) fns.emplace_back([&s](void* d) { s.onEvent(200, d); });
    for (auto _ : state) {
        for (auto& f : fns) f(reinterpret_cast<void*>(1));
    }
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_EventFloor);
BENCHMARK(BM_EventDispatch);

}  // namespace

// Each subject's speed against its floor ("x_floor" below 1: slower than the floor).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::AnchoredReporter reporter({{"BM_VaryManagerFrame", "BM_VaryFloor", "x_floor"},
                                      {"BM_EventDispatch", "BM_EventFloor", "x_floor"}},
                                     true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
