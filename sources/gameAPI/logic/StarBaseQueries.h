#pragma once
// What the screens ask of a base that no one member answers: the headquarters, the
// researchers and their levels, the advisor on show, the rates and bonuses of the
// buildings and the corporation. A type outside its list is asserted and answered with
// the fallback each names.

#include <cstdint>

namespace gameAPI {

class BaseUnitResearch;
class Headquarters;
class PremiumAdvisor;
class StarBase;
class TechCenter;

namespace queries {

// In an attack the crystals on show are the attacker's.
int32_t getCrystals(StarBase& base);
// -1, asserted, for a base without a headquarters.
int32_t getMainHeadquartersLevel(StarBase& base);
// 0 without a space headquarters.
int32_t getSpaceHeadquartersLevel(StarBase& base);
// The headquarters of the base's side (space or ground), or null.
Headquarters* getCurrentHQ(StarBase& base);
// -1 for a type outside the list.
int32_t getDecorationsCount(StarBase& base, int32_t decorationType);
// Seconds shortened by the command centre's production speed (a bad coefficient counts as 1).
int32_t convertToUnitsProductionTimeWithCommandCenter(StarBase& base, int32_t seconds);
// Only a building that researches units answers; null for any other type.
BaseUnitResearch* getUnitResearcherByType(StarBase& base, int32_t buildingType);
TechCenter* getTechResearcher(StarBase& base);
// In the attack session, the level of a unit type in the first army the player spawns
// from that holds it (never the mercenaries); a type no army holds still shows as level 1.
int32_t getAllUnitLevel(StarBase& base, int32_t unitType);
// The researched level in the first researcher of the type; -1 when none holds it.
int32_t getMainUnitLevel(StarBase& base, int32_t unitType);
int32_t getMainTechLevel(StarBase& base, int32_t techType);
// Of two active advisors the one with less time left; the premium one on a tie.
PremiumAdvisor* getActiveAdvisorWithMinTimeLeft(StarBase& base);
// The mine's rate, with the VIP bonus of the antimatter generators; 0 for a bad type.
int32_t getBuildingRPH(StarBase& base, int32_t buildingType, int32_t level);
// 1 plus the corporation's bonus level's "builds_attack" percent; a level beyond the
// configuration is asserted and counts as 0.
float getCorpBonusBuildingsDamageCoef(StarBase& base);
// The cards an upgrade needs ("cards_required"; 0 for none or a bad type).
int32_t getBuildingUpgradeCostCards(const StarBase& base, int32_t buildingType, int32_t level);

}  // namespace queries
}  // namespace gameAPI
