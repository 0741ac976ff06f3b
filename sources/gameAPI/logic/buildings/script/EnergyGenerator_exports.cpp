// Binding file of EnergyGenerator: the energy generator, which produces energy into its
// own store for the player to collect, and can be boosted for crystals.

#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeEnergyGenerator(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::EnergyGenerator>(t);
    lua_support::runs::addMiningMethods<gameAPI::EnergyGenerator>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::EnergyGenerator, "EnergyGenerator", void, describeEnergyGenerator)
