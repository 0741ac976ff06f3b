// Binding file of AttackInfo: the battle screens' view of the attack session of the
// current star base, and the battle events the scripts record into its attack log.
//
// A handle is a pointer into the star base that was current when it was handed out; it
// is used only while it is still the current base's session (a logged error and the
// method's fallback otherwise), so a handle kept past its base reads nothing freed.
// Vectors are the scripts' Vec2 tables: a unit move's path is an array of them, and no
// more points are read than the array holds, whatever length the script claims.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

QUV_LUA_DECLARE_CLASS(gameAPI::AttackInfoAdsHelper);

namespace {

using gameAPI::AttackInfo;
using gameAPI::AttackLog;

// True when `self` is the current base's session; otherwise a logged error.
bool isLiveSession(lua_State* L, const AttackInfo* self) {
    const gameAPI::StarBase* base = gameAPI::gStarBase;
    if (base && self == const_cast<gameAPI::StarBase*>(base)->getAttackInfoPtr()) return true;
    QUV_LOG_ERROR("AttackInfo: the handle is not the current star base's attack session\n");
    debugPrintLuaTraceback(L);
    return false;
}

}  // namespace

template <>
struct lua::SelfRule<gameAPI::AttackInfo> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const gameAPI::AttackInfo* self) { return isLiveSession(L, self); }
};

namespace {

// A method of the session: a member, or a function taking the session first.
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method sessionMethod = lua::guarded<AttackInfo, F, Fallback>;

// ---- readers with their own fallbacks ----

int32_t getStarPortUnitsCapacity(AttackInfo& s, int32_t index) {
    if (index < 0 || index >= s.getNumStarports()) {
        QUV_ASSERT_AT("gameAPI/logic/attack/AttackInfo", 373, "index >= 0 && index < (int)mStarports.size()");
        return 0;
    }
    return s.getStarPortUnitsCapacity(index);
}

bool validTechArmy(int32_t armyType, unsigned line) {
    if (armyType >= 0 && armyType < AttackInfo::numArmies) return true;
    QUV_ASSERT_AT("gameAPI/logic/attack/AttackInfo", line, "armyType >= 0 && armyType < ARR_SZ(mTechs)");
    return false;
}

int32_t getNumTechGroups(AttackInfo& s, int32_t armyType) {
    return validTechArmy(armyType, 512) ? s.getNumTechGroups(armyType) : -1;
}

bool isAnyTechUsed(AttackInfo& s, int32_t armyType) {
    return validTechArmy(armyType, 569) && s.isAnyTechUsed(armyType);
}

bool isAllTechsUsed(AttackInfo& s, int32_t armyType) {
    return validTechArmy(armyType, 589) && s.isAllTechsUsed(armyType);
}

bool techUse(AttackInfo& s, int32_t armyType, int32_t group, glm::vec2 position) {
    return s.techUse(armyType, group, static_cast<int32_t>(position.x), static_cast<int32_t>(position.y));
}

int32_t resourceAmount(AttackInfo& s, int32_t type, unsigned line, bool looted) {
    if (type < 0 || type >= gameAPI::resources::numResourceTypes) {
        QUV_ASSERT_AT("gameAPI/logic/attack/AttackInfo", line, "resourceType < numResourceTypes");
        return -1;
    }
    return looted ? s.getLootedResource(type) : s.getAvailableResource(type);
}

int32_t getAvailableResource(AttackInfo& s, int32_t type) { return resourceAmount(s, type, 751, false); }
int32_t getLootedResource(AttackInfo& s, int32_t type) { return resourceAmount(s, type, 761, true); }

// ---- battle events recorded by the scripts ----

AttackLog& logOf(AttackInfo& s) { return *s.getAttackLogPtr(); }

bool techAction(AttackInfo& s, int32_t kind, int32_t objectId, bool on) {
    if (!s.inBattle()) return false;
    logOf(s).writeTechAction(kind, objectId, on);
    return true;
}

bool techUpdateBuff(AttackInfo& s, int32_t kind, int32_t a, int32_t b, int32_t c) {
    if (!s.inBattle()) return false;
    logOf(s).writeTechUpdateBuff(kind, a, b, c);
    return true;
}

bool heroGoToHeroPad(AttackInfo& s, int32_t heroId) { return s.inBattle() && logOf(s).writeHeroGoToPad(heroId); }

void unitTargetCrit(AttackInfo& s, int32_t unitId) {
    if (s.inBattle()) logOf(s).writeUnitCrit(unitId);
}

void unitStartBerserkEffect(AttackInfo& s, int32_t unitId) {
    if (s.inBattle() && s.getSpawnedUnit(unitId)) logOf(s).writeUnitBerserk(unitId);
}

void towerStartBerserkEffect(AttackInfo& s, int32_t towerId) { logOf(s).writeTowerBerserk(towerId); }

void unitStartQuantumEffect(AttackInfo& s, int32_t unitId) {
    if (s.inBattle()) logOf(s).writeUnitQuantum(unitId);
}

void unitReflectDamage(AttackInfo& s, int32_t unitId, int32_t damage) {
    if (s.inBattle()) logOf(s).writeUnitReflectDamage(unitId, damage);
}

void towerReflectDamage(AttackInfo& s, int32_t towerId, int32_t damage) {
    if (s.inBattle()) logOf(s).writeTowerReflectDamage(towerId, damage);
}

// unitMove (unit id, position, path or nil, path length, angle): arguments 2 to 6.
int unitMove(lua_State* L) {
    AttackInfo* self = lua::checkSelf<AttackInfo>(L);
    if (!self) return lua::detail::noSelf(L, lua::classInfo<AttackInfo>());
    const int32_t unitId = lua::opt<int32_t>(L, 2);
    int32_t pathLen = lua::opt<int32_t>(L, 5);
    const float angle = lua::opt<float>(L, 6);

    bool ok = true;
    gameAPI::vec2 position;
    if (lua::is<glm::vec2>(L, 3)) {
        const glm::vec2 p = lua::opt<glm::vec2>(L, 3);
        position = {p.x, p.y};
    } else {
        (void)lua::opt<glm::vec2>(L, 3);  // its warning
        ok = false;
    }
    std::vector<gameAPI::vec2> path;
    const bool hasPath = !lua_isnil(L, 4);
    if (hasPath && !lua::is<glm::vec2>(L, 4)) {
        (void)lua::opt<glm::vec2>(L, 4);  // its warning
        ok = false;
    } else if (hasPath) {
        const int held = static_cast<int>(lua_objlen(L, 4));
        if (pathLen > held) {
            QUV_LOG_ERROR("AttackInfo:unitMove: path length %d but the path holds %d points\n", pathLen, held);
            pathLen = held;
        }
        for (int i = 1; ok && i <= pathLen; ++i) {
            lua_rawgeti(L, 4, i);
            ok = lua::is<glm::vec2>(L, -1);
            const glm::vec2 p = lua::opt<glm::vec2>(L, -1);
            lua_pop(L, 1);
            path.push_back({p.x, p.y});
        }
        if (path.empty()) ok = false;  // given, but no points
    }
    if (!isLiveSession(L, self)) ok = false;

    bool result = false;
    if (ok && self->inBattle() && self->getSpawnedUnit(unitId)) {
        // Without a path the claimed length goes to the writer, which refuses a nonzero one.
        const int32_t length = hasPath ? static_cast<int32_t>(path.size()) : pathLen;
        logOf(*self).writeUnitMove(unitId, position, hasPath ? path.data() : nullptr, length, angle);
        result = true;
    }
    lua_pushboolean(L, result);
    return 1;
}

void describeAttackInfo(LuaMethodTable& t) {
    using S = AttackInfo;
    t.add("isValid", sessionMethod<&S::isValid>);
    t.add("getStatus", sessionMethod<&S::getStatus>);
    t.add("getDestroyedPercent", sessionMethod<&S::getDestroyedPercent>);
    t.add("inBattle", sessionMethod<&S::inBattle>);
    t.add("getNumStarports", sessionMethod<&S::getNumStarports>);
    t.add("getStarPortUnitsCapacity", sessionMethod<&getStarPortUnitsCapacity>);
    t.add("selectStartPort", sessionMethod<&S::selectStartPort>);
    t.add("getStarPortUID", sessionMethod<&S::getStarPortUID>);
    t.add("getSelectedStarPortIndex", sessionMethod<&S::getSelectedStarPortIndex, -1>);
    t.add("getNumUnitGroups", sessionMethod<&S::getNumUnitGroups, -1>);
    t.add("getUnitGroupByType", sessionMethod<&S::getUnitGroupByType, -1>);
    t.add("getUnitGroupLevel", sessionMethod<&S::getUnitGroupLevel, -1>);
    t.add("getUnitGroupType", sessionMethod<&S::getUnitGroupType, 10>);
    t.add("addUnitGroupTutorial", sessionMethod<&S::addUnitGroupTutorial>);
    t.add("clearUnitGroups", sessionMethod<&S::clearUnitGroups>);
    t.add("getNumTechGroups", sessionMethod<&getNumTechGroups, -1>);
    t.add("techUse", sessionMethod<&techUse>);
    t.add("getTechGroupType", sessionMethod<&S::getTechGroupType, 10>);
    t.add("getTechGroupByType", sessionMethod<&S::getTechGroupByType, -1>);
    t.add("getTechGroupLevel", sessionMethod<&S::getTechGroupLevel, -1>);
    t.add("getTechGroupSize", sessionMethod<&S::getTechGroupSize, -1>);
    t.add("getTechGroupNumUsed", sessionMethod<&S::getTechGroupNumUsed, -1>);
    t.add("isAnyTechUsed", sessionMethod<&isAnyTechUsed>);
    t.add("isAllTechsUsed", sessionMethod<&isAllTechsUsed>);
    t.add("techAction", sessionMethod<&techAction>);
    t.add("techUpdateBuff", sessionMethod<&techUpdateBuff>);
    t.add("getNumHeroes", sessionMethod<&S::getNumHeroes>);
    t.add("getNumHeroesByType", sessionMethod<&S::getNumHeroesByType>);
    t.add("getAvailableHeroesSizeByType", sessionMethod<&S::getAvailableHeroesSizeByType>);
    t.add("getHeroByID", sessionMethod<&S::getHeroByID>);
    t.add("getHeroByType", sessionMethod<&S::getHeroByType>);
    t.add("getHeroLevelByType", sessionMethod<&S::getHeroLevelByType, -1>);
    t.add("getHeroGradeByType", sessionMethod<&S::getHeroGradeByType, -1>);
    t.add("getAvailableResource", sessionMethod<&getAvailableResource, -1>);
    t.add("getLootedResource", sessionMethod<&getLootedResource, -1>);
    t.add("getLootedResourceWithBonuses", sessionMethod<&S::getLootedResourceWithBonuses>);
    t.add("getAttackerInfoPtr", sessionMethod<&S::getAttackerInfoPtr>);
    t.add("startPreview", sessionMethod<&S::startPreview>);
    t.add("goToBattle", sessionMethod<&S::goToBattle>);
    t.add("unitAttack", sessionMethod<&S::unitAttack>);
    t.add("unitMove", lua::Method{&unitMove, 5});
    t.add("unitTarget", sessionMethod<&S::unitTarget>);
    t.add("heroGoToHeroPad", sessionMethod<&heroGoToHeroPad>);
    t.add("unitTargetCrit", sessionMethod<&unitTargetCrit>);
    t.add("unitStartBerserkEffect", sessionMethod<&unitStartBerserkEffect>);
    t.add("towerStartBerserkEffect", sessionMethod<&towerStartBerserkEffect>);
    t.add("unitStartQuantumEffect", sessionMethod<&unitStartQuantumEffect>);
    t.add("unitReflectDamage", sessionMethod<&unitReflectDamage>);
    t.add("towerReflectDamage", sessionMethod<&towerReflectDamage>);
    t.add("canSearchOther", sessionMethod<&S::canSearchOther>);
    t.add("getHQLevel", sessionMethod<&S::getHQLevel>);
    t.add("getMercenariesCooldown", sessionMethod<&S::getMercenariesCooldown, 999>);
    t.add("setMaxMercenariesCooldown", sessionMethod<&S::setMaxMercenariesCooldown>);
    t.add("getInfo_MercenrariesCooldownTime", lua::method<S, &S::getInfo_MercenrariesCooldownTime>);
    t.add("getHasNext", sessionMethod<&S::getHasNext>);
    t.add("getIgnoreResourceLootCoef", sessionMethod<&S::getIgnoreResourceLootCoef>);
    t.add("getTimerEnabled", sessionMethod<&S::getTimerEnabled>);
    t.add("getBattleTime", sessionMethod<&S::getBattleTime>);
    t.add("getHeroesInventory", sessionMethod<&S::getHeroesInventory>);
    t.add("getAdsHelperPtr", sessionMethod<&S::getAdsHelperPtr>);
    t.add("getAliveBuildingsCount", sessionMethod<&S::getAliveBuildingsCount>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::AttackInfo, "AttackInfo", void, describeAttackInfo)
