#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace test {

fs::path freshFolder(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (!error) fs::remove_all(absolute, error);
    if (!error) fs::create_directories(absolute, error);
    if (error) {
        ADD_FAILURE() << "cannot make the fresh folder " << path << ": " << error.message();
        return {};
    }
    return absolute;
}

fs::path scratchFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside_a_test";
    // Parameterised tests have a '/' in both names.
    for (char& c : name)
        if (c == '/') c = '_';
    return freshFolder(fs::path("scratch") / name);
}

}  // namespace test
