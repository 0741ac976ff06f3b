// BuildingUpdateLogic, HeropadUpdateLogic, TimedEventsUpdater and BasicUpdateLogic on a
// real script state: their tables, damage and healing through the twin, the plain
// building's answers, the external update and stale handles. The sprite list with real
// sprites is in the towers' GL test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_pad_update_logic.h"
#include "tests/sources/gameplay/bindings/buildings/LogicScriptFixture.h"

namespace bindings_test {
namespace {

using Names = std::vector<std::string>;

class BuildingBindings : public LogicScriptTest {
protected:
    void SetUp() override {
        LogicScriptTest::SetUp();
        mObject = addObject("obj");
        run("b = obj:createBuildingUpdateLogic()");
        mLogic = dynamic_cast<BuildingUpdateLogic*>(mObject->getUpdateLogic());
        ASSERT_NE(mLogic, nullptr);
    }

    GameLuaObject* mObject = nullptr;
    BuildingUpdateLogic* mLogic = nullptr;
};

TEST_F(BuildingBindings, TablesHoldTheirMethodsInOrder) {
    const Names building = {"isStateDestroyed",
                            "isEmpBlocking",
                            "isHacking",
                            "setBuildingUID",
                            "canSpacePlatformMove",
                            "setNeedExternalUpdate",
                            "heal",
                            "receiveDamage",
                            "canUseDurabilityArtifact",
                            "makeDamage",
                            "isUsingArtifact",
                            "setEnabledArtifacts",
                            "getDurabilityDuration",
                            "canDeactivateUnitShield",
                            "IsAttackUnitShieldDeactivated",
                            "hasAppeared",
                            "addSpriteToUpdateList",
                            "removeAllSpritesFromUpdateList",
                            "removeSpriteFromUpdateList",
                            "__gc"};
    const Names heropad = {"isStateDestroyed", "isEmpBlocking",   "isHacking",
                           "canUseDurabilityArtifact", "isUsingArtifact", "makeDamage",
                           "setEnabledArtifacts", "getDurabilityDuration", "setBuildingUID",
                           "setNeedExternalUpdate", "receiveDamage", "__gc"};
    EXPECT_EQ(tableOf("BuildingUpdateLogic"), building);
    EXPECT_EQ(tableOf("HeropadUpdateLogic"), heropad);
    EXPECT_EQ(tableOf("TimedEventsUpdater"), Names{"__gc"});
    EXPECT_EQ(tableOf("BasicUpdateLogic"), Names{"__gc"});
    // Each class table is its metatable "luaL_" + name.
    for (const std::string name : {"BuildingUpdateLogic", "HeropadUpdateLogic", "TimedEventsUpdater", "BasicUpdateLogic"}) {
        const std::string same = "debug.getregistry().luaL_" + name + " == " + name;
        EXPECT_EQ(eval(same), "true") << name;
    }
}

TEST_F(BuildingBindings, DamageAndHealingGoToTheTwin) {
    struct Case {
        const char* call;
        const char* result;
        const char* twinCalls;
    };
    const Case cases[] = {
        {"b:receiveDamage(0, obj)", "false", ""},
        {"b:receiveDamage(0.0005)", "false", ""},
        {"b:receiveDamage(5, obj)", "true", "receiveDamage(5)"},
        {"select('#', b:heal(0.0005))", "0", ""},
        {"select('#', b:heal(10))", "0", "receiveDamage(-10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        clearCalls();
        EXPECT_EQ(eval(c.call), c.result);
        EXPECT_EQ(calls(), c.twinCalls);
    }
    // The twin's own answer comes back.
    run("answer = false");
    EXPECT_EQ(eval("b:receiveDamage(7, nil)"), "false");
}

TEST_F(BuildingBindings, APlainBuildingAnswersAsNoTowerDoes) {
    struct Case {
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"b:isStateDestroyed()", "false"},          {"b:isEmpBlocking()", "false"},
        {"b:isHacking()", "false"},                 {"b:canUseDurabilityArtifact()", "false"},
        {"b:isUsingArtifact(4)", "false"},
        {"b:getDurabilityDuration()", "0"},         {"b:canDeactivateUnitShield()", "false"},
        {"b:IsAttackUnitShieldDeactivated()", "false"},
        {"b:hasAppeared()", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.call), c.result) << c.call;

    // No building has the uid (here: no star base at all): the logic stays unbound.
    test::LogCapture log;
    run("b:setBuildingUID(77)");
    EXPECT_EQ(mLogic->getBuildingUID(), 77);
    EXPECT_EQ(mLogic->getBuildingApi(), nullptr);
    EXPECT_EQ(eval("b:isStateDestroyed()"), "false");
    EXPECT_TRUE(log.asserted("gStarBase != nullptr"));
}

TEST_F(BuildingBindings, FlagsReachTheLogicAndTheStep) {
    run("b:setEnabledArtifacts(true)");
    EXPECT_TRUE(mLogic->isEnabledArtifacts());
    run("b:setNeedExternalUpdate(true)");
    EXPECT_TRUE(mLogic->getNeedExternalUpdate());
    clearCalls();
    mLogic->update(0.5f);
    EXPECT_EQ(calls(), "externalUpdate(0.5)");
    run("b:setNeedExternalUpdate(false)");
    clearCalls();
    mLogic->update(0.5f);
    EXPECT_EQ(calls(), "");

    // A hero pad reads the flag and keeps nothing.
    addObject("pad");
    run("p = pad:createHeropadUpdateLogic() p:setEnabledArtifacts(true)");
    auto* pad = dynamic_cast<HeropadUpdateLogic*>(mObjects.back()->getUpdateLogic());
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->isEnabledArtifacts());
    run("p:setNeedExternalUpdate(true)");
    EXPECT_TRUE(pad->getNeedExternalUpdate());
    clearCalls();
    EXPECT_EQ(eval("p:receiveDamage(3, obj)"), "true");
    EXPECT_EQ(calls(), "receiveDamage(3)");
    EXPECT_EQ(eval("p:getDurabilityDuration()"), "0");
}

TEST_F(BuildingBindings, ANilSpriteChangesNothingInTheSpriteList) {
    test::LogCapture log;
    run("b:addSpriteToUpdateList(nil, {x = 1, y = 2}, 3, false, false)");
    EXPECT_EQ(mLogic->getSprites().size(), 0);
    run("b:removeSpriteFromUpdateList(nil) b:removeAllSpritesFromUpdateList()");
    EXPECT_TRUE(log.assertions().empty());
}

TEST_F(BuildingBindings, ATimedEventsUpdaterStepsAsItsTwinsUpdateAnswers) {
    run("t = obj:createTimedEventsUpdater()");
    UpdateLogic* logic = mObject->getUpdateLogic();
    ASSERT_NE(logic, nullptr);
    struct Case {
        const char* answer;
        bool keeps;
        bool warns;
    };
    const char* warning = "function must return a boolean, actual return type is [";
    for (const Case& c : {Case{"true", true, false}, Case{"false", false, false}, Case{"1", true, true},
                          Case{"'yes'", true, true}, Case{"nil", false, true}}) {
        SCOPED_TRACE(c.answer);
        run(std::string("answer = ") + c.answer);
        clearCalls();
        test::LogCapture log;
        EXPECT_EQ(logic->update(0.25f), c.keeps);
        EXPECT_EQ(calls(), "update(0.25)");
        EXPECT_EQ(log.count(warning), c.warns ? 1 : 0);
    }
    // Without an update method the object ends.
    run("obj_twin.update = function() error('broken') end");
    test::LogCapture log;
    EXPECT_FALSE(logic->update(0.25f));
    EXPECT_TRUE(log.contains("broken"));
}

TEST_F(BuildingBindings, AReplacedOrDestroyedLogicIsRefused) {
    test::LogCapture log;
    run("old = b pad_logic = obj:createHeropadUpdateLogic()");
    std::string error;
    EXPECT_FALSE(mScript.run("old:isHacking()", &error));
    EXPECT_NE(error.find("destroyed"), std::string::npos) << error;
    EXPECT_TRUE(log.contains("BuildingUpdateLogic object used after it was destroyed"));

    run("obj:destroyUpdateLogic()");
    EXPECT_FALSE(mScript.run("pad_logic:receiveDamage(5)", &error));
    EXPECT_TRUE(log.contains("HeropadUpdateLogic object used after it was destroyed"));

    // Another class's object is not a building logic.
    run("t = obj:createTimedEventsUpdater()");
    EXPECT_FALSE(mScript.run("BuildingUpdateLogic.isHacking(t)", &error));
    EXPECT_NE(error.find("luaL_BuildingUpdateLogic"), std::string::npos) << error;
}

TEST_F(BuildingBindings, TheClassTableAsSelfReachesNoObject) {
    test::LogCapture log;
    clearCalls();
    EXPECT_EQ(eval("select('#', BuildingUpdateLogic:receiveDamage(5))"), "0");
    EXPECT_EQ(eval("select('#', HeropadUpdateLogic.setBuildingUID(HeropadUpdateLogic, 3))"), "0");
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(log.contains("a method of BuildingUpdateLogic needs an object"));
    EXPECT_EQ(mLogic->getBuildingUID(), 0);
}

TEST_F(BuildingBindings, WrongArgumentsAreWarnedAndReadAsTheirFallback) {
    test::LogCapture log;
    clearCalls();
    EXPECT_EQ(eval("b:receiveDamage('much', obj)"), "false");
    EXPECT_TRUE(log.contains("function must return a double, actual return type is [string]"));
    EXPECT_EQ(eval("b:isUsingArtifact({})"), "false");
    EXPECT_TRUE(log.contains("function must return a number, actual return type is [table]"));
    run("b:setNeedExternalUpdate(1)");
    EXPECT_TRUE(log.contains("function must return a boolean, actual return type is [number]"));
    EXPECT_TRUE(mLogic->getNeedExternalUpdate());
    EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace bindings_test
