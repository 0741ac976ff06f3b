// Binding file of CorporateHQ: the corporation's reinforcements held by the base, up to
// the army places its level gives, and the capacity of any level read on the class
// table.

#include <cstdint>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/tools/lua_support/building_runs.h"
#include "sources/tools/lua_support/star_base_script.h"

namespace {

using gameAPI::CorporateHQ;

// A negative index is as far out of range as one past the end.
bool isEntry(const CorporateHQ& hq, int32_t index) {
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(hq.getReinforcementsCount())) return true;
    QUV_ASSERT_AT(__FILE__, __LINE__, "(uint)index < mReinforcements.size()");
    return false;
}

int32_t getUnitType(CorporateHQ& hq, int32_t index) {
    return isEntry(hq, index) ? hq.getReinforcementUnitType(index) : gameAPI::units::numUnitTypes;
}
int32_t getUnitLevel(CorporateHQ& hq, int32_t index) {
    return isEntry(hq, index) ? hq.getReinforcementUnitLevel(index) : -1;
}
int32_t getUnitCount(CorporateHQ& hq, int32_t index) {
    return isEntry(hq, index) ? hq.getReinforcementUnitCount(index) : -1;
}

// A unit type the army does not know has no places to count: refused.
bool addReinforcement(CorporateHQ& hq, int32_t unitType, int32_t level, int32_t count) {
    if (unitType < 0 || unitType >= gameAPI::units::numUnitTypes) {
        QUV_LOG_ERROR("CorporateHQ:addReinforcement: unknown unit type %d\n", unitType);
        return false;
    }
    return hq.addReinforcement(unitType, level, count);
}

void describeCorporateHQ(LuaMethodTable& t) {
    using C = CorporateHQ;
    lua_support::runs::addCommonMethods<C>(t);
    t.add("getCapacity", lua::method<C, &C::getCapacity>);
    t.add("getReinforcementsPlacesCount", lua::method<C, &C::getReinforcementsPlacesCount>);
    t.add("getReinforcementsCount", lua::method<C, &C::getReinforcementsCount>);
    t.add("getReinforcementUnitType", lua::method<C, &getUnitType>);
    t.add("getReinforcementUnitLevel", lua::method<C, &getUnitLevel>);
    t.add("getReinforcementUnitCount", lua::method<C, &getUnitCount>);
    t.add("addReinforcement", lua::method<C, &addReinforcement>);
    t.add("getInfo_reinforcementCapacity", lua::method<C, &C::getInfo_reinforcementCapacity>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::CorporateHQ, "CorporateHQ", void, describeCorporateHQ)
