#include "InputQueue.h"

#include <memory>
#include <vector>

#include "prerequisites.h"
#include "quv_log.h"

namespace ui::InputQueue {
namespace {

constexpr int kPageSlots = 256;

struct Page {
    InputQueueNode slots[kPageSlots];
    InputQueueNode* freeStack[kPageSlots];
    int numFree = kPageSlots;
    Page() {
        for (int i = 0; i < kPageSlots; ++i) freeStack[i] = &slots[kPageSlots - 1 - i];
    }
    bool owns(const InputQueueNode* n) const { return n >= slots && n < slots + kPageSlots; }
};

std::vector<std::unique_ptr<Page>> gPages;
bool gCreated = false;
int gInUse = 0;

void poolFailure(const char* function, const char* what) {
    quv_log(elError, __FILE__, function, __LINE__, "MemoryPool '%s' failed with '%s'\n", function, what);
}

}  // namespace

void create() {
    if (gCreated) {
        poolFailure("PagedMemoryPool<32>::create", "!mRootPage && !mCurrentPage");
        QUV_ASSERT_AT(__FILE__, __LINE__, "!mRootPage && !mCurrentPage");
        return;
    }
    gPages.push_back(std::make_unique<Page>());
    gCreated = true;
    gInUse = 0;
}

void destroy() {
    gPages.clear();
    gCreated = false;
    gInUse = 0;
}

InputQueueNode* obtain(UIElement* element, int32_t depth) {
    if (!gCreated) {
        // Dispatch before start-up (tests, tools): the pool makes its first page on demand.
        create();
    }
    Page* page = nullptr;
    for (auto& p : gPages)
        if (p->numFree > 0) {
            page = p.get();
            break;
        }
    if (!page) {
        gPages.push_back(std::make_unique<Page>());
        page = gPages.back().get();
    }
    InputQueueNode* n = page->freeStack[--page->numFree];
    *n = InputQueueNode{element, depth, nullptr, nullptr};
    ++gInUse;
    return n;
}

void free(InputQueueNode* node) {
    for (auto& p : gPages) {
        if (p->owns(node)) {
            p->freeStack[p->numFree++] = node;
            --gInUse;
            return;
        }
    }
    poolFailure("PagedMemoryPool<32>::remove", "pageToRemoveFrom");
    QUV_ASSERT_AT(__FILE__, __LINE__, "pageToRemoveFrom");
}

bool empty() { return gInUse == 0; }
int numPages() { return static_cast<int>(gPages.size()); }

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
