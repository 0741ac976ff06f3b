// Binding file of Shield: the configuration of each shield type, read on the class
// table; no Shield object ever reaches a script. The two "Days" readers give seconds.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/shop/Shield.h"
#include "sources/tools/lua_support/star_base_script.h"

namespace {

using gameAPI::Shield;

const char* getTypeName(int32_t type) {
    static const char* const kNames[Shield::numShieldTypes] = {"one_day", "two_days", "week", "after_battle"};
    if (type < 0 || type >= Shield::numShieldTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "shieldType < numShieldTypes");
        return "";
    }
    return kNames[type];
}

void describeShield(LuaMethodTable& t) {
    using S = Shield;
    t.add("getInfo_shieldDurationDays", lua::method<S, &S::getInfo_shieldDurationDays>);
    t.add("getInfo_shieldReloadDays", lua::method<S, &S::getInfo_shieldReloadDays>);
    t.add("getInfo_shieldCrystalCost", lua::method<S, &S::getInfo_shieldCrystalCost>);
    t.add("getTypeName", lua::method<S, &getTypeName>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Shield, "Shield", void, describeShield)
