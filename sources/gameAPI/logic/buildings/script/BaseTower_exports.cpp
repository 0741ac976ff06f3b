// Binding file of BaseTower: the combat figures of a tower type at a level, read on the
// class table from the towers' configuration.

#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeBaseTower(LuaMethodTable& t) {
    using T = gameAPI::BaseTower;
    t.add("getInfo_targetType", lua::method<T, &T::getInfo_targetType>);
    t.add("getInfo_damageType", lua::method<T, &T::getInfo_damageType>);
    t.add("getInfo_splashSize", lua::method<T, &T::getInfo_splashSize>);
    t.add("getInfo_priorityTarget", lua::method<T, &T::getInfo_priorityTarget>);
    t.add("getInfo_favoriteUnit", lua::method<T, &T::getInfo_favoriteUnit>);
    t.add("getInfo_maxDist", lua::method<T, &T::getInfo_maxDist>);
    t.add("getInfo_minDist", lua::method<T, &T::getInfo_minDist>);
    t.add("getInfo_DPS", lua::method<T, &T::getInfo_DPS>);
    t.add("getInfo_shotSpeed", lua::method<T, &T::getInfo_shotSpeed>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::BaseTower, "BaseTower", void, describeBaseTower)
