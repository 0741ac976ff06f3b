// Any bytes as a text document: a document that loads must save and load again in both
// forms.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/plist/plist.h"
#include "fuzz/plist_binary/plist_roundtrip.h"
#include "fuzz/support/quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20) || (size >= 8 && memcmp(data, "REV3_PBH", 8) == 0)) return 0;
    // An exact-size copy, so that any read past the end is caught.
    std::unique_ptr<char[]> doc(new char[size ? size : 1]);
    memcpy(doc.get(), data, size);
    plist::Element* root = plist::load(doc.get(), static_cast<uint32_t>(size), nullptr);
    fuzz::checkRoundTrip(root);
    delete root;
    return 0;
}
