// obj files come from data folders and downloaded content. A parsed file is whole
// triangles of whole vertices.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/quiet.h"
#include "graphics/3d/obj_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<float> vertices;
    if (!obj_loader::parse(reinterpret_cast<const char*>(data), size, &vertices)) return 0;
    if (vertices.size() % (3 * obj_loader::kFloatsPerVertex) != 0) __builtin_trap();
    return 0;
}
