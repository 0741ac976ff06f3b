// The battle as our own scripts fight it, headless, at fixed steps of 1/30 s: a star base
// of about sixty buildings with eighteen towers, three heroes, five technologies and 50,
// 200 or 800 units, with and without the hash of every step. Only the battle's own steps
// are timed: the fixture's digest of its scripts, which joins the hash in the tests, is
// left out. Reported: simulated seconds per wall second and the cost of one unit step; for
// 200 units the battle with its hashes against the same battle without them, run in turns
// (goals: x_real_time at least 400, x_hash_speed at least 0.9). The reference battle's
// step hashes must match the golden file of the tests in this build as well (one untimed
// run).
//
// The 200-unit battle recorded through the attack log, then replayed headless from its
// record until the record has played out: the replay's simulated seconds per wall second
// (goal: x_replay_real_time at least 2000) beside the live run that recorded it.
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
#include "sources/gameAPI/logic/script/StarBaseSupport.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"

QUV_LUA_DECLARE_CLASS(UnitUpdateLogic);

namespace {

constexpr int32_t kSimulatedSeconds = 30;

scripted_battle::DataPaths paths() {
    return {KORVESSA_DATA_DIR, BATTLE_DATA_DIR, STARBASE_DATA_DIR, std::string(STARBASE_BIN_DIR) + "/own_base.bin"};
}

// A timed battle of `units` units for kSimulatedSeconds, its hashes kept or not; the wall
// seconds of its steps (negative when it could not be set up) and the unit steps run.
struct Timed {
    double seconds = -1.0;
    double unitSteps = 0.0;
};

Timed timedBattle(int32_t units, bool stepHashes) {
    scripted_battle::Plan plan;
    plan.units = units;
    plan.arrival = 10.0;
    plan.stepHashes = stepHashes;
    plan.scriptDigest = false;
    scripted_battle::Battle battle(paths(), plan);
    Timed out;
    if (!battle.ready()) return out;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t step = 0; step < kSimulatedSeconds * battle::kStepsPerSecond; ++step) {
        battle.frame(1.f / 30.f);
        out.unitSteps += UnitUpdateLogic::getUnitCount();
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

// One battle of state.range(0) units a iteration, the step hashes kept when state.range(1)
// is 1.
void BM_ScriptedBattle(benchmark::State& state) {
    double simulated = 0.0, wall = 0.0, unitSteps = 0.0;
    for (auto _ : state) {
        const Timed run = timedBattle(int32_t(state.range(0)), state.range(1) != 0);
        if (run.seconds < 0) {
            state.SkipWithError("the scripted battle could not be set up");
            return;
        }
        state.SetIterationTime(run.seconds);
        wall += run.seconds;
        unitSteps += run.unitSteps;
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

// The 200-unit battle with and without its step hashes, in turns within each iteration so
// that the machine's load weighs on both alike; the iteration's time is the pair's. The
// first battle of a process runs colder than the rest (first loads, a heap still growing),
// so an untimed one goes before, and the two kinds take turns at going first.
void BM_StepHashCost(benchmark::State& state) {
    constexpr int32_t kUnits = 200;
    double withHashes = 0.0, without = 0.0, simulated = 0.0;
    if (timedBattle(kUnits, false).seconds < 0) {
        state.SkipWithError("the scripted battle could not be set up");
        return;
    }
    bool hashedFirst = true;
    for (auto _ : state) {
        Timed hashed, plain;
        if (hashedFirst) {
            hashed = timedBattle(kUnits, true);
            plain = timedBattle(kUnits, false);
        } else {
            plain = timedBattle(kUnits, false);
            hashed = timedBattle(kUnits, true);
        }
        hashedFirst = !hashedFirst;
        if (hashed.seconds < 0 || plain.seconds < 0) {
            state.SkipWithError("the scripted battle could not be set up");
            return;
        }
        state.SetIterationTime(hashed.seconds + plain.seconds);
        withHashes += hashed.seconds;
        without += plain.seconds;
        simulated += kSimulatedSeconds;
    }
    if (withHashes <= 0 || without <= 0) return;
    state.counters["x_real_time"] = benchmark::Counter(simulated / withHashes);
    state.counters["real_time_without_hashes"] = benchmark::Counter(simulated / without);
    // The speed with the hashes as a share of the speed without them.
    state.counters["x_hash_speed"] = benchmark::Counter(without / withHashes);
}
BENCHMARK(BM_StepHashCost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
    // Playback starts two seconds in; the record ends well before this bound.
    plan.seconds = kSimulatedSeconds + 5;
    const int32_t maxSteps = plan.seconds * battle::kStepsPerSecond;
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        scripted_battle::Battle battle(paths(), plan);
        if (!battle.ready()) {
            state.SkipWithError("the replay could not be set up");
            return;
        }
        int32_t steps = 0;
        const auto start = std::chrono::steady_clock::now();
        while (!battle.finished() && steps < maxSteps) steps += battle.frame(1.f / 30.f);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!battle.finished()) {
            state.SkipWithError("the replay did not reach its record's end");
            return;
        }
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += double(steps) / battle::kStepsPerSecond;
    }
    if (wall <= 0 || liveWall <= 0) return;
    state.counters["x_replay_real_time"] = benchmark::Counter(simulated / wall);
    state.counters["replayed_s"] = benchmark::Counter(simulated / double(state.iterations()));
    // The live run includes setting the battle up, so it is a lower bound of the live speed.
    state.counters["live_sim_s_per_wall_s"] = benchmark::Counter(kSimulatedSeconds / liveWall);
    state.counters["record_bytes"] = benchmark::Counter(double(live.record.size()));
}
BENCHMARK(BM_ReplayedBattle)->ArgNames({"units"})->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
