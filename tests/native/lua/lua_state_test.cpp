#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/prerequisites.h"
#include "lua/luaSettings.h"
#include "lua/quva.h"
#include "tests/native/lua/LuaFixture.h"
#include "tests/native/lua/QuvaWriter.h"

namespace test_lua {
namespace {

using LuaState = LuaFixture;

TEST_F(LuaState, CreateOpensLibrariesLoadersAndRunsTheListsInOrder) {
    EXPECT_EQ(eval("type(io.open) .. type(os.time) .. type(debug.traceback) .. type(string.format)"),
              "functionfunctionfunctionfunction");
    EXPECT_EQ(eval("bit32.band(6, 3)"), "2");
    EXPECT_EQ(eval("package.loaders[1] == quv_loadfile"), "true");
    EXPECT_EQ(eval("type(quv_loadfileToEnvironment)"), "function");
    std::string path = std::string(dataRoot()) + "/scripts/?.lua";
    EXPECT_EQ(eval("package.path"), path);
    EXPECT_TRUE(cap.contains("luaQuv::create\n"));
    EXPECT_TRUE(cap.contains("PATH = " + path + "\n"));
    EXPECT_EQ(eval("initRan"), "true");  // scripts/init.lua ran last
    std::string log = cap.text();
    size_t funcs = log.find(" lua funcs\n"), classes = log.find(" lua classes\n"), enums = log.find(" lua enums\n");
    ASSERT_NE(funcs, std::string::npos);
    EXPECT_LT(funcs, classes);
    EXPECT_LT(classes, enums);
    EXPECT_NE(enums, std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaState, CreatingTwiceReplacesTheStateWithEverythingRegistered) {
    luaQuv::create();
    L = gLuaState;
    EXPECT_TRUE(cap.contains("already initLua!  old lua_state will be destroyed\n"));
    EXPECT_TRUE(cap.contains("LUA shutdown\n"));
    EXPECT_EQ(eval("type(TestWidget.getValue) .. type(test_getWidget) .. TestWidget.tmAttack"), "functionfunction3");
}

TEST_F(LuaState, CloseClearsTheStateAndTheErrorCallback) {
    EXPECT_NE(gLuaErrorCallback, nullptr);
    luaQuv::close();
    EXPECT_EQ(gLuaState, nullptr);
    EXPECT_EQ(gLuaErrorCallback, nullptr);
    luaQuv::close();  // nothing to close
    EXPECT_FALSE(luaQuv::loadScript("scripts/init.lua"));
    EXPECT_TRUE(cap.contains("first call initLua!\n"));
}

TEST_F(LuaState, PrintWritesStringsAndNumbersOnOneLine) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"print('first', 5, nil, true, 'second')", " > test.lua > [1]:  first 5 second\n"},
        {"print(nil, 'after')", " after\n"},
        {"local function shout() print('loud') end shout()", " > test.lua > shout() [1]:  loud\n"},
    };
    for (const Case& c : cases) {
        cap.clear();
        ASSERT_TRUE(run(c.code)) << c.code;
        EXPECT_EQ(cap.text(), c.expected) << c.code;
    }
    // A chunk loaded by its path is named once, not "x.lua.lua".
    std::string code = "print('by path')";
    ASSERT_TRUE(luaQuv::loadScript_with_data(L, code.data(), code.size(), "scripts/x.lua"));
    cap.clear();
    ASSERT_EQ(luaQuv::pcallOn(L, 0, 0), 0);
    EXPECT_EQ(cap.text(), " > scripts/x.lua > [1]:  by path\n");
}

TEST_F(LuaState, ParseErrorsAreLoggedAndReportedWithNothingPushed) {
    std::string bad = "this is not lua";
    EXPECT_FALSE(luaQuv::loadScript_with_data(L, bad.data(), bad.size(), "broken"));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(cap.contains("Fail to parse lua script: [broken]\n"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind("Fail to parse lua script: [broken]\n[string \"broken\"]:1:", 0), 0u) << errors()[0];
}

TEST_F(LuaState, MissingScriptIsLoggedAndReported) {
    EXPECT_FALSE(luaQuv::loadScript("scripts/none.lua"));
    EXPECT_TRUE(cap.contains("file not found [scripts/none.lua]\n"));
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().back(), "file not found [scripts/none.lua]");
    EXPECT_FALSE(luaQuv::loadScript(""));
    EXPECT_FALSE(luaQuv::loadScript(nullptr));
}

TEST_F(LuaState, ContainerLoadsLikePlainSource) {
    std::string packed = quvaContainer("return 40 + 2");
    ASSERT_TRUE(luaQuv::loadScript_with_data(L, packed.data(), packed.size(), "packed"));
    ASSERT_EQ(luaQuv::pcallOn(L, 0, 1), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_settop(L, 0);
    // Short data and data without the tag are plain source.
    for (std::string plain : {std::string("x=1"), std::string("quv=1"), std::string("return 1")}) {
        EXPECT_TRUE(luaQuv::loadScript_with_data(L, plain.data(), plain.size(), "plain")) << plain;
        lua_settop(L, 0);
    }
}

TEST_F(LuaState, BrokenContainersAreRefusedWithTheirReason) {
    std::string valid = quvaContainer("return 1");
    struct Case {
        std::string data;
        const char* reason;
    } cases[] = {
        {valid.substr(0, 15), nullptr},  // too short for a header: handed to the parser
        {valid.substr(0, 16), nullptr},  // empty body: inflation fails
        {valid.substr(0, valid.size() - 4), nullptr},  // truncated stream
        {quvaContainer("return 1", 2), "Fail to decompress QUVA archive, version is unknown: '2'!\n"},
        {quvaContainer("return 1", 1, 0), "Fail to decompress QUVA archive, compression type is unknown: '0'!\n"},
        {quvaContainer("return 1", 1, 1, 0), "Fail to decompress QUVA archive, uncompressed size is invalid (0)!\n"},
        {quvaContainer("return 1", 1, 1, 104857601),
         "Fail to decompress QUVA archive, uncompressed size is invalid (104857601)!\n"},
    };
    for (Case& c : cases) {
        cap.clear();
        EXPECT_FALSE(luaQuv::loadScript_with_data(L, c.data.data(), c.data.size(), "box")) << c.data.size();
        EXPECT_EQ(lua_gettop(L), 0);
        if (c.reason) EXPECT_TRUE(cap.contains(c.reason)) << c.reason;
        if (c.data.size() >= 16) EXPECT_TRUE(cap.contains("Lua script 'box' was failed to decompress\n"));
    }
    std::string tiny = valid.substr(0, 15);
    uint32_t len = 1;
    cap.clear();
    EXPECT_EQ(compression::quva_decompress(tiny.data(), 15, &len), nullptr);
    EXPECT_TRUE(cap.contains("Fail to decompress QUVA archive, data is too small!\n"));
    std::string untagged = "abcd" + valid.substr(4);
    EXPECT_EQ(compression::quva_decompress(untagged.data(), static_cast<uint32_t>(untagged.size()), &len), nullptr);
    EXPECT_TRUE(cap.contains("Fail to decompress QUVA archive, header is invalid!\n"));
}

size_t gLargestRequest = 0;
void* recordingAllocator(size_t size) {
    gLargestRequest = std::max(gLargestRequest, size);
    return malloc(size);
}

// The header's size is only a claim: the output grows with what really inflates, so a
// container of a few bytes that declares 100 MiB allocates a few bytes.
TEST(QuvaContainer, LargestSizeFieldPassesTheHeaderCheckWithoutItsAllocation) {
    test::LogCapture cap;
    std::string packed = quvaContainer("return 1", 1, 1, 104857600);
    uint32_t len = 0;
    gLargestRequest = 0;
    quv_malloc_detail::setAllocator(recordingAllocator);
    void* out = compression::quva_decompress(packed.data(), static_cast<uint32_t>(packed.size()), &len);
    quv_malloc_detail::setAllocator(nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(out), len), "return 1");
    free(out);
    EXPECT_FALSE(cap.contains("size is invalid"));
    EXPECT_LT(gLargestRequest, size_t(1) << 20);
}

TEST(QuvaContainer, ScramblingChainsEachByteToTheStoredOneBefore) {
    uint8_t data[4] = {1, 2, 3, 4};
    compression::quva_scramble(data, 4, 0x10);
    // s0 = p0 ^ key, sj = pj ^ s(j-1)
    EXPECT_EQ(data[0], 0x11);
    EXPECT_EQ(data[1], 0x13);
    EXPECT_EQ(data[2], 0x10);
    EXPECT_EQ(data[3], 0x14);
    compression::quva_unscramble(data, 4, 0x10);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[3], 4);
}

TEST_F(LuaState, KeyIsASetting) {
    uint8_t old = lua_settings::quvaKey();
    EXPECT_EQ(old, lua_settings::kDefaultQuvaKey);
    lua_settings::setQuvaKey(0x33);
    std::string packed = quvaContainer("return 7");
    lua_settings::setQuvaKey(old);
    EXPECT_FALSE(luaQuv::loadScript_with_data(L, packed.data(), packed.size(), "otherKey"));
    lua_settings::setQuvaKey(0x33);
    packed = quvaContainer("return 7");
    EXPECT_TRUE(luaQuv::loadScript_with_data(L, packed.data(), packed.size(), "otherKey"));
    lua_settings::setQuvaKey(old);
    lua_settop(L, 0);
}

TEST_F(LuaState, ScriptErrorsUnwindNativeFramesAndRunDestructors) {
    int before = gUnwoundGuards;
    std::string err;
    EXPECT_FALSE(run("test_raiseWithGuard()", &err));
    EXPECT_NE(err.find("raised from native code"), std::string::npos);
    EXPECT_EQ(gUnwoundGuards, before + 1);

    // bit32 is C: its argument error crosses its frames and then ours.
    EXPECT_FALSE(run("test_bit32ErrorWithGuard()", &err));
    EXPECT_NE(err.find("bad argument #1 to '?'"), std::string::npos) << err;
    EXPECT_EQ(gUnwoundGuards, before + 2);
    EXPECT_EQ(eval("select(1, pcall(bit32.bor, {}))"), "false");
    EXPECT_EQ(eval("bit32.bxor(5, 1)"), "4");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaState, AssertionsShowTheScriptCallStack) {
    ASSERT_TRUE(run("local function deep() test_assert() end\ndeep()"));
    ASSERT_FALSE(cap.assertions().empty());
    const std::string& extra = cap.assertions().back().extra;
    EXPECT_NE(extra.find("lua callstackstack traceback:"), std::string::npos) << extra;
    EXPECT_NE(extra.find("[ test ]:1: in function 'deep'"), std::string::npos) << extra;
    EXPECT_EQ(lua_gettop(L), 0);

    luaQuv::close();
    cap.clear();
    QUV_ASSERT(!"no state");
    ASSERT_FALSE(cap.assertions().empty());
    EXPECT_EQ(cap.assertions().back().extra.find("lua callstack"), std::string::npos);
}

TEST_F(LuaState, RequireOfAMissingModuleFallsBackToTheStandardLoaders) {
    std::string err;
    EXPECT_FALSE(run("require('ui/Nowhere')", &err));
    EXPECT_TRUE(cap.contains("no file with name 'ui/Nowhere' and path 'scripts/ui/Nowhere.lua'\n"));
    EXPECT_NE(err.find("module 'ui/Nowhere' not found"), std::string::npos) << err;
    EXPECT_FALSE(run("quv_loadfileToEnvironment('x', 5)", &err));
    EXPECT_NE(err.find("table expected"), std::string::npos) << err;
    EXPECT_EQ(eval("type(quv_loadfileToEnvironment('nothing', {}))"), "table");
}

}  // namespace
}  // namespace test_lua
