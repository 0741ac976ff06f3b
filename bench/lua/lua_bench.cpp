// A bound method call from a script (self check, one number argument, one result)
// against a hand-written lua_CFunction doing the same work. Goal: within 1.5 times.

#include <benchmark/benchmark.h>

#include "lua/luaBind.h"
#include "lua/luaQuv.h"

namespace {

struct Counter {
    double total = 0;
    double add(double v) {
        total += v;
        return total;
    }
};

Counter gCounter;

// The floor: what a binding written by hand does.
int rawAdd(lua_State* L) {
    auto* c = static_cast<LuaPtrContainer*>(luaL_checkudata(L, 1, "luaL_BenchCounter"));
    double v = lua_tonumber(L, 2);
    lua_pushnumber(L, static_cast<Counter*>(c->ptr)->add(v));
    return 1;
}

Counter* getCounter() { return &gCounter; }

void describeCounter(LuaMethodTable& t) {
    t.add("add", lua::method<Counter, &Counter::add>);
    t.add("rawAdd", rawAdd);
}

}  // namespace

QUV_LUA_CLASS(Counter, "BenchCounter", void, describeCounter)

namespace {

lua_State* benchState() {
    static bool once = [] {
        lua::addClass<Counter>();
        lua::addFunction<"bench_counter", getCounter>();
        luaQuv::create();
        return true;
    }();
    (void)once;
    return gLuaState;
}

void runLoop(benchmark::State& state, const char* code) {
    lua_State* L = benchState();
    luaL_loadstring(L, code);
    lua_setglobal(L, "loop");
    for (auto _ : state) {
        lua_getglobal(L, "loop");
        lua_call(L, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_BoundMethod(benchmark::State& state) {
    runLoop(state, "local c = bench_counter() for i = 1, 1000 do c:add(1) end");
}

void BM_RawCFunction(benchmark::State& state) {
    runLoop(state, "local c = bench_counter() for i = 1, 1000 do c:rawAdd(1) end");
}

}  // namespace

BENCHMARK(BM_BoundMethod);
BENCHMARK(BM_RawCFunction);
BENCHMARK_MAIN();
