// Binding file of HeavyVehicleFactory: a heavy vehicle factory (on the planet or the
// space base), a unit research building. It raises the levels of the units it
// researches and researches their unlocks, with the same methods as the academy and the
// machine shop.

#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeHeavyVehicleFactory(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::HeavyVehicleFactory>(t);
    lua_support::runs::addUnitUpgradeMethods<gameAPI::HeavyVehicleFactory>(t);
    lua_support::runs::addResearchMethods<gameAPI::HeavyVehicleFactory>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::HeavyVehicleFactory, "HeavyVehicleFactory", void, describeHeavyVehicleFactory)
