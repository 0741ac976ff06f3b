// Picture names come from scripts, layouts and downloaded content: a name (the input after
// its first byte) goes through the loader's resolution ("@2x" variants, extensions) over a
// data folder of real pictures, with the first byte choosing "@2x" and 16-bit conversion.
// A loaded picture holds the pixels its size and format call for; a converted one is 16-bit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "graphics/TextureLoaders/TextureLoader.h"

namespace {

bool gConvertAll = true;

void copyPicture(const char* from, const char* to) {
    std::filesystem::copy_file(std::string(KORVESSA_FUZZ_CORPUS "/texture_decoders/") + from,
                               std::string("fuzzdata/") + to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    std::filesystem::create_directories("fuzzdata/ui");
    // The decoders' seeds start with their selector byte; the loader wants the bare file.
    for (const auto& [from, to] : {std::pair{"grey.png", "ui/a.png"}, std::pair{"grey.png", "ui/a@2x.png"},
                                   std::pair{"alpha.webp", "ui/b.webp"}, std::pair{"dxt1.dds", "c.dds"}}) {
        copyPicture(from, to);
        std::ifstream in(std::string("fuzzdata/") + to, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::ofstream(std::string("fuzzdata/") + to, std::ios::binary | std::ios::trunc) << bytes.substr(1);
    }
    file::Roots roots;
    roots.data = "fuzzdata";
    file::init(roots);
    TextureLoader::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 300) return 0;
    TextureLoader::setNeed2x(data[0] & 1);
    gConvertAll = data[0] & 4;
    TextureLoader::set16BitConversion(data[0] & 2, [](const char*) { return gConvertAll; });
    const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
    TextureLoader* l = TextureLoader::load(name.c_str(), file::stData);
    if (l && l->status == TextureLoader::lsOK) {
        const uint64_t bits = Texture::getFormatPixelSize(l->format);
        if (!l->pixels || l->format >= numFormats || uint64_t(l->width) * l->height * bits / 8 > l->byteSize)
            __builtin_trap();
        if ((data[0] & 6) == 6 && !Texture::isFormatCompressed(l->format) && bits != 16) __builtin_trap();
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < l->byteSize; ++i) sum = sum + l->pixels[i];
    }
    if (l) l->release();
    return 0;
}
