#pragma once
// The file roots a test runs on, and what the game modules need before they read a file
// or a configuration: the root update queue, fresh cache, storage and documents folders,
// the file roots with a data root of the test's choice, and the configurations.

#include <filesystem>

namespace test {

// Roots that get a fresh folder of the test's own besides "documents", which always does;
// tfLocalData points the local root at the data root.
enum TestFolder : unsigned { tfStorage = 1, tfCache = 2, tfData = 4, tfLocalData = 8 };

// The folders a test's file roots stand on; a root not made fresh is empty here and keeps
// the platform's default.
struct TestFiles {
    std::filesystem::path folder;  // the test's scratch folder that holds the others
    std::filesystem::path data;    // the data root as given, or "<folder>/data" with tfData
    std::filesystem::path documents;
    std::filesystem::path storage;
    std::filesystem::path cache;
};

// Starts the file module on fresh folders under the running test's scratch folder,
// "documents" and those of `folders`, with `data` (null: the platform's) as the data root
// unless tfData is asked. A folder that cannot be made fails the test.
TestFiles startTestFiles(const char* data, unsigned folders = 0);

// startTestFiles with storage and cache, the root update queue and the configurations.
// Tests that bring up the profile module start from it.
TestFiles startGameFiles(const char* dataDir);
// Closes the configurations and the files (run the root queue's leftovers first).
void stopGameFiles();

}  // namespace test
