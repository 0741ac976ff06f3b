// The resourceWS_ name globals over all 55 names from Lua against a plain Lua table of
// the same names, in the same loop and the same iteration: the bare index, and the index
// behind a Lua function (a call each, as the global makes). Goal: x_hand_written at most 2.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/LuaLoops.h"
#include "lua/luaQuv.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"

namespace {

// 20 rounds over the 55 names.
constexpr int kCalls = 20 * 55;

lua_State* benchState() {
    static bool once = [] {
        lua_support::addResourceWSGlobals();
        luaQuv::create();
        std::string setup = "names, types, byName, byType = {}, {}, {}, {}\n";
        for (int32_t t = 0; t < gameAPI::ResourceWS::numResourceWSTypes; ++t) {
            const std::string name = gameAPI::ResourceWS::getResourceTypeName(t);
            setup += "names[" + std::to_string(t + 1) + "] = '" + name + "' types[" + std::to_string(t + 1) +
                     "] = " + std::to_string(t) + " byName['" + name + "'] = " + std::to_string(t) + " byType[" +
                     std::to_string(t) + "] = '" + name + "'\n";
        }
        setup += "function lookupName(n) return byName[n] end function lookupType(t) return byType[t] end\n";
        luaL_dostring(gLuaState, setup.c_str());
        return true;
    }();
    (void)once;
    return gLuaState;
}

std::string loop(const char* locals, const char* list, const char* body) {
    return std::string("local ") + locals + " local l = " + list +
           " for r = 1, 20 do for i = 1, 55 do local v = " + body + " end end";
}

void BM_TypeByName_BareTable(benchmark::State& state) {
    bench::runLuaLoops(state, benchState(), loop("t = byName", "names", "t[l[i]]").c_str(),
                       loop("f = resourceWS_getResourceTypeByName", "names", "f(l[i])").c_str(), kCalls);
}

void BM_TypeByName_LuaFunction(benchmark::State& state) {
    bench::runLuaLoops(state, benchState(), loop("f = lookupName", "names", "f(l[i])").c_str(),
                       loop("f = resourceWS_getResourceTypeByName", "names", "f(l[i])").c_str(), kCalls);
}

void BM_TypeName_BareTable(benchmark::State& state) {
    bench::runLuaLoops(state, benchState(), loop("t = byType", "types", "t[l[i]]").c_str(),
                       loop("f = resourceWS_getResourceTypeName", "types", "f(l[i])").c_str(), kCalls);
}

void BM_TypeName_LuaFunction(benchmark::State& state) {
    bench::runLuaLoops(state, benchState(), loop("f = lookupType", "types", "f(l[i])").c_str(),
                       loop("f = resourceWS_getResourceTypeName", "types", "f(l[i])").c_str(), kCalls);
}

}  // namespace

BENCHMARK(BM_TypeByName_BareTable)->UseManualTime();
BENCHMARK(BM_TypeByName_LuaFunction)->UseManualTime();
BENCHMARK(BM_TypeName_BareTable)->UseManualTime();
BENCHMARK(BM_TypeName_LuaFunction)->UseManualTime();
BENCHMARK_MAIN();
