// 10,000 sprites over 8 materials, one material per layer: a frame with the static batches
// in place, a frame that re-bakes every batch, and a frame of plain (unbatched) sprites,
// against the floor of writing the same vertices into one buffer. Run under a display
// (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/event.h"
#include "core/file/file.h"
#include "graphics/2d/Sprite.h"
#include "graphics/2d/internal/static_batching.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/RenderCommandBuffer.h"
#include "graphics/render/Texture.h"
#include "tests/support/gl/GLContext.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kMaterials = 8;

struct Scene {
    test::GLContext* context = nullptr;
    std::vector<Material*> materials;
    std::vector<Sprite*> sprites;

    bool start(bool batched) {
        context = new test::GLContext(512, 512);
        if (!context->ok()) return false;
        file::Roots roots;
        roots.data = KORVESSA_DATA_DIR;
        file::init(roots);
        EventManager::instance()->setEnabled(true);
        if (!Render::init(false)) return false;
        Render::get()->resize(512, 512);
        for (int m = 0; m < kMaterials; ++m) {
            Texture* t = Texture::create(tfRGBA8888, 16, 16, 0xff000000u | uint32_t(m * 30), nullptr);
            materials.push_back(Material::create(t, nullptr));
            t->release();
        }
        for (int i = 0; i < kSprites; ++i) {
            const int m = i * kMaterials / kSprites;
            Sprite* s = new Sprite(materials[size_t(m)], m);
            s->setPosition(float(i % 100) * 5.f, float(i / 100) * 5.f);
            s->setSize(8, 8);
            if (batched) s->setSBatchingEnabled(true);
            sprites.push_back(s);
        }
        return true;
    }
    void frame() {
        Render* r = Render::get();
        r->beginFrame();
        r->draw();
        r->endFrame();
    }
    void stop() {
        for (Sprite* s : sprites) s->release();
        for (Material* m : materials) m->release();
        Render::shutdown();
        EventManager::instance()->setEnabled(false);
        file::shutdown();
        delete context;
    }
};

void reportDrawCalls(benchmark::State& state) {
    state.counters["draw_calls"] = double(Render::get()->getStatistics().maxDrawSpriteCommands);
    state.counters["batches"] = double(static_batching::getBatches().size());
}

void BM_FrameWithStaticBatches(benchmark::State& state) {
    Scene scene;
    if (!scene.start(true)) {
        state.SkipWithError("no GL context");
        return;
    }
    scene.frame();
    for (auto _ : state) scene.frame();
    reportDrawCalls(state);
    scene.stop();
}

// Every sprite moves a little each frame: recording plus a full re-bake of all batches.
void BM_FrameRebakingEveryBatch(benchmark::State& state) {
    Scene scene;
    if (!scene.start(true)) {
        state.SkipWithError("no GL context");
        return;
    }
    float dx = 0.f;
    for (auto _ : state) {
        dx = dx > 0.5f ? 0.f : dx + 0.01f;
        for (Sprite* s : scene.sprites) s->setPosition(s->getPosition()[0] + (dx > 0.25f ? 0.01f : -0.01f), s->getPosition()[1]);
        scene.frame();
    }
    reportDrawCalls(state);
    scene.stop();
}

// CPU work alone: every sprite moves a little, then the batching re-bakes all 8 runs
// (vertex writing and the upload of each run's mesh).
void BM_RebakeEveryBatch(benchmark::State& state) {
    Scene scene;
    if (!scene.start(true)) {
        state.SkipWithError("no GL context");
        return;
    }
    scene.frame();
    int k = 0;
    for (auto _ : state) {
        const float d = (++k & 1) ? 0.01f : -0.01f;
        for (Sprite* s : scene.sprites) s->setPosition(s->getPosition()[0] + d, s->getPosition()[1]);
        static_batching::update();
    }
    state.counters["batches"] = double(static_batching::getBatches().size());
    scene.stop();
}

void BM_FrameUnbatched(benchmark::State& state) {
    Scene scene;
    if (!scene.start(false)) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) scene.frame();
    reportDrawCalls(state);
    scene.stop();
}

// The floor: the same 60,000 vertices written into one buffer from the sprites' fields.
void BM_FloorCopyVertices(benchmark::State& state) {
    struct S {
        float x, y, w, h, u0, v0, u1, v1, r, g, b, a;
    };
    std::vector<S> src(kSprites);
    for (int i = 0; i < kSprites; ++i) src[size_t(i)] = S{float(i % 100) * 5.f, float(i / 100) * 5.f, 8, 8, 0, 0, 1, 1, 1, 1, 1, 1};
    std::vector<SpriteVertex> dst(size_t(kSprites) * 6);
    for (auto _ : state) {
        SpriteVertex* out = dst.data();
        for (const S& s : src) {
            const SpriteVertex q[4] = {{s.x, s.y, s.u0, s.v0, s.r, s.g, s.b, s.a},
                                       {s.x + s.w, s.y, s.u1, s.v0, s.r, s.g, s.b, s.a},
                                       {s.x, s.y + s.h, s.u0, s.v1, s.r, s.g, s.b, s.a},
                                       {s.x + s.w, s.y + s.h, s.u1, s.v1, s.r, s.g, s.b, s.a}};
            out[0] = q[0];
            out[1] = q[1];
            out[2] = q[2];
            out[3] = q[3];
            out[4] = q[1];
            out[5] = q[2];
            out += 6;
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_FloorCopyVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithStaticBatches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebakeEveryBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRebakingEveryBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUnbatched)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
