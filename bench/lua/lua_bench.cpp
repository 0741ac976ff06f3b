// A bound method call from a script (self check, one number argument, one result)
// against a hand-written lua_CFunction doing the same work, both timed in the same
// iteration: on an object of the bound class, and on an object of a derived class calling
// the method its base binds (the self check walks to the base). The classes are
// handle-checked, as the engine's bound objects are, so both sides check the handle's
// slot and generation on every call. Goal: x_hand_written at most 1.2.

#include <benchmark/benchmark.h>

#include "bench/support/LuaLoops.h"
#include "core/live_object.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"

namespace {

constexpr int kCalls = 1000;

struct Counter : LiveObject {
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

// The floor: what a binding written by hand does, the handle check included.
template <class T>
int rawAdd(lua_State* L, const char* metatable) {
    auto* c = static_cast<LuaHandleContainer*>(luaL_checkudata(L, 1, metatable));
    if (!live_object::isLive(c->slot, c->generation)) luaL_argerror(L, 1, "object was already destroyed");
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

// `subject` and `floor` are loops of kCalls calls.
void runPaired(benchmark::State& state, const char* floor, const char* subject) {
    bench::runLuaLoops(state, benchState(), floor, subject, kCalls);
}

void BM_BoundMethod(benchmark::State& state) {
    runPaired(state, "local c = bench_counter() for i = 1, 1000 do c:rawAdd(1) end",
              "local c = bench_counter() for i = 1, 1000 do c:add(1) end");
}

void BM_InheritedMethod(benchmark::State& state) {
    runPaired(state, "local b = bench_building() for i = 1, 1000 do b:rawAdd(1) end",
              "local b = bench_building() for i = 1, 1000 do b:add(1) end");
}

}  // namespace

BENCHMARK(BM_BoundMethod)->UseManualTime();
BENCHMARK(BM_InheritedMethod)->UseManualTime();
BENCHMARK_MAIN();
