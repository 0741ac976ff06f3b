#pragma once
// Property-list trees of the developer center and the offline mode as they are saved:
// dictionary keys stay in the order they were added and a key may repeat, which the
// engine's sorted dictionaries do not keep. Written and read in the binary form.

#include <cstdint>
#include <string>
#include <vector>

#include "core/plist/plist.h"

namespace ordered_plist {

struct Node {
    int type = plist::tDict;
    std::string name;
    bool boolValue = false;
    int32_t intValue = 0;
    std::string text;
    std::vector<Node> children;

    Node& addDict(const char* key);
    Node& addArray(const char* key);
    void addBool(const char* key, bool value);
    void addInt(const char* key, int32_t value);
    void addString(const char* key, const char* value);
    // The first child of that name, or null.
    const Node* find(const char* key) const;
    Node* find(const char* key);
    // Every child of that name.
    void remove(const char* key);
};

// The binary document: the magic "REV3_PBH", the arena size the engine's reader takes,
// the elements. Empty when the tree holds a key of 256 characters or more.
std::string writeBinary(const Node& root);
// The binary form only; false (logged) for damaged bytes.
bool readBinary(const char* data, uint32_t size, Node& out);
// The engine's tree of a node (on the heap; a repeated key keeps its last value).
plist::Element* toElement(const Node& node);
// A document in either form as the engine's tree: the binary form through readBinary
// (the engine's reader expects sorted keys), the text form through plist::load. Null
// for a damaged one.
plist::Element* loadEither(const char* data, uint32_t size);

}  // namespace ordered_plist
