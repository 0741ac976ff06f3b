// Binding file of the defences: BaseTower, the combat figures of a tower type at a level
// read on the class table from the towers' configuration, and BaseTotem, what a totem
// type does at a level (the group it acts on, the property it raises, its radius and
// value), also on the class table; then the building classes that bind the common
// building methods alone: the six tower classes, one per kind of tower (its buildings
// answer with their own planet, antimatter or space type), the walls, the drone pod, the
// amplifying tower (a totem) and the space base's platform tiles.

#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/building_runs.h"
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

void describeBaseTotem(LuaMethodTable& t) {
    using T = gameAPI::BaseTotem;
    t.add("getInfo_targetType", lua::method<T, &T::getInfo_targetType>);
    t.add("getInfo_targetProperty", lua::method<T, &T::getInfo_targetProperty>);
    t.add("getInfo_actionRadius", lua::method<T, &T::getInfo_actionRadius>);
    t.add("getInfo_actionValue", lua::method<T, &T::getInfo_actionValue>);
}

template <class T>
void describeCommonOnly(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<T>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::BaseTower, "BaseTower", void, describeBaseTower)
QUV_LUA_CLASS(gameAPI::BaseTotem, "BaseTotem", void, describeBaseTotem)
QUV_LUA_CLASS(gameAPI::GattlingTower, "GattlingTower", void, describeCommonOnly<gameAPI::GattlingTower>)
QUV_LUA_CLASS(gameAPI::RocketLauncher, "RocketLauncher", void, describeCommonOnly<gameAPI::RocketLauncher>)
QUV_LUA_CLASS(gameAPI::AntiAircraftTower, "AntiAircraftTower", void, describeCommonOnly<gameAPI::AntiAircraftTower>)
QUV_LUA_CLASS(gameAPI::PlasmaTower, "PlasmaTower", void, describeCommonOnly<gameAPI::PlasmaTower>)
QUV_LUA_CLASS(gameAPI::TeslaTower, "TeslaTower", void, describeCommonOnly<gameAPI::TeslaTower>)
QUV_LUA_CLASS(gameAPI::MultiRocket, "MultiRocket", void, describeCommonOnly<gameAPI::MultiRocket>)
QUV_LUA_CLASS(gameAPI::Wall, "Wall", void, describeCommonOnly<gameAPI::Wall>)
QUV_LUA_CLASS(gameAPI::DronPod, "DronPod", void, describeCommonOnly<gameAPI::DronPod>)
QUV_LUA_CLASS(gameAPI::AmplifyingTower, "AmplifyingTower", void, describeCommonOnly<gameAPI::AmplifyingTower>)
QUV_LUA_CLASS(gameAPI::SpacePlatform, "SpacePlatform", void, describeCommonOnly<gameAPI::SpacePlatform>)
