// Binding file of the map objects' game-sprite listener side.

#include "sources/gameplay/script/gamesprite_listener_exports.h"

#include "core/prerequisites.h"
#include "game/GameSprite/GameSprite.h"
#include "lua/luaBind.h"
#include "lua/luaQuvCall.h"
#include "sources/gameplay/map/GameLuaObject.h"

QUV_LUA_DECLARE_CLASS(GameSprite);
QUV_LUA_DECLARE_CLASS(GameLuaObject);

namespace {

// Lives exactly as long as its map object, which owns it: a game sprite holds it by
// checked reference, so one that finishes after the object is gone tells nobody.
class ScriptSpriteListener final : public GameLuaObject::SpriteListenerSide, public GameSprite::Listener {
public:
    explicit ScriptSpriteListener(GameLuaObject& owner) : mOwner(owner) {}

    void onGameSpriteFinish(GameSprite* gameSprite) override {
        const int32_t ref = mOwner.getScriptRef();
        if (ref < 0) return;
        // The script may remove the object (and so this side) in the call: nothing of
        // this is touched after it.
        callLuaObjProc(static_cast<LuaObjectRef>(ref), "onGameSpriteFinish", gameSprite);
    }

private:
    GameLuaObject& mOwner;
};

GameSprite::Listener* listenerSideOf(GameLuaObject& object) {
    auto* side = dynamic_cast<ScriptSpriteListener*>(object.getSpriteListenerSide());
    if (!side) {
        side = new ScriptSpriteListener(object);
        object.setSpriteListenerSide(side);
    }
    return side;
}

void setGameLuaObjectAsListener(GameSprite* sprite, GameLuaObject* object) {
    if (!sprite) return;
    // An ended game sprite tells nobody any more.
    if (!sprite->isValid()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mGameSpriteIsValid");
        return;
    }
    sprite->setListener(object ? listenerSideOf(*object) : nullptr);
}

}  // namespace

void registerGameSpriteListenerExports() {
    lua::addFunction<"gamesprite_setGameLuaObjectAsListener", &setGameLuaObjectAsListener>();
}
