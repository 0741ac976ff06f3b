// The texture test over generated packages on a real renderer: every texture of every
// ".zip" of "downloadable_content" loaded and created, failures and totals reported to
// the script table TestToolsHUD, the memory level restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "core/event.h"
#include "core/file/file.h"
#include "graphics/render/Texture.h"
#include "lua/luaQuv.h"
#include "sources/developer/texture_test.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

class TextureTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        test::GraphicsTest::SetUp();
        ASSERT_TRUE(mScript.start());
        ASSERT_TRUE(mScript.run(
            "hud_log = {}\n"
            "local function rec(...) local t = {} for i, v in ipairs({...}) do t[i] = tostring(v) end\n"
            "  hud_log[#hud_log + 1] = table.concat(t, '|') end\n"
            "TestToolsHUD = {\n"
            "  updateDownload = function(l, p) rec('download', l, p) end,\n"
            "  updateTexturesSize = function(l, b) rec('size', l, b) end,\n"
            "  updateTime = function(l, ms) rec('time', l) end,\n"
            "  addError = function(t) rec('error', t) end,\n"
            "  onTexturesTestFinished = function(ok) rec('finished', ok) end,\n"
            "}\n"));
        mFolder = fs::path(storageRoot()) / "downloadable_content";
        fs::create_directories(mFolder);
    }
    void TearDown() override {
        mScript.stop();
        test::GraphicsTest::TearDown();
    }
    // An archive in "downloadable_content" with the given entries.
    void makeArchive(const std::string& name, const std::vector<std::pair<std::string, test::images::Bytes>>& entries) {
        std::ofstream(mFolder / name).flush();  // an empty file starts a new archive
        zip* archive = file::zipOpen(file::stPersistentStorage, ("downloadable_content/" + name).c_str());
        ASSERT_NE(archive, nullptr);
        for (const auto& [entry, bytes] : entries) {
            char* data = static_cast<char*>(malloc(bytes.size()));
            memcpy(data, bytes.data(), bytes.size());
            ASSERT_TRUE(file::zipAddFile(archive, entry.c_str(), data, static_cast<int>(bytes.size())));
        }
        ASSERT_TRUE(file::zipClose(archive, true));
    }
    std::vector<std::string> hudLog() {
        std::vector<std::string> out;
        lua_State* L = gLuaState;
        lua_getglobal(L, "hud_log");
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    test::ScriptRunner mScript;
    fs::path mFolder;
};

}  // namespace

TEST_F(TextureTest, EveryTextureOfEveryPackageIsLoadedAndCreated) {
    using test::images::Picture;
    const test::images::Bytes png = test::images::encodePNG(Picture::solid(8, 8, 0, 255, 0), 6);
    makeArchive("pack.zip", {{"good.png", png},
                             {"broken.png", test::images::bytesOf("not a picture at all")},
                             {"readme.txt", test::images::bytesOf("plain text")},
                             {"big.png", test::images::encodePNG(Picture::solid(16, 16, 255, 0, 0), 6)}});
    makeArchive("skipped.zip.bak", {{"skipped.png", png}});
    makeArchive("UPPER.ZIP", {{"upper.png", png}});
    std::ofstream(mFolder / "damaged.zip") << "this is no archive";
    const int32_t before = perf_manager::getMemLevel();

    texture_test::run(perf_manager::med);
    const std::vector<std::string> log = hudLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "size|1|0");
    EXPECT_EQ(log.back(), "finished|true");
    std::vector<std::string> errors, sizes;
    for (const std::string& line : log) {
        if (line.rfind("error|", 0) == 0) errors.push_back(line.substr(6));
        if (line.rfind("size|", 0) == 0) sizes.push_back(line.substr(5));
    }
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(log);
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors[0], "(med)Texture load error:\n broken.png\n Invalid file data");
    EXPECT_EQ(errors[1], "(med)Zip load error:\n downloadable_content/damaged.zip");
    // Two good pictures of 8 x 8 and 16 x 16 at 32 bits: 1280 bytes; the other archives untouched.
    EXPECT_EQ(sizes.back(), "1|1280");
    EXPECT_EQ(perf_manager::getMemLevel(), before);
    EXPECT_EQ(Texture::findTexture("_tex_test_1"), nullptr);  // released
}

TEST_F(TextureTest, DownloadProgressIsReportedOncePerHundredth) {
    // Events 34 reach the test only between the query's answer and the download's end.
    texture_test::onEvent(EVENT_CONTENT_QUERY_FINISHED, nullptr);
    for (intptr_t value : {0, 50, 99, 100, 250}) texture_test::onEvent(EVENT_CONTENT_DOWNLOAD_PROGRESS, reinterpret_cast<void*>(value));
    std::vector<std::string> downloads;
    for (const std::string& line : hudLog())
        if (line.rfind("download|", 0) == 0) downloads.push_back(line.substr(line.rfind('|') + 1));
    EXPECT_EQ(downloads, (std::vector<std::string>{"1", "2"}));
    EventManager::instance()->unregisterListener(EVENT_CONTENT_DOWNLOAD_PROGRESS, nullptr, &texture_test::onEvent);
    EventManager::instance()->unregisterListener(EVENT_CONTENT_DOWNLOAD_COMPLETE, nullptr, &texture_test::onEvent);
}
