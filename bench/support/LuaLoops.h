#pragma once
// Times two Lua loops of the same number of calls beside each other: the floor (a
// hand-written function) and the subject (the bound one), each compiled once.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "bench/support/Paired.h"

namespace bench {

inline void loadLoop(lua_State* L, const char* name, const char* code) {
    luaL_loadstring(L, code);
    lua_setglobal(L, name);
}

inline void callLoop(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    lua_call(L, 0, 0);
}

// `floor` and `subject` are chunks that each make `calls` calls.
inline void runLuaLoops(benchmark::State& state, lua_State* L, const char* floor, const char* subject, int calls) {
    loadLoop(L, "floor_loop", floor);
    loadLoop(L, "subject_loop", subject);
    callLoop(L, "floor_loop");  // warm-up
    callLoop(L, "subject_loop");
    Paired pair(state, "hand_written");
    for (auto _ : state) pair.run([&] { callLoop(L, "floor_loop"); }, [&] { callLoop(L, "subject_loop"); });
    pair.report();
    state.SetItemsProcessed(state.iterations() * calls);
}

}  // namespace bench
