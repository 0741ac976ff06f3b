// The tool functions and constants as the program's full registration lists publish
// them: the global functions in their order among everything registered, the
// configuration-document constants and the developer center's tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modules.h"
#include "core/file/file.h"
#include "lua/luaQuvRegistrator.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptRunner.h"

namespace {

const std::vector<std::string> kToolFunctions = {
    "rotationToIntRange", "tools_getServerTime", "tools_parseConfigTimeStr", "toGameLayer", "maxGameLayer",
    "tools_createSprite", "tools_createTextSprite", "tools_destroySprite", "tools_getDataDir", "tools_getScreenSize",
    "tools_removeFile", "getCreateAnimFramesGroupError", "createAnimFramesGroup", "createAnimSprite",
    "adjustSpriteColor", "config_get", "tools_getPlatform", "tools_getBuildName", "platform_isIphoneX",
    "tools_getLocalTimeOfDaySeconds", "tools_getDayOfWeek", "textLengthWithoutTags", "tools_fillTextString",
    "tools_arePointersEaqual", "tools_emailIsValid", "tools_isIconFileExists", "tools_openSubscriptionSettings",
    "createGameRandom", "file_openDir", "file_getNextNameInDir", "file_closeDir",
#if KORVESSA_DEVELOPER_TOOLS
    "dev_center_forceRestartGame", "dev_center_getServerType", "dev_center_setServerType", "dev_center_changeAccount",
    "dev_center_createNewAccount", "dev_center_showTextureMemoryInfo", "dev_center_setCustomServerURL",
    "dev_center_restartIfNeeded", "dev_center_setNetSpeedLimit", "dev_center_getNetSpeedLimit",
    "dev_center_setPurchaseAPI", "dev_center_getPurchaseAPI", "dev_center_getPurchaseIsTest",
#endif
    "gamesprite_setGameLuaObjectAsListener",
};

TEST(ToolFunctionOrder, TheFullListsPublishTheToolsInTheirOrder) {
    // A data storage without the game's start-up script.
    const std::string data = test::freshFolder("tool_order_data").string();
    file::Roots roots;
    roots.data = data.c_str();
    file::init(roots);
    startup::registerModules();
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    // Every global set by the function list again, in order, seen through _G's __newindex.
    std::string names;
    for (const std::string& n : kToolFunctions) names += "'" + n + "',";
    ASSERT_TRUE(script.run("order = {} for _, n in ipairs{" + names + "} do _G[n] = nil end "
                           "setmetatable(_G, {__newindex = function(t, k, v) order[#order + 1] = k rawset(t, k, v) end})"));
    Registrator::getFuncs().registerAll();
    ASSERT_TRUE(script.run("setmetatable(_G, nil)"));
    lua_State* L = gLuaState;
    lua_getglobal(L, "order");
    std::vector<std::string> seen;
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        const std::string name = lua_tostring(L, -1);
        lua_pop(L, 1);
        for (const std::string& n : kToolFunctions)
            if (n == name) seen.push_back(name);
    }
    lua_pop(L, 1);
    EXPECT_EQ(seen, kToolFunctions);

    EXPECT_EQ(script.eval("ctConfig .. ' ' .. ctPurchases .. ' ' .. ctModules .. ' ' .. ctCorporations .. ' ' .. "
                          "ctCorporationBonuses .. ' ' .. ctPlayerSettings .. ' ' .. ctAd .. ' ' .. ctAttack .. ' ' .. "
                          "ctRatings .. ' ' .. ctRevenge .. ' ' .. ctCorporateWars"),
              "0 3 34 33 25 44 37 21 45 22 46");
    EXPECT_EQ(script.eval("ctResources .. ' ' .. ctHeroes .. ' ' .. ctBuildingLevelLimits .. ' ' .. ctSupplyPacks .. ' ' "
                          ".. ctSpaceStarBase .. ' ' .. ctSpecialOffers .. ' ' .. ctResourcesWSShop .. ' ' .. "
                          "ctCorpMassacre .. ' ' .. ctLeagueTournament .. ' ' .. ctCorporationLeague .. ' ' .. ctDates"),
              "18 13 48 47 49 52 53 55 59 61 62");
    EXPECT_EQ(script.eval("type(GameRandom.init) .. ' ' .. type(RenderHelper.setLayerThresholds)"), "function function");
#if KORVESSA_DEVELOPER_TOOLS
    EXPECT_EQ(script.eval("dev_center.Dev .. dev_center.QA .. dev_center.GD .. dev_center.Prod .. dev_center.Custom"),
              "01234");
    EXPECT_EQ(script.eval("purchase.Default .. purchase.YooKassa .. purchase.Num"), "012");
#else
    EXPECT_EQ(script.eval("dev_center_setCustomServerURL"), "nil");
#endif
    script.stop();
    file::shutdown();
}

}  // namespace
