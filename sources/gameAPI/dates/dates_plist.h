#pragma once
// Small property-list steps the dates modules share: typed reads that give a default for a
// missing value or one of another type, and entries replaced by name.

#include <cstdint>

#include "core/plist/plist.h"

namespace gameAPI::dates::plist_steps {

// A heap copy of the document in a file of the storage, null when there is none or it
// does not parse. The copy can be changed without growing a loaded document's arena.
plist::Element* loadFile(int storage, const char* path);
// A heap copy of a document in memory, null when it does not parse.
plist::Element* loadText(const char* data, uint32_t size);

bool readBool(plist::Elem value);  // false unless a Bool
int32_t readInt(plist::Elem value, int32_t def);  // `def` unless an Int
bool isDict(plist::Elem value);

// Removes the entry of that name; false when there is none.
bool remove(plist::Elem dict, const char* name);
// The Dict entry of that name, made (in place of any other value) when missing.
plist::Elem dictOf(plist::Elem dict, const char* name);
// The entry replaced by a new value.
void setBool(plist::Elem dict, const char* name, bool value);
void setInt(plist::Elem dict, const char* name, int32_t value);
// Deep copies of every child of `from` (by type: Bool, Int, Float, Data, String, Array,
// Dict) into `to`, except those named `skip1` or `skip2`.
void copyChildren(plist::Elem from, plist::Elem to, const char* skip1 = nullptr, const char* skip2 = nullptr);

}  // namespace gameAPI::dates::plist_steps
