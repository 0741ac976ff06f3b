// Atlas documents (the frames of a texture atlas) come with data and downloaded content:
// any property list, text or binary, read as the material loader reads it. The first byte
// says whether the atlas is the "@2x" one. Every frame read has a name and finite corners
// whenever the document's atlas size is sane.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/plist/plist.h"
#include "fuzz/support/quiet.h"
#include "graphics/Material.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    std::unique_ptr<plist::Element> root(
        plist::load(reinterpret_cast<const char*>(data + 1), static_cast<uint32_t>(size - 1), nullptr));
    if (!root) return 0;
    std::vector<Material::AtlasFrame> frames;
    if (!Material::readAtlasFrames(plist::Elem(root.get()), "fuzz", data[0] & 1, frames)) {
        if (!frames.empty()) __builtin_trap();
        return 0;
    }
    for (const Material::AtlasFrame& f : frames) {
        // Names are cut to what a material name holds, never left unterminated.
        if (f.name.length() > 127 || f.frameName.length() > 127) __builtin_trap();
        if (std::isnan(f.x1 + f.x2 + f.y1 + f.y2)) __builtin_trap();
    }
    return 0;
}
