#pragma once
// The unit production and store methods of the star port and the space shuttle,
// written once over the script class C and bound per class. Both buildings always own
// their unit producer.

#include <cstdint>

#include "core/prerequisites.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/script/building_runs.h"

namespace lua_support::runs {

// A call on the building's unit producer.
template <class C, auto F>
inline constexpr lua::Method onUnits = lua::method<C, lua::forward<&C::getUnitProducer, F>>;

// An index outside the store reads nothing.
inline int32_t unitsStoredCount(const gameAPI::Producer& p, int32_t index) {
    if (index < 0 || index >= p.getNumStoredGroups()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < (int)mStoredUnits.size()");
        return 0;
    }
    return p.getStoredCount(index);
}

// The order of the run's head: the star port reads the progress flag and its start
// time first, the space shuttle the queue first and has no start time.
enum class UnitsHead { starPort, spaceShuttle };

// The whole run in table order.
template <class C, UnitsHead Head>
void addUnitsMethods(LuaMethodTable& t) {
    using P = gameAPI::Producer;
    if constexpr (Head == UnitsHead::starPort) {
        t.add("units_isProductionInProgress", onUnits<C, &P::isProductionInProgress>);
        t.add("getStartTime", onUnits<C, &P::getStartTime>);
        t.add("units_hasProduction", onUnits<C, &P::hasProduction>);
    } else {
        t.add("units_hasProduction", onUnits<C, &P::hasProduction>);
        t.add("units_isProductionInProgress", onUnits<C, &P::isProductionInProgress>);
    }
    t.add("units_getProductionTotalTime", onUnits<C, &P::getProductionTotalTime>);
    t.add("units_getProductionRemainedTime", onUnits<C, &P::getProductionRemainedTime>);
    t.add("units_getProductionRemainedTimeForCrystalsCost", onUnits<C, &P::getProductionRemainedTimeForCrystalsCost>);
    t.add("units_getProductionCurrentPercent", onUnits<C, &P::getProductionCurrentPercent>);
    t.add("units_getProductionCurrentRemainedTime", onUnits<C, &P::getProductionCurrentRemainedTime>);
    t.add("units_getProductionCurrentType", onUnits<C, &P::getProductionCurrentType>);
    t.add("units_getProductionNumGroups", onUnits<C, &P::getProductionNumGroups>);
    t.add("units_getProductionType", onUnits<C, &P::getProductionType>);
    t.add("units_getProductionCount", onUnits<C, &P::getProductionCount>);
    t.add("units_canAddToProduction", onUnits<C, &P::canAddToProduction>);
    t.add("units_addToProduction", onUnits<C, &P::addToProduction>);
    t.add("units_removeFromProduction", onUnits<C, &P::removeFromProduction>);
    t.add("units_canFinishProduction", onUnits<C, &P::canFinishProduction>);
    t.add("units_getNumCrystalsForFinishProduction", onUnits<C, &P::getNumCrystalsForFinishProduction>);
    t.add("units_finishProduction", onUnits<C, &P::finishProduction>);
    t.add("units_getTotalCapacity", onUnits<C, &P::getTotalCapacity>);
    t.add("units_getTotalFreeSpace", onUnits<C, &P::getTotalFreeSpace>);
    t.add("units_getNumStoredGroups", onUnits<C, &P::getNumStoredGroups>);
    t.add("units_getStoredSpaceSize", onUnits<C, &P::getStoredSpaceSize>);
    t.add("units_getStoredIndex", onUnits<C, &P::getStoredIndex>);
    t.add("units_getStoredCount", onUnits<C, &unitsStoredCount>);
    t.add("units_removeFromStore", onUnits<C, &P::removeFromStore>);
}

}  // namespace lua_support::runs
