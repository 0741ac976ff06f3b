// StarBaseHelper's view of the attack session: battle state and timers, the attacker's
// armies, the attacker, loot, trophies and war points, and the tutorial army and speeds.

#include <cmath>
#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/tools/lua_support/match_log_bindings.h"
#include "sources/tools/lua_support/star_base_script.h"

namespace lua_support {
namespace {

using gameAPI::AttackInfo;
using gameAPI::StarBase;

template <auto F, auto Fallback = DefaultFallback{}>
inline constexpr lua::Method current = helperMethod<F, Fallback>;

constexpr int32_t kNoUnitType = gameAPI::units::numUnitTypes;

AttackInfo& session(StarBase& sb) { return *sb.getAttackInfoPtr(); }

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

bool goToBattle(StarBase& sb) { return session(sb).goToBattle(); }
int32_t getStatus(StarBase& sb) { return session(sb).getStatus(); }
int32_t getAttackDisplayRemainedTime(StarBase& sb) {
    const float timer = session(sb).getBattleTimer();
    return cellOf(std::trunc(timer));
}
int32_t getAttackBattleTime(StarBase& sb) { return session(sb).getBattleTime(); }
int32_t getDestroyedPercent(StarBase& sb) { return session(sb).getDestroyedPercent(); }
bool inBattle(StarBase& sb) { return session(sb).inBattle(); }
bool startPreview(StarBase& sb) { return session(sb).startPreview(); }
bool finishBattle(StarBase& sb, const char* reason) { return session(sb).finishBattle(reason); }

// ---- the groups of one army ----

const AttackInfo::UnitGroup* group(StarBase& sb, int32_t army, int32_t index) {
    return session(sb).getUnitGroup(army, index);
}

// One value of an army's group; a missing group gives -1.
template <int32_t Army, int32_t AttackInfo::UnitGroup::*Field>
int32_t groupField(StarBase& sb, int32_t g) {
    const AttackInfo::UnitGroup* ug = group(sb, Army, g);
    return ug ? ug->*Field : -1;
}

// The unit type's name; a missing group's type (10) is asserted and named "".
const char* unitTypeName(int32_t unitType) {
    if (unitType < 0 || unitType >= kNoUnitType) {
        QUV_ASSERT_AT("gameAPI/logic/units/unit", 50, "unitType < numUnitTypes");
        return "";
    }
    return gameAPI::units::getName(unitType);
}

int32_t getNumUnits(StarBase& sb) { return session(sb).getNumUnitGroups(AttackInfo::armyMain); }
int32_t getUnitType(StarBase& sb, int32_t g) { return session(sb).getUnitGroupType(AttackInfo::armyMain, g); }
int32_t getUnitGroupByType(StarBase& sb, int32_t unitType) {
    return session(sb).getUnitGroupByType(AttackInfo::armyMain, unitType);
}
const char* getUnitStringType(StarBase& sb, int32_t g) { return unitTypeName(getUnitType(sb, g)); }
bool isReinforcementsSpawned(StarBase& sb) { return session(sb).isAnyUnitSpawned(AttackInfo::armyReinforcements); }

int32_t getNumMercs(StarBase& sb) { return session(sb).getNumUnitGroups(AttackInfo::armyMercenaries); }
int32_t getMercUnitType(StarBase& sb, int32_t g) {
    return session(sb).getUnitGroupType(AttackInfo::armyMercenaries, g);
}
const char* getMercStringType(StarBase& sb, int32_t g) { return unitTypeName(getMercUnitType(sb, g)); }
bool isMercenariesSpawned(StarBase& sb) { return session(sb).isAnyUnitSpawned(AttackInfo::armyMercenaries); }
bool isDailyUnitsSpawned(StarBase& sb) { return session(sb).isAnyUnitSpawned(AttackInfo::armyDaily); }

// ---- one unit type over the armies the player spawns from (never the mercenaries) ----

// A type no army holds still shows as level 1.
int32_t getAllUnitLevel(StarBase& sb, int32_t unitType) {
    AttackInfo& s = session(sb);
    for (int32_t army : {AttackInfo::armyMain, AttackInfo::armyReinforcements, AttackInfo::armyDaily}) {
        const int32_t g = s.getUnitGroupByType(army, unitType);
        if (g >= 0) return s.getUnitGroupLevel(army, g);
    }
    return 1;
}

bool spawnUnitAll(StarBase& sb, int32_t unitType, glm::vec2 p, bool force) {
    return session(sb).spawnUnitAll(unitType, cellOf(p.x), cellOf(p.y), force);
}

template <int32_t Value, bool AddedOnly>
int32_t countOfType(StarBase& sb, int32_t unitType) {
    return session(sb).countUnitsOfType(unitType, Value, AddedOnly);
}

// ---- the attacker and the loot ----

const char* getAttackerName(StarBase& sb) { return session(sb).getAttackerInfo().getName(); }
bool getAttackerGoldNick(StarBase& sb) { return session(sb).getAttackerInfoPtr()->getRankRecord()->isGold(); }
int32_t getAttackerTrophies(StarBase& sb) { return session(sb).getAttackerInfo().getTrophies(); }
int32_t getAttackerCrystals(StarBase& sb) { return session(sb).getAttackerInfo().getCrystals(); }
int32_t getAttackerHeadquartersLevel(StarBase& sb) { return session(sb).getHQLevel(); }

constexpr const char* kPlayerInfo = "gameAPI/logic/PlayerInfo/PlayerInfo";

int32_t resourcesOf(const gameAPI::PlayerInfo& info, int32_t type) {
    return validResource(type, kPlayerInfo, 184) ? info.getResource(type) : -1;
}
int32_t capacityOf(const gameAPI::PlayerInfo& info, int32_t type) {
    return validResource(type, kPlayerInfo, 194) ? info.getResourceMax(type) : -1;
}

int32_t getAttackerResources(StarBase& sb, int32_t type) { return resourcesOf(session(sb).getAttackerInfo(), type); }
int32_t getAttackerResourcesCapacity(StarBase& sb, int32_t type) {
    return capacityOf(session(sb).getAttackerInfo(), type);
}

constexpr const char* kAttackInfo = "gameAPI/logic/attack/AttackInfo";

int32_t getAvailableResource(StarBase& sb, int32_t type) {
    return validResource(type, kAttackInfo, 751) ? session(sb).getAvailableResource(type) : -1;
}
int32_t getLootedResource(StarBase& sb, int32_t type) {
    return validResource(type, kAttackInfo, 761) ? session(sb).getLootedResource(type) : -1;
}
int32_t getLootedResourceWithBonuses(StarBase& sb, int32_t type) {
    return session(sb).getLootedResourceWithBonuses(type);
}
int32_t getResultResource(StarBase& sb, int32_t type, bool withBonuses) {
    return session(sb).getResultResource(type, withBonuses);
}

bool canSearchOtherStarBaseForAttack(StarBase& sb) { return session(sb).canSearchOther(); }
const char* getFinishedMatchId(StarBase& sb) { return session(sb).getMatchLogPtr()->getMatchId(); }
gameAPI::MatchLog* getBattleMatchLog(StarBase& sb) { return session(sb).getMatchLogPtr(); }
void suka(StarBase& sb) { session(sb).setSukaMark(true); }

// ---- trophies and war points by stars ----

int32_t getAttackerMinTrophies(StarBase& sb) { return session(sb).getAttackerMinTrophies(); }
int32_t getAttackerMaxTrophies(StarBase& sb) { return session(sb).getAttackerMaxTrophies(); }
int32_t getAttackerTrophiesForStar(StarBase& sb, int32_t star) { return session(sb).getAttackerTrophiesForStar(star); }
int32_t getAttackerMinWarPoints(StarBase& sb) { return session(sb).getAttackerMinWarPoints(); }
int32_t getAttackerMaxWarPoints(StarBase& sb) { return session(sb).getAttackerMaxWarPoints(); }
int32_t getAttackerWarPointsForStar(StarBase& sb, int32_t star) {
    return session(sb).getAttackerWarPointsForStar(star);
}

// ---- beside the session ----

gameAPI::MatchLog* getLastSpaceDefenceLog(StarBase& sb) { return sb.getLastSpaceDefenceLog(); }
int32_t getGuestCrystals(StarBase& sb) { return sb.getGuestInfoPtr()->getCrystals(); }
int32_t getGuestResources(StarBase& sb, int32_t type) { return resourcesOf(*sb.getGuestInfoPtr(), type); }
int32_t getGuestResourcesCapacity(StarBase& sb, int32_t type) { return capacityOf(*sb.getGuestInfoPtr(), type); }

// ---- tutorial army and speeds ----

// The army type comes as any number and is cut to a whole one.
bool addUnitGroupTutorial(StarBase& sb, double army, int32_t unitType, int32_t level, int32_t count) {
    const int32_t armyType = army == army && army > -1e9 && army < 1e9 ? static_cast<int32_t>(army) : -1;
    return session(sb).addUnitGroupTutorial(armyType, unitType, level, count);
}

void clearUnitGroups(StarBase& sb) { session(sb).clearUnitGroups(AttackInfo::armyMain); }

// Only a replay being played has a speed; the same speed twice changes nothing.
void setReplaySpeed(StarBase& sb, int32_t speed) {
    gameAPI::AttackLog& log = *session(sb).getAttackLogPtr();
    const bool same = log.getMode() == gameAPI::AttackLog::modePlayer && speed == log.getReplaySpeed();
    if (same || !log.setReplaySpeed(speed)) return;
    if (AttackInfo::getHooks().setBattleSpeed) AttackInfo::getHooks().setBattleSpeed(speed);
}

void setAttackSpeed(StarBase& sb, int32_t speed) { sb.setAttackSpeed(speed); }

}  // namespace

void addHelperBattleMethods(LuaMethodTable& t) {
    using S = StarBase;
    using A = AttackInfo;
    t.add("goToBattle", current<&goToBattle>);
    t.add("getStatus", current<&getStatus>);
    t.add("getAttackDisplayRemainedTime", current<&getAttackDisplayRemainedTime>);
    t.add("getAttackBattleTime", current<&getAttackBattleTime>);
    t.add("getDestroyedPercent", current<&getDestroyedPercent>);
    t.add("inBattle", current<&inBattle>);
    t.add("getNumUnits", current<&getNumUnits>);
    t.add("getUnitType", current<&getUnitType, kNoUnitType>);
    t.add("getUnitGroupByType", current<&getUnitGroupByType, -1>);
    t.add("getUnitStringType", current<&getUnitStringType, nullptr>);
    t.add("getUnitLevel", current<&groupField<AttackInfo::armyMain, &AttackInfo::UnitGroup::level>, -1>);
    t.add("getUnitCount", current<&groupField<AttackInfo::armyMain, &AttackInfo::UnitGroup::count>, -1>);
    t.add("getUnitNumSpawned", current<&groupField<AttackInfo::armyMain, &AttackInfo::UnitGroup::spawned>, -1>);
    t.add("isReinforcementsSpawned", current<&isReinforcementsSpawned>);
    t.add("getNumMercs", current<&getNumMercs>);
    t.add("getMercStringType", current<&getMercStringType, nullptr>);
    t.add("getMercUnitType", current<&getMercUnitType, kNoUnitType>);
    t.add("getMercUnitLevel", current<&groupField<AttackInfo::armyMercenaries, &AttackInfo::UnitGroup::level>, -1>);
    t.add("getMercUnitCount", current<&groupField<AttackInfo::armyMercenaries, &AttackInfo::UnitGroup::count>, -1>);
    t.add("getMercUnitNumKilled",
          current<&groupField<AttackInfo::armyMercenaries, &AttackInfo::UnitGroup::killed>, -1>);
    t.add("isMercenariesSpawned", current<&isMercenariesSpawned>);
    t.add("isDailyUnitsSpawned", current<&isDailyUnitsSpawned>);
    t.add("getAllUnitLevel", current<&getAllUnitLevel, 1>);
    t.add("spawnUnitAll", current<&spawnUnitAll>);
    t.add("getAllUnitCount", current<&countOfType<A::gvCount, false>>);
    t.add("getAllUnitNumKilled", current<&countOfType<A::gvKilled, false>>);
    t.add("getAllUnitNumSpawned", current<&countOfType<A::gvSpawned, false>>);
    t.add("getAddUnitCount", current<&countOfType<A::gvCount, true>>);
    t.add("getAddUnitNumKilled", current<&countOfType<A::gvKilled, true>>);
    t.add("getAddUnitNumSpawned", current<&countOfType<A::gvSpawned, true>>);
    t.add("getAttackerName", current<&getAttackerName, nullptr>);
    t.add("getAttackerGoldNick", current<&getAttackerGoldNick>);
    t.add("getAttackerTrophies", current<&getAttackerTrophies>);
    t.add("getAttackerResourcesCapacity", current<&getAttackerResourcesCapacity, -1>);
    t.add("getAttackerResources", current<&getAttackerResources, -1>);
    t.add("getAttackerCrystals", current<&getAttackerCrystals>);
    t.add("getAvailableResource", current<&getAvailableResource, -1>);
    t.add("getAntimatterForGrabCount", current<&S::getAntimatterForGrabCount, -1>);
    t.add("getLootedResource", current<&getLootedResource, -1>);
    t.add("getLootedResourceWithBonuses", current<&getLootedResourceWithBonuses, -1>);
    t.add("getResultResource", current<&getResultResource, -1>);
    t.add("canSearchOtherStarBaseForAttack", current<&canSearchOtherStarBaseForAttack>);
    t.add("getFinishedMatchId", current<&getFinishedMatchId, nullptr>);
    t.add("getAttackerHeadquartersLevel", current<&getAttackerHeadquartersLevel>);
    t.add("getBattleMatchLog", current<&getBattleMatchLog, nullptr>);
    t.add("suka", current<&suka>);
    t.add("getAttackerMinTrophies", current<&getAttackerMinTrophies>);
    t.add("getAttackerMaxTrophies", current<&getAttackerMaxTrophies>);
    t.add("getAttackerTrophiesForStar", current<&getAttackerTrophiesForStar>);
    t.add("getAttackerMinWarPoints", current<&getAttackerMinWarPoints>);
    t.add("getAttackerMaxWarPoints", current<&getAttackerMaxWarPoints>);
    t.add("getAttackerWarPointsForStar", current<&getAttackerWarPointsForStar>);
    t.add("removeReinforcementsFromStarport", current<&S::removeReinforcementsFromStarport>);
    t.add("getLastSpaceDefenceLog", current<&getLastSpaceDefenceLog, nullptr>);
    t.add("clearLastSpaceDefenceLog", current<&S::clearLastSpaceDefenceLog>);
    t.add("getGuestCrystals", current<&getGuestCrystals>);
    t.add("getGuestResources", current<&getGuestResources, -1>);
    t.add("getGuestResourcesCapacity", current<&getGuestResourcesCapacity, -1>);
    t.add("startPreview", current<&startPreview>);
    t.add("finishBattle", current<&finishBattle>);
}

void addHelperTutorialArmyMethods(LuaMethodTable& t) {
    t.add("addUnitGroupTutorial", current<&addUnitGroupTutorial>);
    t.add("clearUnitGroups", current<&clearUnitGroups>);
    t.add("setReplaySpeed", current<&setReplaySpeed>);
    t.add("setAttackSpeed", current<&setAttackSpeed>);
}

}  // namespace lua_support
