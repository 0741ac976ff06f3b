#include "sources/gameAPI/logic/Quests/QuestList.h"

#include "core/prerequisites.h"

namespace gameAPI {

void QuestList::onAction(int32_t) {}

void QuestList::onUnitProduced(int32_t unitType) {
    if (!QUV_CHECK_AS(unitType >= 0 && unitType < units::numUnitTypes, "unitType < numUnitTypes")) return;
    ++mUnitsProduced[unitType];
}

int32_t QuestList::getUnitsProduced(int32_t unitType) const {
    return unitType >= 0 && unitType < units::numUnitTypes ? mUnitsProduced[unitType] : 0;
}

}  // namespace gameAPI
