// Any maintenance body decodes without reading or writing outside its buffers; a list it
// gives is a whole tree that saves and loads again.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/plist/plist.h"
#include "fuzz/support/quiet.h"
#include "sources/tools/server_error_checker.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    bool marked = false;
    std::unique_ptr<plist::Element> list(
        server_error_checker::_decodeMaintenance(data, static_cast<uint32_t>(size), &marked));
    if (list && !marked) abort();
    if (!list) return 0;
    uint32_t length = 0;
    char* saved = plist::save(list.get(), true, &length);
    if (!saved) abort();
    std::unique_ptr<plist::Element> again(plist::load(saved, length, nullptr));
    free(saved);
    if (!again || again->getType() != list->getType()) abort();
    return 0;
}
