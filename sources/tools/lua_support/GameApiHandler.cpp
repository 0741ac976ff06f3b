#include "sources/tools/lua_support/GameApiHandler.h"

#include <deque>

#include "core/quv_log.h"
#include "core/plist/script/elem_exports.h"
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

void GameApiHandler::call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args) {
    const bool global = callback.target == gameAPI::ScriptCallback::kGlobal;
    lua_State* L = gLuaState;
    if (!L || (!global && mRef == LuaObjectRef::none)) return;
    const int top = lua_gettop(L);
    const luaQuv::Callee callee =
        global ? luaQuv::Callee::global(callback.name) : luaQuv::Callee::method(mRef, callback.name);
    int n = luaQuv::call_detail::pushCallee(L, callee);
    // A tree stays readable for the length of the call only.
    std::deque<plist_lua::TreeOwner> trees;
    for (const gameAPI::ScriptArg& arg : args) {
        switch (arg.kind) {
            case gameAPI::ScriptArg::kText:
                lua::push(L, arg.text);
                break;
            case gameAPI::ScriptArg::kBool:
                lua_pushboolean(L, arg.number != 0);
                break;
            case gameAPI::ScriptArg::kTree: {
                auto* root = const_cast<plist::Element*>(arg.root);
                plist_lua::pushElem(L, plist::Elem(root), trees.emplace_back(root));
                break;
            }
            default:
                lua_pushnumber(L, static_cast<lua_Number>(arg.number));
        }
        ++n;
    }
    // A global is a warning, as every global call of the model is; of the methods, the
    // plain call names its method in the error line, the typed ones do not.
    const luaQuv::CallLog log = global ? luaQuv::CallLog{elWarning, "callLuaProc", "callLuaProc error: ", true}
                                : args.size() == 0
                                    ? luaQuv::CallLog{elError, "callLuaObjProc", "callLuaObjProc error: ", true}
                                    : luaQuv::CallLog{elError, "callLuaObjProc", "", false};
    luaQuv::call_detail::run(L, n, 0, callee, log);
    lua_settop(L, top);
}

void GameApiHandler::createBuildingObject(gameAPI::Building& building) { mMap->createBuildingObject(building); }

bool GameApiHandler::createGarbageObject(gameAPI::Garbage& garbage) { return mMap->createGarbageObject(garbage); }

bool GameApiHandler::createDecorationObject(gameAPI::Decoration& decoration) {
    return mMap->createDecorationObject(decoration);
}

}  // namespace lua_support
