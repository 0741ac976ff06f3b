// Binding file of the six tower classes, one per kind of tower: each binds the common
// building methods alone, and its buildings answer with their own planet, antimatter or
// space type.

#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

template <class T>
void describeTower(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<T>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::GattlingTower, "GattlingTower", void, describeTower<gameAPI::GattlingTower>)
QUV_LUA_CLASS(gameAPI::RocketLauncher, "RocketLauncher", void, describeTower<gameAPI::RocketLauncher>)
QUV_LUA_CLASS(gameAPI::AntiAircraftTower, "AntiAircraftTower", void, describeTower<gameAPI::AntiAircraftTower>)
QUV_LUA_CLASS(gameAPI::PlasmaTower, "PlasmaTower", void, describeTower<gameAPI::PlasmaTower>)
QUV_LUA_CLASS(gameAPI::TeslaTower, "TeslaTower", void, describeTower<gameAPI::TeslaTower>)
QUV_LUA_CLASS(gameAPI::MultiRocket, "MultiRocket", void, describeTower<gameAPI::MultiRocket>)
