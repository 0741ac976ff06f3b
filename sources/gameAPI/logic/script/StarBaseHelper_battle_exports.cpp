// StarBaseHelper's view of the attack session.

#include <cmath>
#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/StarBaseQueries.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace lua_support {
namespace {

using gameAPI::AttackArmies;
using gameAPI::AttackInfo;
using gameAPI::StarBase;

constexpr int32_t kNoUnitType = gameAPI::units::numUnitTypes;

// A script number as a map cell; NaN and values past what an int holds are kept inside.
int32_t cellOf(float v) {
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::fmax(-1e9f, std::fmin(1e9f, v)));
}

bool validResource(int32_t type, const char* file, unsigned line) {
    if (type >= 0 && type < gameAPI::resources::numResourceTypes) return true;
    QUV_ASSERT_AT(file, line, "resourceType < numResourceTypes");
    return false;
}

// ---- status and timers ----

int32_t getAttackDisplayRemainedTime(AttackInfo& session) { return cellOf(std::trunc(session.getBattleTimer())); }

// ---- the groups of one army ----

template <int32_t Army>
constexpr auto groupOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::getUnitGroup, Army>>;

// One value of an army's group; a missing group gives -1.
template <int32_t Army, int32_t AttackArmies::UnitGroup::*Field>
constexpr auto groupField = lua::fieldOf<groupOf<Army>, Field, -1>;

template <int32_t Army>
constexpr auto unitTypeOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::getUnitGroupType, Army>>;
template <int32_t Army>
constexpr auto numGroupsOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::getNumUnitGroups, Army>>;
template <int32_t Army>
constexpr auto spawnedOf = inSession<&AttackInfo::getArmiesPtr, lua::bound<&AttackArmies::isAnyUnitSpawned, Army>>;

// The unit type's name; a missing group's type (10) is asserted and named "".
template <int32_t Army>
const char* unitStringType(StarBase& sb, int32_t g) {
    const int32_t unitType = unitTypeOf<Army>(sb, g);
    if (unitType >= 0 && unitType < kNoUnitType) return gameAPI::units::getName(unitType);
    QUV_ASSERT_AT("gameAPI/logic/units/unit", 50, "unitType < numUnitTypes");
    return "";
}

// ---- one unit type over the armies the player spawns from (never the mercenaries) ----

bool spawnUnitAll(AttackArmies& armies, int32_t unitType, glm::vec2 p, bool force) {
    return armies.spawnUnitAll(unitType, cellOf(p.x), cellOf(p.y), force);
}

template <int32_t Value, bool AddedOnly>
int32_t countOfType(AttackArmies& armies, int32_t unitType) {
    return armies.countUnitsOfType(unitType, Value, AddedOnly);
}

// ---- the attacker and the loot ----

// F of a resource type checked first: a bad type is asserted at the model's position
// and answered -1.
template <auto F, const char* File, unsigned Line>
int32_t resourceOf(const lua::detail::SelfOf<F>& self, int32_t type) {
    return validResource(type, File, Line) ? (self.*F)(type) : -1;
}

constexpr char kPlayerInfo[] = "gameAPI/logic/PlayerInfo/PlayerInfo";
constexpr auto resourcesOf = &resourceOf<&gameAPI::PlayerInfo::getResource, kPlayerInfo, 184>;
constexpr auto capacityOf = &resourceOf<&gameAPI::PlayerInfo::getResourceMax, kPlayerInfo, 194>;
constexpr char kAttackInfo[] = "gameAPI/logic/attack/AttackInfo";
constexpr auto availableOf = &resourceOf<&gameAPI::AttackLedger::getAvailableResource, kAttackInfo, 751>;
constexpr auto lootedOf = &resourceOf<&gameAPI::AttackLedger::getLootedResource, kAttackInfo, 761>;

// ---- tutorial army and speeds ----

// The army type comes as any number and is cut to a whole one.
bool addUnitGroupTutorial(AttackArmies& armies, double army, int32_t unitType, int32_t level, int32_t count) {
    const int32_t armyType = army == army && army > -1e9 && army < 1e9 ? static_cast<int32_t>(army) : -1;
    return armies.addUnitGroupTutorial(armyType, unitType, level, count);
}

// Only a replay being played has a speed; the same speed twice changes nothing.
void setReplaySpeed(AttackInfo& session, int32_t speed) {
    gameAPI::AttackLog& log = *session.getAttackLogPtr();
    const bool same = log.getMode() == gameAPI::AttackLog::modePlayer && speed == log.getReplaySpeed();
    if (same || !log.setReplaySpeed(speed)) return;
    gameAPI::gameSession().setBattleSpeed(speed);
}

}  // namespace

void addHelperBattleMethods(LuaMethodTable& t) {
    using S = StarBase;
    using A = AttackInfo;
    using P = gameAPI::PlayerInfo;
    using G = AttackArmies::UnitGroup;
    using L = gameAPI::AttackLedger;
    constexpr int32_t mainArmy = A::armyMain, mercs = A::armyMercenaries;
    t.add("goToBattle", current<inSession<&A::goToBattle>>);
    t.add("getStatus", current<inSession<&A::getStatus>>);
    t.add("getAttackDisplayRemainedTime", current<inSession<&getAttackDisplayRemainedTime>>);
    t.add("getAttackBattleTime", current<inSession<&A::getBattleTime>>);
    t.add("getDestroyedPercent", current<inSession<&A::getLedgerPtr, &L::getDestroyedPercent>>);
    t.add("inBattle", current<inSession<&A::inBattle>>);
    t.add("getNumUnits", current<numGroupsOf<mainArmy>>);
    t.add("getUnitType", current<unitTypeOf<mainArmy>, kNoUnitType>);
    t.add("getUnitGroupByType",
          current<inSession<&A::getArmiesPtr, lua::bound<&AttackArmies::getUnitGroupByType, mainArmy>>, -1>);
    t.add("getUnitStringType", current<&unitStringType<mainArmy>, nullptr>);
    t.add("getUnitLevel", current<groupField<mainArmy, &G::level>, -1>);
    t.add("getUnitCount", current<groupField<mainArmy, &G::count>, -1>);
    t.add("getUnitNumSpawned", current<groupField<mainArmy, &G::spawned>, -1>);
    t.add("isReinforcementsSpawned", current<spawnedOf<A::armyReinforcements>>);
    t.add("getNumMercs", current<numGroupsOf<mercs>>);
    t.add("getMercStringType", current<&unitStringType<mercs>, nullptr>);
    t.add("getMercUnitType", current<unitTypeOf<mercs>, kNoUnitType>);
    t.add("getMercUnitLevel", current<groupField<mercs, &G::level>, -1>);
    t.add("getMercUnitCount", current<groupField<mercs, &G::count>, -1>);
    t.add("getMercUnitNumKilled", current<groupField<mercs, &G::killed>, -1>);
    t.add("isMercenariesSpawned", current<spawnedOf<mercs>>);
    t.add("isDailyUnitsSpawned", current<spawnedOf<A::armyDaily>>);
    t.add("getAllUnitLevel", current<&gameAPI::queries::getAllUnitLevel, 1>);
    t.add("spawnUnitAll", current<inSession<&A::getArmiesPtr, &spawnUnitAll>>);
    t.add("getAllUnitCount", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvCount, false>>>);
    t.add("getAllUnitNumKilled", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvKilled, false>>>);
    t.add("getAllUnitNumSpawned", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvSpawned, false>>>);
    t.add("getAddUnitCount", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvCount, true>>>);
    t.add("getAddUnitNumKilled", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvKilled, true>>>);
    t.add("getAddUnitNumSpawned", current<inSession<&A::getArmiesPtr, &countOfType<AttackArmies::gvSpawned, true>>>);
    t.add("getAttackerName", current<inSession<&A::getAttackerInfo, &P::getName>, nullptr>);
    t.add("getAttackerGoldNick",
          current<inSession<&A::getAttackerInfoPtr, &P::getRankRecord, &gameAPI::PlayerRank::isGold>>);
    t.add("getAttackerTrophies", current<inSession<&A::getAttackerInfo, &P::getTrophies>>);
    t.add("getAttackerResourcesCapacity", current<inSession<&A::getAttackerInfo, capacityOf>, -1>);
    t.add("getAttackerResources", current<inSession<&A::getAttackerInfo, resourcesOf>, -1>);
    t.add("getAttackerCrystals", current<inSession<&A::getAttackerInfo, &P::getCrystals>>);
    t.add("getAvailableResource", current<inSession<&A::getLedgerPtr, availableOf>, -1>);
    t.add("getAntimatterForGrabCount", current<inFlags<&gameAPI::ProfileFlags::getAntimatterForGrabCount>, -1>);
    t.add("getLootedResource", current<inSession<&A::getLedgerPtr, lootedOf>, -1>);
    t.add("getLootedResourceWithBonuses", current<inSession<&A::getLedgerPtr, &L::getLootedResourceWithBonuses>, -1>);
    t.add("getResultResource", current<inSession<&A::getLedgerPtr, &L::getResultResource>, -1>);
    t.add("canSearchOtherStarBaseForAttack", current<inSession<&A::canSearchOther>>);
    t.add("getFinishedMatchId", current<inSession<&A::getMatchLogPtr, &gameAPI::MatchLog::getMatchId>, nullptr>);
    t.add("getAttackerHeadquartersLevel", current<inSession<&A::getHQLevel>>);
    t.add("getBattleMatchLog", current<inSession<&A::getMatchLogPtr>, nullptr>);
    t.add("suka", current<inSession<lua::bound<&A::setSukaMark, true>>>);
    t.add("getAttackerMinTrophies", current<inSession<&A::getLedgerPtr, &L::getAttackerMinTrophies>>);
    t.add("getAttackerMaxTrophies", current<inSession<&A::getLedgerPtr, &L::getAttackerMaxTrophies>>);
    t.add("getAttackerTrophiesForStar", current<inSession<&A::getLedgerPtr, &L::getAttackerTrophiesForStar>>);
    t.add("getAttackerMinWarPoints", current<inSession<&A::getLedgerPtr, &L::getAttackerMinWarPoints>>);
    t.add("getAttackerMaxWarPoints", current<inSession<&A::getLedgerPtr, &L::getAttackerMaxWarPoints>>);
    t.add("getAttackerWarPointsForStar", current<inSession<&A::getLedgerPtr, &L::getAttackerWarPointsForStar>>);
    t.add("removeReinforcementsFromStarport", current<&S::removeReinforcementsFromStarport>);
    t.add("getLastSpaceDefenceLog", current<inBattles<&gameAPI::BaseBattles::getLastSpaceDefenceLog>, nullptr>);
    t.add("clearLastSpaceDefenceLog", current<inBattles<&gameAPI::BaseBattles::clearLastSpaceDefenceLog>>);
    t.add("getGuestCrystals", current<lua::forward<&S::getGuestInfoPtr, &P::getCrystals>>);
    t.add("getGuestResources", current<lua::forward<&S::getGuestInfoPtr, resourcesOf>, -1>);
    t.add("getGuestResourcesCapacity", current<lua::forward<&S::getGuestInfoPtr, capacityOf>, -1>);
    t.add("startPreview", current<inSession<&A::startPreview>>);
    t.add("finishBattle", current<inSession<&A::finishBattle>>);
}

void addHelperTutorialArmyMethods(LuaMethodTable& t) {
    t.add("addUnitGroupTutorial", current<inSession<&AttackInfo::getArmiesPtr, &addUnitGroupTutorial>>);
    t.add("clearUnitGroups", current<inSession<&AttackInfo::getArmiesPtr,
                                               lua::bound<&AttackArmies::clearUnitGroups, AttackInfo::armyMain>>>);
    t.add("setReplaySpeed", current<inSession<&setReplaySpeed>>);
    t.add("setAttackSpeed", current<&StarBase::setAttackSpeed>);
}

}  // namespace lua_support
