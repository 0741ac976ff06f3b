// Binding file of the unit research buildings: BaseUnitResearch, any of them seen
// through its unit upgrades, and the academy, the machine shop and the heavy vehicle
// factory (on the planet or the space base), which raise the levels of the units they
// research and research their unlocks with the same methods.

#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeBaseUnitResearch(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::BaseUnitResearch>(t);
    lua_support::runs::addUnitUpgradeMethods<gameAPI::BaseUnitResearch>(t);
}

template <class T>
void describeUnitResearch(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<T>(t);
    lua_support::runs::addUnitUpgradeMethods<T>(t);
    lua_support::runs::addResearchMethods<T>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::BaseUnitResearch, "BaseUnitResearch", void, describeBaseUnitResearch)
QUV_LUA_CLASS(gameAPI::Academy, "Academy", void, describeUnitResearch<gameAPI::Academy>)
QUV_LUA_CLASS(gameAPI::MachineShop, "MachineShop", void, describeUnitResearch<gameAPI::MachineShop>)
QUV_LUA_CLASS(gameAPI::HeavyVehicleFactory, "HeavyVehicleFactory", void,
              describeUnitResearch<gameAPI::HeavyVehicleFactory>)
