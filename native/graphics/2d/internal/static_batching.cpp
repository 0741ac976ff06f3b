#include "internal/static_batching.h"

#include <cmath>

#include "Material.h"
#include "Mesh.h"
#include "MeshSprite.h"
#include "Render.h"
#include "SSI/SpriteShaderInfo.h"
#include "Sprite.h"
#include "event.h"
#include "quv_log.h"

namespace static_batching {
namespace {

BatchNode* gHead = nullptr;
BatchNode* gTail = nullptr;
int32_t gCount = 0;
bool gDirty = false;
std::vector<SpriteBatch*> gBatches;

constexpr uint8_t kEventFrameBegun = 11;
constexpr uint8_t kEventShutdownBegins = 15;

void onEvent(uint8_t, void*) { update(); }

constexpr uint32_t kCompatFlags = SPRITE_FLAG_NEAREST | SPRITE_FLAG_ADDITIVE | SPRITE_FLAG_NEAREST_MAG;

const Texture* textureOf(const Sprite* s) { return s->getMaterial() ? s->getMaterial()->getTexture() : nullptr; }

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

}  // namespace

void init() {
    gHead = gTail = nullptr;
    gCount = 0;
    gDirty = false;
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
    std::vector<SpriteBatch*> batches;
    batches.swap(gBatches);
    for (SpriteBatch* b : batches) destroyBatch(b);
    gDirty = false;
}

void setDirty() { gDirty = true; }
bool isDirty() { return gDirty; }
BatchNode* getHead() { return gHead; }
int32_t getNodeCount() { return gCount; }
const std::vector<SpriteBatch*>& getBatches() { return gBatches; }

bool canBatch(const Sprite* a, const Sprite* b) {
    return a && b && textureOf(a) == textureOf(b) && a->getLayer() == b->getLayer() && a->getType() == b->getType() &&
           (a->getFlags() & kCompatFlags) == (b->getFlags() & kCompatFlags);
}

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
}

void removeNode(BatchNode* node) {
    if (node->prev) node->prev->next = node->next;
    else gHead = node->next;
    if (node->next) node->next->prev = node->prev;
    else gTail = node->prev;
    node->prev = node->next = nullptr;
    --gCount;
}

void buildBatch(BatchNode* first, BatchNode* last, int32_t count) {
    if (count <= 0) return;
    const uint32_t maxNumVerts = uint32_t(count) * 6;
    std::vector<SpriteVertex> verts;
    verts.reserve(maxNumVerts);
    SpriteBatch* batch = new SpriteBatch();
    std::vector<BatchNode*> members;
    for (BatchNode* n = first;; n = n->next) {
        if (n->batchable) {
            QUV_ASSERT(verts.size() + 6 <= maxNumVerts);
            const Sprite* s = n->sprite;
            const Material* m = s->getMaterial();
            const float hw = s->getSize()[0] / 2, hh = s->getSize()[1] / 2;
            float ax = m ? m->getTexOffsetX() : 0.f, ay = m ? m->getTexOffsetY() : 0.f;
            if (s->hasFlag(SPRITE_FLAG_FLIP_X)) ax = -ax;
            if (s->hasFlag(SPRITE_FLAG_FLIP_Y)) ay = -ay;
            const float* sc = s->getScale();
            const float left = sc[0] * (ax - hw), right = sc[0] * (hw + ax);
            const float top = sc[1] * (ay - hh), bottom = sc[1] * (hh + ay);
            float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
            if (s->getRotation() != 0.f) {
                const float a = s->getRotation() * 0.017453292f;
                const float c = std::cos(a), sn = std::sin(a);
                for (auto& k : corners) {
                    const float dx = k[0], dy = k[1];
                    k[0] = dx * c - dy * sn;
                    k[1] = dx * sn + dy * c;
                }
            }
            const float cx = s->getPosition()[0] + hw, cy = s->getPosition()[1] + hh;
            float uL = m ? m->getTexCoordX1() : 0.f, uR = m ? m->getTexCoordX2() : 1.f;
            float vT = m ? m->getTexCoordY1() : 0.f, vB = m ? m->getTexCoordY2() : 1.f;
            if (s->hasFlag(SPRITE_FLAG_FLIP_X)) std::swap(uL, uR);
            if (s->hasFlag(SPRITE_FLAG_FLIP_Y)) std::swap(vT, vB);
            const float* col = s->getColor();
            const float uv[4][2] = {{uL, vT}, {uR, vT}, {uL, vB}, {uR, vB}};
            SpriteVertex q[4];
            for (int k = 0; k < 4; ++k)
                q[k] = SpriteVertex{cx + corners[k][0], cy + corners[k][1], uv[k][0], uv[k][1], col[0], col[1], col[2], col[3]};
            const SpriteVertex six[6] = {q[0], q[1], q[2], q[3], q[1], q[2]};
            verts.insert(verts.end(), six, six + 6);
            members.push_back(n);
        }
        if (n == last) break;
    }
    QUV_ASSERT(verts.size() == maxNumVerts);
    Mesh* mesh = Mesh::createMesh();
    if (!mesh) {
        delete batch;
        return;
    }
    mesh->createImpl(verts.data(), uint32_t(verts.size()), pkTriangles, SpriteShaderInfo::spriteLayout());
    Texture* texture = first->sprite->getMaterial() ? first->sprite->getMaterial()->getTexture() : nullptr;
    MeshSprite* ms = MeshSprite::create(mesh, texture, first->sprite->getLayer());
    SpriteShaderInfo* info = SSISpriteBatching::obtain();
    ms->setShaderInfo(info);
    if (info) info->release();
    mesh->release();
    batch->sprite = ms;
    batch->dirty = 0;
    for (BatchNode* n : members) {
        n->batch = batch;
        ++batch->numSprites;
    }
    gBatches.push_back(batch);
}

void update() {
    if (!gDirty) return;
    for (BatchNode* n = gHead; n; n = n->next) {
        if (n->batch) continue;
        if (n->prev && n->prev->batch && canBatch(n->prev->sprite, n->sprite)) n->prev->batch->dirty = 1;
        if (n->next && n->next->batch && canBatch(n->next->sprite, n->sprite)) n->next->batch->dirty = 1;
    }
    for (BatchNode* n = gHead; n; n = n->next)
        if (n->batch && n->batch->dirty) n->batch = nullptr;
    std::vector<SpriteBatch*> kept;
    for (SpriteBatch* b : gBatches) {
        if (b->dirty) destroyBatch(b);
        else kept.push_back(b);
    }
    gBatches.swap(kept);

    BatchNode* first = nullptr;
    BatchNode* prev = nullptr;
    int32_t count = 0;
    for (BatchNode* n = gHead; n;) {
        if (!first) {
            if (!n->batch) {
                n->batchable = isBatchable(n->sprite);
                if (n->batchable) {
                    first = n;
                    count = 1;
                }
            }
            prev = n;
            n = n->next;
            continue;
        }
        if (!n->batch && canBatch(first->sprite, n->sprite)) {
            n->batchable = isBatchable(n->sprite);
            if (n->batchable) ++count;
            prev = n;
            n = n->next;
            continue;
        }
        buildBatch(first, prev, count);
        first = nullptr;
        count = 0;
        // An incompatible node without a batch may open the next run.
    }
    if (first) buildBatch(first, prev, count);
    gDirty = false;
}

}  // namespace static_batching
