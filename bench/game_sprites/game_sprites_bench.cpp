// One frame of 4,096 game sprites with a position, an alpha and a scale affector each,
// against the floor of a plain loop applying the same three tweens, with their progress
// rule, to the same sprites through the same setters. A frame must not allocate. Run
// under a display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1; sprites need the renderer,
// nothing is drawn.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/AnchoredReporter.h"
#include "core/Vary.h"
#include "core/file/file.h"
#include "game/GameSprite/GameSprite.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "sources/affectors/ColorAffectors.h"
#include "sources/affectors/TransformAffectors.h"
#include "sources/affectors/affector_buffer.h"
#include "tests/support/gl/GLContext.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kSprites = 4096;
constexpr float kDt = 1.f / 120.f;
// Long enough that no tween ends while measured.
constexpr float kEnd = 1e7f;

// Each tween has a time range of its own.
struct Tween {
    float start, end;
    glm::vec2 from, to;
    float alphaStart, alphaEnd;
    float alphaFrom, alphaTo;
    float scaleStart, scaleEnd;
    glm::vec2 scaleFrom, scaleTo;
};

Tween tweenOf(int i) {
    const float x = float(i % 64) * 8.f, y = float(i / 64) * 8.f;
    return {0.f, kEnd, {x, y}, {x + 100.f, y + 50.f}, 0.f, 2.f * kEnd, 1.f, 0.f, 0.f, 3.f * kEnd, {1.f, 1.f}, {2.f, 0.5f}};
}

struct Scene {
    test::GLContext* context = nullptr;
    Material* material = nullptr;
    std::vector<Sprite*> sprites;

    bool start() {
        context = new test::GLContext(256, 256);
        if (!context->ok()) return false;
        file::Roots roots;
        roots.data = KORVESSA_DATA_DIR;
        file::init(roots);
        if (!Render::init(false)) return false;
        Render::get()->resize(256, 256);
        Texture* t = Texture::create(tfRGBA8888, 8, 8, 0xff00ff00u, nullptr);
        material = Material::create(t, nullptr);
        t->release();
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = new Sprite(material, 0);
            s->setPosFromCenter(tweenOf(i).from);
            sprites.push_back(s);
        }
        vary::init();
        QueueParams p;
        p.capacity = 6144;
        p.minTime = 0.f;
        p.maxStep = 0.25f;
        p.name = "VARY_GAME_EFFECTS_QUEUE";
        vary::createQueue(VARY_GAME_EFFECTS_QUEUE, &p);
        GameSprite::setDefaultQueue(VARY_GAME_EFFECTS_QUEUE);
        affector_buffer::registerCreators();
        for (auto* c : affector_buffer::getCreators()) c->createBuffer();
        return true;
    }
    void stop() {
        vary::shutdown();
        for (auto* c : affector_buffer::getCreators()) c->releaseBuffer();
        for (Sprite* s : sprites) Sprite::destroy(s);
        if (material) material->release();
        Render::shutdown();
        file::shutdown();
        delete context;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// The tweens' progress rule: position and scale act once started, with the progress
// held at 1 from the end on; alpha acts in its range and takes its final value at the end.
inline bool started(float elapsed, float start, float end, float& t) {
    if (elapsed >= end) {
        t = elapsed < start ? 0.f : 1.f;
        return true;
    }
    if (!(elapsed >= start)) return false;
    t = (elapsed - start) / (end - start);
    return true;
}

void BM_FloorThreeTweens(benchmark::State& state) {
    if (!scene().context && !scene().start()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<Tween> tweens;
    for (int i = 0; i < kSprites; ++i) tweens.push_back(tweenOf(i));
    const std::vector<Sprite*>& sprites = scene().sprites;
    float elapsed = 0.f;
    for (auto _ : state) {
        elapsed += kDt;
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = sprites[size_t(i)];
            const Tween& w = tweens[size_t(i)];
            float t;
            if (started(elapsed, w.start, w.end, t)) s->setPosFromCenter(w.from + (w.to - w.from) * t);
            if (elapsed >= w.alphaEnd) s->setAlpha(w.alphaTo);
            else if (elapsed >= w.alphaStart)
                s->setAlpha(w.alphaFrom + (w.alphaTo - w.alphaFrom) * ((elapsed - w.alphaStart) / (w.alphaEnd - w.alphaStart)));
            if (started(elapsed, w.scaleStart, w.scaleEnd, t)) s->setScale(w.scaleFrom + (w.scaleTo - w.scaleFrom) * t);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_GameSpriteFrame(benchmark::State& state) {
    if (!scene().context && !scene().start()) {
        state.SkipWithError("no GL context");
        return;
    }
    for (int i = 0; i < kSprites; ++i) {
        const Tween w = tweenOf(i);
        GameSprite* gs = GameSprite::create(scene().sprites[size_t(i)], 0, nullptr, -1);
        gs->addAffector(affector_buffer::make<PositionAffector>(w.start, w.end, w.from, w.to));
        gs->addAffector(affector_buffer::make<AlphaAffector>(w.alphaStart, w.alphaEnd, w.alphaFrom, w.alphaTo));
        gs->addAffector(affector_buffer::make<ScaleAffector>(w.scaleStart, w.scaleEnd, w.scaleFrom, w.scaleTo));
    }
    gDefaultManager->update(kDt);
    const long before = gAllocations.load();
    for (auto _ : state) gDefaultManager->update(kDt);
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    if (allocations != 0) state.SkipWithError("a frame allocated");
    state.SetItemsProcessed(state.iterations() * kSprites);
    gDefaultManager->clearQueue(VARY_GAME_EFFECTS_QUEUE);
}

}  // namespace

BENCHMARK(BM_FloorThreeTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameSpriteFrame)->Unit(benchmark::kMicrosecond);  // after its floor: the reporter needs it first

// "x_floor" is the floor's time over the frame's: the goal is 0.5 or more (at most twice
// the floor's time).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::AnchoredReporter reporter({{"BM_GameSpriteFrame", "BM_FloorThreeTweens", "x_floor"}}, true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    scene().stop();
    return 0;
}
