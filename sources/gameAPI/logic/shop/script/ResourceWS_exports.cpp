// The resourceWS_ globals: the catalogue of the resources without storage, with no base.

#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"

void lua_support::addResourceWSGlobals() {
    using R = gameAPI::ResourceWS;
    lua::addFunction<"resourceWS_getResourceTypeName", &R::getResourceTypeName>();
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
