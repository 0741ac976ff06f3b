// The player's and the corporation's records read from a script through their checked
// handles (the liveness check, the self check, the model's getter, one result) against a bare
// lua_CFunction returning a constant, called the same way on the same handle; both timed
// in the same iteration. Goal: x_hand_written at most 1.5.

#include <benchmark/benchmark.h>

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
        lua_getglobal(gLuaState, "PlayerInfo");
        lua_pushcfunction(gLuaState, bareConstant);
        lua_setfield(gLuaState, -2, "bareConstant");
        lua_pop(gLuaState, 1);
        return true;
    }();
    (void)once;
    return gLuaState;
}

void runOnRecord(benchmark::State& state, const char* subject) {
    lua_State* L = benchState();
    game_logic::profile_data::ProfileData profile;
    profile.mutable_player_info()->set_name("Bench pilot");
    gameAPI::StarBase base(profile);
    gameAPI::gStarBase = &base;
    lua::push(L, base.getPlayerInfoPtr());
    lua_setglobal(L, "player");
    lua::push(L, base.getCorporationInfo());
    lua_setglobal(L, "corporation");
    bench::runLuaLoops(state, L, "local p = player for i = 1, 1000 do p:bareConstant() end", subject, kCalls);
    lua_pushnil(L);
    lua_setglobal(L, "player");
    lua_pushnil(L);
    lua_setglobal(L, "corporation");
    lua_gc(L, LUA_GCCOLLECT, 0);
    gameAPI::gStarBase = nullptr;
}

void BM_PlayerInfoGetName(benchmark::State& state) {
    runOnRecord(state, "local p = player for i = 1, 1000 do p:getName() end");
}

void BM_PlayerInfoGetCrystals(benchmark::State& state) {
    runOnRecord(state, "local p = player for i = 1, 1000 do p:getCrystals() end");
}

void BM_CorporationInfoGetLevel(benchmark::State& state) {
    runOnRecord(state, "local c = corporation for i = 1, 1000 do c:getLevel() end");
}

}  // namespace

BENCHMARK(BM_PlayerInfoGetName)->UseManualTime();
BENCHMARK(BM_PlayerInfoGetCrystals)->UseManualTime();
BENCHMARK(BM_CorporationInfoGetLevel)->UseManualTime();
BENCHMARK_MAIN();
