// md5 mesh files come from data folders and downloaded content. A parsed mesh must be
// whole vertices, whole triangles whose indices name its vertices, and bone numbers
// within the bones the file declared and the skinning palette.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/support/quiet.h"
#include "graphics/3d/Model.h"
#include "graphics/3d/md5_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kCapacity = 32;
    ModelBone bones[kCapacity];
    int declared = 0;
    md5_loader::MeshData md;
    if (!md5_loader::parseMesh(reinterpret_cast<const char*>(data), size, bones, kCapacity, &declared, &md)) return 0;
    const size_t stride = md5_loader::kFloatsPerVertex;
    if (md.vertices.size() % stride != 0 || md.indices.size() % 3 != 0) __builtin_trap();
    const size_t vertices = md.vertices.size() / stride;
    // Bone numbers index the skinning palette: within it, and within the declared bones
    // when the file lists them.
    const int kPalette = declared > 0 ? std::min(declared, int(Model::kMaxBones)) : int(Model::kMaxBones);
    for (uint16_t i : md.indices)
        if (i >= vertices) __builtin_trap();
    for (size_t v = 0; v < vertices; ++v) {
        const float* bone = &md.vertices[v * stride + 8];
        for (int k = 0; k < 4; ++k)
            if (!(bone[k] >= 0.0f) || bone[k] >= float(kPalette)) __builtin_trap();
    }
    return 0;
}
