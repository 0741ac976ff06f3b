#pragma once
// Static batching: runs of batching-enabled sprites of one texture, layer, kind and state
// are baked into one mesh drawn by a batch sprite. Main thread only.

#include <cstdint>
#include <vector>

#include "graphics/2d/Sprite.h"

class MeshSprite;

struct SpriteBatch {
    uint8_t dirty = 0;
    MeshSprite* sprite = nullptr;
    int32_t numSprites = 0;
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
