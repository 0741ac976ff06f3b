// Binding file of TitanMine: the titan mine, which mines titan into its own store for
// the player to collect, and can be boosted for crystals.

#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeTitanMine(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::TitanMine>(t);
    lua_support::runs::addMiningMethods<gameAPI::TitanMine>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::TitanMine, "TitanMine", void, describeTitanMine)
