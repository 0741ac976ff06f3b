// A bound method call from a script (self check, one number argument, one result)
// against a hand-written lua_CFunction doing the same work: on an object of the bound
// class, and on an object of a derived class calling the method its base binds (the
// self check walks to the base). Goal: within 1.2 times the hand-written call.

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

// A derived class as the game's buildings are: its base's methods, and its own.
struct Building : Counter {
    int level = 1;
    int getLevel() const { return level; }
};

Counter gCounter;
Building gBuilding;

// The floor: what a binding written by hand does.
template <class T>
int rawAdd(lua_State* L, const char* metatable) {
    auto* c = static_cast<LuaPtrContainer*>(luaL_checkudata(L, 1, metatable));
    double v = lua_tonumber(L, 2);
    lua_pushnumber(L, static_cast<T*>(c->ptr)->add(v));
    return 1;
}
int rawAddCounter(lua_State* L) { return rawAdd<Counter>(L, "luaL_BenchCounter"); }
int rawAddBuilding(lua_State* L) { return rawAdd<Building>(L, "luaL_BenchBuilding"); }

Counter* getCounter() { return &gCounter; }
Building* getBuilding() { return &gBuilding; }

void describeCounter(LuaMethodTable& t) {
    t.add("add", lua::method<Counter, &Counter::add>);
    t.add("rawAdd", rawAddCounter);
}

void describeBuilding(LuaMethodTable& t) {
    t.add("getLevel", lua::method<Building, &Building::getLevel>);
    t.add("rawAdd", rawAddBuilding);
}

}  // namespace

QUV_LUA_CLASS(Counter, "BenchCounter", void, describeCounter)
QUV_LUA_CLASS(Building, "BenchBuilding", Counter, describeBuilding)

namespace {

lua_State* benchState() {
    static bool once = [] {
        lua::addClass<Counter>();
        lua::addClass<Building>();
        lua::addFunction<"bench_counter", getCounter>();
        lua::addFunction<"bench_building", getBuilding>();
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

void BM_InheritedMethod(benchmark::State& state) {
    runLoop(state, "local b = bench_building() for i = 1, 1000 do b:add(1) end");
}

void BM_RawCFunctionOnDerived(benchmark::State& state) {
    runLoop(state, "local b = bench_building() for i = 1, 1000 do b:rawAdd(1) end");
}

}  // namespace

BENCHMARK(BM_BoundMethod);
BENCHMARK(BM_RawCFunction);
BENCHMARK(BM_InheritedMethod);
BENCHMARK(BM_RawCFunctionOnDerived);
BENCHMARK_MAIN();
