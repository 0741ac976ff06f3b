// Binding file of EnergyStorage: a storage of the base's energy.

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeEnergyStorage(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::EnergyStorage>(t);
    lua_support::runs::addStorageMethods<gameAPI::EnergyStorage>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::EnergyStorage, "EnergyStorage", void, describeEnergyStorage)
