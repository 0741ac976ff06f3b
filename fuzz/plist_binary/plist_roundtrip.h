#pragma once
// A loaded tree, saved in either form, must load again with the same shape.
#include <cstdlib>

#include "core/plist/plist.h"

namespace fuzz {

inline int countElements(const plist::Element* e) {
    if (!e) return 0;
    int n = 1;
    if (e->getType() == plist::tArray || e->getType() == plist::tDict) {
        const auto* c = static_cast<const plist::Array*>(e);
        for (uint32_t i = 0; i < c->getNumElems(); ++i) n += countElements(c->getAt(i));
    }
    return n;
}

inline void checkRoundTrip(const plist::Element* root) {
    if (!root) return;
    for (const bool binary : {true, false}) {
        uint32_t len = 0;
        char* bytes = plist::save(root, binary, &len);
        if (!bytes) abort();
        plist::Element* back = plist::load(bytes, len, nullptr);
        if (!back || back->getType() != root->getType()) abort();
        // The binary form keeps every element; the text form may drop a dictionary entry
        // whose key is empty or repeated.
        if (binary && countElements(back) != countElements(root)) abort();
        delete back;
        free(bytes);
    }
}

}  // namespace fuzz
