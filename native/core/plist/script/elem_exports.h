#pragma once
// Script exports of property lists: the class "Elem", the group "plist" and the "plist_"
// global functions.
//
// A script's "Elem" is a copy of an element handle together with the owner of the tree
// the element lives in. Every use checks the owner: a handle into a tree that was freed
// (a cleared root, a response whose call is over, a popup entry that was replaced) logs
// an error and answers as a missing element, never reading freed memory.

#include <cstdint>

#include "core/live_object.h"
#include "core/plist/plist.h"
#include "lua/luaBind.h"

namespace plist_lua {

// Stands for one tree handed to scripts: alive exactly as long as the tree may be read.
// Holders put one beside the tree (or on the stack for the length of a script call).
class TreeOwner : public LiveObject {
public:
    explicit TreeOwner(plist::Element* root = nullptr);
    ~TreeOwner();
    TreeOwner(const TreeOwner&) = delete;
    TreeOwner& operator=(const TreeOwner&) = delete;

    plist::Element* root() const { return mRoot; }
    // Counts changes that removed elements from the tree (a child replaced by name), after
    // which older handles are checked against the tree itself.
    uint32_t edits() const { return mEdits; }
    void noteEdit() { ++mEdits; }
    // Counts changes that replaced everything under the root: older handles then keep only
    // the root, since a new element may sit where an old one was.
    uint32_t rebuilds() const { return mRebuilds; }
    void noteRebuild() {
        ++mRebuilds;
        ++mEdits;
    }

private:
    plist::Element* mRoot;
    uint32_t mEdits = 0;
    uint32_t mRebuilds = 0;
};

// What a script value "Elem" holds.
struct ScriptElem {
    plist::Elem elem;
    uint32_t slot = live_object::kNoSlot;
    uint32_t generation = 0;
    uint32_t edits = 0;
    uint32_t rebuilds = 0;
};

// A handle of `e` in the tree of `owner` (a missing element when `e` is null).
ScriptElem makeElem(plist::Elem e, const TreeOwner& owner);
// A handle that refers to no element.
ScriptElem missingElem();
// The element when its tree still lives; the null handle otherwise, logged with the
// script call stack of L.
plist::Elem liveElem(lua_State* L, const ScriptElem& e);
void pushElem(lua_State* L, plist::Elem e, const TreeOwner& owner);

}  // namespace plist_lua

// The reader of element arguments: the element of an "Elem" value whose tree still lives;
// the null handle (with a warning) for anything else.
template <>
struct FromLuaHelper<0, plist::Elem> {
    static plist::Elem fromLua(lua_State* L, int idx);
};

// Adds the class, its constants and the functions to the registration lists.
void registerElemExports();
