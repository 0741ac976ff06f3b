#pragma once
// Calls from native code into scripts by name: global procedures and functions, and
// methods of script objects held by LuaObjectRef. Every call is protected; an error is
// logged with its stack trace, handed to the error callback, and the program goes on.
// Each call leaves the Lua stack as it found it.

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "lua/luaQuvConvert.h"

// Calls the global function `name` with no arguments and no results.
void callLuaProc(const char* name);
// Calls method `method` of the object held by `ref`, with the object as its only argument.
void callLuaObjProc(LuaObjectRef ref, const char* method);

namespace luaQuv::call_detail {
// Pushes the field `method` of the object under `ref`, then the object itself.
void pushMethod(lua_State* L, LuaObjectRef ref, const char* method);
// Pushes tableName[name] when the global table exists, else the global `name`.
void pushProc(lua_State* L, const char* tableName, const char* name);

// Keeps the string at `idx` alive after the stack is unwound, until the next text result
// replaces it, so that a text result stays readable by the caller.
void anchorText(lua_State* L, int idx);

template <class R>
R takeResult(lua_State* L) {
    R result = lua::opt<R>(L, -1);
    if constexpr (lua::isText<R>) anchorText(L, -1);
    return result;
}

template <class... Args>
int pushAll(lua_State* L, const Args&... args) {
    (lua::push(L, args), ...);
    return static_cast<int>(sizeof...(Args));
}
}  // namespace luaQuv::call_detail

// Calls the global function `name`; its one result converted to R (the converter's
// default and warning when the call failed).
template <class R, class... Args>
R callLuaFunc(const char* name, const Args&... args) {
    lua_State* L = gLuaState;
    if (!L) return R{};
    int top = lua_gettop(L);
    luaQuv::getFieldSafe(L, LUA_GLOBALSINDEX, name);
    int n = luaQuv::call_detail::pushAll(L, args...);
    if (luaQuv::pcallWithErrorCallback(n, 1) != 0) {
        QUV_LOG_WARNING("%s %s\n", name, lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    R result = luaQuv::call_detail::takeResult<R>(L);
    lua_settop(L, top);
    return result;
}

// Calls `tableName`.`name` (or the global `name` when that table does not exist).
template <class... Args>
void callLuaProc(const char* tableName, const char* name, const Args&... args) {
    lua_State* L = gLuaState;
    if (!L) return;
    int top = lua_gettop(L);
    luaQuv::call_detail::pushProc(L, tableName, name);
    int n = luaQuv::call_detail::pushAll(L, args...);
    if (luaQuv::pcallWithErrorCallback(n, 1) != 0) {
        QUV_LOG_WARNING("%s %s\n", name, lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

// Calls method `method` of the object under `ref` with the object first.
template <class Arg, class... Args>
void callLuaObjProc(LuaObjectRef ref, const char* method, const Arg& arg, const Args&... args) {
    lua_State* L = gLuaState;
    if (!L) return;
    int top = lua_gettop(L);
    luaQuv::call_detail::pushMethod(L, ref, method);
    int n = luaQuv::call_detail::pushAll(L, arg, args...);
    if (luaQuv::pcallWithErrorCallback(n + 1, 0) != 0) {
        QUV_LOG_ERROR("%s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

// Calls method `method` of the object under `ref`; its one result converted to R.
template <class R, class... Args>
R callLuaObjFunc(LuaObjectRef ref, const char* method, const Args&... args) {
    lua_State* L = gLuaState;
    if (!L) return R{};
    int top = lua_gettop(L);
    luaQuv::call_detail::pushMethod(L, ref, method);
    int n = luaQuv::call_detail::pushAll(L, args...);
    if (luaQuv::pcallWithErrorCallback(n + 1, 1) != 0) {
        QUV_LOG_ERROR("callLuaObjFunc error: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    R result = luaQuv::call_detail::takeResult<R>(L);
    lua_settop(L, top);
    return result;
}
