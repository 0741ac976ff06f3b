// Sprites over 8 materials, one material per layer, at three sizes (argument: sprites).
// Each subject runs beside its floor in the same iteration:
// - the re-bake of every static batch against writing the same vertices into one buffer
//   (goal: x_floor at most 1.5), and the regrouping of every batch against the same floor;
// - creating batched sprites in rising layer order, then the first layer sort, against
//   allocating as many objects and sorting them by layer (the ratio stays flat as the
//   count grows: both are O(n log n)).
// Frames (with static batches, unbatched) are timed after a warm-up frame. Run under a
// display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/support/Paired.h"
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

constexpr int kMaterials = 8;

struct Scene {
    test::GLContext* context = nullptr;
    std::vector<Material*> materials;
    std::vector<Sprite*> sprites;

    bool start() {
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
        return true;
    }
    // `count` sprites in rising layer order, one material per layer.
    void create(int count, bool batched) {
        for (int i = 0; i < count; ++i) {
            const int m = i * kMaterials / count;
            Sprite* s = new Sprite(materials[size_t(m)], m);
            s->setPosition(float(i % 100) * 5.f, float(i / 100 % 100) * 5.f);
            s->setSize(8, 8);
            if (batched) s->setSBatchingEnabled(true);
            sprites.push_back(s);
        }
    }
    void destroySprites() {
        for (Sprite* s : sprites) s->release();
        sprites.clear();
    }
    void frame() {
        Render* r = Render::get();
        r->beginFrame();
        r->draw();
        r->endFrame();
    }
    void stop() {
        destroySprites();
        static_batching::update();
        for (Material* m : materials) m->release();
        Render::shutdown();
        EventManager::instance()->setEnabled(false);
        file::shutdown();
        delete context;
    }
};

Scene* startScene(benchmark::State& state) {
    auto* scene = new Scene();
    if (scene->start()) return scene;
    state.SkipWithError("no GL context");
    delete scene;
    return nullptr;
}

void reportDrawCalls(benchmark::State& state) {
    state.counters["draw_calls"] = double(Render::get()->getStatistics().maxDrawSpriteCommands);
    state.counters["batches"] = double(static_batching::getBatches().size());
}

// The floor of a re-bake: the same vertices written into one buffer from the fields a
// sprite keeps.
class CopyFloor {
public:
    explicit CopyFloor(int count) : mSrc(size_t(count)), mDst(size_t(count) * 6) {
        for (int i = 0; i < count; ++i)
            mSrc[size_t(i)] = S{float(i % 100) * 5.f, float(i / 100 % 100) * 5.f, 8, 8, 0, 0, 1, 1, 1, 1, 1, 1};
    }
    void run() {
        SpriteVertex* out = mDst.data();
        for (const S& s : mSrc) {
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
        benchmark::DoNotOptimize(mDst.data());
        benchmark::ClobberMemory();
    }

private:
    struct S {
        float x, y, w, h, u0, v0, u1, v1, r, g, b, a;
    };
    std::vector<S> mSrc;
    std::vector<SpriteVertex> mDst;
};

void rebakeBench(benchmark::State& state, uint8_t dirty) {
    Scene* scene = startScene(state);
    if (!scene) return;
    const int count = int(state.range(0));
    scene->create(count, true);
    scene->frame();
    CopyFloor floor(count);
    bench::Paired pair(state, "floor");
    for (auto _ : state) {
        for (SpriteBatch* b : static_batching::getBatches()) b->dirty = dirty;
        static_batching::setDirty();
        pair.run([&] { floor.run(); }, [&] { static_batching::update(); });
    }
    pair.report();
    state.counters["batches"] = double(static_batching::getBatches().size());
    state.SetItemsProcessed(state.iterations() * count);
    scene->stop();
    delete scene;
}

// Every batch re-baked, as when one of its sprites moved: its vertices written from its
// records and its mesh made again.
void BM_RebakeEveryBatch(benchmark::State& state) { rebakeBench(state, SpriteBatch::kVertices); }
BENCHMARK(BM_RebakeEveryBatch)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every batch broken up and its sprites grouped again from the node list, as when sprites
// join or leave it (no goal: it reads every sprite).
void BM_RegroupEveryBatch(benchmark::State& state) { rebakeBench(state, SpriteBatch::kMembers); }
BENCHMARK(BM_RegroupEveryBatch)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct PlainObject {
    int32_t layer;
    float fields[24];
};

// Batched sprites made in rising layer order and placed by the first layer sort, against
// as many objects of the same size made and sorted by layer.
void BM_CreateBatchedSprites(benchmark::State& state) {
    Scene* scene = startScene(state);
    if (!scene) return;
    const int count = int(state.range(0));
    bench::Paired pair(state, "floor");
    double createSeconds = 0.0, sortSeconds = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<PlainObject>> objects;
        pair.run(
            [&] {
                std::vector<PlainObject*> order;
                for (int i = 0; i < count; ++i) {
                    objects.push_back(std::make_unique<PlainObject>());
                    objects.back()->layer = i * kMaterials / count;
                    order.push_back(objects.back().get());
                }
                std::stable_sort(order.begin(), order.end(),
                                 [](const PlainObject* a, const PlainObject* b) { return a->layer < b->layer; });
                benchmark::DoNotOptimize(order.data());
            },
            [&] {
                const double start = threadSeconds();
                scene->create(count, true);
                const double created = threadSeconds();
                Sprite::sortZLayers();
                createSeconds += created - start;
                sortSeconds += threadSeconds() - created;
            });
        scene->destroySprites();
        static_batching::update();
    }
    pair.report();
    // The two parts of the subject: the creation, and the first layer sort after it.
    state.counters["create_us"] = createSeconds * 1e6 / double(state.iterations());
    state.counters["sort_us"] = sortSeconds * 1e6 / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
    scene->stop();
    delete scene;
}
BENCHMARK(BM_CreateBatchedSprites)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void frameBench(benchmark::State& state, bool batched) {
    Scene* scene = startScene(state);
    if (!scene) return;
    scene->create(int(state.range(0)), batched);
    scene->frame();  // warm-up: sort, batches, shaders
    for (auto _ : state) scene->frame();
    reportDrawCalls(state);
    scene->stop();
    delete scene;
}

void BM_FrameWithStaticBatches(benchmark::State& state) { frameBench(state, true); }
BENCHMARK(BM_FrameWithStaticBatches)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameUnbatched(benchmark::State& state) { frameBench(state, false); }
BENCHMARK(BM_FrameUnbatched)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
