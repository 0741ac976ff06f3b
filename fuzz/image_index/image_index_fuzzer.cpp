// The remote pictures' index "ild/il" as it is read at start: whatever the bytes, every
// entry it yields has a URL and names files inside "ild/" of the documents storage.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

namespace {

bool insideCache(const char* path) {
    return strncmp(path, "ild/", 4) == 0 && !strchr(path + 4, '/') && !strchr(path, '\\') && file::isConfinedName(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<image_loader::IndexEntry> entries;
    image_loader::parseIndex(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), entries);
    for (const auto& e : entries) {
        if (e.info.url.empty() || !insideCache(e.info.filePath.c_str())) __builtin_trap();
        if (e.info.zipped != (e.info.unpackedPath.length() > 0)) __builtin_trap();
        if (e.info.zipped && !insideCache(e.info.unpackedPath.c_str())) __builtin_trap();
    }
    return 0;
}
