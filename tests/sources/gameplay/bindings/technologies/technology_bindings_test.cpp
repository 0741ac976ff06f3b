// The technologies' script classes on a real script state: their tables as scripts see
// them, each group of methods acting on the real logic, stale handles, and the strikes'
// targets and ends over a loaded base.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/logic/tech_defensers.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/pathfinder.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/logic_exports.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);

namespace {

using techs_logic::TechUpdateLogic;

// Twins that note what the technologies call, and the damage globals.
constexpr const char* kScripts = R"(
Twin = {}
Twin.__index = Twin
calls = {}
function Twin:destroy() end
function Twin:setActive(active) end
function Twin:setCapacity(left, total) calls[#calls + 1] = self.name .. ":setCapacity " .. left .. " " .. total end
function Twin:forceEnd() calls[#calls + 1] = self.name .. ":forceEnd" end
function newTwin(name) return setmetatable({name = name}, Twin) end
hits = {}
debugHits = 0
function inflictDamageToDefenser(target, damage) hits[#hits + 1] = target.name .. "=" .. damage end
function techDebug_inflictDamageToDefenser(target, damage) debugHits = debugHits + 1 end
function joined(list) return table.concat(list, ",") end
)";

// Every technology: level 0 lives 10 s in a radius of 3, level 1 3.7 s in a radius of 5.
std::string technologiesDocument() {
    static const char* const kKeys[] = {"rocket_strike", "kinetic_armor", "earthquake",    "fury",       "emp_strike",
                                        "nano_heal",     "teleport",      "energy_shield", "durty_bomb", "hacking"};
    const std::string numbers =
        "<key>damage</key><real>100</real><key>dps</key><real>20</real><key>hps</key><real>50</real>"
        "<key>shield</key><real>200</real><key>capacity</key><integer>2</integer>"
        "<key>perfomance</key><real>0.5</real><key>rates</key><dict><key>hq_rate</key><real>2</real>"
        "<key>storages_rate</key><real>3</real><key>buildings_rate</key><real>0.125</real>"
        "<key>ground_heroes_rate</key><real>0.5</real><key>fly_heroes_rate</key><real>0.25</real></dict>";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    for (const char* key : kKeys) {
        out += std::string("<key>") + key + "</key><array>";
        out += "<dict><key>duration</key><real>10</real><key>radius</key><real>3</real>" + numbers + "</dict>";
        out += "<dict><key>duration</key><real>3.7</real><key>radius</key><real>5</real>" + numbers + "</dict>";
        out += "</array>";
    }
    return out + "</dict></plist>";
}

// The factory and script class of each technology, in registration order, with its type.
struct Kind {
    const char* factory;
    const char* className;
    int32_t type;
    const char* own;  // the method after the common fifteen, or none
};
const Kind kKinds[] = {
    {"createKineticArmorUpdateLogic", "KineticArmorUpdateLogic", 1, nullptr},
    {"createAirStrikeUpdateLogic", "AirStrikeUpdateLogic", 0, "addTarget"},
    {"createEarthquakeUpdateLogic", "EarthquakeUpdateLogic", 2, "addTarget"},
    {"createFuryUpdateLogic", "FuryUpdateLogic", 3, nullptr},
    {"createEmpStrikeUpdateLogic", "EmpStrikeUpdateLogic", 4, "addTarget"},
    {"createNanoHealUpdateLogic", "NanoHealUpdateLogic", 5, nullptr},
    {"createTeleportUpdateLogic", "TeleportUpdateLogic", 6, "isCanPlaceTeleportHere"},
    {"createEnergyShieldUpdateLogic", "EnergyShieldUpdateLogic", 7, nullptr},
    {"createDurtyBombUpdateLogic", "DurtyBombUpdateLogic", 8, "addTarget"},
    {"createHackingUpdateLogic", "HackingUpdateLogic", 9, "addTarget"},
};

constexpr float kStep = 1.f / 30.f;

class TechnologyBindingsTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        useDocumentText(gameAPI::cfg::docTechnologies, technologiesDocument());
        registerGameplayExports();
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kScripts, &error)) << error;
        mBattle.begin(5);
        mTech = addObject("tech", {20.f, 30.f});
    }
    void TearDown() override {
        if (mGrid) {
            base_border::destroy();
            pathfinder::destroy();
        }
        mObjects.clear();
        mBattle.end();
        mScript.stop();
        StarBaseTest::TearDown();
    }

    // A map object at `centre` whose twin is the global `name`, the object itself the
    // global `name`.."Obj".
    GameLuaObject* addObject(const std::string& name, glm::vec2 centre, int32_t size = 1) {
        auto* o = new GameLuaObject();
        mObjects.emplace_back(o);
        o->getGamePosition().x = centre.x;
        o->getGamePosition().y = centre.y;
        o->getGamePosition().size = size;
        run(name + " = newTwin('" + name + "')");
        lua_State* L = gLuaState;
        lua_getglobal(L, name.c_str());
        o->setScriptRef(static_cast<int32_t>(lua::to<LuaObjectRef>(L, -1)));
        lua_pop(L, 1);
        lua::push(L, o);
        lua_setglobal(L, (name + "Obj").c_str());
        return o;
    }
    void run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(mScript.run(code, &error)) << code << ": " << error;
    }
    // The script error of `code`, empty when it ran.
    std::string failure(const std::string& code) {
        std::string error;
        EXPECT_FALSE(mScript.run(code, &error)) << code;
        return error;
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    TechUpdateLogic* tech() const { return dynamic_cast<TechUpdateLogic*>(mTech->getUpdateLogic()); }
    static void step(TechUpdateLogic* t, int32_t steps) {
        for (int32_t i = 0; i < steps; ++i) t->update(kStep);
    }

    // The own base as the attacked one: the headquarters (uid 1) and the titan storage
    // (uid 3) as map objects "hq" and "storage" with building logics, and a defending tank
    // "tank".
    void loadDefenders() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        profile.mutable_attack_mode_data();
        load(profile);
        const struct {
            const char* name;
            int32_t uid;
        } buildings[] = {{"hq", 1}, {"storage", 3}};
        for (const auto& b : buildings) {
            GameLuaObject* o = addObject(b.name, {10.f * float(b.uid), 10.f}, 3);
            auto* logic = new BuildingUpdateLogic(&o->getGamePosition());
            o->setUpdateLogic(logic);
            logic->setBuildingUID(gameAPI::gStarBase, b.uid);
        }
        GameLuaObject* o = addObject("tank", {22.f, 12.f});
        auto* hero = new HeroUpdateLogic(&o->getGamePosition(), nullptr);
        hero->setIsEnemy(false);
        hero->setHeroType(0);
        o->setUpdateLogic(hero);
    }

    test::ScriptRunner mScript;
    battle::Battle mBattle;
    std::vector<std::unique_ptr<GameLuaObject>> mObjects;
    GameLuaObject* mTech = nullptr;
    bool mGrid = false;
};

std::vector<std::string> tableOf(const char* className) {
    for (const lua::ClassInfo* info : lua::registeredClasses()) {
        if (std::string(info->name) != className) continue;
        std::vector<std::string> names;
        for (int i = 0; i < info->methods->numRegs; ++i) names.emplace_back(info->methods->regs[i].name);
        return names;
    }
    return {};
}

// Index of a class in the registration order; -1 when it is not registered.
int registeredAt(const char* className) {
    const auto& classes = lua::registeredClasses();
    for (size_t i = 0; i < classes.size(); ++i)
        if (std::string(classes[i]->name) == className) return static_cast<int>(i);
    return -1;
}

TEST_F(TechnologyBindingsTest, EachClassHasItsTableInOrderUnderItsGlobalAndMetatable) {
    const std::vector<std::string> common = {"setUID",      "setType",  "setLevel",    "getLevel",
                                             "start",       "end",      "forceEnd",    "setRange",
                                             "setLiveTime", "getRange", "getLiveTime", "getCenterPosition",
                                             "getTechType", "setState", "setPosition"};
    lua_State* L = gLuaState;
    int previous = -1;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.className);
        std::vector<std::string> expected = common;
        if (k.own) expected.emplace_back(k.own);
        expected.emplace_back("__gc");
        EXPECT_EQ(tableOf(k.className), expected);
        EXPECT_EQ(expected.size(), k.own ? 17u : 16u);
        // Registered in this order, each its own class table.
        const int at = registeredAt(k.className);
        EXPECT_GT(at, previous);
        previous = at;
        lua_getglobal(L, k.className);
        luaL_getmetatable(L, (std::string("luaL_") + k.className).c_str());
        EXPECT_TRUE(lua_istable(L, -1));
        EXPECT_TRUE(lua_rawequal(L, -1, -2));
        lua_pop(L, 2);
    }
    const std::vector<std::string> base = {"setUID",      "setType",  "setLevel",     "start",
                                           "end",         "setRange", "setLiveTime",  "getCenterPosition",
                                           "getTechType", "setState", "hasAliveTech", "__gc"};
    EXPECT_EQ(tableOf("TechUpdateLogic"), base);
    EXPECT_EQ(eval("rawequal(TechUpdateLogic, TechUpdateLogic.__index)"), "true");
}

TEST_F(TechnologyBindingsTest, EachClassAnswersItsTypeAndRefusesAnother) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.className);
        run(std::string("t = techObj:") + k.factory + "()");
        ASSERT_NE(tech(), nullptr);
        EXPECT_EQ(eval("t:getTechType()"), std::to_string(k.type));
        mLog->clear();
        run("t:setType(5); t:setType(" + std::to_string(k.type) + ")");
        EXPECT_TRUE(mLog->contains("Wrong Tech Type(5)!\n"));
        EXPECT_TRUE(mLog->contains("Wrong Tech Type(" + std::to_string(k.type) + ")!\n"));
        EXPECT_EQ(tech()->getTechType(), k.type);
    }
}

// The fifteen common methods on every class, read back from the native logic.
TEST_F(TechnologyBindingsTest, TheCommonMethodsActOnTheLogic) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.className);
        run(std::string("t = techObj:") + k.factory + "()");
        TechUpdateLogic* t = tech();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(eval("t:getLevel()"), "-1");

        run("t:setUID(77)");
        EXPECT_EQ(t->getUID(), 77);
        run("t:setLiveTime(4)");
        EXPECT_EQ(eval("t:getLiveTime()"), "4");
        EXPECT_FLOAT_EQ(t->getFullLiveTime(), 4.f);
        run("t:setState(3, 5, 2)");
        EXPECT_EQ(eval("t:getRange()"), "3");
        EXPECT_EQ(eval("t:getLiveTime()"), "5");
        EXPECT_FLOAT_EQ(t->getEffectValue(), 2.f);
        run("t:setRange(1.5)");
        EXPECT_FLOAT_EQ(t->getRange(), 1.5f);

        // Level 1: 3.7 s in a radius of 5; a negative level is refused and changes nothing.
        run("t:setLevel(1)");
        EXPECT_EQ(eval("t:getLevel()"), "1");
        EXPECT_EQ(eval("t:getRange()"), "5");
        EXPECT_EQ(eval("math.abs(t:getLiveTime() - 3.7) < 1e-6"), "true");
        mLog->clear();
        run("t:setLevel(-1)");
        EXPECT_TRUE(mLog->contains("Wrong Tech level(-1)!\n"));
        EXPECT_EQ(eval("t:getLevel()"), "1");
        EXPECT_EQ(eval("t:getRange()"), "5");

        run("t:setPosition({x = 4, y = 6})");
        EXPECT_EQ(eval("t:getCenterPosition().x .. ',' .. t:getCenterPosition().y"), "4,6");
    }
    // The class's own numbers of the level.
    run("t = techObj:createEmpStrikeUpdateLogic(); t:setLevel(1)");
    EXPECT_EQ(dynamic_cast<techs_logic::EmpStrikeUpdateLogic*>(tech())->getTicksInAll(), 3);
    run("t = techObj:createTeleportUpdateLogic(); t:setLevel(0)");
    EXPECT_EQ(dynamic_cast<techs_logic::TeleportUpdateLogic*>(tech())->getCapacity(), 2);
    run("t = techObj:createKineticArmorUpdateLogic(); t:setLevel(0)");
    EXPECT_FLOAT_EQ(tech()->getEffectValue(), 200.f);
}

TEST_F(TechnologyBindingsTest, APositionIsTheCornerOfTheObjectsFootprint) {
    const struct {
        int32_t size;
        const char* centre;
    } cases[] = {{1, "10,10"}, {2, "10.5,10.5"}, {3, "11,11"}};
    run("t = techObj:createFuryUpdateLogic()");
    for (const auto& c : cases) {
        mTech->getGamePosition().size = c.size;
        run("t:setPosition({x = 10, y = 10})");
        EXPECT_EQ(eval("t:getCenterPosition().x .. ',' .. t:getCenterPosition().y"), c.centre) << c.size;
        EXPECT_FLOAT_EQ(mTech->getGamePosition().y, 10.f + float(c.size - 1) * 0.5f) << c.size;
    }
}

TEST_F(TechnologyBindingsTest, WrongArgumentsAreWarnedOfAndReadAsZero) {
    run("t = techObj:createFuryUpdateLogic(); t:setState(3, 5, 2)");
    mLog->clear();
    run("t:setLiveTime('soon')");
    EXPECT_TRUE(mLog->contains("function must return a float, actual return type is [string]"));
    EXPECT_EQ(eval("t:getLiveTime()"), "0");
    // setState reads its numbers from the last to the first.
    mLog->clear();
    run("t:setState({}, nil, true)");
    const std::string log = mLog->text();
    const size_t boolean = log.find("actual return type is [boolean]");
    const size_t none = log.find("actual return type is [nil]");
    const size_t table = log.find("actual return type is [table]");
    ASSERT_NE(table, std::string::npos) << log;
    EXPECT_LT(boolean, none);
    EXPECT_LT(none, table);
    EXPECT_EQ(eval("t:getRange() .. ',' .. t:getLiveTime()"), "0,0");
    EXPECT_FLOAT_EQ(tech()->getEffectValue(), 0.f);
}

TEST_F(TechnologyBindingsTest, HasAliveTechAsksTheClassTableAboutLiveTechnologies) {
    EXPECT_EQ(eval("TechUpdateLogic:hasAliveTech(3)"), "false");
    run("t = techObj:createFuryUpdateLogic(); t:setLevel(0); t:setLiveTime(2)");
    EXPECT_EQ(eval("TechUpdateLogic:hasAliveTech(3)"), "true");
    EXPECT_EQ(eval("TechUpdateLogic:hasAliveTech(7)"), "false");
    mLog->clear();
    EXPECT_EQ(eval("TechUpdateLogic.hasAliveTech(TechUpdateLogic, '3')"), "true");
    EXPECT_FALSE(mLog->contains("function must return"));
    // Nil reads as the air strike, with the warning.
    EXPECT_EQ(eval("TechUpdateLogic:hasAliveTech(nil)"), "false");
    EXPECT_TRUE(mLog->contains("function must return a number, actual return type is [nil]"));
    // Ran out and lingering: no longer alive.
    step(tech(), 61);
    EXPECT_GT(tech()->getLingerTime(), 0.f);
    EXPECT_EQ(eval("TechUpdateLogic:hasAliveTech(3)"), "false");
}

TEST_F(TechnologyBindingsTest, AStaleOrMissingObjectIsRefusedWithALoggedError) {
    const struct {
        const char* how;
        const char* code;
        const char* className;
        bool removeObject;
    } cases[] = {
        {"replaced", "t = techObj:createFuryUpdateLogic(); techObj:createAirStrikeUpdateLogic()", "FuryUpdateLogic",
         false},
        {"destroyed", "t = techObj:createHackingUpdateLogic(); techObj:destroyUpdateLogic()", "HackingUpdateLogic",
         false},
        {"object removed", "t = techObj:createTeleportUpdateLogic()", "TeleportUpdateLogic", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        run(c.code);
        if (c.removeObject) {
            mObjects.clear();
            mTech = addObject("tech", {20.f, 30.f});
        }
        mLog->clear();
        for (const char* call : {"t:getRange()", "t:setLiveTime(3)", "t:forceEnd()"}) {
            EXPECT_NE(failure(call).find("object was already destroyed"), std::string::npos) << call;
            EXPECT_TRUE(mLog->contains(std::string(c.className) + " object used after it was destroyed")) << call;
        }
    }
    // The class table as self: nothing to act on.
    mLog->clear();
    EXPECT_EQ(eval("(FuryUpdateLogic:getRange())"), "nil");
    EXPECT_EQ(eval("(FuryUpdateLogic:setState(1, 2, 3))"), "nil");
    EXPECT_TRUE(mLog->contains("a method of FuryUpdateLogic needs an object and was called on the class table"));
    // The base class takes no technology of a concrete class, nor one of another class.
    run("t = techObj:createFuryUpdateLogic()");
    EXPECT_NE(failure("TechUpdateLogic.getTechType(t)").find("luaL_TechUpdateLogic expected"), std::string::npos);
    EXPECT_NE(failure("AirStrikeUpdateLogic.getRange(t)").find("luaL_AirStrikeUpdateLogic expected"),
              std::string::npos);
}

// Each target the script adds is an entry of its own, one added twice included; what is
// no map object adds nothing.
TEST_F(TechnologyBindingsTest, EachAddedTargetIsAnEntry) {
    loadDefenders();
    // EMP strikes and hackings take towers and heroes only.
    const struct {
        const char* factory;
        int32_t targets;
    } cases[] = {{"createAirStrikeUpdateLogic", 5},
                 {"createEarthquakeUpdateLogic", 5},
                 {"createEmpStrikeUpdateLogic", 2},
                 {"createDurtyBombUpdateLogic", 5},
                 {"createHackingUpdateLogic", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factory);
        run(std::string("s = techObj:") + c.factory + "(); s:setLevel(0)");
        run("s:addTarget(hq); s:addTarget(tank); s:addTarget(hq); s:addTarget(storage); s:addTarget(tank)");
        run("s:addTarget({}); s:addTarget(5); s:addTarget(nil)");
        auto* strike = dynamic_cast<techs_logic::TechUpdateLogicForDefensers*>(tech());
        ASSERT_NE(strike, nullptr);
        EXPECT_EQ(strike->getTargetCount(), c.targets);
    }
}

// A forced end is the technology's end: the live time runs on, but no second strike
// comes when it runs out, nor with a second forced end.
TEST_F(TechnologyBindingsTest, AForcedEndStrikesOnceAndTheLiveTimesEndNoMore) {
    loadDefenders();
    const struct {
        const char* factory;
        const char* atForcedEnd;
    } cases[] = {
        {"createAirStrikeUpdateLogic", "hq=200,tank=50,hq=200,storage=300"},
        {"createEarthquakeUpdateLogic", "hq=200,tank=50,hq=200,storage=300"},
        {"createDurtyBombUpdateLogic", ""},  // its blows come each second, none after the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factory);
        run(std::string("hits = {}; debugHits = 0; s = techObj:") + c.factory + "(); s:setLevel(0)");
        run("s:addTarget(hq); s:addTarget(tank); s:addTarget(hq); s:addTarget(storage)");
        run("s:forceEnd()");
        EXPECT_EQ(eval("joined(hits)"), c.atForcedEnd);
        EXPECT_EQ(eval("#hits == debugHits"), "true");
        EXPECT_EQ(eval("s:getLiveTime()"), "10");
        step(tech(), 12 * 30);
        EXPECT_GT(tech()->getLingerTime(), 0.f);
        run("s:forceEnd()");
        EXPECT_EQ(eval("joined(hits)"), c.atForcedEnd);
    }
    // Without a forced end, the live time's end strikes once.
    run("hits = {}; s = techObj:createAirStrikeUpdateLogic(); s:setLevel(0); s:addTarget(storage)");
    step(tech(), 12 * 30);
    EXPECT_EQ(eval("joined(hits)"), "storage=300");
}

TEST_F(TechnologyBindingsTest, ATeleportOpensClosesAndTestsItsPlace) {
    run("g = techObj:createTeleportUpdateLogic(); g:setLevel(0); g:start()");
    EXPECT_EQ(eval("joined(calls)"), "tech:setCapacity 2 2");
    EXPECT_EQ(techs_logic::TeleportUpdateLogic::getTeleportCount(), 1);
    run("g['end'](g)");
    EXPECT_EQ(techs_logic::TeleportUpdateLogic::getTeleportCount(), 0);
    run("calls = {}; g:start(); g:forceEnd()");
    EXPECT_EQ(eval("joined(calls)"), "tech:setCapacity 2 2,tech:forceEnd");
    EXPECT_EQ(techs_logic::TeleportUpdateLogic::getTeleportCount(), 0);

    // Free ground and a base cell within the radius; the class table serves as well as
    // the object.
    pathfinder::create(false);
    mGrid = true;
    GameLuaObject* wall = addObject("wall", {40.f, 40.f});
    pathfinder::getGrid()->node(40, 40)->object = wall;
    base_border::create(false);
    static_cast<base_border::StarBaseBorderVisualizator*>(base_border::get())->addBuilding({40.f, 40.f}, 1);
    const struct {
        const char* args;
        const char* answer;
    } cases[] = {{"{x = 38, y = 40}, 3", "true"}, {"{x = 30, y = 30}, 3", "false"}, {"{x = 40, y = 43.5}, 3", "false"}};
    for (const auto& c : cases) {
        EXPECT_EQ(eval(std::string("g:isCanPlaceTeleportHere(") + c.args + ")"), c.answer) << c.args;
        EXPECT_EQ(eval(std::string("TeleportUpdateLogic:isCanPlaceTeleportHere(") + c.args + ")"), c.answer) << c.args;
    }
}

}  // namespace
