#pragma once
// The loaded map description ("configs/map.plist") and the end of a battle map: the
// update queue of its objects, the idle queue and the description go.

#include "core/plist/plist.h"

namespace map {

constexpr const char* kMapDescriptionPath = "configs/map.plist";

// Reads the map description from the data storage, replacing one still loaded (asserted).
// A missing or broken file is logged and leaves no description.
void loadFromPlist(const char* path = kMapDescriptionPath);
bool isLoaded();
// The description's root; the null handle when none is loaded.
plist::Elem getLoadedInfo();

// Destroys update queue 11 (every map object is deleted), queue 13 when it exists, and
// frees the description.
void unload();

}  // namespace map
