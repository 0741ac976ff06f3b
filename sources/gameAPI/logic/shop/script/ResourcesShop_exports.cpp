// Binding file of ResourcesShop: resource packs and the store's crystal packs; the shop classes' registration.

#include "sources/gameAPI/logic/shop/DroneBonusesHelper.h"
#include "sources/gameAPI/logic/shop/ResourcesShop.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using S = gameAPI::ResourcesShop;

using lua_support::onCurrent;

bool canBuyResource(const char* name) {
    return S::canBuyResource(S::isCrystalPack(name) ? nullptr : lua_support::currentBase(), name);
}

bool buyResource(const char* name) {
    if (S::isCrystalPack(name)) return gameAPI::profile::startPurchase(gameAPI::profile::findPurchaseItem(name));
    return S::buyResourcePack(lua_support::currentBase(), name);
}

void describeResourcesShop(LuaMethodTable& t) {
    t.add("getShopItemResourceType", lua::method<S, &S::getShopItemResourceType>);
    t.add("getShopItemResourceCount", onCurrent<S, &S::getShopItemResourceCount>);
    t.add("getShopItemCrystalCost", onCurrent<S, &S::getShopItemCrystalCost>);
    t.add("canBuyResource", lua::method<S, &canBuyResource>);
    t.add("buyResource", lua::method<S, &buyResource>);
    t.add("getInAppPurchasePrice", lua::method<S, &S::getInAppPurchasePrice>);
    t.add("getInAppPurchaseAmount", lua::method<S, &S::getInAppPurchaseAmount>);
    t.add("getInAppPurchaseOldAmount", lua::method<S, &S::getInAppPurchaseOldAmount>);
    t.add("getResourceTypeByName", lua::method<S, &S::getResourceTypeByName>);
    t.add("getCrystalTypeName", lua::method<S, &S::getCrystalTypeName>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::ResourcesShop, "ResourcesShop", void, describeResourcesShop)

void lua_support::addAdvisorShopClasses() {
    lua::addClass<gameAPI::ResourcesShop>();
    lua::addClass<gameAPI::DroneBonusesHelper>();
}
