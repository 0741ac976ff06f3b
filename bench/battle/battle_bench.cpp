// The battle as our own scripts fight it, headless, at fixed steps of 1/30 s: a star base
// of about sixty buildings with eighteen towers, three heroes, five technologies and 50,
// 200 or 800 units, with and without the hash of every step. Reported: simulated seconds
// per wall second (goal at least 200 with 200 units) and the cost of one unit step. The
// reference battle's step hashes must match the golden file of the tests in this build as
// well (one untimed run).
//
// The 200-unit battle recorded through the attack log, then replayed headless from its
// record: the replay's simulated seconds per wall second (goal at least 1000) beside the
// live run that recorded it.
//
// Then a bound UnitUpdateLogic method (checked handle, one number argument, one result)
// against a hand-written lua_CFunction doing the same on the same object. Goal:
// x_hand_written at most 1.2.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <lua.hpp>

#include "bench/support/LuaLoops.h"
#include "core/live_object.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/tools/lua_support/StarBaseSupport.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"

QUV_LUA_DECLARE_CLASS(UnitUpdateLogic);

namespace {

constexpr int32_t kSimulatedSeconds = 30;

scripted_battle::DataPaths paths() {
    return {KORVESSA_DATA_DIR, BATTLE_DATA_DIR, STARBASE_DATA_DIR, std::string(STARBASE_BIN_DIR) + "/own_base.bin"};
}

// One battle of state.range(0) units a iteration, the step hashes kept when state.range(1)
// is 1; only its steps are timed.
void BM_ScriptedBattle(benchmark::State& state) {
    scripted_battle::Plan plan;
    plan.units = int32_t(state.range(0));
    plan.arrival = 10.0;
    plan.stepHashes = state.range(1) != 0;
    double simulated = 0.0, wall = 0.0, unitSteps = 0.0;
    for (auto _ : state) {
        scripted_battle::Battle battle(paths(), plan);
        if (!battle.ready()) {
            state.SkipWithError("the scripted battle could not be set up");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int32_t step = 0; step < kSimulatedSeconds * battle::kStepsPerSecond; ++step) {
            battle.frame(1.f / 30.f);
            unitSteps += UnitUpdateLogic::getUnitCount();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += kSimulatedSeconds;
    }
    if (wall <= 0) return;
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated / wall);
    state.counters["ns_per_unit_step"] = benchmark::Counter(unitSteps > 0 ? wall * 1e9 / unitSteps : 0.0);
}
BENCHMARK(BM_ScriptedBattle)
    ->ArgNames({"units", "step_hashes"})
    ->ArgsProduct({{50, 200, 800}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The reference battle of the tests, its hashes against the golden file.
void BM_GoldenStepHashes(benchmark::State& state) {
    std::ifstream in(std::string(BATTLE_DATA_DIR) + "/golden_step_hashes.txt");
    std::stringstream golden;
    golden << in.rdbuf();
    bool same = false;
    for (auto _ : state) {
        const scripted_battle::Outcome o =
            scripted_battle::run(paths(), scripted_battle::Plan(), scripted_battle::fixedRate(1.f / 30.f));
        same = scripted_battle::goldenText(o.hashes, 30) == golden.str();
    }
    state.counters["golden_match"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the step hashes differ from tests/data/battle/golden_step_hashes.txt");
}
BENCHMARK(BM_GoldenStepHashes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The live battle recorded once (its steps timed as the live figure), then replayed each
// iteration until its record has played out.
void BM_ReplayedBattle(benchmark::State& state) {
    // The replayed buildings read their health through the star base's script classes.
    static const bool registered = (registerStarBaseSupportExports(), true);
    (void)registered;
    scripted_battle::Plan plan;
    plan.units = int32_t(state.range(0));
    plan.arrival = 10.0;
    plan.seconds = kSimulatedSeconds;
    plan.stepHashes = false;
    plan.record = true;
    const auto liveStart = std::chrono::steady_clock::now();
    const scripted_battle::Outcome live = scripted_battle::run(paths(), plan, scripted_battle::fixedRate(1.f / 30.f));
    const double liveWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - liveStart).count();
    if (live.record.empty()) {
        state.SkipWithError("the battle left no record");
        return;
    }
    plan.record = false;
    plan.replay = live.record;
    // Playback starts two seconds in; the record's end comes before these.
    plan.seconds = kSimulatedSeconds + 3;
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        scripted_battle::Battle battle(paths(), plan);
        if (!battle.ready()) {
            state.SkipWithError("the replay could not be set up");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int32_t step = 0; step < plan.seconds * battle::kStepsPerSecond; ++step) battle.frame(1.f / 30.f);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += plan.seconds;
    }
    if (wall <= 0 || liveWall <= 0) return;
    state.counters["replay_sim_s_per_wall_s"] = benchmark::Counter(simulated / wall);
    // The live run includes setting the battle up, so it is a lower bound of the live speed.
    state.counters["live_sim_s_per_wall_s"] = benchmark::Counter(kSimulatedSeconds / liveWall);
    state.counters["record_bytes"] = benchmark::Counter(double(live.record.size()));
}
BENCHMARK(BM_ReplayedBattle)->ArgNames({"units"})->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: what a binding written by hand does, the handle check included.
int rawCanBeAttackedBy(lua_State* L) {
    auto* c = static_cast<LuaHandleContainer*>(luaL_checkudata(L, 1, "luaL_UnitUpdateLogic"));
    if (!live_object::isLive(c->slot, c->generation)) luaL_argerror(L, 1, "object was already destroyed");
    const auto type = static_cast<int32_t>(lua_tonumber(L, 2));
    lua_pushboolean(L, static_cast<UnitUpdateLogic*>(c->ptr)->canBeAttackedBy(type));
    return 1;
}

constexpr int kCalls = 1000;

void BM_BoundUnitMethod(benchmark::State& state) {
    scripted_battle::Plan plan;
    plan.units = 0;
    plan.heroes = 0;
    plan.technologies = false;
    scripted_battle::Battle battle(paths(), plan);
    lua_State* L = gLuaState;
    if (!battle.ready() || !L) {
        state.SkipWithError("the scripted battle could not be set up");
        return;
    }
    // One unit of the scripts; its logic's handle as the scripts hold it.
    if (luaL_dostring(L, "bench_unit = spawnUnit(0, Vec2(2, 2), 1).logic") != 0) {
        state.SkipWithError("no unit");
        return;
    }
    // The floor joins the class table, so that both are looked up as methods.
    lua_getglobal(L, "UnitUpdateLogic");
    lua_pushcfunction(L, &rawCanBeAttackedBy);
    lua_setfield(L, -2, "rawCanBeAttackedBy");
    lua_pop(L, 1);
    const std::string loop = "local u, n = bench_unit, 0 for i = 1, " + std::to_string(kCalls) + " do if ";
    bench::runLuaLoops(state, L, (loop + "u:rawCanBeAttackedBy(2) then n = n + 1 end end").c_str(),
                       (loop + "u:canBeAttackedBy(2) then n = n + 1 end end").c_str(), kCalls);
}
BENCHMARK(BM_BoundUnitMethod)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
