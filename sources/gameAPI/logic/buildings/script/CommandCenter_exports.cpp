// Binding file of CommandCenter: the command center, whose level gives the unit
// production speed and which researches unlocks.

#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeCommandCenter(LuaMethodTable& t) {
    using C = gameAPI::CommandCenter;
    lua_support::runs::addCommonMethods<C>(t);
    t.add("getInfo_productionSpeedCoef", lua::method<C, &C::getInfo_productionSpeedCoef>);
    lua_support::runs::addResearchMethods<C>(t);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::CommandCenter, "CommandCenter", void, describeCommandCenter)
