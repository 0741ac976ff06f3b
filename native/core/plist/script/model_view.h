#pragma once
// A property-list view that a process-wide model hands to scripts, rebuilt from the
// model at every ask.
//
// Stable: one root for the model's lifetime, emptied and refilled at every rebuild, so a
// script's view always shows the model's current dictionary; handles to the old
// contents are refused (logged) by the tree owner. Fresh: a new tree at every rebuild;
// the previous one is freed, so views and handles into it are refused from then on.

#include <cstdint>
#include <memory>
#include <utility>

#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"

namespace plist_lua {

class ModelView {
public:
    enum Kind { kStable, kFresh };
    explicit ModelView(Kind kind) : mKind(kind) {}
    ~ModelView() {
        free();
        releaseArena();
    }
    ModelView(const ModelView&) = delete;
    ModelView& operator=(const ModelView&) = delete;

    template <class Fill>
    ScriptElem rebuild(Fill&& fill) {
        if (mKind == kFresh || !mTree) {
            free();
            mTree = std::make_unique<Tree>(plist::createDict(nullptr, nullptr));
        } else {
            empty();
        }
        fillFromArena(std::forward<Fill>(fill));
        return makeElem(plist::Elem(mTree->root), mTree->owner);
    }

    // The dictionary goes, and its memory with it: a stable view then reads as an empty one.
    void clear() {
        if (mKind == kFresh)
            free();
        else
            empty();
        releaseArena();
    }

private:
    struct Tree {
        explicit Tree(plist::Element* r) : root(r), owner(r) {}
        ~Tree() { delete root; }
        plist::Element* root;
        TreeOwner owner;
    };

    // A thousand-row view is tens of thousands of small elements: they are built as one
    // document in an arena (each object with its name, in blocks sized by the builds
    // before) and then handed to the root. They borrow the view's own reference on the
    // arena, so that emptying the view drops them with its blocks instead of one by one,
    // and the next build reuses the same memory.
    template <class Fill>
    void fillFromArena(Fill&& fill) {
        if (mArena && (mArena->getCapacity() < mArenaBytes || !mArena->reset())) releaseArena();
        if (!mArena) mArena = plist::Allocator::create(mArenaBytes);
        if (mArena) mArena->beginObjects(kFirstObjectBlock);
        plist::Element* staging = plist::createDict(nullptr, mArena);
        if (staging) fill(plist::Elem(staging));
        if (mArena) mArena->endObjects();
        if (!staging) return;
        if (mArena && mArena->getCapacity() - mArena->getUsed() < kArenaSlack && mArenaBytes < kArenaMaxBytes)
            mArenaBytes *= 4;
        static_cast<plist::Array*>(mTree->root)->takeChildren(*static_cast<plist::Array*>(staging));
        delete staging;
    }

    void dropChildren() { static_cast<plist::Array*>(mTree->root)->clearChildren(mArena); }
    void free() {
        if (!mTree) return;
        dropChildren();
        mTree.reset();
    }
    void empty() {
        if (!mTree) return;
        dropChildren();
        mTree->owner.noteRebuild();
    }
    // Only once nothing lies in it any more.
    void releaseArena() {
        if (mArena) mArena->release();
        mArena = nullptr;
    }

    Kind mKind;
    std::unique_ptr<Tree> mTree;
    // Where the current contents lie; the view holds the one reference its elements borrow.
    plist::Allocator* mArena = nullptr;
    static constexpr uint32_t kArenaSlack = 256;
    static constexpr uint32_t kArenaMaxBytes = 16u << 20;
    static constexpr uint32_t kFirstObjectBlock = 16u << 10;
    uint32_t mArenaBytes = 16u << 10;
};

}  // namespace plist_lua
