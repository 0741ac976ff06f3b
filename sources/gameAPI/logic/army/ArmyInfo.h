#pragma once
// Stateless readers of the "units" and "technologies" documents (entry L of a type
// describes level L) and of the hero tables as the star base reads them. Every call
// reads the document anew; a missing entry is asserted and reads as the default, or as
// a sentinel one past the last valid value (3 for resources and target types, 2 for
// priorities, 7 for building groups, numBuildingTypes for researchers).

#include <cstdint>

#include "core/plist/plist.h"

namespace gameAPI::units {

// The level entry itself, or the null element (asserted "attr.isValid()").
plist::Elem getLevelInfo(int32_t unitType, int32_t level);
// The highest level index; with the flag, the level before the first entry whose
// "required_space_unlock" is true. -1 without levels.
int32_t getMaxLevel(int32_t unitType, bool stopAtSpaceUnlock);
// getMaxLevel, lowered to "units".<name> of the level limits when there is one.
int32_t getMaxLevelLimit(int32_t unitType);
float getProdTime(int32_t unitType, int32_t level);
int32_t getProdCostResource(int32_t unitType, int32_t level);
int32_t getProdCost(int32_t unitType, int32_t level);
int32_t getHealth(int32_t unitType, int32_t level);
int32_t getTargetType(int32_t unitType, int32_t level);
int32_t getPriorityTargetType(int32_t unitType, int32_t level);
int32_t getPlacesCount(int32_t unitType, int32_t level);
bool getShootOverWall(int32_t unitType, int32_t level);
int32_t getFavoriteTarget(int32_t unitType, int32_t level);
// Combat figures of a level: 0 when missing, the favourite target's damage factor 1.
float getSpeed(int32_t unitType, int32_t level);
float getRange(int32_t unitType, int32_t level);
int32_t getDPS(int32_t unitType, int32_t level);
float getAttackSpeed(int32_t unitType, int32_t level);
float getSplashSize(int32_t unitType, int32_t level);
float getFavoriteTargetDamageCoef(int32_t unitType, int32_t level);
// The building type named by "researcher" ("academy" when empty); numBuildingTypes
// when unknown.
int32_t getResearcherType(int32_t unitType, int32_t level);
int32_t getResearcherLevel(int32_t unitType, int32_t level);
int32_t getResearchCostResource(int32_t unitType, int32_t level);
int32_t getCardsRequired(int32_t unitType, int32_t level);
// The unit type of a configuration name; numUnitTypes when unknown.
int32_t getTypeByName(const char* name);

}  // namespace gameAPI::units

namespace gameAPI::techs {

plist::Elem getLevelInfo(int32_t techType, int32_t level);
int32_t getMaxLevel(int32_t techType, bool stopAtSpaceUnlock);
float getProdTime(int32_t techType, int32_t level);
int32_t getProdCostResource(int32_t techType, int32_t level);
int32_t getProdCost(int32_t techType, int32_t level);
int32_t getPlacesCount(int32_t techType, int32_t level);
float getDamage(int32_t techType, int32_t level);
float getDps(int32_t techType, int32_t level);
float getHps(int32_t techType, int32_t level);
float getShield(int32_t techType, int32_t level);
float getRadius(int32_t techType, int32_t level);
float getDuration(int32_t techType, int32_t level);
float getPerfomance(int32_t techType, int32_t level);
int32_t getCapacity(int32_t techType, int32_t level);
int32_t getWorkTime(int32_t techType, int32_t level);
// The position in the screens' list (strikes first, then the support technologies);
// numTechTypes for a type out of range.
int32_t getListOrder(int32_t techType);
// "all" 0, "building" 1, "unit" 2; 3 (asserted) for anything else, the empty text included.
int32_t getTargetType(int32_t techType, int32_t level);
// The technology centre researches every level of every technology.
int32_t getResearcherType(int32_t techType, int32_t level);
int32_t getResearcherLevel(int32_t techType, int32_t level);
float getResearchTime(int32_t techType, int32_t level);
int32_t getResearchCostResource(int32_t techType, int32_t level);
int32_t getResearchCost(int32_t techType, int32_t level);
int32_t getCardsRequired(int32_t techType, int32_t level);

}  // namespace gameAPI::techs

namespace gameAPI::heroes {

// The hero readers of Hero, for the star base's power and research rules.
int32_t getMaxGrade(int32_t heroType, bool respectSpaceUnlock);
int32_t getMaxLevel(int32_t heroType, int32_t grade);
// "hp" or "dps" of a level entry and of a grade entry (levels and grades from 1).
int32_t getLevelValue(int32_t heroType, int32_t level, const char* key);
int32_t getGradeValue(int32_t heroType, int32_t grade, const char* key);

}  // namespace gameAPI::heroes
