// A bound star-base method called from a script (StarBaseHelper:getResource(0): the self
// check, one number argument, the model call on the current base, one result) against
// a hand-written lua_CFunction doing the same work with the raw C API, both timed in
// the same iteration. Goal: x_hand_written at most 1.2.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench/support/LuaLoops.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "lua/luaQuv.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/script/StarBaseSupport.h"

namespace {

constexpr int kCalls = 1000;

// The floor: the class table or a helper handle as self; the type read as a number,
// with a warning for another value and a truncation that stays defined for any number;
// the current base's amount pushed, 0 and the assertion without a base.
int rawGetResource(lua_State* L) {
    if (!lua_istable(L, 1)) luaL_checkudata(L, 1, "luaL_StarBaseHelper");
    if (!lua_isnumber(L, 2)) QUV_LOG_WARNING("function must return a int, actual return type is [%s]\n", luaL_typename(L, 2));
    const lua_Number d = lua_tonumber(L, 2);
    const int type = std::isnan(d) ? 0 : d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : static_cast<int>(d);
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base) QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr");
    lua_pushnumber(L, base ? base->getResource(type) : 0);
    return 1;
}

lua_State* benchState() {
    static bool once = [] {
        registerStarBaseSupportExports();
        luaQuv::create();
        lua_getglobal(gLuaState, "StarBaseHelper");
        lua_pushcfunction(gLuaState, rawGetResource);
        lua_setfield(gLuaState, -2, "rawGetResource");
        lua_pop(gLuaState, 1);
        return true;
    }();
    (void)once;
    return gLuaState;
}

void BM_HelperGetResource(benchmark::State& state) {
    lua_State* L = benchState();
    game_logic::profile_data::ProfileData profile;
    gameAPI::StarBase base(profile);
    gameAPI::gStarBase = &base;
    bench::runLuaLoops(state, L, "local h = StarBaseHelper for i = 1, 1000 do h:rawGetResource(0) end",
                       "local h = StarBaseHelper for i = 1, 1000 do h:getResource(0) end", kCalls);
    gameAPI::gStarBase = nullptr;
}

}  // namespace

BENCHMARK(BM_HelperGetResource)->UseManualTime();
BENCHMARK_MAIN();
