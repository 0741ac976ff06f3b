#include "ui/InputQueue.h"

#include <new>

#include "core/containers/MemoryPool.h"

namespace ui::InputQueue {
namespace {

constexpr unsigned kPageSlots = 256;

constinit PagedMemoryPool<sizeof(InputQueueNode)> gStorage("");

}  // namespace

void create() { gStorage.create(kPageSlots); }
void destroy() { gStorage.destroy(); }

InputQueueNode* obtain(UIElement* element, int32_t depth) {
    // Dispatch before start-up (tests, tools): the pool makes its first page on demand.
    if (!gStorage.isCreated()) create();
    void* slot = gStorage.obtain();
    if (!slot) return nullptr;
    return new (slot) InputQueueNode{element, depth, nullptr, nullptr};
}

void free(InputQueueNode* node) { gStorage.remove(node); }

bool empty() { return gStorage.empty(); }
int numPages() { return gStorage.getNumPages(); }

void insert(InputQueueNode* from, InputQueueNode* node) {
    InputQueueNode* below;
    InputQueueNode* above;
    if (from->depth <= node->depth) {
        below = from;
        while (below->up && below->up->depth <= node->depth) below = below->up;
        above = below->up;
    } else {
        above = from;
        while (above->down && above->down->depth > node->depth) above = above->down;
        below = above->down;
    }
    node->down = below;
    node->up = above;
    if (below) below->up = node;
    if (above) above->down = node;
}

}  // namespace ui::InputQueue
