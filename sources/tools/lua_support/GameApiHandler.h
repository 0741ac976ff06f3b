#pragma once
// The star base's game-API event handler: the script object that the global script
// function "luaCreateGameAPIEventHandler" gives when the base's scripts start, kept as a
// registry reference. It is the script side of the base's view: every declared callback
// the model makes reaches the scripts here, a method of this object or a global function.
// Every call is protected: an error inside the handler is logged and goes no further,
// and the Lua stack is left as the call found it (empty when native code calls).

#include "core/live_object.h"
#include "lua/luaQuvCall.h"
#include "sources/gameAPI/logic/StarBaseView.h"

namespace gameAPI {
class StarBase;
}

namespace lua_support {

class GameApiHandler final : public gameAPI::StarBaseView {
public:
    // `map` takes the map-object calls (the null view's when null).
    explicit GameApiHandler(gameAPI::StarBaseView* map = nullptr);
    ~GameApiHandler() override;
    GameApiHandler(const GameApiHandler&) = delete;
    GameApiHandler& operator=(const GameApiHandler&) = delete;

    // Asks the scripts for the handler object and becomes the base's view. False (and
    // logged) when the function is missing or gives no table or userdata; the base then
    // still gets this view, which calls nothing.
    bool attach(gameAPI::StarBase& base);
    // Gives the reference back and the base its null view, when the base is still there
    // and still has this one.
    void detach();
    LuaObjectRef getRef() const { return mRef; }

    // StarBaseView. A method needs the handler object, a global function only a Lua state.
    bool hasScriptObject() const override;
    void call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args) override;
    bool callFunction(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args,
                      gameAPI::ScriptResult& result) override;
    void createBuildingObject(gameAPI::Building& building) override;
    bool createGarbageObject(gameAPI::Garbage& garbage) override;
    bool createDecorationObject(gameAPI::Decoration& decoration) override;

private:
    bool run(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args,
             gameAPI::ScriptResult* result);

    gameAPI::StarBaseView* mMap;
    gameAPI::StarBase* mBase = nullptr;
    // The base may be destroyed before its handler: only touched while it is alive.
    uint32_t mBaseSlot = live_object::kNoSlot;
    uint32_t mBaseGeneration = 0;
    LuaObjectRef mRef = LuaObjectRef::none;
};

}  // namespace lua_support
