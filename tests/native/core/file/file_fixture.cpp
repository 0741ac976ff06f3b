#include "tests/native/core/file/file_fixture.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace test {

namespace {
const char* const kRoots[] = {"sandbox/data", "sandbox/documents", "sandbox/storage", "sandbox/cache",
                              "", "sandbox/local", "sandbox/public_documents"};
}

void FileTest::SetUp() {
    freshFolder("sandbox");
    for (const char* r : kRoots)
        if (*r) fs::create_directories(r);
    file::Roots roots;
    roots.data = kRoots[file::stData];
    roots.documents = kRoots[file::stDocuments];
    roots.persistentStorage = kRoots[file::stPersistentStorage];
    roots.cache = kRoots[file::stCache];
    roots.local = kRoots[file::stLocal];
    roots.publicDocuments = kRoots[file::stPublicDocuments];
    file::init(roots);
    file::setLanguageSuffixProvider(nullptr);
}

void FileTest::TearDown() {
    file::shutdown();
    file::setLanguageSuffixProvider(nullptr);
    fs::remove_all("sandbox");
}

std::string FileTest::pathIn(int storage, const std::string& name) {
    return storage == file::stNone ? name : std::string(kRoots[storage]) + "/" + name;
}

void FileTest::put(int storage, const std::string& name, const std::string& data) {
    const fs::path p = pathIn(storage, name);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

std::string FileTest::contents(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileTest::onDisk(const std::string& fullPath) { return fs::exists(fullPath); }

void makeZip(const std::string& fullPath, const std::vector<ZipEntry>& entries) {
    fs::create_directories(fs::path(fullPath).parent_path());
    fs::remove(fullPath);
    int error = 0;
    zip_t* z = zip_open(fullPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(z) << fullPath;
    for (const ZipEntry& e : entries) {
        zip_int64_t index;
        if (e.folder) {
            index = zip_dir_add(z, e.name.c_str(), 0);
        } else {
            void* copy = e.data.empty() ? nullptr : malloc(e.data.size());
            if (copy) memcpy(copy, e.data.data(), e.data.size());
            zip_source_t* src = zip_source_buffer(z, copy, e.data.size(), 1);
            index = zip_file_add(z, e.name.c_str(), src, 0);
            ASSERT_GE(index, 0);
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        ASSERT_GE(index, 0) << e.name;
    }
    ASSERT_EQ(zip_close(z), 0);
}

std::vector<std::pair<std::string, std::string>> zipContents(const std::string& fullPath) {
    std::vector<std::pair<std::string, std::string>> out;
    int error = 0;
    zip_t* z = zip_open(fullPath.c_str(), ZIP_RDONLY, &error);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, i, 0, &st) != 0) continue;
        std::string data(st.size, '\0');
        if (zip_file_t* f = zip_fopen_index(z, i, 0)) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        out.emplace_back(st.name, data);
    }
    zip_discard(z);
    return out;
}

std::string sampleBytes(size_t size, unsigned seed) {
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Mostly letters from a small alphabet so deflate has something to do.
        s[i] = static_cast<char>((x >> 16) % 7 == 0 ? (x >> 8) & 0xFF : 'a' + (x >> 20) % 6);
    }
    return s;
}

}  // namespace test
