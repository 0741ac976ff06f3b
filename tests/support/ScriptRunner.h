#pragma once
// Runs script text on the process's script state for the export tests: a statement list
// (`run`) or one expression turned into text (`eval`). Errors come back as text.

#include <string>

#include <lua.hpp>

#include "lua/luaQuv.h"

namespace test {

struct ScriptRunner {
    // Builds the state (the registration lists run) with a plain "Vec2" constructor.
    bool start() {
        luaQuv::create();
        return gLuaState && run("function Vec2(x, y) return {x = x, y = y} end");
    }
    void stop() { luaQuv::close(); }

    bool run(const std::string& code, std::string* error = nullptr) {
        lua_State* L = gLuaState;
        const int top = lua_gettop(L);
        const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "test") == 0 && luaQuv::pcallOn(L, 0, 0) == 0;
        if (!ok && error) *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        return ok;
    }

    std::string eval(const std::string& expr) {
        std::string result;
        if (!run("__result = tostring(" + expr + ")", &result)) return "error: " + result;
        lua_State* L = gLuaState;
        lua_getglobal(L, "__result");
        result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return result;
    }
};

}  // namespace test
