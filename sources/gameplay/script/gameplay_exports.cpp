// Binding file of GameLuaObject and GamePosition. Their methods come with the battle's
// own bindings; here they are the checked handles effects take as arguments.

#include "sources/gameplay/script/gameplay_exports.h"

#include "lua/luaBind.h"
#include "lua/luaQuvCall.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"

namespace {

float callNumber(int32_t scriptRef, const char* method) {
    return luaQuv::call<float>(luaQuv::Callee::method(static_cast<LuaObjectRef>(scriptRef), method),
                               {elError, "callLuaObjFunc", "callLuaObjFunc error: ", false});
}

}  // namespace

QUV_LUA_CLASS(GameLuaObject, "GameLuaObject", void, nullptr)
QUV_LUA_CLASS(GamePosition, "GamePosition", void, nullptr)

void registerGameplayExports() {
    lua::addClass<GameLuaObject>();
    lua::addClass<GamePosition>();
    gameplay::setScriptNumberCall(&callNumber);
}
