#pragma once
// A fresh set of storage roots under the test's working folder, and archives made
// with libzip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file/file.h"

namespace test {

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = false;
    bool folder = false;
};

class FileTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Full path of a name inside a storage root of the sandbox.
    static std::string pathIn(int storage, const std::string& name);
    static void put(int storage, const std::string& name, const std::string& data);
    static std::string contents(const std::string& fullPath);
    static bool onDisk(const std::string& fullPath);
};

void makeZip(const std::string& fullPath, const std::vector<ZipEntry>& entries);
// Entry names and contents of an archive on disk, read with libzip directly.
std::vector<std::pair<std::string, std::string>> zipContents(const std::string& fullPath);
// Varied but compressible bytes.
std::string sampleBytes(size_t size, unsigned seed = 1);

}  // namespace test
