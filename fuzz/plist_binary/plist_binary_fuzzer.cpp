// Any bytes behind the binary magic: a document that loads must save and load again in
// both forms.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/plist/plist.h"
#include "fuzz/plist_binary/plist_roundtrip.h"
#include "fuzz/support/quiet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::string doc("REV3_PBH");
    doc.append(reinterpret_cast<const char*>(data), size);
    plist::Element* root = plist::load(doc.data(), static_cast<uint32_t>(doc.size()), nullptr);
    fuzz::checkRoundTrip(root);
    delete root;
    return 0;
}
