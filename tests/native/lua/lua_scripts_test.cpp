// Scripts read through the file layer: the data folder, open archives, the quva container.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "lua/luaQuvCall.h"
#include "tests/native/lua/LuaFixture.h"
#include "tests/native/lua/QuvaWriter.h"

namespace test_lua {
namespace {

using LuaScripts = LuaFixture;

TEST_F(LuaScripts, RegistrationListsWorkEndToEndFromAScript) {
    gGadget.value = 6;
    ASSERT_TRUE(luaQuv::loadScript("scripts/registration_e2e.lua")) << cap.text();
    EXPECT_EQ(eval("e2eDone"), "true");
    // Wrong arguments were logged with the script position and defaulted.
    EXPECT_TRUE(cap.contains("function must return a float, actual return type is [string]\n"));
    EXPECT_TRUE(cap.contains("function must return a const char*, actual return type is [table]\n"));
    EXPECT_TRUE(cap.contains("object of class TestWidget expected, got [TestOther], index: 2\n"));
    EXPECT_TRUE(cap.contains("\t[ scripts/registration_e2e.lua ]:13: in main chunk"));

    // A failing script function called from native code is traced and reported.
    callLuaProc(nullptr, "failDeep", 2);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("traced failure\nstack traceback:\n\t[ =[C] ]: in function 'error'\n"
                               "\t[ scripts/registration_e2e.lua ]:29: in function 'failDeep'"),
              std::string::npos)
        << errors()[0];
    EXPECT_TRUE(cap.contains("failDeep [string \"scripts/registration_e2e.lua\"]:29: traced failure"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaScripts, RequireUsesTheEngineLoaderWithTheBareModuleName) {
    EXPECT_EQ(eval("require('ui/HUD')"), "hud");
    EXPECT_EQ(eval("require('ui/HUD') .. hudLoaded"), "hud1");
    callLuaProc("hudFail");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("\t[ ui/HUD ]:3: in function <[ ui/HUD ]:3>"), std::string::npos) << errors()[0];
    EXPECT_EQ(eval("type(quv_loadfile('ui/HUD'))"), "function");
    ASSERT_TRUE(run("env = {} quv_loadfileToEnvironment('ui/HUD', env)()"));
    EXPECT_EQ(eval("env.hudLoaded"), "1");
}

TEST_F(LuaScripts, ModuleNamesCannotLeaveTheScriptsFolder) {
    std::string err;
    EXPECT_FALSE(run("require('../../secret')", &err));
    EXPECT_TRUE(cap.contains("Refused path '../../secret'"));
    EXPECT_NE(err.find("module '../../secret' not found"), std::string::npos) << err;
}

// A content archive overlays the data folder; its scripts may be quva containers.
TEST_F(LuaScripts, ArchivedAndPackedScriptsLoadThroughRequire) {
    remove("scripts_test.zip");
    std::ofstream("scripts_test.zip").close();
    zip* archive = file::zipOpen(file::stNone, "scripts_test.zip");
    ASSERT_NE(archive, nullptr);
    auto addEntry = [&](const char* name, const std::string& data) {
        char* copy = static_cast<char*>(quv_malloc(static_cast<int>(data.size())));
        memcpy(copy, data.data(), data.size());
        ASSERT_TRUE(file::zipAddFile(archive, name, copy, static_cast<int>(data.size())));
    };
    addEntry("scripts/ui/Packed.lua", quvaContainer("packedLoaded = true return 'packed'"));
    addEntry("scripts/ui/Failing.lua", "error('stop here')");
    ASSERT_TRUE(file::zipClose(archive, true));
    archive = file::zipOpen(file::stNone, "scripts_test.zip");
    ASSERT_NE(archive, nullptr);

    EXPECT_EQ(eval("require('ui/Packed')"), "packed");
    EXPECT_EQ(eval("packedLoaded"), "true");
    EXPECT_FALSE(luaQuv::loadScript("scripts/ui/Failing.lua"));
    EXPECT_TRUE(cap.contains("Something went wrong during execution: [string \"scripts/ui/Failing.lua\"]:1: stop here"));
    file::zipClose(archive, false);
}

TEST(LuaStateWithoutScripts, CreateFinishesWithoutInitScript) {
    test::LogCapture cap;
    file::Roots roots;
    roots.data = ".";
    file::init(roots);
    luaQuv::create();
    EXPECT_NE(gLuaState, nullptr);
    EXPECT_FALSE(cap.contains("## "));  // no error line
    luaQuv::close();
    file::shutdown();
}

}  // namespace
}  // namespace test_lua
