// obj files come from data folders and downloaded content.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/quv_log.h"
#include "graphics/3d/obj_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (quv_log_detail::setSink([](int, const char*, void*) {}, nullptr), true);
    (void)quiet;
    std::vector<float> vertices;
    obj_loader::parse(reinterpret_cast<const char*>(data), size, &vertices);
    return 0;
}
