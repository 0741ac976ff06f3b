#pragma once
// The player's quests, told of what the player builds, upgrades and researches, with the
// units each production queue let out.

#include <cstdint>

#include "sources/gameAPI/logic/army/ArmyNames.h"

namespace gameAPI {

class QuestList {
public:
    enum Action : int32_t {
        qaBuildingBuilt = 0,
        qaBuildingUpgraded = 1,
        qaUnitResearched = 2,
        qaCorporationJoined = 4,
        qaShipUpgraded = 7
    };
    void onAction(int32_t action);
    // Counts one unit that left a production queue, for the unit-production quests.
    void onUnitProduced(int32_t unitType);
    int32_t getUnitsProduced(int32_t unitType) const;

private:
    int32_t mUnitsProduced[units::numUnitTypes] = {};
};

}  // namespace gameAPI
