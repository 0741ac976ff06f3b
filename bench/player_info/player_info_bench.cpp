// The player's and the corporation's records read from a script through their checked
// handles (the liveness check, the self check, the model's getter, one result) against a bare
// lua_CFunction returning a constant, called the same way on the same handle and found in the
// same class table; both timed in the same iteration. Goal: x_hand_written at most 1.5.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/LuaLoops.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/script/StarBaseSupport.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

constexpr int kCalls = 1000;

int bareConstant(lua_State* L) {
    lua_pushnumber(L, 7);
    return 1;
}

lua_State* benchState() {
    static bool once = [] {
        registerStarBaseSupportExports();
        luaQuv::create();
        // The floor is looked up in the subject's own class table, as the subject is.
        for (const char* cls : {"PlayerInfo", "CorporationInfo"}) {
            lua_getglobal(gLuaState, cls);
            lua_pushcfunction(gLuaState, bareConstant);
            lua_setfield(gLuaState, -2, "bareConstant");
            lua_pop(gLuaState, 1);
        }
        return true;
    }();
    (void)once;
    return gLuaState;
}

// `handle` is the global the loops call on: "player" or "corporation".
void runOnRecord(benchmark::State& state, const std::string& handle, const char* method) {
    lua_State* L = benchState();
    game_logic::profile_data::ProfileData profile;
    profile.mutable_player_info()->set_name("Bench pilot");
    gameAPI::StarBase base(profile);
    gameAPI::gStarBase = &base;
    lua::push(L, base.getPlayerInfoPtr());
    lua_setglobal(L, "player");
    lua::push(L, base.getCorporationInfo());
    lua_setglobal(L, "corporation");
    const auto loop = [&](const char* m) {
        return "local h = " + handle + " for i = 1, " + std::to_string(kCalls) + " do h:" + m + "() end";
    };
    bench::runLuaLoops(state, L, loop("bareConstant").c_str(), loop(method).c_str(), kCalls);
    lua_pushnil(L);
    lua_setglobal(L, "player");
    lua_pushnil(L);
    lua_setglobal(L, "corporation");
    lua_gc(L, LUA_GCCOLLECT, 0);
    gameAPI::gStarBase = nullptr;
}

void BM_PlayerInfoGetName(benchmark::State& state) { runOnRecord(state, "player", "getName"); }

void BM_PlayerInfoGetCrystals(benchmark::State& state) { runOnRecord(state, "player", "getCrystals"); }

void BM_CorporationInfoGetLevel(benchmark::State& state) { runOnRecord(state, "corporation", "getLevel"); }

}  // namespace

BENCHMARK(BM_PlayerInfoGetName)->UseManualTime();
BENCHMARK(BM_PlayerInfoGetCrystals)->UseManualTime();
BENCHMARK(BM_CorporationInfoGetLevel)->UseManualTime();
BENCHMARK_MAIN();
