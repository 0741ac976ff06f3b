#include "lua/luaBind.h"

#include "core/quv_log.h"

namespace {

// Registry key of the table mapping each class metatable to its ClassInfo.
char kClassMapKey;

bool handleIsLive(const lua::ClassInfo& info, const LuaPtrContainer* c) {
    if (!info.tracked) return true;
    auto* h = static_cast<const LuaHandleContainer*>(c);
    return live_object::isLive(h->slot, h->generation);
}

}  // namespace

namespace lua {

const ClassInfo* classOf(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    lua_pushlightuserdata(L, &kClassMapKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return nullptr;
    }
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 3);
    if (info && lua_objlen(L, idx) < info->containerSize) return nullptr;
    return info;
}

namespace detail {

void pushContainerMetatable(lua_State* L, const ClassInfo& info) {
    luaL_getmetatable(L, info.metatableName);
    lua_setmetatable(L, -2);
}

void* checkSelf(lua_State* L, const ClassInfo& info) {
    if (lua_type(L, 1) == LUA_TTABLE) return nullptr;
    auto* c = static_cast<LuaPtrContainer*>(luaL_checkudata(L, 1, info.metatableName));
    if (lua_objlen(L, 1) < info.containerSize) luaL_argerror(L, 1, "broken object handle");
    if (!handleIsLive(info, c)) {
        QUV_LOG_ERROR("%s object used after it was destroyed\n", info.name);
        luaL_argerror(L, 1, "object was already destroyed");
    }
    return c->ptr;
}

int noSelf(lua_State* L, const ClassInfo& info) {
    QUV_LOG_ERROR("a method of %s needs an object and was called on the class table\n", info.name);
    debugPrintLuaTraceback(L);
    return 0;
}

void registerClass(const ClassInfo& info, lua_CFunction gcFunction) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    LuaMethodTable& table = *info.methods;
    if (!table.described) {
        table.described = true;
        if (info.describe) info.describe(table);
        table.add("__gc", gcFunction);
    }
    luaL_newmetatable(L, info.metatableName);
    luaL_register(L, nullptr, table.regs);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");

    lua_pushlightuserdata(L, &kClassMapKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &kClassMapKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, -2);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
    lua_rawset(L, -3);
    lua_pop(L, 1);

    lua_setglobal(L, info.name);
}

void setGlobalFunction(const char* name, lua_CFunction f) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    lua_pushcfunction(L, f);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

void setConstant(const char* group, const char* name, lua_Number value) {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    lua_getglobal(L, group);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    } else if (!lua_istable(L, -1)) {
        QUV_LOG_ERROR("constant %s.%s not exported: global '%s' is a %s\n", group, name, group,
                      luaL_typename(L, -1));
        lua_pop(L, 1);
        return;
    }
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
    lua_setglobal(L, group);
}

}  // namespace detail
}  // namespace lua
