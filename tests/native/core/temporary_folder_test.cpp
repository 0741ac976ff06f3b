// Working folders land in TMPDIR (absolute, however it was given) and in /tmp without one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "core/temporary_folder.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// TMPDIR as a case sets it (unset for nullopt), put back afterwards.
class TmpdirAs {
public:
    explicit TmpdirAs(const std::optional<std::string>& value) {
        if (const char* was = std::getenv("TMPDIR")) mWas = was;
        if (value) setenv("TMPDIR", value->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    ~TmpdirAs() {
        if (mWas) setenv("TMPDIR", mWas->c_str(), 1);
        else unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> mWas;
};

TEST(TemporaryFolder, MadeInTmpdirOrTmpOpenToItsOwnerOnly) {
    const fs::path scratch = test::scratchFolder();
    ASSERT_FALSE(scratch.empty());
    const fs::path relative = fs::relative(scratch, fs::current_path());
    struct Case {
        const char* name;
        std::optional<std::string> tmpdir;
        fs::path expectedRoot;
    };
    for (const Case& c : {Case{"absolute", scratch.string(), scratch},
                          Case{"relative", relative.string(), scratch},
                          Case{"trailing slash", scratch.string() + "/", scratch},
                          Case{"empty", std::string(), "/tmp"},
                          Case{"unset", std::nullopt, "/tmp"}}) {
        SCOPED_TRACE(c.name);
        std::string made;
        {
            TmpdirAs tmpdir(c.tmpdir);
            made = temporary_folder::make("korvessa_folder_test");
        }
        ASSERT_FALSE(made.empty()) << std::strerror(errno);
        const fs::path path(made);
        EXPECT_TRUE(path.is_absolute()) << made;
        EXPECT_EQ(path.parent_path(), c.expectedRoot) << made;
        EXPECT_TRUE(path.filename().string().starts_with("korvessa_folder_test_")) << made;
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        fs::remove(path);
    }
}

TEST(TemporaryFolder, AMissingTmpdirGivesNoFolder) {
    const fs::path scratch = test::scratchFolder();
    ASSERT_FALSE(scratch.empty());
    TmpdirAs tmpdir((scratch / "missing").string());
    errno = 0;
    EXPECT_EQ(temporary_folder::make("korvessa_folder_test"), "");
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(scratch / "missing"));
}

}  // namespace
