#include "graphics/2d/internal/static_batching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "core/event.h"
#include "core/quv_log.h"
#include "graphics/2d/MeshSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Mesh.h"

namespace static_batching {

bool gBatchingDirty = false;

namespace {

BatchNode* gHead = nullptr;
BatchNode* gTail = nullptr;
int32_t gCount = 0;
// Nodes whose batch pointer is null: while there are none, no node can mark its neighbours.
int32_t gUnbatched = 0;
std::vector<SpriteBatch*> gBatches;
std::vector<SpriteBatch*> gDiscarded;


void onEvent(uint8_t, void*) { update(); }

constexpr uint32_t kCompatFlags = SPRITE_FLAG_NEAREST | SPRITE_FLAG_ADDITIVE | SPRITE_FLAG_NEAREST_MAG;

const Texture* textureOf(const Sprite* s) { return s->getMaterial() ? s->getMaterial()->getTexture() : nullptr; }

}  // namespace

BatchKey::BatchKey(const Sprite* s)
    : texture(textureOf(s)), layer(s->getLayer()), type(s->getType()), flags(s->getFlags() & kCompatFlags) {}

}  // namespace static_batching

BatchQuad::BatchQuad(const Sprite* s) : BatchQuad(s, s->getSize()[0] / 2, s->getSize()[1] / 2) {}

BatchQuad::BatchQuad(const Sprite* s, float halfW, float halfH)
    : hw(halfW),
      hh(halfH),
      cx(s->getPosition()[0] + halfW),
      cy(s->getPosition()[1] + halfH),
      sx(s->getScale()[0]),
      sy(s->getScale()[1]),
      cosA(s->getRotation() != 0.f ? std::cos(s->getRotation() * 0.017453292f) : 1.f),
      sinA(s->getRotation() != 0.f ? std::sin(s->getRotation() * 0.017453292f) : 0.f),
      material(s->getMaterial()),
      flips(s->getFlags() & (SPRITE_FLAG_FLIP_X | SPRITE_FLAG_FLIP_Y)),
      rotated(s->getRotation() != 0.f) {
    // One block, as the writer loads it: four single stores could not be forwarded to it.
    std::memcpy(color, s->getColor(), sizeof(color));
}

// The nodes of one layer stand together in the list. Each texture-and-flags key of the
// layer maps to its tail-most node, so that an insertion finds its place without walking
// the list. While no node's key has changed since it was indexed, each key's nodes stand
// together too, and removing a key's tail-most node hands the mark to the node before it.
struct BatchLayer {
    struct Key {
        const Texture* texture;
        uint32_t flags;
        int32_t type;
        bool operator==(const Key& o) const { return texture == o.texture && flags == o.flags && type == o.type; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.texture) ^ (size_t(k.flags) << 1) ^ (size_t(k.type) << 20);
        }
    };
    int32_t value = 0;
    BatchNode* head = nullptr;  // head-most node of the layer
    BatchNode* tail = nullptr;  // tail-most
    int32_t count = 0;
    std::unordered_map<Key, BatchNode*, KeyHash> tailMost;
    bool indexed = true;   // tailMost is right
    bool together = true;  // each key's nodes stand together
};

namespace static_batching {
namespace {

std::map<int32_t, BatchLayer> gLayers;

BatchLayer::Key keyOf(const Sprite* s) {
    return {textureOf(s), s->getFlags() & kCompatFlags, s->getType()};
}
BatchLayer::Key storedKey(const BatchNode* n) { return {n->keyTexture, n->keyFlags, n->sprite->getType()}; }
void storeKey(BatchNode* n, const BatchLayer::Key& k) {
    n->keyTexture = k.texture;
    n->keyFlags = k.flags;
}

// One walk of the layer's nodes, keys read afresh.
void reindex(BatchLayer& l) {
    l.tailMost.clear();
    l.together = true;
    const BatchNode* before = nullptr;
    for (BatchNode* n = l.head; n; n = n->next) {
        const BatchLayer::Key k = keyOf(n->sprite);
        storeKey(n, k);
        auto it = l.tailMost.find(k);
        if (it != l.tailMost.end()) {
            if (it->second != before) l.together = false;
            it->second = n;
        } else {
            l.tailMost.emplace(k, n);
        }
        before = n;
        if (n == l.tail) break;
    }
    l.indexed = true;
}

void markDirty(BatchNode* n) {
    if (n && n->batch) n->batch->dirty |= SpriteBatch::kMembers;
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

// The texture placement a sprite takes from its material, flips applied.
struct QuadTexCoords {
    float ax, ay, uL, uR, vT, vB;
};

QuadTexCoords texCoordsOf(const Material* m, uint32_t flags) {
    QuadTexCoords t = m ? QuadTexCoords{m->getTexOffsetX(), m->getTexOffsetY(), m->getTexCoordX1(),
                                        m->getTexCoordX2(), m->getTexCoordY1(), m->getTexCoordY2()}
                        : QuadTexCoords{0.f, 0.f, 0.f, 1.f, 0.f, 1.f};
    if (flags & SPRITE_FLAG_FLIP_X) {
        t.ax = -t.ax;
        std::swap(t.uL, t.uR);
    }
    if (flags & SPRITE_FLAG_FLIP_Y) {
        t.ay = -t.ay;
        std::swap(t.vT, t.vB);
    }
    return t;
}

// Four floats in one register; one lane per corner of a quad.
using V4 = float __attribute__((vector_size(16)));
V4 load4(const float* p) {
    V4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
void store4(float* p, V4 v) { std::memcpy(p, &v, sizeof(v)); }

// A sprite's record, read from the sprite.
void readQuad(BatchQuad& q, const Sprite* s) { q = BatchQuad(s); }

// The corners' sides of the centre, top-left, top-right, bottom-left, bottom-right.
constexpr V4 kCornerX = {-1.f, 1.f, -1.f, 1.f};
constexpr V4 kCornerY = {-1.f, -1.f, 1.f, 1.f};

// Writes the quads of a batch's records (two triangles each) and measures their bounds.
class QuadWriter {
public:
    explicit QuadWriter(SpriteVertex* out) : mOut(out) {}

    void write(const BatchQuad& q) {
        // Neighbours mostly share their material and flips.
        if (q.material != mMaterial || q.flips != mFlags || !mHaveTex) {
            const QuadTexCoords t = texCoordsOf(q.material, q.flips);
            mUV = V4{t.uL, t.vT, t.uR, t.vB};
            mAX = V4{} + t.ax;
            mAY = V4{} + t.ay;
            mMaterial = q.material;
            mFlags = q.flips;
            mHaveTex = true;
        }
        // Corners in the order top-left, top-right, bottom-left, bottom-right.
        V4 cx = (mAX + kCornerX * q.hw) * q.sx;
        V4 cy = (mAY + kCornerY * q.hh) * q.sy;
        if (q.rotated) {
            const V4 dx = cx;
            cx = dx * q.cosA - cy * q.sinA;
            cy = dx * q.sinA + cy * q.cosA;
        }
        const V4 x = cx + q.cx, y = cy + q.cy;
        const V4 col = load4(q.color);
        // Whole 16-byte stores: position and texture coordinates, then the colour.
        const V4 xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5), xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
        const V4 tl = __builtin_shufflevector(xy01, mUV, 0, 1, 4, 5), tr = __builtin_shufflevector(xy01, mUV, 2, 3, 6, 5);
        const V4 bl = __builtin_shufflevector(xy23, mUV, 0, 1, 4, 7), br = __builtin_shufflevector(xy23, mUV, 2, 3, 6, 7);
        float* o = &mOut->x;
        store4(o, tl), store4(o + 4, col), store4(o + 8, tr), store4(o + 12, col);
        store4(o + 16, bl), store4(o + 20, col), store4(o + 24, br), store4(o + 28, col);
        store4(o + 32, tr), store4(o + 36, col), store4(o + 40, bl), store4(o + 44, col);
        mOut += 6;
        mMinX = x < mMinX ? x : mMinX;
        mMaxX = x > mMaxX ? x : mMaxX;
        mMinY = y < mMinY ? y : mMinY;
        mMaxY = y > mMaxY ? y : mMaxY;
    }

    // Size x, y, z then minimum x, y, z, as meshes keep them.
    void bounds(float out[6]) const {
        const float minX = std::min({mMinX[0], mMinX[1], mMinX[2], mMinX[3]});
        const float minY = std::min({mMinY[0], mMinY[1], mMinY[2], mMinY[3]});
        const float maxX = std::max({mMaxX[0], mMaxX[1], mMaxX[2], mMaxX[3]});
        const float maxY = std::max({mMaxY[0], mMaxY[1], mMaxY[2], mMaxY[3]});
        const float b[6] = {maxX - minX, maxY - minY, 0.f, minX, minY, 0.f};
        std::memcpy(out, b, sizeof(b));
    }

private:
    SpriteVertex* mOut;
    const Material* mMaterial = nullptr;
    uint32_t mFlags = 0;
    bool mHaveTex = false;
    V4 mUV{};  // left, top, right, bottom
    V4 mAX{}, mAY{};  // the anchor in every lane
    V4 mMinX = V4{} + 1000000.f, mMinY = V4{} + 1000000.f;
    V4 mMaxX = V4{} - 1000000.f, mMaxY = V4{} - 1000000.f;
};

// The batchable nodes of the run being baked, gathered before the mesh is sized.
std::vector<BatchNode*> gRun;
// Batches whose records are baked again in this update, and the next batch place.
std::vector<SpriteBatch*> gRebake;
uint32_t gNextOrder = 0;
// The record storage of the batches grouped again, handed in list order to the batches made
// in the same update, so that a regroup reuses memory already mapped and cached.
std::vector<std::vector<BatchQuad>> gSpareQuads;
size_t gNextSpare = 0;

// Gives the batch's nodes up (they keep no batch) and frees the record.
void unbatch(SpriteBatch* b) {
    for (BatchNode* n : b->nodes) {
        n->batch = nullptr;
        n->quadIndex = -1;
        n->changed = false;
    }
    delete b;
}

// Bakes the batch into a new mesh and batch sprite and appends the batch to the list;
// false (nothing made) when no mesh could take the vertices. With `fromSprites` (a new
// batch), each node is given the batch and its record is read from its sprite in the pass
// that writes its quad; otherwise the records are written as they are.
bool bake(SpriteBatch* b, bool fromSprites) {
    const auto count = static_cast<uint32_t>(fromSprites ? b->nodes.size() : b->quads.size());
    Mesh* mesh = count ? Mesh::createMesh() : nullptr;
    void* out = mesh ? mesh->beginVertices(count * 6, pkTriangles, SpriteShaderInfo::spriteLayout()) : nullptr;
    if (!out) {
        if (mesh) mesh->release();
        return false;
    }
    QuadWriter writer(static_cast<SpriteVertex*>(out));
    if (fromSprites) {
        b->quads.clear();
        b->quads.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            BatchNode* n = b->nodes[i];
            n->batch = b;
            n->quadIndex = static_cast<int32_t>(i);
            n->changed = false;
            writer.write(b->quads.emplace_back(n->sprite));
        }
    } else {
        for (const BatchQuad& q : b->quads) writer.write(q);
    }
    float bounds[6];
    writer.bounds(bounds);
    if (!mesh->endVertices(bounds) || mesh->getError() != Mesh::meOK) {
        mesh->release();
        return false;
    }
    const Material* material = b->quads.front().material;
    MeshSprite* ms = MeshSprite::create(mesh, material ? material->getTexture() : nullptr, b->key.layer);
    SpriteShaderInfo* info = SSISpriteBatching::obtain();
    ms->setShaderInfo(info);
    if (info) info->release();
    mesh->release();
    b->sprite = ms;
    b->numSprites = static_cast<int32_t>(count);
    b->dirty = 0;
    gBatches.push_back(b);
    return true;
}

// Bakes gRun into a new batch; false (the nodes left without a batch) when no mesh could
// take the vertices.
bool bakeRun() {
    const size_t count = gRun.size();
    if (count == 0) return false;
    auto* batch = new SpriteBatch();
    batch->key = BatchKey(gRun.front()->sprite);
    batch->order = gNextOrder++;
    batch->nodes = gRun;
    if (gNextSpare < gSpareQuads.size()) batch->quads.swap(gSpareQuads[gNextSpare++]);
    if (!bake(batch, true)) {
        unbatch(batch);
        return false;
    }
    gUnbatched -= static_cast<int32_t>(count);
    return true;
}

// Bakes a batch of kept members again from its records; on failure its nodes keep no
// batch, and a later update groups them again.
void rebake(SpriteBatch* b) {
    if (bake(b, false)) return;
    gUnbatched += static_cast<int32_t>(b->nodes.size());
    unbatch(b);
}

// Reads the records of the batch's changed sprites again; a sprite that changed its key or
// can no longer be drawn breaks the batch up.
void readChanged(SpriteBatch* b) {
    for (BatchNode* n : b->changed) {
        n->changed = false;
        const Sprite* s = n->sprite;
        readQuad(b->quads[static_cast<size_t>(n->quadIndex)], s);
        if (!isBatchable(s) || !(BatchKey(s) == b->key)) b->dirty |= SpriteBatch::kMembers;
    }
    b->changed.clear();
}

// Takes a node's batch from it when that batch's members are grouped again.
void dropDirtyBatch(BatchNode* n) {
    if (n->batch && (n->batch->dirty & SpriteBatch::kMembers)) {
        n->batch = nullptr;
        n->quadIndex = -1;
        n->changed = false;
        ++gUnbatched;
    }
}

}  // namespace

void init() {
    gHead = gTail = nullptr;
    gLayers.clear();
    gCount = 0;
    gUnbatched = 0;
    gBatchingDirty = false;
    EventManager::instance()->registerCallback(EVENT_RENDER_FRAME_BEGIN, onEvent);
    EventManager::instance()->registerCallback(EVENT_APP_SHUTDOWN, onEvent);
}

void shutdown() {
    EventManager::instance()->unregisterListener(EVENT_RENDER_FRAME_BEGIN, nullptr, onEvent);
    EventManager::instance()->unregisterListener(EVENT_APP_SHUTDOWN, nullptr, onEvent);
    for (BatchNode* n = gHead; n;) {
        BatchNode* next = n->next;
        if (n->sprite) n->sprite->markBatchDirty();
        // The nodes are their sprites' own memory: only the links go.
        n->prev = n->next = nullptr;
        n->batch = nullptr;
        n->quadIndex = -1;
        n->changed = false;
        n->layer = nullptr;
        n = next;
    }
    gHead = gTail = nullptr;
    gLayers.clear();
    gCount = 0;
    gUnbatched = 0;
    std::vector<SpriteBatch*> batches;
    batches.swap(gBatches);
    for (SpriteBatch* b : batches) destroyBatch(b);
    gBatchingDirty = false;
    std::vector<BatchNode*>().swap(gRun);
    std::vector<SpriteBatch*>().swap(gRebake);
    std::vector<std::vector<BatchQuad>>().swap(gSpareQuads);
    gNextSpare = 0;
    gNextOrder = 0;
}

BatchNode* getHead() { return gHead; }
int32_t getNodeCount() { return gCount; }
const std::vector<SpriteBatch*>& getBatches() { return gBatches; }

bool canBatch(const Sprite* a, const Sprite* b) { return a && b && BatchKey(a) == BatchKey(b); }

// The list runs from the highest layer at the head to the lowest at the tail. A node goes
// right after the tail-most node of its layer that it can batch with, else after the
// layer's tail-most node; the first of its layer goes after the lowest layer above it, or
// to the head.
void insertNode(BatchNode* node) {
    const int32_t layerValue = node->sprite->getLayer();
    const BatchLayer::Key key = keyOf(node->sprite);
    storeKey(node, key);
    auto found = gLayers.find(layerValue);
    if (found != gLayers.end()) {
        BatchLayer& l = found->second;
        if (!l.indexed) reindex(l);
        auto it = l.tailMost.find(key);
        BatchNode* after = it != l.tailMost.end() ? it->second : l.tail;
        linkAfter(node, after);
        if (after == l.tail) l.tail = node;
        if (it != l.tailMost.end()) it->second = node;
        else l.tailMost.emplace(key, node);
        node->layer = &l;
        ++l.count;
    } else {
        auto above = gLayers.upper_bound(layerValue);
        linkAfter(node, above != gLayers.end() ? above->second.tail : nullptr);
        BatchLayer& l = gLayers[layerValue];
        l.value = layerValue;
        l.head = l.tail = node;
        l.count = 1;
        l.tailMost.emplace(key, node);
        node->layer = &l;
    }
    markDirty(node->prev);
    markDirty(node->next);
    ++gCount;
    if (!node->batch) ++gUnbatched;
}

void removeNode(BatchNode* node) {
    if (BatchLayer* l = node->layer) {
        BatchNode* prev = node->prev && node->prev->layer == l ? node->prev : nullptr;
        BatchNode* next = node->next && node->next->layer == l ? node->next : nullptr;
        if (l->indexed) {
            auto it = l->tailMost.find(storedKey(node));
            if (it == l->tailMost.end() || it->second != node) {
                // Not the tail-most of its key: nothing to hand over.
            } else if (!l->together) {
                l->indexed = false;
            } else if (prev && storedKey(prev) == storedKey(node)) {
                it->second = prev;
            } else {
                l->tailMost.erase(it);
            }
        }
        if (l->head == node) l->head = next;
        if (l->tail == node) l->tail = prev;
        node->layer = nullptr;
        if (--l->count == 0) gLayers.erase(l->value);
    }
    if (node->prev) node->prev->next = node->next;
    else gHead = node->next;
    if (node->next) node->next->prev = node->prev;
    else gTail = node->prev;
    node->prev = node->next = nullptr;
    --gCount;
    if (node->batch) node->batch->dirty |= SpriteBatch::kMembers;
    else --gUnbatched;
}

void quadChanging(BatchNode* node) {
    SpriteBatch* b = node->batch;
    if (!b || node->changed) return;
    node->changed = true;
    b->changed.push_back(node);
}

void keyMayHaveChanged(BatchNode* node) {
    BatchLayer* l = node->layer;
    if (!l || storedKey(node) == keyOf(node->sprite)) return;
    l->indexed = false;
}

void buildBatch(BatchNode* first, BatchNode* last, int32_t count) {
    if (count <= 0) return;
    gRun.clear();
    for (BatchNode* n = first;; n = n->next) {
        if (n->batchable) gRun.push_back(n);
        if (n == last) break;
    }
    QUV_ASSERT(static_cast<int32_t>(gRun.size()) == count);
    bakeRun();
}

void update() {
    if (!gBatchingDirty) return;
    QUV_ASSERT(gUnbatched >= 0);
    if (gUnbatched > 0) {
        for (BatchNode* n = gHead; n; n = n->next) {
            if (n->batch) continue;
            if (n->prev && n->prev->batch && canBatch(n->prev->sprite, n->sprite)) markDirty(n->prev);
            if (n->next && n->next->batch && canBatch(n->next->sprite, n->sprite)) markDirty(n->next);
        }
    }
    for (SpriteBatch* b : gBatches)
        if (b->dirty == SpriteBatch::kVertices) readChanged(b);
    // Dirty batches lose their batch sprites now and leave the list; those whose members are
    // grouped again live on until the walk below has taken them from their nodes, so that
    // the nodes are walked once; the others are baked again from their records.
    bool walk = gUnbatched > 0;
    gRebake.clear();
    size_t kept = 0;
    for (SpriteBatch* b : gBatches) {
        if (!b->dirty) {
            gBatches[kept++] = b;
            continue;
        }
        if (b->sprite) Sprite::destroy(b->sprite);
        b->sprite = nullptr;
        b->changed.clear();
        if (b->dirty & SpriteBatch::kMembers) {
            gSpareQuads.push_back(std::move(b->quads));
            gDiscarded.push_back(b);
            walk = true;
        } else {
            gRebake.push_back(b);
        }
    }
    gBatches.resize(kept);

    if (!walk) {
        // Nothing to group again: the batches are baked again in list order, as the walk
        // would have met them, so that their sprites keep their drawing order.
        std::sort(gRebake.begin(), gRebake.end(),
                  [](const SpriteBatch* a, const SpriteBatch* b) { return a->order < b->order; });
        for (SpriteBatch* b : gRebake) rebake(b);
    } else {
        // A run opens at a batchable node without a batch and takes the compatible nodes after
        // it that have none (those that cannot be drawn join without a quad); the first other
        // node ends it and may open the next one. Every batch takes its place in list order
        // where the walk meets its first node; one with kept members is baked again there.
        gNextOrder = 0;
        for (BatchNode* n = gHead; n;) {
            dropDirtyBatch(n);
            if (SpriteBatch* b = n->batch) {
                if (n->quadIndex == 0) {
                    b->order = gNextOrder++;
                    if (b->dirty) {
                        rebake(b);
                        if (!n->batch) continue;  // unbatched: looked at again as a run's start
                    }
                }
                n = n->next;
                continue;
            }
            if (!(n->batchable = isBatchable(n->sprite))) {
                n = n->next;
                continue;
            }
            const BatchKey key(n->sprite);
            gRun.clear();
            gRun.push_back(n);
            BatchNode* m = n->next;
            for (; m; m = m->next) {
                dropDirtyBatch(m);
                if (m->batch || !(key == BatchKey(m->sprite))) break;
                m->batchable = isBatchable(m->sprite);
                if (m->batchable) gRun.push_back(m);
            }
            bakeRun();
            n = m;
        }
    }
    gRebake.clear();
    for (SpriteBatch* b : gDiscarded) delete b;
    gDiscarded.clear();
    gSpareQuads.clear();
    gNextSpare = 0;
    gBatchingDirty = false;
}

}  // namespace static_batching
