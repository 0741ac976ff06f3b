// The remote pictures' image loader. The first byte picks what the rest is:
// even: the index "ild/il" as it is read at start: whatever the bytes, every entry it
//   yields has a URL and names files inside "ild/" of the documents storage;
// odd: a downloaded picture as the loader's worker stores it (zipped when the second byte
//   is odd, the rest the bytes): whatever the bytes, what it keeps is a picture, and a
//   zipped download leaves no archive behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "fuzz/support/scratch_files.h"
#include "sources/gameAPI/protocol/image_loader/image_loader.h"
#include "sources/gameAPI/protocol/image_loader/image_loader_async_worker.h"

namespace {

constexpr const char* kDocuments = "image_index_docs";

bool insideCache(const char* path) {
    return strncmp(path, "ild/", 4) == 0 && !strchr(path + 4, '/') && !strchr(path, '\\') && file::isConfinedName(path);
}

void index(const uint8_t* data, size_t size) {
    std::vector<image_loader::IndexEntry> entries;
    image_loader::parseIndex(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), entries);
    for (const auto& e : entries) {
        if (e.info.url.empty() || !insideCache(e.info.filePath.c_str())) __builtin_trap();
        if (e.info.zipped != (e.info.unpackedPath.length() > 0)) __builtin_trap();
        if (e.info.zipped && !insideCache(e.info.unpackedPath.c_str())) __builtin_trap();
    }
}

// The stored picture's bytes, empty when there is none.
std::vector<char> stored(const char* path) {
    uint32_t size = 0;
    char* bytes = file::readData(file::stDocuments, path, &size);
    std::vector<char> out(bytes, bytes ? bytes + size : bytes);
    std::free(bytes);
    return out;
}

void download(const uint8_t* data, size_t size) {
    if (size < 1) return;
    image_loader::Task task;
    task.info.url = "https://pictures.test/offer.png";
    task.info.zipped = data[0] & 1;
    task.info.filePath = task.info.zipped ? "ild/offer.zip" : "ild/offer.png";
    if (task.info.zipped) task.info.unpackedPath = "ild/offer.png";
    task.size = static_cast<uint32_t>(size - 1);
    task.data = static_cast<char*>(std::malloc(size));
    std::memcpy(task.data, data + 1, task.size);
    file::remove(file::stDocuments, "ild/offer.png");
    image_loader::AsyncWorker worker(nullptr);
    const bool ok = worker._process(task);
    if (task.info.zipped && file::exists(file::stDocuments, "ild/offer.zip")) __builtin_trap();
    const std::vector<char> picture = stored("ild/offer.png");
    if (ok != !picture.empty()) __builtin_trap();
    if (ok && !image_loader::looksLikePicture(picture.data(), static_cast<uint32_t>(picture.size()))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    fuzz::useScratchFiles(".", kDocuments);
    std::filesystem::create_directories(std::string(kDocuments) + "/ild");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    if (data[0] % 2 == 0) index(data + 1, size - 1);
    else download(data + 1, size - 1);
    return 0;
}
