#include "sources/tools/lua_support/GameApiHandler.h"

#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"

namespace lua_support {

GameApiHandler::GameApiHandler(gameAPI::StarBaseView* map) : mMap(map ? map : &gameAPI::nullStarBaseView()) {}

GameApiHandler::~GameApiHandler() { detach(); }

bool GameApiHandler::attach(gameAPI::StarBase& base) {
    detach();
    mBase = &base;
    mBaseSlot = base.liveSlot();
    mBaseGeneration = base.liveGeneration();
    base.setView(this);
    lua_State* L = gLuaState;
    if (!L) {
        QUV_LOG_ERROR("no script state for the game-API event handler\n");
        return false;
    }
    const int top = lua_gettop(L);
    luaQuv::call_detail::pushCallee(L, luaQuv::Callee::global("luaCreateGameAPIEventHandler"));
    luaQuv::call_detail::run(L, 0, 1, luaQuv::Callee::global("luaCreateGameAPIEventHandler"),
                             {elError, "attach", "", true});
    if (lua_istable(L, -1) || lua_isuserdata(L, -1))
        mRef = fromLua<LuaObjectRef>(L, -1);
    else
        QUV_LOG_ERROR("luaCreateGameAPIEventHandler gave no handler object\n");
    lua_settop(L, top);
    return mRef != LuaObjectRef::none;
}

void GameApiHandler::detach() {
    if (mRef != LuaObjectRef::none && gLuaState) luaQuv::releaseRef(gLuaState, mRef);
    mRef = LuaObjectRef::none;
    if (mBase && live_object::isLive(mBaseSlot, mBaseGeneration) && &mBase->getView() == this)
        mBase->setView(nullptr);
    mBase = nullptr;
    mBaseSlot = live_object::kNoSlot;
}

bool GameApiHandler::hasScriptObject() const { return mRef != LuaObjectRef::none && gLuaState != nullptr; }

void GameApiHandler::callMethod(const char* method, std::initializer_list<gameAPI::ScriptArg> args) {
    if (!hasScriptObject()) return;
    lua_State* L = gLuaState;
    const int top = lua_gettop(L);
    const luaQuv::Callee callee = luaQuv::Callee::method(mRef, method);
    int n = luaQuv::call_detail::pushCallee(L, callee);
    for (const gameAPI::ScriptArg& arg : args) {
        if (arg.kind == gameAPI::ScriptArg::kText)
            lua::push(L, arg.text);
        else if (arg.kind == gameAPI::ScriptArg::kBool)
            lua_pushboolean(L, arg.number != 0);
        else
            lua_pushnumber(L, static_cast<lua_Number>(arg.number));
        ++n;
    }
    // The plain call names its method in the error line, the typed ones do not.
    if (args.size() == 0)
        luaQuv::call_detail::run(L, n, 0, callee, {elError, "callLuaObjProc", "callLuaObjProc error: ", true});
    else
        luaQuv::call_detail::run(L, n, 0, callee, {elError, "callLuaObjProc", "", false});
    lua_settop(L, top);
}

void GameApiHandler::callProcedure(const char* procedure, int32_t a, uint32_t b) {
    if (gLuaState) callLuaProc("GUICallbackCenter", procedure, a, b);
}

void GameApiHandler::createBuildingObject(gameAPI::Building& building) { mMap->createBuildingObject(building); }

bool GameApiHandler::createGarbageObject(gameAPI::Garbage& garbage) { return mMap->createGarbageObject(garbage); }

bool GameApiHandler::createDecorationObject(gameAPI::Decoration& decoration) {
    return mMap->createDecorationObject(decoration);
}

GameApiHandler* currentGameApiHandler() {
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base) return nullptr;
    auto* handler = dynamic_cast<GameApiHandler*>(&base->getView());
    return handler && handler->hasScriptObject() ? handler : nullptr;
}

}  // namespace lua_support
