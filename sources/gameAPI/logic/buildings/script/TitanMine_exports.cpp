// Binding file of the two mines: the titan mine and the energy generator, which mine
// into their own store for the player to collect, and can be boosted for crystals.

#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

template <class T>
void describeMine(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<T>(t);
    lua_support::runs::addMiningMethods<T>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::TitanMine, "TitanMine", void, describeMine<gameAPI::TitanMine>)
QUV_LUA_CLASS(gameAPI::EnergyGenerator, "EnergyGenerator", void, describeMine<gameAPI::EnergyGenerator>)
