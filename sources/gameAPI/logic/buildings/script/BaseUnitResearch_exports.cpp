// Binding file of BaseUnitResearch: a unit research building (academy, machine shop,
// heavy vehicle factory) seen through its unit upgrades.

#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeBaseUnitResearch(LuaMethodTable& t) {
    lua_support::runs::addCommonMethods<gameAPI::BaseUnitResearch>(t);
    lua_support::runs::addUnitUpgradeMethods<gameAPI::BaseUnitResearch>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::BaseUnitResearch, "BaseUnitResearch", void, describeBaseUnitResearch)
