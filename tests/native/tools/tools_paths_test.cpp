// Path splitting, rectangle growth and saving a property list through the file module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/containers/Rect.h"
#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/plist/plist.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tools/tools.h"

namespace {

TEST(ToolsPaths, SplitPath) {
    struct Case {
        const char* path;
        bool keepExtension;
        const char *folder, *name, *ext;
    };
    const Case cases[] = {
        {"textures/ui/icon.png", false, "textures/ui", "icon", ".png"},
        {"textures/ui/icon.png", true, "textures/ui", "icon.png", ".png"},
        {"archive.tar.gz", false, "", "archive.tar", ".gz"},
        {"dir/.hidden", false, "dir", ".hidden", ""},
        {"dir.v2/readme", false, "dir.v2", "readme", ""},
        {"/root.txt", false, "", "root", ".txt"},
        {"folder/", false, "folder", "", ""},
        {"a.", false, "", "a", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        simple_string<256> folder("stale");
        simple_string<128> name("stale");
        simple_string<16> ext("stale");
        tools::splitPath(c.path, &folder, &name, &ext, c.keepExtension);
        EXPECT_STREQ(folder.c_str(), c.folder);
        EXPECT_STREQ(name.c_str(), c.name);
        EXPECT_STREQ(ext.c_str(), c.ext);
    }
    // Any output may be left out.
    simple_string<16> ext;
    tools::splitPath("a/b.c", nullptr, nullptr, &ext, false);
    EXPECT_STREQ(ext.c_str(), ".c");
}

TEST(ToolsPaths, LastSlashPos) {
    EXPECT_EQ(tools::getLastSlashPos("abc"), -1);
    EXPECT_EQ(tools::getLastSlashPos("a/b/c"), 3);
    EXPECT_EQ(tools::getLastSlashPos(""), -1);
    EXPECT_EQ(tools::getLastSlashPos(nullptr), -1);
}

TEST(ToolsPaths, RectInflate) {
    Rect r{0, 0, 10, 10};
    r.inflate(2, 3);
    EXPECT_FLOAT_EQ(r.x, -2);
    EXPECT_FLOAT_EQ(r.y, -3);
    EXPECT_FLOAT_EQ(r.w, 14);
    EXPECT_FLOAT_EQ(r.h, 16);
    // Shrinking below zero is reported but still applied.
    test::LogCapture cap;
    Rect small{0, 0, 2, 2};
    small.inflate(-2, 0);
    EXPECT_TRUE(cap.asserted("w + 2*dx >= 0 && h + 2*dy >= 0"));
    EXPECT_FLOAT_EQ(small.w, -2);
}

class SavePlist : public ::testing::Test {
protected:
    void SetUp() override {
        test::startTestFiles(nullptr);
    }
    void TearDown() override { file::shutdown(); }
    std::string read(const char* path) {
        uint32_t size = 0;
        char* data = file::readData(file::stDocuments, path, &size);
        std::string s(data ? data : "", data ? size : 0);
        std::free(data);
        return s;
    }
};

TEST_F(SavePlist, WritesEitherFormWholeAndRefusesAMissingTree) {
    const char kDoc[] = "<plist><dict><key>name</key><string>Korvessa</string></dict></plist>";
    plist::Element* root = plist::load(kDoc, sizeof(kDoc) - 1, nullptr);
    ASSERT_NE(root, nullptr);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        uint32_t len = 0;
        char* expected = plist::save(root, binary, &len);
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(tools::savePlistToFile("saved.plist", file::stDocuments, root, binary));
        const std::string written = read("saved.plist");
        EXPECT_EQ(written, std::string(expected, len));
        if (!binary) {
            EXPECT_EQ(written.back(), '\0');  // the text form keeps its final NUL
        }
        std::free(expected);
    }
    delete root;
    test::LogCapture cap;
    EXPECT_FALSE(tools::savePlistToFile("none.plist", file::stDocuments, nullptr, false));
    EXPECT_TRUE(cap.contains("Couldn't prepare plist for save to none.plist"));
    EXPECT_EQ(read("none.plist"), "");
}

}  // namespace
