// Any bytes as a downloaded archive: open it, fingerprint and validate it, scan it, read
// and stream its entries through the data storage, take its first file as a zipped
// picture's download is taken, and apply it as a patch. The first file read is one of the
// archive's files, byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file/file.h"
#include "fuzz/support/quiet.h"

namespace {

// A new file each time: truncating one that holds data makes the file system flush it.
void writeBytes(const char* path, const uint8_t* data, size_t size) {
    remove(path);
    if (FILE* f = fopen(path, "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
}

void streamEntry(const char* name) {
    const int id = file::streamOpen(file::stData, name);
    if (!id) return;
    char buf[4096];
    int size = 0;
    file::streamGetPosition(id, &size);
    file::streamRead(id, buf, sizeof(buf));
    file::streamSetPosition(id, size / 2);
    file::streamRead(id, buf, sizeof(buf));
    file::streamSetPosition(id, 1);
    file::streamRead(id, buf, 16);
    file::streamClose(id);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    file::Roots roots;
    roots.data = "no_data";
    roots.documents = ".";
    file::init(roots);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    writeBytes("fuzz.zip", data, size);
    // The patch target stays empty: its changes are reverted at every close.
    static const bool target = (writeBytes("target.zip", nullptr, 0), true);
    (void)target;

    zip* archive = file::zipOpen(file::stNone, "fuzz.zip");
    if (!archive) return 0;
    simple_string<36> hex;
    file::zipGetContentMD5(archive, hex);
    file::validateZip(archive);

    uint32_t firstSize = 0;
    char* first = file::readFirstZipEntry("fuzz.zip", &firstSize);
    bool firstFound = false;

    file::DirScanner* scanner = file::openDir(file::stNone, "fuzz.zip", -1);
    const bool scanned = scanner != nullptr;
    bool isDir = false;
    file::Path relative;
    int visited = 0;
    bool whole = true;
    // The storage refuses some names an archive can hold ("a//b", say) and reads no empty
    // file, while the first-entry read takes entries by number: compare only where every
    // listed file was read.
    bool allRead = true;
    while (scanner && (whole = visited++ < 64) && file::readDir(scanner, &isDir, &relative)) {
        if (isDir) continue;
        uint32_t bytes = 0;
        char* entry = file::readData(file::stData, relative.c_str(), &bytes);
        if (first && entry && bytes == firstSize && memcmp(entry, first, bytes) == 0) firstFound = true;
        if (!entry) allRead = false;
        free(entry);
        file::getSize(file::stData, relative.c_str());
        streamEntry(relative.c_str());
    }
    file::closeDir(scanner);
    if (first && scanned && whole && allRead && !firstFound) __builtin_trap();
    free(first);

    if (zip* target = file::zipOpen(file::stNone, "target.zip")) {
        file::zipApplyContentPatch(target, archive);
        file::zipClose(target, false);
    }
    file::zipClose(archive, false);
    return 0;
}
