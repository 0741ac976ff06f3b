#include "lua/luaQuvCall.h"

#include <cstdint>
#include <cstring>

#include "lua/private/luaQuvInternal.h"

namespace {

bool gLastErrorNotString = false;
// Set while a method call looks its method up, so that an error raised there (a failing
// __index, an object that cannot be indexed) names the lookup and the method.
const char* gLookingUp = nullptr;
char kTextAnchorKey;
char kLookupKey;
char kKeysKey;

// The strings lookups push, kept per state in one table in the registry: pushing a C
// string hashes it and searches Lua's string table on every call, while a kept one is an
// array read. The table also keeps the functions every call needs (in Lua 5.1 each
// lua_pushcfunction makes a new closure). Slot 1 holds "__index", slot 2 the method caller,
// slot 3 the message handler; a name takes the slot its address picks, checked against its
// text before use, so a buffer reused for another name, or another state, only costs the
// slot a fresh string.
constexpr int kIndexSlot = 1;
constexpr int kMethodCallerSlot = 2;
constexpr int kMessageHandlerSlot = 3;
constexpr int kNameSlots = 64;

int callMethodByName(lua_State* L);

// Pushes the key table of L's state, made on first use.
void pushKeys(lua_State* L) {
    // Not by an integer reference: taking one would shift the numbers of the script
    // objects' references made after it, and a battle's course depends on those.
    lua_pushlightuserdata(L, &kKeysKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, kMessageHandlerSlot + kNameSlots, 0);
    lua_pushliteral(L, "__index");
    lua_rawseti(L, -2, kIndexSlot);
    lua_pushcfunction(L, &callMethodByName);
    lua_rawseti(L, -2, kMethodCallerSlot);
    lua_pushcfunction(L, &luaQuv::messageHandler);
    lua_rawseti(L, -2, kMessageHandlerSlot);
    lua_pushlightuserdata(L, &kKeysKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int nameSlot(const char* name) {
    return kMessageHandlerSlot + 1 + static_cast<int>((reinterpret_cast<uintptr_t>(name) >> 3) % kNameSlots);
}

// Pushes `name` as a string, from the key table at `keys` where it is kept there.
void pushName(lua_State* L, int keys, const char* name) {
    const int slot = nameSlot(name);
    lua_rawgeti(L, keys, slot);
    if (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), name) == 0) return;
    lua_pop(L, 1);
    lua_pushstring(L, name);
    lua_pushvalue(L, -1);
    lua_rawseti(L, keys, slot);
}

// In Lua 5.1 every lua_pushcfunction makes a new closure: the functions every call needs
// are made once per state and kept in the registry under `key`.
void pushKeptFunction(lua_State* L, const char* key, lua_CFunction fn) {
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, fn);
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Deepest valid level of L1: doubling steps, then a bisection.
int lastLevel(lua_State* L1) {
    lua_Debug ar;
    int li = 1, le = 1;
    while (lua_getstack(L1, le, &ar)) {
        li = le;
        le *= 2;
    }
    if (li == le) return 0;  // level 1 does not exist
    while (li < le) {
        int m = (li + le) / 2;
        if (lua_getstack(L1, m, &ar)) li = m + 1;
        else le = m;
    }
    return le - 1;
}

// Name of the function on top of L among the globals (string keys only): a global
// itself first, then "table.key" inside a global table. Pushes the name, or nothing.
bool pushGlobalFunctionName(lua_State* L) {
    int fn = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, fn)) {
            lua_pop(L, 1);
            return true;  // the key is left on the stack
        }
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                if (lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, fn)) {
                    // fn, gkey, gtable, key, value -> fn, "gkey.key"
                    lua_pop(L, 1);
                    lua_pushvalue(L, -3);
                    lua_pushliteral(L, ".");
                    lua_pushvalue(L, -3);
                    lua_concat(L, 3);
                    lua_replace(L, fn + 1);
                    lua_settop(L, fn + 1);
                    return true;
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    return false;
}

void pushFunctionText(lua_State* L, lua_State* L1, lua_Debug& ar) {
    if (ar.namewhat && *ar.namewhat) {
        lua_pushfstring(L, "function '%s'", ar.name);
    } else if (*ar.what == 'm') {
        lua_pushliteral(L, "main chunk");
    } else if (*ar.what == 'C') {
        lua_getinfo(L1, "f", &ar);  // pushes the function onto L1
        if (L1 != L) lua_xmove(L1, L, 1);
        int fn = lua_gettop(L);
        if (pushGlobalFunctionName(L)) {
            lua_pushfstring(L, "function '%s'", lua_tostring(L, -1));
            lua_replace(L, fn);
            lua_settop(L, fn);
        } else {
            lua_settop(L, fn - 1);
            lua_pushliteral(L, "?");
        }
    } else {
        lua_pushfstring(L, "function <[ %s ]:%d>", ar.source, ar.linedefined);
    }
}

int protectedLookup(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// Lua's own limit on __index chains ("loop in gettable").
constexpr int kMaxIndexChain = 100;

// Pushes the value on top of the stack in place of the lookup's work values.
bool found(lua_State* L, int top) {
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
    return true;
}

// obj[name] as Lua looks it up, where that runs no script code: raw reads through
// __index chains of tables. Pushes the value and gives true; false, with the stack as it
// was, where a function __index would run or indexing would raise.
bool lookupRaw(lua_State* L, int objIdx, const char* name) {
    const int top = lua_gettop(L);
    pushKeys(L);                 // top + 1: the kept keys
    pushName(L, top + 1, name);  // top + 2: the key
    lua_pushvalue(L, objIdx);    // top + 3: what is looked in
    for (int chain = 0; chain < kMaxIndexChain; ++chain) {
        const bool isTable = lua_istable(L, top + 3);
        if (isTable) {
            lua_pushvalue(L, top + 2);
            lua_rawget(L, top + 3);
            if (!lua_isnil(L, -1)) return found(L, top);
            lua_pop(L, 1);
        }
        if (!lua_getmetatable(L, top + 3)) {
            if (!isTable) break;  // a userdata without a metatable: indexing raises
            lua_pushnil(L);
            return found(L, top);
        }
        lua_rawgeti(L, top + 1, kIndexSlot);
        lua_rawget(L, top + 4);
        if (lua_istable(L, top + 5)) {
            lua_replace(L, top + 3);
            lua_settop(L, top + 3);
            continue;
        }
        if (isTable && lua_isnil(L, top + 5)) return found(L, top);
        break;  // a function __index runs, or indexing raises
    }
    lua_settop(L, top);
    return false;
}

bool callable(lua_State* L, int idx);

// A method call as one Lua function: 1 the object, 2 the method's name, then the
// arguments. Looked up inside the protected call, the method is found by Lua's own walk of
// the __index chain instead of one API call at a time from outside.
int callMethodByName(lua_State* L) {
    const int type = lua_type(L, 1);
    if (type == LUA_TTABLE || type == LUA_TUSERDATA) {
        lua_pushvalue(L, 2);
        gLookingUp = lua_tostring(L, 2);
        lua_gettable(L, 1);
        gLookingUp = nullptr;
    } else {
        lua_pushnil(L);  // not indexable: calling the nil is the reported error
    }
    if (!callable(L, -1)) {
        lua_pushfstring(L, "attempt to call a %s value (method '%s')", luaL_typename(L, -1), lua_tostring(L, 2));
        return lua_error(L);
    }
    // method, object, arguments
    lua_insert(L, 1);
    lua_remove(L, 3);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int raiseUpvalue(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return lua_error(L);
}

bool callable(lua_State* L, int idx) {
    if (lua_isfunction(L, idx)) return true;
    if (!luaL_getmetafield(L, idx, "__call")) return false;
    lua_pop(L, 1);
    return true;
}

// A function that cannot be called fails inside Lua without a place of its own: the error
// names what was called instead, so the log line and the error report say what is missing.
void nameMissingCallee(lua_State* L, int fn, const luaQuv::Callee& callee) {
    if (callable(L, fn)) return;
    if (callee.kind == luaQuv::Callee::kInTable && callee.table)
        lua_pushfstring(L, "attempt to call a %s value (function '%s.%s')", luaL_typename(L, fn), callee.table,
                        callee.name);
    else
        lua_pushfstring(L, "attempt to call a %s value (function '%s')", luaL_typename(L, fn), callee.name);
    lua_pushcclosure(L, &raiseUpvalue, 1);
    lua_replace(L, fn);
}

}  // namespace

namespace luaQuv {

void getFieldSafe(lua_State* L, int tableIdx, const char* name) {
    if (tableIdx < 0 && tableIdx > LUA_REGISTRYINDEX) tableIdx = lua_gettop(L) + tableIdx + 1;
    int type = lua_type(L, tableIdx);
    if (type == LUA_TTABLE) {
        // Without a metatable the lookup runs no script code.
        if (!lua_getmetatable(L, tableIdx)) {
            pushKeys(L);
            pushName(L, lua_gettop(L), name);
            lua_rawget(L, tableIdx);
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
    } else if (type != LUA_TUSERDATA) {
        // Not indexable: nil, and calling that nil is the reported script error.
        lua_pushnil(L);
        return;
    }
    if (lookupRaw(L, tableIdx, name)) return;
    pushKeptFunction(L, &kLookupKey, &protectedLookup);
    lua_pushvalue(L, tableIdx);
    lua_pushstring(L, name);
    if (pcallOn(L, 2, 1) != 0) {
        QUV_LOG_ERROR("lookup of '%s' failed: %s\n", name, lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

bool lastErrorWasNotString() { return gLastErrorNotString; }

int messageHandler(lua_State* L) {
    gLastErrorNotString = lua_type(L, 1) != LUA_TSTRING;
    if (gLastErrorNotString) {
        lua_pushliteral(L, "no error message");
        lua_replace(L, 1);
    }
    if (gLookingUp) {
        lua_pushfstring(L, "lookup of '%s' failed: ", gLookingUp);
        lua_insert(L, 1);
    }
    lua_pushliteral(L, "\n");
    traceback(L, L);
    lua_concat(L, lua_gettop(L));
    return 1;
}

void traceback(lua_State* L, lua_State* L1) {
    lua_Debug ar;
    int last = lastLevel(L1);
    // The method caller beneath a method is not the script's: left out, unless it raised
    // the error itself.
    if (last > 1 && lua_getstack(L1, last, &ar)) {
        lua_getinfo(L1, "f", &ar);
        if (lua_tocfunction(L1, -1) == &callMethodByName) --last;
        lua_pop(L1, 1);
    }
    int mark = last > 22 ? 12 : 0;
    int base = lua_gettop(L);
    lua_pushliteral(L, "stack traceback:");
    int level = 1;
    while (level <= last && lua_getstack(L1, level++, &ar)) {
        if (level == mark) {
            lua_pushliteral(L, "\n\t...");
            level = last - 10;
        } else {
            lua_getinfo(L1, "Slnt", &ar);
            int pieces = lua_gettop(L);
            lua_pushfstring(L, "\n\t[ %s ]:", ar.source);
            if (ar.currentline > 0) lua_pushfstring(L, "%d:", ar.currentline);
            lua_pushliteral(L, " in ");
            pushFunctionText(L, L1, ar);
            lua_concat(L, lua_gettop(L) - pieces);
        }
        lua_concat(L, 2);
    }
    lua_concat(L, lua_gettop(L) - base);
}

int pcallOn(lua_State* L, int nargs, int nresults) {
    int fn = lua_gettop(L) - nargs;
    pushKeys(L);
    lua_rawgeti(L, -1, kMessageHandlerSlot);
    lua_replace(L, -2);
    lua_insert(L, fn);
    return call_detail::pcallUnder(L, fn, nargs, nresults);
}

namespace call_detail {

int pcallUnder(lua_State* L, int handler, int nargs, int nresults) {
    gLastErrorNotString = false;
    // A call made while a lookup runs (from a script's __index) is not that lookup.
    const char* lookingUp = gLookingUp;
    gLookingUp = nullptr;
    int status = lua_pcall(L, nargs, nresults, handler);
    gLookingUp = lookingUp;
    lua_remove(L, handler);
    if (status == 0) return 0;
    // The error text sits where the function was; results become nils beneath it.
    for (int i = 0; i < nresults; ++i) {
        lua_pushnil(L);
        lua_insert(L, -2);
    }
    if (gLuaErrorCallback)
        gLuaErrorCallback(lua_isstring(L, -1) && !gLastErrorNotString ? lua_tostring(L, -1) : "<no error string>");
    return status;
}

}  // namespace call_detail

int pcallWithErrorCallback(int nargs, int nresults) { return pcallOn(gLuaState, nargs, nresults); }

int callWithTraceback(lua_State* L, int nargs) { return pcallOn(L, nargs, 1); }

namespace call_detail {

int pushCallee(lua_State* L, const Callee& callee) {
    switch (callee.kind) {
        case Callee::kGlobal:
            getFieldSafe(L, LUA_GLOBALSINDEX, callee.name);
            return 0;
        case Callee::kInTable:
            if (callee.table) {
                getFieldSafe(L, LUA_GLOBALSINDEX, callee.table);
                if (!lua_isnil(L, -1)) {
                    getFieldSafe(L, -1, callee.name);
                    lua_remove(L, -2);
                    return 0;
                }
                lua_pop(L, 1);
            }
            getFieldSafe(L, LUA_GLOBALSINDEX, callee.name);
            return 0;
        case Callee::kMethod: {
            // The method caller, the object and the name: the method is looked up in the call.
            // The message handler takes the key table's place beneath them, so that the call
            // need not fetch the table again (run() knows it is there).
            pushKeys(L);
            const int keys = lua_gettop(L);
            lua_rawgeti(L, keys, kMethodCallerSlot);
            lua_rawgeti(L, LUA_REGISTRYINDEX, static_cast<int>(callee.object));
            pushName(L, keys, callee.name);
            lua_rawgeti(L, keys, kMessageHandlerSlot);
            lua_replace(L, keys);
            return 2;
        }
    }
    lua_pushnil(L);
    return 0;
}

void run(lua_State* L, int nargs, int nresults, const Callee& callee, const CallLog& log) {
    int status = 0;
    if (callee.kind == Callee::kMethod) {
        status = pcallUnder(L, lua_gettop(L) - nargs - 1, nargs, nresults);
    } else {
        nameMissingCallee(L, lua_gettop(L) - nargs, callee);
        status = pcallOn(L, nargs, nresults);
    }
    if (status == 0) return;
    if (log.withName)
        quv_log(log.level, __FILE__, log.caller, __LINE__, "%s%s %s\n", log.prefix, callee.name, lua_tostring(L, -1));
    else
        quv_log(log.level, __FILE__, log.caller, __LINE__, "%s%s\n", log.prefix, lua_tostring(L, -1));
    lua_pop(L, 1);
}

void anchorText(lua_State* L, int idx) {
    lua_pushvalue(L, idx);
    lua_pushlightuserdata(L, &kTextAnchorKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace call_detail
}  // namespace luaQuv

void callLuaProc(const char* name) {
    luaQuv::call(luaQuv::Callee::global(name), {elError, "callLuaProc", "callLuaProc error: ", true});
}

void callLuaObjProc(LuaObjectRef ref, const char* method) {
    luaQuv::call(luaQuv::Callee::method(ref, method), {elError, "callLuaObjProc", "callLuaObjProc error: ", true});
}
