// The battle input's script globals "input_*" and its calls of script procedures.

#include <cstdio>
#include <span>

#include <lua.hpp>

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/script_calls.h"

namespace input_manager {
void registerScriptGlobals();
}  // namespace input_manager

namespace {

// Through the script layer's call path, as the battle's declaration of "table.name". The
// input checked the call already: one its declaration does not allow still goes ahead as
// made, logged once.
void callProc(const char* table, const char* name, const gameAPI::ScriptArg* args, int32_t numArgs) {
    if (!gLuaState) {
        QUV_LOG_ERROR("callLuaProc: no script state for \"%s\"\n", name);
        return;
    }
    char fullName[96];
    std::snprintf(fullName, sizeof(fullName), "%s%s%s", table ? table : "", table ? "." : "", name);
    const std::span<const gameAPI::ScriptArg> list(args, static_cast<size_t>(numArgs));
    const gameAPI::ScriptCallback* declared = battle::findScriptGlobal(fullName);
    if (declared && gameAPI::matchesCallback(*declared, list)) {
        gameAPI::callScriptGlobal(*declared, list);
        return;
    }
    char kinds[16] = "";
    for (size_t i = 0; i < list.size() && i + 1 < sizeof(kinds); ++i) kinds[i] = gameAPI::kindLetter(list[i].kind);
    gameAPI::callScriptGlobal({fullName, kinds, gameAPI::ScriptCallback::kGlobal}, list);
}

bool hasFunction(const char* table, const char* name) {
    lua_State* L = gLuaState;
    if (!L) return false;
    const int top = lua_gettop(L);
    lua_getglobal(L, table);
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        found = lua_isfunction(L, -1);
    }
    lua_settop(L, top);
    return found;
}

// input_landUnit(unitType, cell): the tap's unit recorded and on the map in one call; its
// script object, the group's level and the units the group has left, or nil.
int landUnitCall(lua_State* L) {
    const int32_t unitType = static_cast<int32_t>(lua::opt<int>(L, 1));
    const glm::vec2 cell = lua::opt<glm::vec2>(L, 2);
    int32_t level = 1, left = 0;
    GameLuaObject* object = input_manager::landUnit(unitType, cell, level, left);
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, object->getScriptRef());
    lua_pushinteger(L, level);
    lua_pushinteger(L, left);
    return 3;
}

}  // namespace

namespace input_manager {

void registerScriptGlobals() {
    ScriptProcs procs;
    procs.call = &callProc;
    procs.hasFunction = &hasFunction;
    setScriptProcs(procs);
    lua::addFunction<"input_setSpawnType", &setSpawnType>();
    lua::addFunction<"input_landUnit", &landUnitCall>();
    lua::addFunction<"input_setTechType", &setTechType>();
    lua::addFunction<"input_selectScrollElem", &selectScrollElement>();
    lua::addFunction<"input_editorSetPrebuilderMode", &setPrebuilderMode>();
    lua::addFunction<"input_editorIsPrebuilderMode", &isPrebuilderMode>();
    lua::addFunction<"input_editorIsBuilderMode", &isBuilderMode>();
}

}  // namespace input_manager
