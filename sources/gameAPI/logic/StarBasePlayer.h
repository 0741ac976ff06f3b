#pragma once
// What the base tells of the player around it: the module bonuses of units, towers and
// heroes, the duel in view, the armies of spawned units, the chat's player ids and the
// HUD's analytics events. Each reads the base it is given.

#include <cstdint>

namespace gameAPI {

class DuelInfo;
class StarBase;

// ---- module bonuses: a coefficient is 100 plus the module's percentage ----

// The attacker's active module for a unit type (none outside a loaded attack session).
int32_t getModuleCoefForUnit(StarBase& base, int32_t unitType, int32_t attribute);
int32_t getModuleValueForUnit(StarBase& base, int32_t unitType, int32_t attribute);
// The owner's active module for a tower; level 1 and tier 0 without one.
int32_t getModuleCoefForBuilding(StarBase& base, int32_t buildingType, int32_t attribute);
int32_t getModuleLevelForBuilding(StarBase& base, int32_t buildingType);
int32_t getModuleTierForBuilding(StarBase& base, int32_t buildingType);
// The modules in a hero's three slots, the owner's (own) or the attacker's; a slot
// outside the three is empty: level 0, tier numTiers.
int32_t getModuleCoefForHero(StarBase& base, int32_t heroType, int32_t attribute, bool own);
int32_t getModuleLevelForHero(StarBase& base, int32_t heroType, int32_t slot, bool own);
int32_t getModuleTierForHero(StarBase& base, int32_t heroType, int32_t slot, bool own);
int32_t getModuleCountForHero(StarBase& base, int32_t heroType, bool own);

// ---- the player ----

// In an attack the attacker's, else the owner's.
DuelInfo* getCurrentDuelInfo(StarBase& base);
// The army of a spawned unit (0 for an unknown id).
int32_t getArmyType(StarBase& base, int32_t unit);
// A missing id counts as "".
void ignorePlayerInChat(StarBase& base, const char* playerId);
void blamePlayerInChat(StarBase& base, const char* playerId);
// Only on the own base; each text is cut to the 63 characters an action parameter holds,
// since a longer one would drop the whole event.
void hudAnalytics(StarBase& base, const char* eventType, const char* labelType);

}  // namespace gameAPI
