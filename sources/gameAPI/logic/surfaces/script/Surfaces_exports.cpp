// Binding file of Surfaces: the star base's surfaces and their types' names and prices.

#include "sources/gameAPI/script/vip_bindings.h"

namespace {

void describeSurfaces(LuaMethodTable& t) {
    using S = gameAPI::Surfaces;
    t.add("canPurchase", lua::method<S, &S::canPurchase>);
    t.add("isPurchased", lua::method<S, &S::isPurchased>);
    t.add("purchase", lua::method<S, &S::purchase>);
    t.add("canSetSurface", lua::method<S, &S::canSetSurface>);
    t.add("getCurrentSurfaceType", lua::method<S, &S::getCurrentSurfaceType>);
    t.add("getCurrentSurfaceTypeForLoad", lua::method<S, &S::getCurrentSurfaceTypeForLoad>);
    t.add("setCurrentSurfaceType", lua::method<S, &S::setCurrentSurfaceType>);
    t.add("getTypeName", lua::method<S, &S::getTypeName>);
    t.add("getTypeByName", lua::method<S, &S::getTypeByName>);
    t.add("getInfo_costCrystalsCount", lua::method<S, &S::getCost>);
    t.add("getInfo_isNewYear", lua::method<S, &S::isNewYear>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Surfaces, "Surfaces", void, describeSurfaces)
