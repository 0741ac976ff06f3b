// Binding file of SpaceShuttle: the space base's shuttle, its unit and technology production and its heroes.

#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/unit_runs.h"

namespace {

void describeSpaceShuttle(LuaMethodTable& t) {
    using S = gameAPI::SpaceShuttle;
    lua_support::runs::addCommonMethods<S>(t);
    t.add("getInfo_unitsCapacity", lua::method<S, &S::getInfo_unitsCapacity>);
    t.add("getInfo_techsCapacity", lua::method<S, &S::getInfo_techsCapacity>);
    t.add("getInfo_heroesCapacity", lua::method<S, &S::getInfo_heroesCapacity>);
    t.add("getInfo_productionTechSpeedCoef", lua::method<S, &S::getInfo_productionTechSpeedCoef>);
    t.add("getInfo_heroesSlotRequirementLevel", lua::method<S, &S::getInfo_heroesSlotRequirementLevel>);
    lua_support::runs::addUnitsMethods<S, lua_support::runs::UnitsHead::spaceShuttle>(t);
    lua_support::runs::addTechsMethods<S>(t, /*shuttle=*/true);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpaceShuttle, "SpaceShuttle", void, describeSpaceShuttle)
