#include "sources/tools/lua_support/GameApiHandler.h"

#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/script/script_args.h"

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

void GameApiHandler::call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args) {
    run(callback, args, nullptr);
}

bool GameApiHandler::callFunction(const gameAPI::ScriptCallback& callback,
                                  std::initializer_list<gameAPI::ScriptArg> args, gameAPI::ScriptResult& result) {
    return run(callback, args, &result);
}

bool GameApiHandler::run(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args,
                         gameAPI::ScriptResult* result) {
    const bool global = callback.target == gameAPI::ScriptCallback::kGlobal;
    if (!gLuaState || (!global && mRef == LuaObjectRef::none)) return false;
    const luaQuv::Callee callee =
        global ? luaQuv::Callee::global(callback.name) : luaQuv::Callee::method(mRef, callback.name);
    // A global is a warning, as every global call of the model is; of the methods, the
    // plain call names its method in the error line, the typed ones do not.
    const luaQuv::CallLog log = global ? result ? luaQuv::CallLog{elWarning, "callLuaFunc", "", true}
                                                : luaQuv::CallLog{elWarning, "callLuaProc", "callLuaProc error: ", true}
                                : args.size() == 0
                                    ? luaQuv::CallLog{elError, "callLuaObjProc", "callLuaObjProc error: ", true}
                                    : luaQuv::CallLog{elError, "callLuaObjProc", "", false};
    return gameplay_script::call(callee, {args.begin(), args.size()}, result, log);
}

void GameApiHandler::createBuildingObject(gameAPI::Building& building) { mMap->createBuildingObject(building); }

bool GameApiHandler::createGarbageObject(gameAPI::Garbage& garbage) { return mMap->createGarbageObject(garbage); }

bool GameApiHandler::createDecorationObject(gameAPI::Decoration& decoration) {
    return mMap->createDecorationObject(decoration);
}

}  // namespace lua_support
