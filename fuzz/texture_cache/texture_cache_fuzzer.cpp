// The texture cache's files are outside bytes too: the first byte picks a cache record
// (header and pixels) or the history document. A record loads only with the pixels its
// header calls for, all present; a history whose every entry is out of date removes cache
// records and nothing else in the storage.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/file/file.h"
#include "core/plist/plist.h"
#include "fuzz/support/quiet.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/TextureLoaders/texture_cache.h"

namespace {

plist::Element* gSection = nullptr;
const std::string kRecord = std::string(texture_cache::kFolder) + "/Data.a.webp";
const char* const kKept[] = {"keep.plist", "texcache/other/Data.a.webp", "texcache/keep"};

void put(const std::string& name) {
    if (file::exists(file::stPersistentStorage, name.c_str())) return;
    const uint8_t one = 1;
    file::writeData(file::stPersistentStorage, name.c_str(), &one, 1, true, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    std::filesystem::create_directories("fuzzstorage/texcache/other");
    std::filesystem::create_directories(std::string("fuzzstorage/") + texture_cache::kFolder);
    file::Roots roots;
    roots.persistentStorage = "fuzzstorage";
    file::init(roots);
    static const char kSettings[] =
        "<plist><dict><key>auto_remove_enabled</key><true/><key>auto_remove_hours</key><integer>1</integer>"
        "</dict></plist>";
    gSection = plist::load(kSettings, sizeof(kSettings) - 1, nullptr);
    texture_cache::setSectionProvider([] { return gSection; });
    texture_cache::loadSettings();
    TextureLoader::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* rest = data + 1;
    const uint32_t n = static_cast<uint32_t>(size - 1);
    if (data[0] & 1) {
        TextureLoader* l = TextureLoader::createLoader(TextureLoader::ltWEBP);
        texture_cache::readRecord(rest, n, l);
        if (l->status == TextureLoader::lsOK) {
            const uint64_t bytes = uint64_t(l->width) * l->height * Texture::getFormatPixelSize(l->format) / 8;
            if (!l->pixels || !bytes || l->byteSize != bytes || bytes > n - 12) __builtin_trap();
            if (memcmp(l->pixels, rest + 12, l->byteSize) != 0) __builtin_trap();
        }
        l->release();
        return 0;
    }
    for (const char* name : kKept) put(name);
    put(kRecord);
    // Entries without a time are as old as can be: validation removes what it may.
    texture_cache::setHistoryDocument(reinterpret_cast<const char*>(rest), n);
    texture_cache::validate();
    for (const char* name : kKept)
        if (!file::exists(file::stPersistentStorage, name)) __builtin_trap();
    return 0;
}
