#pragma once
// A property-list view that a process-wide model hands to scripts, rebuilt from the
// model at every ask.
//
// Stable: one root for the model's lifetime, emptied and refilled at every rebuild, so a
// script's view always shows the model's current dictionary; handles to the old
// contents are refused (logged) by the tree owner. Fresh: a new tree at every rebuild;
// the previous one is freed, so views and handles into it are refused from then on.

#include <memory>
#include <utility>

#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"

namespace lua_support {

class ModelView {
public:
    enum Kind { kStable, kFresh };
    explicit ModelView(Kind kind) : mKind(kind) {}
    ~ModelView() { free(); }
    ModelView(const ModelView&) = delete;
    ModelView& operator=(const ModelView&) = delete;

    // Whether the view was built since the last clear.
    bool exists() const { return mExists; }

    template <class Fill>
    plist_lua::ScriptElem rebuild(Fill&& fill) {
        if (mKind == kFresh || !mTree) {
            free();
            mTree = std::make_unique<Tree>(plist::createDict(nullptr, nullptr));
        } else {
            empty();
        }
        fillFromArena(std::forward<Fill>(fill));
        mExists = true;
        return plist_lua::makeElem(plist::Elem(mTree->root), mTree->owner);
    }

    // The dictionary goes: a stable view then reads as an empty one.
    void clear() {
        if (mKind == kFresh)
            free();
        else
            empty();
        mExists = false;
    }

private:
    struct Tree {
        explicit Tree(plist::Element* r) : root(r), owner(r) {}
        ~Tree() { delete root; }
        plist::Element* root;
        plist_lua::TreeOwner owner;
    };

    // A thousand-row view is tens of thousands of small elements: they are built in one
    // arena (sized by the builds before) and then handed to the root, instead of one heap
    // block each. Every element holds its own reference, so the arena goes with the last.
    template <class Fill>
    void fillFromArena(Fill&& fill) {
        plist::Allocator* arena = plist::Allocator::create(mArenaBytes);
        plist::Element* staging = plist::createDict(nullptr, arena);
        if (arena) arena->release();
        if (!staging) return;
        fill(plist::Elem(staging));
        if (arena && arena->getCapacity() - arena->getUsed() < kArenaSlack && mArenaBytes < kArenaMaxBytes)
            mArenaBytes *= 4;
        static_cast<plist::Array*>(mTree->root)->takeChildren(*static_cast<plist::Array*>(staging));
        delete staging;
    }

    void free() { mTree.reset(); }
    void empty() {
        if (!mTree) return;
        auto* root = static_cast<plist::Array*>(mTree->root);
        while (root->getNumElems() > 0) root->removeAt(root->getNumElems() - 1);
        mTree->owner.noteRebuild();
    }

    Kind mKind;
    std::unique_ptr<Tree> mTree;
    bool mExists = false;
    static constexpr uint32_t kArenaSlack = 256;
    static constexpr uint32_t kArenaMaxBytes = 16u << 20;
    uint32_t mArenaBytes = 16u << 10;
};

}  // namespace lua_support
