// The game session's hooks into the star base's script classes.

#include "sources/tools/lua_support/GameSession_exports.h"

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/game/session_exports.h"
#include "sources/tools/GameRestartChecker/GameRestartChecker.h"
#include "sources/tools/lua_support/GameApiHandler.h"

namespace {

// The handler of the current scene; each scene's load replaces it whole. Freed by the
// session's shutdown, never by the program's static destruction (the script state and
// the live-object registry may be gone by then).
lua_support::GameApiHandler* gHandler = nullptr;

void releaseEventHandler() {
    delete gHandler;
    gHandler = nullptr;
}

void attachEventHandler(gameAPI::StarBase& base, gameAPI::StarBaseView& map) {
    releaseEventHandler();
    gHandler = new lua_support::GameApiHandler(&map);
    gHandler->attach(base);
}

void pushStarBase(lua_State* L, gameAPI::StarBase* base) { lua::push(L, base); }

bool pushBuilding(lua_State* L, gameAPI::Building* building) {
    if (building) return lua_support::pushBuildingAsItsClass(L, building);
    lua_pushnil(L);
    return true;
}

bool pushGarbage(lua_State* L, gameAPI::Garbage* garbage) {
    lua::push(L, garbage);
    return true;
}
bool pushDecoration(lua_State* L, gameAPI::Decoration* decoration) {
    lua::push(L, decoration);
    return true;
}

}  // namespace

void registerGameSessionSupport() {
    game::Hooks hooks;
    hooks.attachEventHandler = &attachEventHandler;
    hooks.releaseEventHandler = &releaseEventHandler;
    hooks.pushStarBase = &pushStarBase;
    hooks.pushBuilding = &pushBuilding;
    hooks.pushGarbage = &pushGarbage;
    hooks.pushDecoration = &pushDecoration;
    hooks.restartGame = &GameRestartChecker::runRestartStep;
    hooks.markActivity = &GameRestartChecker::markActivity;
    game::setHooks(hooks);
    registerGameSessionExports();
}
