#pragma once
// The configuration documents the star base reads, by their index in the configuration
// table, and the duration texts they hold. Main thread.

#include <cstdint>

#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "sources/tools/duration.h"

namespace gameAPI::cfg {

enum Document : uint32_t {
    docBuildings = 4,
    docBuildingsLimitedTime = 5,
    docBuildingsMercenary = 6,
    docBuildingLimits = 7,
    docMining = 8,
    docStarPort = 9,
    docStarPortShip = 10,
    docTowers = 11,
    docUnits = 12,
    docHeroes = 13,
    docTechnologies = 14,
    docGarbage = 15,
    docDecorations = 16,
    docDecorationLimit = 17,
    docResources = 18,
    docShield = 20,
    docAttack = 21,
    docAdvisorPremium = 23,
    docResourcePackShop = 24,
    docCorporationBonuces = 25,
    docProductionBoosts = 26,
    docBuildingsCrystals = 27,
    docResourceCrystals = 28,
    docCommandCenter = 29,
    docTechFacility = 30,
    docAchievements = 31,
    docQuests = 32,
    docCorporations = 33,
    docModules = 34,
    docPvpDuel = 38,
    docMissions = 39,
    docDailyRewards = 40,  // also the totems' level tables, under "buildings"
    docMiniBoosts = 41,
    docSupplyPacks = 47,
    docBuildingLevelLimits = 48,
    docSpaceStarBase = 49,
    docResearchUnlocks = 50,
    docSpaceShuttle = 51,
    docCorpMassacre = 55,
    docMassacre = 56,
    docVip = 57,
    docLeagueTournament = 59,
};

plist::Elem get(Document document);

// Where the documents come from: the configuration module by default; tests, benchmarks
// and tools hand the model documents of their own. Null restores the default. A source
// may report a revision that changes with its documents; one that reports none is taken
// as changed before every load.
using Source = plist::Elem (*)(uint32_t index);
using Revision = uint64_t (*)();
void setSource(Source source, Revision revision = nullptr);

namespace detail {
// The stamp handed out and the depth of loads running, read inline: a load asks for the
// stamp once for every value it reads.
extern uint64_t gStamp;
extern int gLoadDepth;
uint64_t stampOutsideLoad();
}  // namespace detail

// The state of the documents for readers that keep values taken from them: values kept
// under one stamp hold while stamp() returns it. 0 when nothing may be kept (a source
// without revisions, outside a load).
inline uint64_t stamp() { return detail::gLoadDepth > 0 ? detail::gStamp : detail::stampOutsideLoad(); }

// A base's load, from begin to end: its documents cannot change in between.
void beginLoad();
void endLoad();

// Seconds of a duration text such as "1d12h".
using game_tools::parseDuration;
// The duration text of an element (0 when absent).
int32_t getDuration(plist::Elem elem);

// "resources" keys shared by several rules.
int32_t getFreeTimeForUpgradeSeconds();     // "freeTimeForUpgradingBuildingAndShip" minutes x 60
int32_t getCancelResourceRestorePercent();  // "cancelResourceRestorePercent"
// A massacre document's reward coefficient of a place ("reward_coeff_from_place"); 1
// when the place has none. The massacres show it and the rewards split by it.
float massacreRewardCoefficient(Document document, int32_t place);

}  // namespace gameAPI::cfg

// Asserts `text` (the system's wording, such as "attr.isValid()") when `elem` is absent.
#define CFG_CHECK_VALID(elem, text) \
    ((elem).isNull() ? (_quv_log_assert(__FILE__, __LINE__, (text), "%s", ""), false) : true)
