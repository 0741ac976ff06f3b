// Binding file of CorporateHQ: the corporation's reinforcements held by the base, up to
// the army places its level gives, and the capacity of any level read on the class
// table.

#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/script/building_runs.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeCorporateHQ(LuaMethodTable& t) {
    using C = gameAPI::CorporateHQ;
    lua_support::runs::addCommonMethods<C>(t);
    t.add("getCapacity", lua::method<C, &C::getCapacity>);
    t.add("getReinforcementsPlacesCount", lua::method<C, &C::getReinforcementsPlacesCount>);
    t.add("getReinforcementsCount", lua::method<C, &C::getReinforcementsCount>);
    t.add("getReinforcementUnitType", lua::method<C, &C::getReinforcementUnitType>);
    t.add("getReinforcementUnitLevel", lua::method<C, &C::getReinforcementUnitLevel>);
    t.add("getReinforcementUnitCount", lua::method<C, &C::getReinforcementUnitCount>);
    t.add("addReinforcement", lua::method<C, &C::addReinforcement>);
    t.add("getInfo_reinforcementCapacity", lua::method<C, &C::getInfo_reinforcementCapacity>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::CorporateHQ, "CorporateHQ", void, describeCorporateHQ)
