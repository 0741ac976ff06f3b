// The resourceWS_ globals: the catalogue of the resources without storage.

#include "core/prerequisites.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"

namespace {

using R = gameAPI::ResourceWS;

// The names, made once per state, are the function's upvalue (name of type t at t + 1):
// a call hands out a string Lua already holds instead of hashing the text again.
int typeName(lua_State* L) {
    const int32_t type = lua::opt<int32_t>(L, 1);
    if (type < 0 || type >= R::numResourceWSTypes)
        lua::push(L, R::getResourceTypeName(type));  // asserts; ""
    else
        lua_rawgeti(L, lua_upvalueindex(1), type + 1);
    return 1;
}

void registerTypeName() {
    lua_State* L = gLuaState;
    if (!QUV_CHECK(L)) return;
    lua_createtable(L, R::numResourceWSTypes, 0);
    for (int32_t type = 0; type < R::numResourceWSTypes; ++type) {
        lua_pushstring(L, R::getResourceTypeName(type));
        lua_rawseti(L, -2, type + 1);
    }
    lua_pushcclosure(L, typeName, 1);
    lua_setglobal(L, "resourceWS_getResourceTypeName");
}

}  // namespace

void lua_support::addResourceWSGlobals() {
    Registrator::getFuncs().add(&registerTypeName);
    lua::addFunction<"resourceWS_getResourceTypeByName", &R::getResourceTypeByName>();
    lua::addFunction<"resourceWS_getResourceGroup", &R::getResourceGroup>();
    lua::addFunction<"resourceWS_getBuildingType", &R::getBuildingType>();
    lua::addFunction<"resourceWS_getUnitType", &R::getUnitType>();
    lua::addFunction<"resourceWS_getHeroType", &R::getHeroType>();
    lua::addFunction<"resourceWS_getTechType", &R::getTechType>();
    lua::addFunction<"resourceWS_getCardTypeForBuilding", &R::getCardTypeForBuilding>();
    lua::addFunction<"resourceWS_getCardTypeForUnit", &R::getCardTypeForUnit>();
    lua::addFunction<"resourceWS_getCardTypeForHero", &R::getCardTypeForHero>();
    lua::addFunction<"resourceWS_getCardTypeForTech", &R::getCardTypeForTech>();
}
