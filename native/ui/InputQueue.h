#pragma once
// The depth-ordered queue of one input dispatch. Nodes come from a paged pool of
// 32-byte slots (pages of 256) that lives from start-up to shutdown, so a dispatch
// allocates nothing once the first pages exist.

#include <cstdint>

class UIElement;

namespace ui {

struct InputQueueNode {
    UIElement* element;
    int32_t depth;
    InputQueueNode* up;
    InputQueueNode* down;
};
static_assert(sizeof(InputQueueNode) == 32, "pool slots are 32 bytes");

namespace InputQueue {
void create();
void destroy();
// A node for `element` with no links.
InputQueueNode* obtain(UIElement* element, int32_t depth);
void free(InputQueueNode* node);
bool empty();
int numPages();
// Links `node` in depth order (greatest on top, later before earlier among equals),
// searching from `from`.
void insert(InputQueueNode* from, InputQueueNode* node);
}  // namespace InputQueue

}  // namespace ui
