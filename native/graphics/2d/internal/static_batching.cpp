#include "internal/static_batching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "Material.h"
#include "Mesh.h"
#include "MeshSprite.h"
#include "Render.h"
#include "SSI/SpriteShaderInfo.h"
#include "Sprite.h"
#include "event.h"
#include "quv_log.h"

namespace static_batching {

bool gBatchingDirty = false;

namespace {

BatchNode* gHead = nullptr;
BatchNode* gTail = nullptr;
int32_t gCount = 0;
// Nodes whose batch pointer is null: while there are none, no node can mark its neighbours.
int32_t gUnbatched = 0;
std::vector<SpriteBatch*> gBatches;
std::vector<SpriteVertex> gScratch;
std::vector<SpriteBatch*> gDiscarded;

constexpr uint8_t kEventFrameBegun = 11;
constexpr uint8_t kEventShutdownBegins = 15;

void onEvent(uint8_t, void*) { update(); }

constexpr uint32_t kCompatFlags = SPRITE_FLAG_NEAREST | SPRITE_FLAG_ADDITIVE | SPRITE_FLAG_NEAREST_MAG;

const Texture* textureOf(const Sprite* s) { return s->getMaterial() ? s->getMaterial()->getTexture() : nullptr; }

// What batch compatibility compares, read once per sprite.
struct BatchKey {
    const Texture* texture = nullptr;
    int32_t layer = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    BatchKey() = default;
    explicit BatchKey(const Sprite* s)
        : texture(textureOf(s)), layer(s->getLayer()), type(s->getType()), flags(s->getFlags() & kCompatFlags) {}
    bool operator==(const BatchKey& o) const {
        return texture == o.texture && layer == o.layer && type == o.type && flags == o.flags;
    }
};

void markDirty(BatchNode* n) {
    if (n && n->batch) n->batch->dirty = 1;
}

void linkAfter(BatchNode* node, BatchNode* after) {
    node->prev = after;
    node->next = after ? after->next : gHead;
    if (node->next) node->next->prev = node;
    else gTail = node;
    if (after) after->next = node;
    else gHead = node;
}

bool isBatchable(const Sprite* s) {
    const float* sc = s->getScale();
    const float* sz = s->getSize();
    return !s->hasFlag(SPRITE_FLAG_HIDDEN) && s->getColor()[3] != 0.f && sz[0] != 0.f && sz[1] != 0.f &&
           sc[0] != 0.f && sc[1] != 0.f && s->getShaderInfo() &&
           s->getShaderInfo()->getKind() == SpriteShaderInfo::kDefault;
}

void destroyBatch(SpriteBatch* b) {
    if (b->sprite) Sprite::destroy(b->sprite);
    delete b;
}

// One run being baked: its sprites' vertices go into the shared scratch memory as they
// join, with the bounds measured on the way; finish() turns them into the batch sprite.
class RunBuilder {
public:
    explicit RunBuilder(BatchNode* first) : mFirst(first), mBatch(new SpriteBatch()) {}
    RunBuilder(const RunBuilder&) = delete;
    RunBuilder& operator=(const RunBuilder&) = delete;
    ~RunBuilder() { delete mBatch; }

    int32_t count() const { return mBatch ? mBatch->numSprites : 0; }

    void add(BatchNode* n) {
        mLast = n;
        if (!n->batchable) return;
        if (gScratch.size() < mNumVerts + 6) gScratch.resize(std::max<size_t>(mNumVerts + 6, gScratch.size() * 2));
        writeQuad(n->sprite, gScratch.data() + mNumVerts);
        mNumVerts += 6;
        n->batch = mBatch;
        --gUnbatched;
        ++mBatch->numSprites;
    }

    void finish() {
        Mesh* mesh = mNumVerts ? Mesh::createMesh() : nullptr;
        if (mesh) {
            const float minX = std::min({mMinX[0], mMinX[1], mMinX[2], mMinX[3]});
            const float minY = std::min({mMinY[0], mMinY[1], mMinY[2], mMinY[3]});
            const float maxX = std::max({mMaxX[0], mMaxX[1], mMaxX[2], mMaxX[3]});
            const float maxY = std::max({mMaxY[0], mMaxY[1], mMaxY[2], mMaxY[3]});
            const float bounds[6] = {maxX - minX, maxY - minY, 0.f, minX, minY, 0.f};
            mesh->createImplWithBounds(gScratch.data(), mNumVerts, pkTriangles, SpriteShaderInfo::spriteLayout(),
                                       bounds);
        }
        if (!mesh || mesh->getError() != Mesh::meOK) {
            // The run's sprites stay without a batch until a later rebuild succeeds.
            for (BatchNode* n = mFirst;; n = n->next) {
                if (n->batch == mBatch) {
                    n->batch = nullptr;
                    ++gUnbatched;
                }
                if (n == mLast) break;
            }
            if (mesh) mesh->release();
            return;
        }
        const Material* material = mFirst->sprite->getMaterial();
        MeshSprite* ms = MeshSprite::create(mesh, material ? material->getTexture() : nullptr,
                                            mFirst->sprite->getLayer());
        SpriteShaderInfo* info = SSISpriteBatching::obtain();
        ms->setShaderInfo(info);
        if (info) info->release();
        mesh->release();
        mBatch->sprite = ms;
        mBatch->dirty = 0;
        gBatches.push_back(mBatch);
        mBatch = nullptr;
    }

private:
    void writeQuad(const Sprite* s, SpriteVertex* q) {
        const Material* m = s->getMaterial();
        const uint32_t flags = s->getFlags();
        const float hw = s->getSize()[0] / 2, hh = s->getSize()[1] / 2;
        float ax = m ? m->getTexOffsetX() : 0.f, ay = m ? m->getTexOffsetY() : 0.f;
        float uL = m ? m->getTexCoordX1() : 0.f, uR = m ? m->getTexCoordX2() : 1.f;
        float vT = m ? m->getTexCoordY1() : 0.f, vB = m ? m->getTexCoordY2() : 1.f;
        if (flags & SPRITE_FLAG_FLIP_X) {
            ax = -ax;
            std::swap(uL, uR);
        }
        if (flags & SPRITE_FLAG_FLIP_Y) {
            ay = -ay;
            std::swap(vT, vB);
        }
        const float* sc = s->getScale();
        const float left = sc[0] * (ax - hw), right = sc[0] * (hw + ax);
        const float top = sc[1] * (ay - hh), bottom = sc[1] * (hh + ay);
        float cx[4] = {left, right, left, right}, cy[4] = {top, top, bottom, bottom};
        if (s->getRotation() != 0.f) {
            const float a = s->getRotation() * 0.017453292f;
            const float c = std::cos(a), sn = std::sin(a);
            for (int k = 0; k < 4; ++k) {
                const float dx = cx[k], dy = cy[k];
                cx[k] = dx * c - dy * sn;
                cy[k] = dx * sn + dy * c;
            }
        }
        const float px = s->getPosition()[0] + hw, py = s->getPosition()[1] + hh;
        const float* col = s->getColor();
        const float r = col[0], g = col[1], b = col[2], a = col[3];
        const float x[4] = {px + cx[0], px + cx[1], px + cx[2], px + cx[3]};
        const float y[4] = {py + cy[0], py + cy[1], py + cy[2], py + cy[3]};
        // Built in locals and stored once: the stores cannot then alias the running bounds.
        const SpriteVertex v[6] = {{x[0], y[0], uL, vT, r, g, b, a}, {x[1], y[1], uR, vT, r, g, b, a},
                                   {x[2], y[2], uL, vB, r, g, b, a}, {x[3], y[3], uR, vB, r, g, b, a},
                                   {x[1], y[1], uR, vT, r, g, b, a}, {x[2], y[2], uL, vB, r, g, b, a}};
        std::memcpy(q, v, sizeof(v));
        // Four lanes per axis, one per corner, folded at finish: a few vector operations.
        for (int k = 0; k < 4; ++k) {
            mMinX[k] = x[k] < mMinX[k] ? x[k] : mMinX[k];
            mMaxX[k] = x[k] > mMaxX[k] ? x[k] : mMaxX[k];
            mMinY[k] = y[k] < mMinY[k] ? y[k] : mMinY[k];
            mMaxY[k] = y[k] > mMaxY[k] ? y[k] : mMaxY[k];
        }
    }

    BatchNode* mFirst;
    BatchNode* mLast = nullptr;
    SpriteBatch* mBatch;
    uint32_t mNumVerts = 0;
    float mMinX[4] = {1000000.f, 1000000.f, 1000000.f, 1000000.f};
    float mMinY[4] = {1000000.f, 1000000.f, 1000000.f, 1000000.f};
    float mMaxX[4] = {-1000000.f, -1000000.f, -1000000.f, -1000000.f};
    float mMaxY[4] = {-1000000.f, -1000000.f, -1000000.f, -1000000.f};
};

}  // namespace

void init() {
    gHead = gTail = nullptr;
    gCount = 0;
    gUnbatched = 0;
    gBatchingDirty = false;
    EventManager::instance()->registerCallback(kEventFrameBegun, onEvent);
    EventManager::instance()->registerCallback(kEventShutdownBegins, onEvent);
}

void shutdown() {
    EventManager::instance()->unregisterListener(kEventFrameBegun, nullptr, onEvent);
    EventManager::instance()->unregisterListener(kEventShutdownBegins, nullptr, onEvent);
    for (BatchNode* n = gHead; n;) {
        BatchNode* next = n->next;
        if (n->sprite) n->sprite->markBatchDirty();
        delete n;
        n = next;
    }
    gHead = gTail = nullptr;
    gCount = 0;
    gUnbatched = 0;
    std::vector<SpriteBatch*> batches;
    batches.swap(gBatches);
    for (SpriteBatch* b : batches) destroyBatch(b);
    gBatchingDirty = false;
    std::vector<SpriteVertex>().swap(gScratch);
}

BatchNode* getHead() { return gHead; }
int32_t getNodeCount() { return gCount; }
const std::vector<SpriteBatch*>& getBatches() { return gBatches; }

bool canBatch(const Sprite* a, const Sprite* b) { return a && b && BatchKey(a) == BatchKey(b); }

void insertNode(BatchNode* node) {
    const int32_t layer = node->sprite->getLayer();
    BatchNode* remembered = nullptr;
    BatchNode* at = gTail;
    bool placed = false;
    for (; at; at = at->prev) {
        const int32_t l = at->sprite->getLayer();
        if (l > layer) {
            linkAfter(node, remembered ? remembered : at);
            placed = true;
            break;
        }
        if (l == layer) {
            if (!remembered) remembered = at;
            if (canBatch(at->sprite, node->sprite)) {
                linkAfter(node, at);
                placed = true;
                break;
            }
        }
    }
    if (!placed) linkAfter(node, remembered);
    markDirty(node->prev);
    markDirty(node->next);
    ++gCount;
    if (!node->batch) ++gUnbatched;
}

void removeNode(BatchNode* node) {
    if (node->prev) node->prev->next = node->next;
    else gHead = node->next;
    if (node->next) node->next->prev = node->prev;
    else gTail = node->prev;
    node->prev = node->next = nullptr;
    --gCount;
    if (!node->batch) --gUnbatched;
}

void buildBatch(BatchNode* first, BatchNode* last, int32_t count) {
    if (count <= 0) return;
    RunBuilder run(first);
    for (BatchNode* n = first;; n = n->next) {
        run.add(n);
        if (n == last) break;
    }
    QUV_ASSERT(run.count() == count);
    run.finish();
}

void update() {
    if (!gBatchingDirty) return;
    QUV_ASSERT(gUnbatched >= 0);
    if (gUnbatched > 0) {
        for (BatchNode* n = gHead; n; n = n->next) {
            if (n->batch) continue;
            if (n->prev && n->prev->batch && canBatch(n->prev->sprite, n->sprite)) n->prev->batch->dirty = 1;
            if (n->next && n->next->batch && canBatch(n->next->sprite, n->sprite)) n->next->batch->dirty = 1;
        }
    }
    // Dirty batches lose their batch sprites now; their records live on until the walk below
    // has taken them from their nodes, so that the nodes are walked once.
    size_t kept = 0;
    for (SpriteBatch* b : gBatches) {
        if (b->dirty) {
            if (b->sprite) Sprite::destroy(b->sprite);
            b->sprite = nullptr;
            gDiscarded.push_back(b);
        } else {
            gBatches[kept++] = b;
        }
    }
    gBatches.resize(kept);

    // Runs are written as they are found, so every sprite is read once per rebuild.
    std::optional<RunBuilder> run;
    BatchKey runKey;
    for (BatchNode* n = gHead; n;) {
        if (n->batch && n->batch->dirty) {
            n->batch = nullptr;
            ++gUnbatched;
        }
        if (!run) {
            if (!n->batch) {
                n->batchable = isBatchable(n->sprite);
                if (n->batchable) {
                    runKey = BatchKey(n->sprite);
                    run.emplace(n);
                    run->add(n);
                }
            }
            n = n->next;
            continue;
        }
        if (!n->batch && runKey == BatchKey(n->sprite)) {
            n->batchable = isBatchable(n->sprite);
            run->add(n);
            n = n->next;
            continue;
        }
        run->finish();
        run.reset();
        // An incompatible node without a batch may open the next run.
    }
    if (run) run->finish();
    for (SpriteBatch* b : gDiscarded) delete b;
    gDiscarded.clear();
    gBatchingDirty = false;
}

}  // namespace static_batching
