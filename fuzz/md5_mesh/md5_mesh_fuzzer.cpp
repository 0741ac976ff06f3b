// md5 mesh files come from data folders and downloaded content.
#include <cstddef>
#include <cstdint>

#include "core/quv_log.h"
#include "graphics/3d/md5_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (quv_log_detail::setSink([](int, const char*, void*) {}, nullptr), true);
    (void)quiet;
    ModelBone bones[32];
    int declared = 0;
    md5_loader::MeshData md;
    md5_loader::parseMesh(reinterpret_cast<const char*>(data), size, bones, 32, &declared, &md);
    return 0;
}
