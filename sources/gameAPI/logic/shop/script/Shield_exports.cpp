// Binding file of Shield: each shield type's configuration (the "Days" readers give seconds).

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/shop/Shield.h"

namespace {

void describeShield(LuaMethodTable& t) {
    using S = gameAPI::Shield;
    t.add("getInfo_shieldDurationDays", lua::method<S, &S::getInfo_shieldDurationDays>);
    t.add("getInfo_shieldReloadDays", lua::method<S, &S::getInfo_shieldReloadDays>);
    t.add("getInfo_shieldCrystalCost", lua::method<S, &S::getInfo_shieldCrystalCost>);
    t.add("getTypeName", lua::method<S, &S::getTypeName>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Shield, "Shield", void, describeShield)
