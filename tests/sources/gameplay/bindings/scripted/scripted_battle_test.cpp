// Our own battle scripts fight a whole battle headless: sixty buildings of a star base
// with eighteen towers of six kinds, units from the map's edges, three heroes and five
// technologies. The battle is a battle (hits both ways, falls both ways, abilities,
// technology hits), gives the same hash at every step at any frame schedule and in a
// second process, and matches the golden step hashes of tests/data/battle.
//
// After a deliberate change of the battle, KORVESSA_WRITE_GOLDEN=1 rewrites the golden
// file instead of comparing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "lua/luaQuv.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/path.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SecondProcess.h"

namespace {

using scripted_battle::Outcome;
using scripted_battle::Plan;

constexpr const char* kHashesOutVar = "KORVESSA_SCRIPTED_BATTLE_HASHES_OUT";
constexpr size_t kGoldenEvery = 30;  // one line a battle second

scripted_battle::DataPaths paths() {
    return {KORVESSA_DATA_DIR, BATTLE_DATA_DIR, STARBASE_DATA_DIR, std::string(STARBASE_BIN_DIR) + "/own_base.bin"};
}

std::string goldenPath() { return std::string(BATTLE_DATA_DIR) + "/golden_step_hashes.txt"; }

// The log lines of the reference battle's calls into scripts that their declarations do
// not allow.
std::string gUndeclaredCalls;

// The reference battle at 30 frames a second, run once for the tests that compare with it.
const Outcome& reference() {
    static const Outcome out = [] {
        test::LogCapture log;
        Outcome o = scripted_battle::run(paths(), Plan(), scripted_battle::fixedRate(1.f / 30.f));
        std::istringstream lines(log.text());
        for (std::string line; std::getline(lines, line);)
            if (line.find("is not declared") != std::string::npos || line.find("takes arguments") != std::string::npos)
                gUndeclaredCalls += line + "\n";
        return o;
    }();
    return out;
}

void expectSameSteps(const std::vector<uint64_t>& theirs, const std::vector<uint64_t>& ours) {
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < theirs.size(); ++i) ASSERT_EQ(theirs[i], ours[i]) << "first different step " << i + 1;
}

TEST(ScriptedBattle, TheReferenceBattleIsFoughtAndMatchesItsGoldenHashes) {
    const Outcome& o = reference();
    const Plan plan;
    ASSERT_EQ(o.hashes.size(), size_t(plan.seconds) * 30u);
    EXPECT_EQ(o.scriptErrors, 0);
    EXPECT_EQ(gUndeclaredCalls, "") << "every call into scripts is declared with its arguments";
    EXPECT_EQ(o.towers, 18);
    // Every building of the base fights with its twin.
    EXPECT_GE(o.baseBuildings, 55);
    EXPECT_EQ(o.buildings + o.towers, o.baseBuildings);
    // Both sides hit and fell, heroes used abilities, technologies struck and healed.
    EXPECT_GT(o.unitHits, 0);
    EXPECT_GT(o.buildingHits, 0);
    EXPECT_GT(o.unitsKilled, 0);
    EXPECT_GT(o.buildingsDestroyed, 0);
    EXPECT_LT(o.buildingsDestroyed, o.baseBuildings);
    EXPECT_GT(o.abilities, 0);
    EXPECT_GT(o.techHits, 0);
    EXPECT_GT(o.heals, 0);
    EXPECT_EQ(o.technologies, 5);
    EXPECT_GT(o.unitsAlive, 0);

    const std::string text = scripted_battle::goldenText(o.hashes, kGoldenEvery);
    if (const char* write = std::getenv("KORVESSA_WRITE_GOLDEN"); write && std::string(write) == "1") {
        std::ofstream(goldenPath(), std::ios::trunc) << text;
        GTEST_SKIP() << "golden step hashes written to " << goldenPath();
    }
    std::ifstream in(goldenPath());
    ASSERT_TRUE(in) << "no golden file " << goldenPath();
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
}

TEST(ScriptedBattle, EveryFrameScheduleGivesTheSameBattle) {
    const Outcome& ours = reference();
    ASSERT_FALSE(ours.hashes.empty());
    const std::pair<const char*, scripted_battle::Frames> variants[] = {
        {"1/60 s", scripted_battle::fixedRate(1.f / 60.f)},
        {"1/144 s", scripted_battle::fixedRate(1.f / 144.f)},
        {"jittered", scripted_battle::jittered()},
    };
    for (const auto& [name, frames] : variants) {
        SCOPED_TRACE(name);
        const Outcome o = scripted_battle::run(paths(), Plan(), frames);
        expectSameSteps(o.hashes, ours.hashes);
        EXPECT_TRUE(o == ours);
    }
}

TEST(ScriptedBattle, AnotherProcessGivesTheSameBattle) {
    if (const char* file = test::secondProcessOutput(kHashesOutVar)) {
        const Outcome o = scripted_battle::run(paths(), Plan(), scripted_battle::fixedRate(1.f / 60.f));
        std::ofstream out(file, std::ios::trunc);
        for (uint64_t h : o.hashes) out << h << "\n";
        return;
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(test::runInSecondProcess("ScriptedBattle.AnotherProcessGivesTheSameBattle", kHashesOutVar, lines));
    std::vector<uint64_t> theirs;
    for (const std::string& line : lines) theirs.push_back(std::stoull(line));
    expectSameSteps(theirs, reference().hashes);
}

// The scripts' entries with what they cannot use: a clear line in the log and nothing
// made, never a script error.
TEST(ScriptedBattle, TheEntriesRefuseWhatTheyCannotUse) {
    Plan plan;
    plan.units = 0;
    plan.heroes = 0;
    plan.technologies = false;
    test::LogCapture log;
    scripted_battle::Battle battle(paths(), plan);
    ASSERT_TRUE(battle.ready());
    lua_State* L = gLuaState;
    struct Case {
        const char* code;
        const char* logged;  // "" for nothing logged
    };
    const Case cases[] = {
        {"assert(LuaCreateGameObject('no_such_class', nil) == nil)", "no battle class 'no_such_class'"},
        {"assert(LuaCreateGameObject(nil, nil) == nil)", "no battle class 'nil'"},
        {"assert(startTech(42, Vec2(10, 10), 0) == nil)", "no technology of type 42"},
        {"inflictDamageToDefenser(nil, 10); inflictDamageToDefenser(5, 10); inflictDamageToDefenser({}, 10)", ""},
        // A unit type past the document's list takes the fallback numbers, said once.
        {"local u = spawnUnit(12, Vec2(2, 2), 1); assert(u and u.maxHealth == 50)", "no entry battle_units.12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        log.clear();
        const int top = lua_gettop(L);
        const bool ok = luaL_dostring(L, c.code) == 0;
        EXPECT_TRUE(ok) << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_settop(L, top);
        if (*c.logged) EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    battle.frame(1.f);
    EXPECT_EQ(battle.outcome().scriptErrors, 0);
}

// The fallen leave: a dead unit's object goes at the next pulse with its path, and the
// logic handle its script still holds is refused; a tower at no health stands destroyed.
TEST(ScriptedBattle, TheFallenLeaveAndTheirHandlesAreRefused) {
    Plan plan;
    plan.units = 0;
    plan.heroes = 0;
    plan.technologies = false;
    test::LogCapture log;
    scripted_battle::Battle battle(paths(), plan);
    ASSERT_TRUE(battle.ready());
    lua_State* L = gLuaState;
    auto run = [&](const char* code) {
        const int top = lua_gettop(L);
        const bool ok = luaL_dostring(L, code) == 0;
        std::string error = ok || !lua_isstring(L, -1) ? "" : lua_tostring(L, -1);
        lua_settop(L, top);
        return ok ? std::string("ok") : error;
    };
    ASSERT_EQ(run(R"(
        for _, d in ipairs(BattleScripts.defenders) do
            if d.className == "gattling_tower" then tower = d break end
        end
        unit = spawnUnit(3, Vec2(2, 2), 1)
        unitLogic = unit.logic
        assert(tower and unit and unit.alive)
    )"),
              "ok");
    const int32_t before = battle.outcome().objects;
    ASSERT_EQ(run("assert(unitLogic:receiveDamageForTechs(1e6)); assert(not unit.alive)"), "ok");
    battle.frame(1.f / 30.f);
    EXPECT_EQ(battle.outcome().objects, before - 1);
    EXPECT_EQ(run("assert(unit.gameObj == nil and unit.path == nil)"), "ok");
    log.clear();
    EXPECT_NE(run("return unitLogic:isEnemy()").find("object was already destroyed"), std::string::npos);
    EXPECT_TRUE(log.contains("UnitUpdateLogic object used after it was destroyed"));

    ASSERT_EQ(run("tower:receiveDamage(1e6); assert(not tower:isStanding()); assert(tower.buildingLogic:isStateDestroyed())"),
              "ok");
    EXPECT_EQ(run("assert(BattleScripts.nearestDefender(tower.centre) ~= tower)"), "ok");
    battle.frame(1.f);
    EXPECT_EQ(battle.outcome().buildingsDestroyed, 1);
    EXPECT_EQ(battle.outcome().unitsKilled, 1);
}

// A path's hash takes its points and seldom-changed fields from digests kept where they are
// written, a unit's its own fields from a block kept until one is written: after every step
// of a battle (searches, walks, shields, the scripts' setters) each kept one equals one taken
// afresh.
TEST(ScriptedBattle, EveryPathAndUnitKeepsItsHashDigestsCurrent) {
    Plan plan;
    plan.seconds = 20;
    scripted_battle::Battle battle(paths(), plan);
    ASSERT_TRUE(battle.ready());
    int64_t checked = 0, moved = 0;
    for (int32_t frame = 0; frame < plan.seconds * 30; ++frame) {
        battle.frame(1.f / 30.f);
        for (const UnitUpdateLogic* unit : UnitUpdateLogic::units()) {
            ASSERT_TRUE(unit->hashHeadIsCurrent()) << "a stale unit block after frame " << frame;
            const Path* path = unit->getPath();
            if (!path) continue;
            ASSERT_TRUE(path->hashDigestsAreCurrent()) << "a stale digest after frame " << frame;
            ++checked;
            if (path->getPoints().size() > 1) ++moved;
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(moved, 100);
}

}  // namespace
