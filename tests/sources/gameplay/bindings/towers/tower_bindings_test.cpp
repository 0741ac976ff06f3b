// The six tower classes on a real script state: their flat tables, the values scripts set
// read back from the native towers, the one-way pause, healing through the twin, the
// eight directions, the kinds' own state, the tower's building view and stale handles;
// and the tower shield debug switches of a developer build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "tests/sources/gameplay/bindings/buildings/LogicScriptFixture.h"

namespace bindings_test {
namespace {

using Names = std::vector<std::string>;
using namespace towers_logic;

const Names kCommon = {"pause",
                       "isActive",
                       "setDestroyed",
                       "setAttackRange",
                       "setDeadZone",
                       "setDPS",
                       "setAttackUnitShieldDeactivated",
                       "canDeactivateUnitShield",
                       "getDPS",
                       "heal",
                       "configureAttackSound",
                       "configureAnimation",
                       "setSpriteNames",
                       "createSprites",
                       "destroySprites",
                       "getSprite",
                       "getShadowSprite",
                       "setCanRotate",
                       "setAttackCycleTime",
                       "setTargetType",
                       "getRotation",
                       "IsAttackUnitShieldDeactivated",
                       "setVisible",
                       "setGameAPIBaseObjectUniqueID",
                       "updateSpritePosition",
                       "getDirection",
                       "asBuildingUpdateLogic",
                       "setNeedExternalUpdate",
                       "getTargetsAvg",
                       "clearTarget"};

struct Kind {
    const char* className;
    Names own;
};
const Kind kKinds[] = {
    {"GatlingUpdateLogic", {}},
    {"PlasmaUpdateLogic", {"setAppeared", "hasAppeared", "setAppearDelay", "setBulletSpeed", "startAppearTowerSprite"}},
    {"TeslaUpdateLogic", {"setLightningsDelays", "setAdditionalAttackRange"}},
    {"RocketLauncherUpdateLogic", {"setBulletSpeed", "setShootingAnimationTotalTime"}},
    {"MultiRocketUpdateLogic",
     {"setTimeToTarget", "setShootingAnimationTotalTime", "setSplashRange", "setPrepareForAttackState"}},
    {"AntiAirUpdateLogic", {"setBulletSpeed", "setShootingAnimationTotalTime", "setSplashRange"}},
};

class TowerBindings : public LogicScriptTest {
protected:
    // A tower of the kind on the map object `obj`, as the global `t`.
    template <class T>
    T* makeTower(const char* kind) {
        if (!mObject) mObject = addObject("obj");
        run(std::string("t = obj:create") + kind + "()");
        return dynamic_cast<T*>(mObject->getUpdateLogic());
    }

    GameLuaObject* mObject = nullptr;
};

TEST_F(TowerBindings, EachKindListsTheCommonMethodsThenItsOwnThenGc) {
    const size_t counts[] = {31, 36, 33, 33, 35, 34};
    size_t i = 0;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.className);
        Names expected = kCommon;
        expected.insert(expected.end(), k.own.begin(), k.own.end());
        expected.push_back("__gc");
        const Names actual = tableOf(k.className);
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(actual.size(), counts[i++]);
        // Flat classes: no tower kind passes for another.
        const std::string same = std::string("debug.getregistry().luaL_") + k.className + " == " + k.className;
        EXPECT_EQ(eval(same), "true");
    }
}

TEST_F(TowerBindings, ANewTowerAndTheValuesScriptsSet) {
    auto* tower = makeTower<GatlingUpdateLogic>("GatlingUpdateLogic");
    ASSERT_NE(tower, nullptr);
    struct Case {
        const char* call;
        const char* result;
    };
    for (const Case& c : {Case{"t:isActive()", "true"}, Case{"t:getDPS()", "0"}, Case{"t:getTargetsAvg()", "0"},
                          Case{"t:getSprite()", "nil"}, Case{"t:getShadowSprite()", "nil"},
                          Case{"t:canDeactivateUnitShield()", "false"},
                          Case{"t:IsAttackUnitShieldDeactivated()", "false"}})
        EXPECT_EQ(eval(c.call), c.result) << c.call;

    run("t:setAttackRange(7.5) t:setDeadZone(1.5) t:setDPS(12) t:setAttackCycleTime(0.25)"
        " t:setAttackUnitShieldDeactivated(true) t:setNeedExternalUpdate(true) t:setTargetType(1)");
    EXPECT_FLOAT_EQ(tower->getAttackRange(), 7.5f);
    EXPECT_FLOAT_EQ(tower->getDeadZone(), 1.5f);
    EXPECT_FLOAT_EQ(tower->getAttackCycleTime(), 0.25f);
    EXPECT_TRUE(tower->getNeedExternalUpdate());
    EXPECT_EQ(tower->getTarget().getTargetType(), 1);
    EXPECT_EQ(eval("t:getDPS()"), "12");
    EXPECT_EQ(eval("t:canDeactivateUnitShield()"), "true");
    EXPECT_EQ(eval("t:IsAttackUnitShieldDeactivated()"), "true");
    tower->setRotation(1.25f);
    EXPECT_EQ(eval("t:getRotation()"), "1.25");

    // A kind is taken as it comes: no range test, no warning.
    test::LogCapture log;
    run("t:setTargetType(7)");
    EXPECT_EQ(tower->getTarget().getTargetType(), 7);
    EXPECT_FALSE(log.contains("function must return"));
    run("t:setTargetType('x')");
    EXPECT_TRUE(log.contains("function must return a number, actual return type is [string]"));
    EXPECT_EQ(tower->getTarget().getTargetType(), 0);
}

TEST_F(TowerBindings, PauseAndDestructionAreOneWay) {
    auto* tower = makeTower<TeslaUpdateLogic>("TeslaUpdateLogic");
    ASSERT_NE(tower, nullptr);
    run("t:pause()");
    EXPECT_EQ(eval("t:isActive()"), "false");
    run("t:pause()");
    EXPECT_EQ(tower->getPauseCount(), 2);
    EXPECT_EQ(eval("t:isActive()"), "false");
    run("t:setDestroyed()");
    EXPECT_TRUE(tower->isDestroyed());
    // No star-base tower has the uid: the pause alone decides, and it holds.
    test::LogCapture log;
    run("t:setGameAPIBaseObjectUniqueID(9)");
    EXPECT_EQ(tower->getBaseTower(), nullptr);
    EXPECT_EQ(tower->getFavoriteUnit(), TowerLogicBase::kNoFavoriteUnit);
    EXPECT_FLOAT_EQ(tower->getFavoriteDamageCoef(), 1.f);
    EXPECT_EQ(eval("t:isActive()"), "false");
}

TEST_F(TowerBindings, HealReadsAWholeAmountAndGoesToTheTwin) {
    makeTower<AntiAirUpdateLogic>("AntiAirUpdateLogic");
    struct Case {
        const char* call;
        const char* result;
        const char* twinCalls;
    };
    for (const Case& c : {Case{"t:heal(0)", "false", ""}, Case{"t:heal(-5)", "false", ""},
                          Case{"t:heal(0.9)", "false", ""}, Case{"t:heal(2.7)", "true", "receiveDamage(-2)"}}) {
        SCOPED_TRACE(c.call);
        clearCalls();
        EXPECT_EQ(eval(c.call), c.result);
        EXPECT_EQ(calls(), c.twinCalls);
    }
}

TEST_F(TowerBindings, TheFacingGivesOneOfEightDirections) {
    auto* tower = makeTower<RocketLauncherUpdateLogic>("RocketLauncherUpdateLogic");
    ASSERT_NE(tower, nullptr);
    constexpr float kPi = 3.14159265f;
    struct Case {
        float rotation;
        const char* direction;
    };
    for (const Case& c : {Case{0.f, "4"}, Case{kPi / 2, "6"}, Case{kPi, "0"}, Case{3 * kPi / 2, "2"},
                          Case{157.4f * kPi / 180.f, "7"}, Case{157.6f * kPi / 180.f, "0"}}) {
        tower->setRotation(c.rotation);
        EXPECT_EQ(eval("t:getDirection()"), c.direction) << c.rotation;
    }
}

TEST_F(TowerBindings, TheKindsOwnState) {
    auto* plasma = makeTower<PlasmaUpdateLogic>("PlasmaUpdateLogic");
    ASSERT_NE(plasma, nullptr);
    EXPECT_EQ(eval("t:hasAppeared()"), "true");
    run("t:setAppearDelay(2)");
    EXPECT_EQ(eval("t:hasAppeared()"), "false");
    EXPECT_EQ(eval("t:asBuildingUpdateLogic():hasAppeared()"), "false");
    run("t:setAppeared()");
    EXPECT_EQ(eval("t:hasAppeared()"), "true");
    EXPECT_TRUE(plasma->isAppearing());

    auto* multi = makeTower<MultiRocketUpdateLogic>("MultiRocketUpdateLogic");
    ASSERT_NE(multi, nullptr);
    run("t:setTimeToTarget(0.75) t:setSplashRange(2.5) t:setShootingAnimationTotalTime(0.5)");
    EXPECT_FLOAT_EQ(multi->getTimeToTarget(), 0.75f);
    EXPECT_FLOAT_EQ(multi->getSplashRange(), 2.5f);
    const char* refused =
        "prepareState==1 || (prepareState==0 && mPreparedForAttackState==1) || (prepareState==2 && "
        "mPreparedForAttackState==1)";
    struct Step {
        int state;
        bool asserts;
    };
    // From idle, 2 is refused and set all the same; from changing, 2 and 0 are taken.
    for (const Step& s : {Step{2, true}, Step{1, false}, Step{2, false}, Step{1, false}, Step{0, false},
                          Step{0, true}, Step{5, true}}) {
        test::LogCapture log;
        run("t:setPrepareForAttackState(" + std::to_string(s.state) + ")");
        EXPECT_EQ(multi->getPrepareForAttackState(), s.state);
        EXPECT_EQ(log.asserted(refused), s.asserts) << s.state;
    }

    auto* tesla = makeTower<TeslaUpdateLogic>("TeslaUpdateLogic");
    ASSERT_NE(tesla, nullptr);
    run("t:setLightningsDelays(0.5, 0.25) t:setAdditionalAttackRange(3)");
    EXPECT_FLOAT_EQ(tesla->getChildLightningDelay(), 0.25f);
    EXPECT_FLOAT_EQ(tesla->getAdditionalAttackRange(), 3.f);

    for (const char* kind : {"RocketLauncherUpdateLogic", "AntiAirUpdateLogic", "PlasmaUpdateLogic"}) {
        makeTower<TowerLogicBase>(kind);
        run("t:setBulletSpeed(4)");
        auto* tower = mObject->getUpdateLogic();
        if (auto* r = dynamic_cast<RocketLauncherUpdateLogic*>(tower)) EXPECT_FLOAT_EQ(r->getBulletSpeed(), 4.f);
        if (auto* a = dynamic_cast<AntiAirUpdateLogic*>(tower)) EXPECT_FLOAT_EQ(a->getBulletSpeed(), 4.f);
    }
}

TEST_F(TowerBindings, TheBuildingViewAnswersWithTheTowersOwn) {
    auto* tower = makeTower<GatlingUpdateLogic>("GatlingUpdateLogic");
    ASSERT_NE(tower, nullptr);
    run("b = t:asBuildingUpdateLogic()");
    EXPECT_EQ(eval("getmetatable(b) == BuildingUpdateLogic"), "true");
    EXPECT_EQ(eval("getmetatable(t) == GatlingUpdateLogic"), "true");
    lua_State* L = gLuaState;
    lua_getglobal(L, "b");
    EXPECT_EQ(static_cast<LuaPtrContainer*>(lua_touserdata(L, -1))->ptr, static_cast<BuildingUpdateLogic*>(tower));
    lua_pop(L, 1);
    // Without artifacts: no durability, no artifact in use, damage as a plain building's.
    EXPECT_EQ(eval("b:canUseDurabilityArtifact()"), "false");
    for (int type = 0; type < 40; ++type)
        EXPECT_EQ(eval("b:isUsingArtifact(" + std::to_string(type) + ")"), "false") << type;
    EXPECT_EQ(eval("b:getDurabilityDuration()"), "0");
    clearCalls();
    EXPECT_EQ(eval("b:receiveDamage(6, obj)"), "true");
    EXPECT_EQ(calls(), "receiveDamage(6)");
    // The tower's own answers.
    run("t:setAttackUnitShieldDeactivated(true)");
    EXPECT_EQ(eval("b:IsAttackUnitShieldDeactivated()"), "true");
    EXPECT_EQ(eval("b:canDeactivateUnitShield()"), "true");
    tower->setEmpTime(1.f);
    tower->setHackTime(2.f);
    EXPECT_EQ(eval("b:isEmpBlocking()"), "true");
    EXPECT_EQ(eval("b:isHacking()"), "true");
    run("b:setEnabledArtifacts(true)");
    EXPECT_TRUE(tower->isEnabledArtifacts());
    // A tower is not a BuildingUpdateLogic userdata, and the class table gives no object.
    std::string error;
    EXPECT_FALSE(mScript.run("BuildingUpdateLogic.isHacking(t)", &error));
    EXPECT_EQ(eval("GatlingUpdateLogic:asBuildingUpdateLogic()"), "nil");
}

TEST_F(TowerBindings, OnlyTheGatlingTakesItsPlateAlongWhenItGoes) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.className);
        ASSERT_NE(makeTower<TowerLogicBase>(k.className), nullptr);
        clearCalls();
        run("obj:destroyUpdateLogic()");
        EXPECT_EQ(calls(), std::string(k.className) == "GatlingUpdateLogic" ? "destroyPlate()" : "");
    }
}

TEST_F(TowerBindings, AReplacedTowerIsRefusedThroughEitherHandle) {
    makeTower<GatlingUpdateLogic>("GatlingUpdateLogic");
    run("old = t oldBuilding = t:asBuildingUpdateLogic()");
    makeTower<PlasmaUpdateLogic>("PlasmaUpdateLogic");
    test::LogCapture log;
    std::string error;
    EXPECT_FALSE(mScript.run("old:setDPS(3)", &error));
    EXPECT_TRUE(log.contains("GatlingUpdateLogic object used after it was destroyed"));
    EXPECT_FALSE(mScript.run("oldBuilding:receiveDamage(3)", &error));
    EXPECT_TRUE(log.contains("BuildingUpdateLogic object used after it was destroyed"));
    run("obj:destroyUpdateLogic()");
    EXPECT_FALSE(mScript.run("t:hasAppeared()", &error));
    EXPECT_TRUE(log.contains("PlasmaUpdateLogic object used after it was destroyed"));
    // The wrong kind is refused as well.
    makeTower<TeslaUpdateLogic>("TeslaUpdateLogic");
    EXPECT_FALSE(mScript.run("GatlingUpdateLogic.pause(t)", &error));
    EXPECT_NE(error.find("luaL_GatlingUpdateLogic"), std::string::npos) << error;
}

TEST_F(TowerBindings, WithoutSpritesTheSpriteMethodsDoNothing) {
    auto* tower = makeTower<AntiAirUpdateLogic>("AntiAirUpdateLogic");
    ASSERT_NE(tower, nullptr);
    test::LogCapture log;
    run("t:updateSpritePosition(1200) t:setVisible(false) t:setVisible(true)");
    EXPECT_EQ(eval("t:getSprite()"), "nil");
    // No frames can load without a renderer: the plate is made, none destroyed.
    clearCalls();
    run("t:configureAnimation('tw_%d_%d', 'tw_head_%d', {x = 1, y = 2}, 10, 2, 0.5) t:createSprites()");
    EXPECT_EQ(calls(), "getVisualLevel() createPlateIfEmpty()");
    EXPECT_FLOAT_EQ(tower->getShadowAlpha(), 0.5f);
    clearCalls();
    run("t:destroySprites()");
    EXPECT_EQ(calls(), "destroyPlate()");
}

TEST_F(TowerBindings, AttackSoundsWithoutATemplateAreSilent) {
    auto* tower = makeTower<GatlingUpdateLogic>("GatlingUpdateLogic");
    ASSERT_NE(tower, nullptr);
    {
        test::LogCapture log;
        run("t:configureAttackSound('', true)");
        EXPECT_FALSE(tower->isSoundConfigured());
        EXPECT_FALSE(log.contains("soundTemplName"));
        run("t:configureAttackSound('no_such_sound', false)");
        EXPECT_FALSE(tower->isSoundConfigured());
    }
    test::LogCapture log;
    run("t:configureAttackSound(nil, true)");
    EXPECT_TRUE(log.contains("NULL passed as soundTemplName!"));
    EXPECT_TRUE(log.asserted("soundTemplName"));
    EXPECT_FALSE(tower->isSoundConfigured());
}

TEST_F(TowerBindings, NameFormatsAreCutTo63Characters) {
    makeTower<GatlingUpdateLogic>("GatlingUpdateLogic");
    test::LogCapture log;
    run("t:setSpriteNames(string.rep('a', 63), 'head')");
    EXPECT_TRUE(log.assertions().empty());
    run("t:setSpriteNames(string.rep('a', 64), 'head')");
    EXPECT_EQ(log.assertions().size(), 1u);
    run("t:configureAnimation(nil, 'head', {x = 0, y = 0}, 1, 0, 1)");
    EXPECT_EQ(log.assertions().size(), 2u);
}

TEST_F(TowerBindings, SetUpArgumentsAreReadFromTheLast) {
    auto* tower = makeTower<TeslaUpdateLogic>("TeslaUpdateLogic");
    ASSERT_NE(tower, nullptr);
    test::LogCapture log;
    run("t:configureAnimation({}, true, 5, {}, {}, {})");
    const std::string text = log.text();
    const std::vector<const char*> order = {"a float,", "a int,", "a vec2,", "a const char*, actual return type is [boolean]",
                                            "a const char*, actual return type is [table]"};
    size_t at = 0;
    for (const char* warning : order) {
        const size_t found = text.find(std::string("function must return ") + warning, at);
        ASSERT_NE(found, std::string::npos) << warning;
        at = found;
    }
    EXPECT_FLOAT_EQ(tower->getShadowAlpha(), 0.f);

    log.clear();
    run("t:setLightningsDelays('first', true)");
    EXPECT_LT(log.text().find("[boolean]"), log.text().find("[string]"));
    EXPECT_FLOAT_EQ(tower->getChildLightningDelay(), 0.f);
    // On the class table: nothing is read through the missing object.
    log.clear();
    run("TeslaUpdateLogic:setLightningsDelays(1, 2) TeslaUpdateLogic.setSpriteNames(TeslaUpdateLogic, 'a', 'b')");
    EXPECT_EQ(log.count("needs an object"), 2);
}

#ifdef KORVESSA_DEVELOPER_TOOLS
TEST_F(TowerBindings, TheShieldDebugSwitchesOfADeveloperBuild) {
    test::LogCapture log;
    struct Case {
        const char* type;
        const char* read;
    };
    for (const Case& c : {Case{"2.9", "2"}, Case{"-1.5", "-1"}, Case{"'3'", "3"}, Case{"0", "0"}}) {
        run(std::string("debug_logic_setTowerShieldAttackType(") + c.type + ")");
        EXPECT_EQ(eval("debug_logic_getTowerShieldAttackType()"), c.read) << c.type;
    }
    EXPECT_FALSE(log.contains("function must return"));
    run("debug_logic_setTowerShieldAttackType({})");
    EXPECT_TRUE(log.contains("function must return a number, actual return type is [table]"));
    EXPECT_EQ(debug_logic::getTowerShieldAttackType(), 0);

    EXPECT_EQ(eval("debug_logic_canUseTowerShieldAttackFor(12)"), "false");
    run("debug_logic_setTowerShieldAttackFor(12, true)");
    EXPECT_EQ(eval("debug_logic_canUseTowerShieldAttackFor(12)"), "true");
    EXPECT_TRUE(debug_logic::canUseTowerShieldAttackFor(12));
    run("debug_logic_setTowerShieldAttackFor(12, false)");
    EXPECT_EQ(eval("debug_logic_canUseTowerShieldAttackFor(12)"), "false");

    EXPECT_EQ(eval("debug_logic_isTowerDisableShieldByAmplifying()"), "false");
    run("debug_logic_setTowerDisableShieldByAmplifying(true)");
    // The switches outlive the battle.
    mBattle.end();
    mBattle.begin(8);
    EXPECT_EQ(eval("debug_logic_isTowerDisableShieldByAmplifying()"), "true");
    run("debug_logic_setTowerDisableShieldByAmplifying(false)");
    EXPECT_FALSE(log.contains("developer builds only"));
}
#endif

}  // namespace
}  // namespace bindings_test
