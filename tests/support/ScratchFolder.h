#pragma once
// Folders that a test starts from empty. Whatever a run leaves behind stays for a look
// after a failure; the next run removes it before it starts.

#include <filesystem>

namespace test {

// `path` (a relative one from the working folder) removed with everything in it and
// made again, empty. Returns its absolute path; empty, with a test failure, when it
// cannot be made.
std::filesystem::path freshFolder(const std::filesystem::path& path);

// The running test's own fresh folder, "scratch/<suite>.<test>" under the working folder.
std::filesystem::path scratchFolder();

}  // namespace test
