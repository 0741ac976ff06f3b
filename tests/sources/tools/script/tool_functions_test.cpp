// The scripts' tool functions without a renderer: numbers, durations and texts, the
// address check, files and folders kept inside their storages, configuration documents
// as elements, and the random decks seen from a script.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/config.h"
#include "core/file/file.h"
#include "core/plist/script/elem_exports.h"
#include "lua/luaBind.h"
#include "sources/tools/game_tools.h"
#include "sources/tools/script/game_tools_exports.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace fs = std::filesystem;

namespace {

// Helpers every script below uses: failures are collected and read back as one text.
const char* kCheckLib = R"(
    fails = {}
    function eq(got, want, what)
        if got ~= want then
            fails[#fails + 1] = string.format('%s: got %s, want %s', what, tostring(got), tostring(want))
        end
    end
    function takeFails() local t = table.concat(fails, '\n') fails = {} return t end
)";

class ToolScript : public ::testing::Test {
protected:
    void SetUp() override {
        registerToolFunctionExports();
        ASSERT_TRUE(script.start());
        ASSERT_TRUE(script.run(kCheckLib));
    }
    void TearDown() override { script.stop(); }
    // Runs `code` and expects no failure noted by it.
    void check(const std::string& code) {
        std::string error;
        ASSERT_TRUE(script.run(code, &error)) << error;
        EXPECT_EQ(script.eval("takeFails()"), "");
    }
    test::ScriptRunner script;
};

TEST_F(ToolScript, NumbersDurationsAndLayers) {
    check(R"(
        for _, c in ipairs{{-0.1, 8, 7}, {math.pi, 8, 4}, {0, 8, 0}, {2 * math.pi, 8, 0}, {-1e-12, 8, 7},
                           {5.5, 4, 3}, {-5.5, 4, 0}, {1.5, 1, 0}} do
            eq(rotationToIntRange(c[1], c[2]), c[3], 'rotationToIntRange(' .. c[1] .. ', ' .. c[2] .. ')')
        end
        for _, c in ipairs{{'1d12h', 129600}, {'90m', 5400}, {'30m1h', 108000}, {'2w', 1209600}, {'1D', 86400},
                           {'abc', 0}, {'5', 0}, {'', 0}} do
            eq(tools_parseConfigTimeStr(c[1]), c[2], 'duration ' .. c[1])
        end
        eq(toGameLayer(5), 1005, 'toGameLayer')
        eq(toGameLayer(-1000), 0, 'toGameLayer of -1000')
        eq(maxGameLayer(), 6000, 'maxGameLayer')
        eq(tools_getPlatform(), 'win32', 'platform')
        eq(tools_getBuildName(), 'win32', 'build name')
        eq(platform_isIphoneX(), false, 'isIphoneX without a platform answer')
        tools_openSubscriptionSettings()
        local s = tools_getLocalTimeOfDaySeconds()
        eq(s >= 0 and s < 86400, true, 'time of day ' .. s)
        local d = tools_getDayOfWeek()
        eq(d >= 1 and d <= 7, true, 'day of week ' .. d)
        eq(math.abs(tools_getServerTime() - os.time()) <= 5, true, 'the local clock before the server time')
    )");
    game_tools::Hooks hooks;
    hooks.isIphoneX = [] { return true; };
    game_tools::setHooks(hooks);
    EXPECT_EQ(script.eval("platform_isIphoneX()"), "true");
    game_tools::setHooks({});
}

TEST_F(ToolScript, ShownLengthOfTaggedTexts) {
    check(R"(
        for _, c in ipairs{
            {'<clr:ff0000>ab</clr>', 2}, {'[img:icon]x', 2}, {'a<b', 3}, {'<sz:12>big</sz> [ui:(4,4)]', 5},
            {'[img:open', 9}, {'<b>x</b>', 8}, {'<fnt:Bender>z</fnt><rct:1>', 1}, {'\208\191\209\128\208\184', 3},
            {string.rep('a', 2000), 1023}, {'', 0},
        } do
            eq(textLengthWithoutTags(c[1]), c[2], 'length of ' .. c[1]:sub(1, 30))
        end
    )");
}

TEST(ToolText, TypewriterCutsTakeTagsWhole) {
    struct Case {
        const char16_t* text;
        int32_t visible;
        int32_t cut;
    } cases[] = {
        {u"[img:x]abc", 1, 7},  {u"[img:x]abc", 2, 8},          {u"<clr:1>ab</clr>c", 2, 9},
        {u"<clr:1>ab</clr>c", 3, 16}, {u"hello", 5, 5},          {u"hello", 9, 5},
        {u"hello", 0, 0},        {u"a<b", 2, 2},                 {u"[ui:open", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game_tools::typewriterCut(c.text, c.visible), c.cut) << c.visible;
}

TEST_F(ToolScript, AddressesBreakingOneRuleEach) {
    check(R"(
        for _, c in ipairs{
            {'a@b.cd', true}, {'first.last@mail-host.org', true}, {'u_1@x-y.io', true},
            {'a@b.c', false},     -- five characters
            {'abc@d.e', false},   -- dot among the last two
            {'@ab.cd', false},    -- at sign first
            {'a.@b.cd', false},   -- dot right before the at sign
            {'a@.bcd', false},    -- dot right after it
            {'a@b..cd', false},   -- two dots
            {'a@b@c.de', false},  -- a second at sign
            {'a b@c.de', false},  -- a blank
            {'a.b@cdef', false},  -- the only dot before the at sign
            {'.a@b.cd', false},   -- dot first
            {'abcdef', false},    -- no at sign
        } do
            eq(tools_emailIsValid(c[1]), c[2], 'address ' .. c[1])
        end
        eq(tools_emailIsValid(nil), false, 'no address')
    )");
}

TEST_F(ToolScript, RandomDecksFromAScript) {
    check(R"(
        local r = createGameRandom()
        eq(r:init(1, 4, 0), true, 'init')
        for deck = 1, 1000 do
            local n = 0
            for i = 1, 4 do if r:getRandomValue() then n = n + 1 end end
            if n ~= 1 then eq(n, 1, 'deck ' .. deck) break end
        end
        r:shiftProbability(15)
        for deck = 1, 200 do
            local n = 0
            for i = 1, 5 do if r:getRandomValue() then n = n + 1 end end
            if n ~= 2 then eq(n, 2, 'shifted deck ' .. deck) break end
        end
        r:shiftProbability(-25)
        local any = false
        for i = 1, 100 do any = any or r:getRandomValue() end
        eq(any, false, 'a shift to nothing never succeeds')
    )");
}

class ToolFiles : public ToolScript {
protected:
    void SetUp() override {
        const test::TestFiles files =
            test::startTestFiles(nullptr, test::tfData | test::tfStorage | test::tfCache | test::tfLocalData);
        for (const char* d : {"data/icons", "documents/sub/deeper"}) fs::create_directories(files.folder / d);
        for (const char* f : {"data/keep.txt", "data/icons/ship.webp", "documents/old.txt", "documents/sub/a.txt",
                              "documents/sub/deeper/b.txt", "cache/c.txt"})
            std::ofstream(files.folder / f) << "x";
        mData = files.data.string();
        mDocs = files.documents.string();
        ToolScript::SetUp();
    }
    void TearDown() override {
        ToolScript::TearDown();
        file::shutdown();
    }
    std::string mData, mDocs;
};

TEST_F(ToolFiles, RemovalStaysInsideTheWritableStorages) {
    EXPECT_EQ(script.eval("tools_getDataDir()"), mData);
    test::LogCapture log;
    // 0 data, 1 documents, 3 cache, 4 none, 5 local.
    check(R"(
        eq(tools_removeFile(1, 'old.txt'), true, 'a document')
        eq(tools_removeFile(1, 'old.txt'), false, 'removed already')
        eq(tools_removeFile(3, 'c.txt'), true, 'a cached file')
        eq(tools_removeFile(1, ''), false, 'no path')
        eq(tools_removeFile(0, 'keep.txt'), false, 'game data')
        eq(tools_removeFile(5, 'keep.txt'), false, 'local storage')
        eq(tools_removeFile(1, '../data/keep.txt'), false, 'out of the documents')
        eq(tools_removeFile(1, 'sub/../../data/keep.txt'), false, 'out through a folder')
        eq(tools_removeFile(4, tools_getDataDir() .. '/keep.txt'), false, 'a path without a storage')
    )");
    EXPECT_FALSE(fs::exists(mDocs + "/old.txt"));
    EXPECT_TRUE(fs::exists(mData + "/keep.txt"));
    EXPECT_TRUE(log.contains("Refused path")) << log.text();
}

TEST_F(ToolFiles, OneListingAtATime) {
    check(R"(
        eq(file_getNextNameInDir(), nil, 'nothing open')
        local function list(storage, path)
            if not file_openDir(storage, path) then return nil end
            local names = {}
            for name in file_getNextNameInDir do names[#names + 1] = name end
            table.sort(names)
            return table.concat(names, ' ')
        end
        eq(list(1, 'sub'), 'a.txt b.txt deeper', 'every depth')
        eq(file_getNextNameInDir(), nil, 'at the end')
        eq(list(0, 'icons'), 'ship.webp', 'the data storage')
        file_openDir(1, 'sub')
        eq(file_openDir(1, 'missing'), false, 'a missing folder')
        eq(file_getNextNameInDir(), nil, 'a failed open drops the held listing')
        eq(file_openDir(1, '..'), false, 'above the storage')
        eq(file_openDir(4, '/'), false, 'no storage')
        file_closeDir()
        file_closeDir()
        eq(file_getNextNameInDir(), nil, 'closed')
    )");
}

TEST_F(ToolFiles, IconsAreLookedForInTheDataStorage) {
    check(R"(
        eq(tools_isIconFileExists('icons/ship'), true, 'webp')
        eq(tools_isIconFileExists('icons/none'), false, 'missing')
        eq(tools_isIconFileExists('keep'), false, 'no picture extension')
        eq(tools_isIconFileExists('../data/icons/ship'), false, 'out of the storage')
        eq(tools_isIconFileExists(''), false, 'no name')
    )");
}

TEST(ToolConfigs, DocumentsAsElements) {
    test::startTestFiles(KORVESSA_DATA_DIR, test::tfCache);
    config::init();
    registerElemExports();
    registerToolFunctionExports();
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    EXPECT_EQ(script.eval("ctConfig .. ' ' .. ctCorporationBonuses .. ' ' .. ctDates"), "0 25 62");
    EXPECT_EQ(script.eval("config_get(ctConfig):getType()"), "6");
    ASSERT_TRUE(script.run("held = config_get(ctConfig)"));
    {
        test::LogCapture log;
        EXPECT_EQ(script.eval("config_get(63):isValid()"), "false");
        EXPECT_TRUE(log.asserted("index < gNumConfigs"));
        log.clear();
        EXPECT_EQ(script.eval("config_get(-1):isValid()"), "false");
        EXPECT_TRUE(log.asserted("index < gNumConfigs"));
    }
    // A replaced document leaves older handles as missing elements.
    plist::Element* root = plist::createDict(nullptr, nullptr);
    ASSERT_TRUE(config::set(config::ctConfig, root, simple_string<33>("h")));
    EXPECT_EQ(script.eval("config_get(ctConfig):getNumElems()"), "0");
    {
        test::LogCapture log;
        EXPECT_EQ(script.eval("held:isValid()"), "false");
    }
    script.stop();
    config::shutdown();
    file::shutdown();
}

}  // namespace
