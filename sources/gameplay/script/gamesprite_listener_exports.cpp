// Binding file of the map objects' game-sprite listener side.

#include "sources/gameplay/script/gamesprite_listener_exports.h"

#include "game/GameSprite/GameSprite.h"
#include "lua/luaBind.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/script/script_args.h"

QUV_LUA_DECLARE_CLASS(GameSprite);
QUV_LUA_DECLARE_CLASS(GameLuaObject);

void registerGameSpriteListenerExports() {
    lua::addFunction<"gamesprite_setGameLuaObjectAsListener", &gameplay_script::setSpriteListener>();
}
