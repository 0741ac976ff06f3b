#pragma once
// Calls from native code into scripts by name: global procedures and functions, and
// methods of script objects held by LuaObjectRef. Every call is protected; an error is
// logged with its stack trace, handed to the error callback, and the program goes on.
// Each call leaves the Lua stack as it found it.

#include <type_traits>

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "lua/luaQuvConvert.h"

namespace luaQuv {

// What a call into scripts calls.
struct Callee {
    enum Kind { kGlobal, kInTable, kMethod };
    Kind kind;
    const char* table;    // kInTable: table.name, or the global name without such a table
    const char* name;     // the function, or the method of the object under `object`
    LuaObjectRef object;  // kMethod: the object, which the method gets first

    static Callee global(const char* name) { return {kGlobal, nullptr, name, LuaObjectRef::none}; }
    static Callee inTable(const char* table, const char* name) { return {kInTable, table, name, LuaObjectRef::none}; }
    static Callee method(LuaObjectRef object, const char* name) { return {kMethod, nullptr, name, object}; }
};

// How a failed call is logged: "<prefix><name> <error>" (or "<prefix><error>" without the
// name) at `level`, the log line naming `caller`.
struct CallLog {
    int level;
    const char* caller;
    const char* prefix;
    bool withName;
};

// A result read as `lua::to` does (no warning for another type), for `call`.
template <class T>
struct Unchecked {};

namespace call_detail {
// Pushes the callee: the function, or for a method the message handler, then a caller that
// looks the method up in the call, with the object and the method's name. Gives the number
// of arguments it pushed (2 for a method, else 0). Always followed by run().
int pushCallee(lua_State* L, const Callee& callee);
// Calls the function beneath nargs arguments under the message handler at `handler` (the
// slot beneath the function), which it removes; a failure leaves its text above
// `nresults` nils and goes to the error callback.
int pcallUnder(lua_State* L, int handler, int nargs, int nresults);
// Calls under the message handler; a failure is logged per `log` and its text popped,
// leaving `nresults` nils.
void run(lua_State* L, int nargs, int nresults, const Callee& callee, const CallLog& log);

// Keeps the string at `idx` alive after the stack is unwound, until the next text result
// replaces it, so that a text result stays readable by the caller.
void anchorText(lua_State* L, int idx);

template <class R>
struct Result {
    using type = R;
    static R take(lua_State* L) {
        R result = lua::opt<R>(L, -1);
        if constexpr (lua::isText<R>) anchorText(L, -1);
        return result;
    }
};
template <class T>
struct Result<Unchecked<T>> {
    using type = T;
    static T take(lua_State* L) { return lua::to<T>(L, -1); }
};

template <class... Args>
int pushAll([[maybe_unused]] lua_State* L, const Args&... args) {
    (lua::push(L, args), ...);
    return static_cast<int>(sizeof...(Args));
}
}  // namespace call_detail

// The one call into scripts: calls `callee` with `args` under the message handler; a
// failure is logged per `log` and reported to the error callback. Gives the one result
// as R (void: none; the converter's default after a failure) and leaves the stack as it
// found it.
template <class R = void, class... Args>
typename call_detail::Result<R>::type call(const Callee& callee, const CallLog& log, const Args&... args) {
    using Out = typename call_detail::Result<R>::type;
    lua_State* L = gLuaState;
    if (!L) {
        if constexpr (std::is_void_v<Out>) return;
        else return Out{};
    }
    const int top = lua_gettop(L);
    const int self = call_detail::pushCallee(L, callee);
    const int n = call_detail::pushAll(L, args...);
    if constexpr (std::is_void_v<Out>) {
        call_detail::run(L, self + n, 0, callee, log);
        lua_settop(L, top);
    } else {
        call_detail::run(L, self + n, 1, callee, log);
        Out result = call_detail::Result<R>::take(L);
        lua_settop(L, top);
        return result;
    }
}

}  // namespace luaQuv

// Calls the global function `name` with no arguments and no results.
void callLuaProc(const char* name);
// Calls method `method` of the object held by `ref`, with the object as its only argument.
void callLuaObjProc(LuaObjectRef ref, const char* method);

// Calls the global function `name`; its one result converted to R (the converter's
// default and warning when the call failed).
template <class R, class... Args>
R callLuaFunc(const char* name, const Args&... args) {
    return luaQuv::call<R>(luaQuv::Callee::global(name), {elWarning, "callLuaFunc", "", true}, args...);
}

// Calls `tableName`.`name` (or the global `name` when that table does not exist).
template <class... Args>
void callLuaProc(const char* tableName, const char* name, const Args&... args) {
    luaQuv::call(luaQuv::Callee::inTable(tableName, name), {elWarning, "callLuaProc", "", true}, args...);
}

// Calls method `method` of the object under `ref` with the object first.
template <class Arg, class... Args>
void callLuaObjProc(LuaObjectRef ref, const char* method, const Arg& arg, const Args&... args) {
    luaQuv::call(luaQuv::Callee::method(ref, method), {elError, "callLuaObjProc", "", false}, arg, args...);
}

// Calls method `method` of the object under `ref`; its one result converted to R.
template <class R, class... Args>
R callLuaObjFunc(LuaObjectRef ref, const char* method, const Args&... args) {
    return luaQuv::call<R>(luaQuv::Callee::method(ref, method),
                           {elError, "callLuaObjFunc", "callLuaObjFunc error: ", false}, args...);
}
