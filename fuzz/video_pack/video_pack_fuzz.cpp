// Outside bytes as a downloaded video pack (a zip holding the video), through the pack
// loader's own steps: the download's completion stores the pack only as a whole archive,
// the pack is mounted over the data storage and its first file opened and played by the
// video player (into a texture that lives in memory here), then closed and removed.
// Whatever the bytes: a pack is kept only when it validates, an opened video has a frame
// size the player accepts and a material, every frame written stays inside its texture,
// and a closed and removed pack leaves no file and no mounted archive. A broken rule traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "core/Vary.h"
#include "core/file/durable_writes.h"
#include "core/file/file.h"
#include "fuzz/support/memory_texture.h"
#include "fuzz/support/quiet.h"
#include "media/video/video_ffmpeg.h"
#include "sources/gameAPI/protocol/video_request_loader/video_request_loader.h"

namespace {

namespace packs = gameAPI::video_request_loader;

constexpr const char* kFolder = "packs";
constexpr const char* kName = "packs/fuzz.zip";
constexpr const char* kUrl = "https://fuzz.invalid/pack.zip";

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "video pack rule broken at line %d\n", line);
    __builtin_trap();
}

// The pack's first file, as the scripts would name it.
std::string firstFile() {
    std::string name;
    file::DirScanner* scanner = file::openDir(file::stDocuments, kName, -1);
    bool isDir = false;
    file::Path relative;
    while (scanner && file::readDir(scanner, &isDir, &relative)) {
        if (isDir) continue;
        name = relative.c_str();
        break;
    }
    file::closeDir(scanner);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    av_log_set_level(AV_LOG_QUIET);
    std::filesystem::create_directories("docs");
    file::Roots roots;
    roots.data = "no_data";
    roots.documents = "docs";
    file::init(roots);
    file::setDurableWrites(false);
    vary::init();
    fuzz::MemoryTexture::install();
    video::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    expect(packs::addVideoPack(kFolder, kName, kUrl));
    std::vector<uint8_t> copy(data, data + size);
    bool keep = false;
    packs::onLoadComplete(true, kUrl, copy.empty() ? nullptr : copy.data(), static_cast<unsigned>(size), &keep);
    const packs::VideoPack* pack = packs::findVideoPack(kName);
    expect(pack != nullptr);
    // Kept only as a whole archive.
    const bool downloaded = pack->downloaded;
    expect(downloaded == file::exists(file::stDocuments, kName));
    if (downloaded) expect(file::validateZipAtPath(file::stDocuments, kName));
    const std::string video = downloaded ? firstFile() : std::string();
    if (!video.empty()) {
        if (Material* material = packs::openAndPlayVideoPack(kName, video.c_str(), nullptr)) {
            video::Instance* instance = packs::findVideoPack(kName)->video;
            int32_t width = 0, height = 0;
            video::getFrameSize(instance, &width, &height);
            expect(width > 0 && height > 0 && width <= 4096 && height <= 4096);
            for (int i = 0; i < 8; ++i) video::update(0.04f);
        }
        expect(packs::stopAndCloseVideoPack(kName, true));
    } else {
        expect(packs::removeVideoPack(kName));
    }
    expect(!packs::findVideoPack(kName) && !file::exists(file::stDocuments, kName));
    // Nothing of the pack overlays the data any more.
    if (!video.empty()) {
        uint32_t left = 0;
        char* bytes = file::readData(file::stData, video.c_str(), &left);
        expect(bytes == nullptr);
    }
    video::update(0.f);
    return 0;
}
