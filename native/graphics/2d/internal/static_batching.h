#pragma once
// Static batching: runs of batching-enabled sprites of one texture, layer, kind and state
// are baked into one mesh drawn by a batch sprite. Main thread only.

#include <cstdint>
#include <vector>

#include "graphics/2d/Sprite.h"

class MeshSprite;

namespace static_batching {

// What batch compatibility compares, read once per sprite.
struct BatchKey {
    const Texture* texture = nullptr;
    int32_t layer = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    BatchKey() = default;
    explicit BatchKey(const Sprite* s);
    bool operator==(const BatchKey& o) const {
        return texture == o.texture && layer == o.layer && type == o.type && flags == o.flags;
    }
};

}  // namespace static_batching

// What a bake reads of one sprite, copied from the sprite when it changes: a re-bake then
// reads its batch's records in memory order instead of the sprites. The material is read
// at each bake, as its frame may change in place.
struct BatchQuad {
    BatchQuad() = default;
    // The record of the sprite, made in place where it is stored.
    explicit BatchQuad(const Sprite* s);

    // Half the size: the corners' offsets from the centre before the anchor, scale and
    // rotation.
    float hw = 0.f, hh = 0.f;
    float cx = 0.f, cy = 0.f;  // centre: position plus half the size
    float sx = 1.f, sy = 1.f;  // scale
    float color[4] = {1.f, 1.f, 1.f, 1.f};
    float cosA = 1.f, sinA = 0.f;
    const Material* material = nullptr;
    uint32_t flips = 0;  // SPRITE_FLAG_FLIP_X and SPRITE_FLAG_FLIP_Y
    bool rotated = false;

private:
    BatchQuad(const Sprite* s, float halfW, float halfH);
};

struct SpriteBatch {
    // Dirty bits. kVertices: a baked sprite changed; the batch is baked again from its
    // records. kMembers: its run may have changed; its nodes are grouped again.
    enum : uint8_t { kVertices = 1, kMembers = 2 };
    uint8_t dirty = 0;
    MeshSprite* sprite = nullptr;
    int32_t numSprites = 0;
    // The batch's place among the batches in node-list order, from the last walk of the list.
    uint32_t order = 0;
    static_batching::BatchKey key;
    // One record per baked sprite, in list order, and the nodes they come from.
    std::vector<BatchQuad> quads;
    std::vector<BatchNode*> nodes;
    // Nodes whose records are read again before the batch's next bake.
    std::vector<BatchNode*> changed;
};

namespace static_batching {

// Sprite module start and stop: the node list, the batches and the frame-begin rebuild.
void init();
void shutdown();

void insertNode(BatchNode* node);
void removeNode(BatchNode* node);
// A batched sprite's texture or compatibility flags may have changed (its material or
// flags were set): the node's layer index is brought up to date.
void keyMayHaveChanged(BatchNode* node);
// A field that a bake reads is about to change: the node's record is read again before its
// batch's next bake. This alone does not make the batch dirty.
void quadChanging(BatchNode* node);
// Rebuilds the dirty batches (frame begin); nothing while nothing changed.
void update();
bool canBatch(const Sprite* a, const Sprite* b);
void buildBatch(BatchNode* first, BatchNode* last, int32_t count);

// The batching-dirty flag; every sprite setter may raise it, so it is a plain inline store.
extern bool gBatchingDirty;
inline void setDirty() { gBatchingDirty = true; }
inline bool isDirty() { return gBatchingDirty; }
BatchNode* getHead();
int32_t getNodeCount();
const std::vector<SpriteBatch*>& getBatches();

}  // namespace static_batching
