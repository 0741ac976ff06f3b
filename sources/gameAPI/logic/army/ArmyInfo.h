#pragma once
// Level tables of units, technologies and heroes as the research and production
// buildings read them: entry L describes the step from level L to L + 1.

#include <cstdint>

#include "core/plist/plist.h"

namespace gameAPI::units {

plist::Elem getLevelInfo(int32_t unitType, int32_t level);
// The highest level index; with the flag, the level before the first entry that needs
// a space unlock. -1 for an unknown type.
int32_t getMaxLevel(int32_t unitType, bool respectSpaceUnlock);
// getMaxLevel, lowered to the unit's entry of the level limits when there is one.
int32_t getMaxLevelLimit(int32_t unitType);
// The building type named by "researcher"; numBuildingTypes when unknown.
int32_t getResearcherType(int32_t unitType, int32_t level);
int32_t getPlacesCount(int32_t unitType, int32_t level);
int32_t getProdCost(int32_t unitType, int32_t level);
int32_t getProdCostResource(int32_t unitType, int32_t level);
int32_t getResearcherLevel(int32_t unitType, int32_t level);
int32_t getResearchCostResource(int32_t unitType, int32_t level);
int32_t getCardsRequired(int32_t unitType, int32_t level);
// The unit type of a configuration name; numUnitTypes when unknown.
int32_t getTypeByName(const char* name);

}  // namespace gameAPI::units

namespace gameAPI::techs {

plist::Elem getLevelInfo(int32_t techType, int32_t level);
int32_t getMaxLevel(int32_t techType, bool respectSpaceUnlock);
int32_t getPlacesCount(int32_t techType, int32_t level);
int32_t getProdCost(int32_t techType, int32_t level);
int32_t getProdCostResource(int32_t techType, int32_t level);
int32_t getResearcherLevel(int32_t techType, int32_t level);
int32_t getResearchCostResource(int32_t techType, int32_t level);
int32_t getCardsRequired(int32_t techType, int32_t level);

}  // namespace gameAPI::techs

namespace gameAPI::heroes {

// Number of grade entries; with the flag, the grades before the first that needs a
// space unlock.
int32_t getMaxGrade(int32_t heroType, bool respectSpaceUnlock);
// The highest level allowed at a grade ("max_level" of the grade entry).
int32_t getMaxLevel(int32_t heroType, int32_t grade);
// "hp" or "dps" of a level entry and of a grade entry.
int32_t getLevelValue(int32_t heroType, int32_t level, const char* key);
int32_t getGradeValue(int32_t heroType, int32_t grade, const char* key);

}  // namespace gameAPI::heroes
