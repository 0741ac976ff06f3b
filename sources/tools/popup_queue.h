#pragma once
// The popups waiting to be shown, for the scripts: an ordered list of unique names, each
// with a property list that describes its popup. The queue keeps its own copy of every
// list it is given. Lives for the whole run; emptied by the game root's shutdown.

#include <cstdint>

#include "core/plist/plist.h"

namespace plist_lua {
class TreeOwner;
}

namespace popupQueue {

// Adds `name` at the end with a copy of `info`, or, when the name is queued, replaces
// its list in place. A name longer than 31 characters is cut.
void add(const char* name, plist::Elem info);
// Removes the entry of that name; the later ones move up.
void remove(const char* name);
unsigned size();
// The entry's name; "" past the end.
const char* keyAt(uint64_t index);
// The entry's list; the null handle past the end.
plist::Elem infoAt(uint64_t index);
// The owner that stands for the entry's list while the entry keeps it; null past the end.
const plist_lua::TreeOwner* ownerAt(uint64_t index);
// Destroys every entry.
void shutdown();

}  // namespace popupQueue
