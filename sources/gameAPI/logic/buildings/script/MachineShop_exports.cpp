// Binding file of MachineShop: a machine shop (on the planet or the space base), a unit
// research building. It raises the levels of the units it researches and researches
// their unlocks, with the same methods as the academy and the heavy vehicle factory.

#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeMachineShop(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::MachineShop>(t);
    lua_support::runs::addUnitUpgradeMethods<gameAPI::MachineShop>(t);
    lua_support::runs::addResearchMethods<gameAPI::MachineShop>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::MachineShop, "MachineShop", void, describeMachineShop)
