// Binding file of the attack session: the current base's AttackInfo, as the battle screens
// read and record it, and its rewarded-video bonuses (AttackInfoAdsHelper).

#include <cstdint>
#include <vector>

#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

using gameAPI::AttackInfo;
using gameAPI::AttackInfoAdsHelper;
using gameAPI::AttackLog;

// Outside the anonymous namespace: the self rules below, specialisations of a template with
// external linkage, derive from it.
namespace attack_info_script {

// The session and its ads helper are pointers into the base that was current when they
// were handed out: a handle is used only while it is still the object the getters Get...
// give from the current base; otherwise the logged error Refused.
template <lua::Name Refused, auto... Get>
struct CurrentBasePartRule {
    static constexpr bool onClassTable = false;
    template <class C>
    static bool usable(lua_State* L, const C* self) {
        if (self == lua_support::basePartIfAny<Get...>()) return true;
        QUV_LOG_ERROR("%s", Refused.s);
        debugPrintLuaTraceback(L);
        return false;
    }
};

inline constexpr auto sessionOfBase = &gameAPI::BaseContext::getAttackInfoPtr;

}  // namespace attack_info_script

template <>
struct lua::SelfRule<AttackInfo>
    : attack_info_script::CurrentBasePartRule<"AttackInfo: the handle is not the current star base's attack session\n",
                                              attack_info_script::sessionOfBase> {};

template <>
struct lua::SelfRule<AttackInfoAdsHelper>
    : attack_info_script::CurrentBasePartRule<"AttackInfoAdsHelper: the handle is not the current attack session's\n",
                                              attack_info_script::sessionOfBase, &AttackInfo::getAdsHelperPtr> {};

namespace {

using Armies = gameAPI::AttackArmies;
using Ledger = gameAPI::AttackLedger;
using I = int32_t;

// A method of the session, of its armies or of its ledger: a member, or a function
// taking the session first.
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method sessionMethod = lua::guarded<AttackInfo, F, Fallback>;
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method armiesMethod = sessionMethod<lua::forward<&AttackInfo::getArmiesPtr, F>, Fallback>;
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method ledgerMethod = sessionMethod<lua::forward<&AttackInfo::getLedgerPtr, F>, Fallback>;

// ---- readers whose bad argument is reported at the source line the scripts know ----

bool reported(bool ok, unsigned line, const char* text) {
    return ok || (QUV_ASSERT_AT("gameAPI/logic/attack/AttackInfo", line, text), false);
}
bool validTechArmy(I army, unsigned line) {
    return reported(army >= 0 && army < Armies::numArmies, line, "armyType >= 0 && armyType < ARR_SZ(mTechs)");
}
bool validResource(I type, unsigned line) {
    return reported(type >= 0 && type < gameAPI::resources::numResourceTypes, line, "resourceType < numResourceTypes");
}

I getStarPortUnitsCapacity(AttackInfo& s, I i) {
    const Armies& armies = s.getArmies();
    const bool ok = i >= 0 && i < armies.getNumStarports();
    return reported(ok, 373, "index >= 0 && index < (int)mStarports.size()") ? armies.getStarPortUnitsCapacity(i) : 0;
}
I getNumTechGroups(AttackInfo& s, I a) { return validTechArmy(a, 512) ? s.getArmies().getNumTechGroups(a) : -1; }
bool isAnyTechUsed(AttackInfo& s, I a) { return validTechArmy(a, 569) && s.getArmies().isAnyTechUsed(a); }
bool isAllTechsUsed(AttackInfo& s, I a) { return validTechArmy(a, 589) && s.getArmies().isAllTechsUsed(a); }
I availableResource(AttackInfo& s, I t) { return validResource(t, 751) ? s.getLedger().getAvailableResource(t) : -1; }
I lootedResource(AttackInfo& s, I t) { return validResource(t, 761) ? s.getLedger().getLootedResource(t) : -1; }

bool techUse(AttackInfo& s, I army, I group, glm::vec2 p) {
    return s.getArmiesPtr()->techUse(army, group, static_cast<I>(p.x), static_cast<I>(p.y));
}

// ---- battle events recorded by the scripts ----

AttackLog& logOf(AttackInfo& s) { return *s.getAttackLogPtr(); }

// A log write the scripts make during the battle (none outside it). The result: nothing,
// whether it was written, or whether the battle runs.
enum class Gives { nothing, written, inBattle };
template <Gives G, auto Write, class... Args>
auto whileInBattle(AttackInfo& s, Args... a) {
    const bool written = s.inBattle() && (logOf(s).*Write)(a...);
    if constexpr (G == Gives::written)
        return written;
    else if constexpr (G == Gives::inBattle)
        return s.inBattle();
}

void unitStartBerserkEffect(AttackInfo& s, I unitId) {
    if (s.inBattle() && s.getArmies().getSpawnedUnit(unitId)) logOf(s).writeUnitBerserk(unitId);
}

// unitMove (unit id, position, path or nil, path length, angle): arguments 2 to 6.
int unitMove(lua_State* L) {
    AttackInfo* self = lua::checkSelf<AttackInfo>(L);
    if (!self) return lua::detail::noSelf(L, lua::classInfo<AttackInfo>());
    const I unitId = lua::opt<I>(L, 2);
    I pathLen = lua::opt<I>(L, 5);
    const float angle = lua::opt<float>(L, 6);
    bool ok = lua::is<glm::vec2>(L, 3);
    const glm::vec2 at = lua::opt<glm::vec2>(L, 3);  // with its warning when it is no vector
    const gameAPI::vec2 position = {at.x, at.y};
    std::vector<gameAPI::vec2> path;
    const bool hasPath = !lua_isnil(L, 4);
    if (hasPath && !lua::is<glm::vec2>(L, 4)) {
        ok = (lua::opt<glm::vec2>(L, 4), false);  // with its warning
    } else if (hasPath) {
        const int held = static_cast<int>(lua_objlen(L, 4));
        if (pathLen > held) {
            QUV_LOG_ERROR("AttackInfo:unitMove: path length %d but the path holds %d points\n", pathLen, held);
            pathLen = held;
        }
        for (int i = 1; ok && i <= pathLen; ++i, lua_pop(L, 1)) {
            lua_rawgeti(L, 4, i);
            ok = lua::is<glm::vec2>(L, -1);
            const glm::vec2 p = lua::opt<glm::vec2>(L, -1);
            path.push_back({p.x, p.y});
        }
        if (path.empty()) ok = false;  // given, but no points
    }
    if (!lua::SelfRule<AttackInfo>::usable(L, self)) ok = false;
    const bool result = ok && self->inBattle() && self->getArmies().getSpawnedUnit(unitId);
    // Without a path the claimed length goes to the writer, which refuses a nonzero one.
    const I length = hasPath ? static_cast<I>(path.size()) : pathLen;
    if (result) logOf(*self).writeUnitMove(unitId, position, hasPath ? path.data() : nullptr, length, angle);
    lua_pushboolean(L, result);
    return 1;
}

void describeAttackInfo(LuaMethodTable& t) {
    using S = AttackInfo;
    using enum Gives;
    constexpr auto towerBerserk = lua::forward<&S::getAttackLogPtr, &AttackLog::writeTowerBerserk>;
    t.add("isValid", sessionMethod<&S::isValid>);
    t.add("getStatus", sessionMethod<&S::getStatus>);
    t.add("getDestroyedPercent", ledgerMethod<&Ledger::getDestroyedPercent>);
    t.add("inBattle", sessionMethod<&S::inBattle>);
    t.add("getNumStarports", armiesMethod<&Armies::getNumStarports>);
    t.add("getStarPortUnitsCapacity", sessionMethod<&getStarPortUnitsCapacity>);
    t.add("selectStartPort", armiesMethod<&Armies::selectStartPort>);
    t.add("getStarPortUID", armiesMethod<&Armies::getStarPortUID>);
    t.add("getSelectedStarPortIndex", armiesMethod<&Armies::getSelectedStarPortIndex, -1>);
    t.add("getNumUnitGroups", armiesMethod<&Armies::getNumUnitGroups, -1>);
    t.add("getUnitGroupByType", armiesMethod<&Armies::getUnitGroupByType, -1>);
    t.add("getUnitGroupLevel", armiesMethod<&Armies::getUnitGroupLevel, -1>);
    t.add("getUnitGroupType", armiesMethod<&Armies::getUnitGroupType, 10>);
    t.add("addUnitGroupTutorial", armiesMethod<&Armies::addUnitGroupTutorial>);
    t.add("clearUnitGroups", armiesMethod<&Armies::clearUnitGroups>);
    t.add("getNumTechGroups", sessionMethod<&getNumTechGroups, -1>);
    t.add("techUse", sessionMethod<&techUse>);
    t.add("getTechGroupType", armiesMethod<&Armies::getTechGroupType, 10>);
    t.add("getTechGroupByType", armiesMethod<&Armies::getTechGroupByType, -1>);
    t.add("getTechGroupLevel", armiesMethod<&Armies::getTechGroupLevel, -1>);
    t.add("getTechGroupSize", armiesMethod<&Armies::getTechGroupSize, -1>);
    t.add("getTechGroupNumUsed", armiesMethod<&Armies::getTechGroupNumUsed, -1>);
    t.add("isAnyTechUsed", sessionMethod<&isAnyTechUsed>);
    t.add("isAllTechsUsed", sessionMethod<&isAllTechsUsed>);
    t.add("techAction", sessionMethod<&whileInBattle<inBattle, &AttackLog::writeTechAction, I, I, bool>>);
    t.add("techUpdateBuff", sessionMethod<&whileInBattle<inBattle, &AttackLog::writeTechUpdateBuff, I, I, I, I>>);
    t.add("getNumHeroes", armiesMethod<&Armies::getNumHeroes>);
    t.add("getNumHeroesByType", armiesMethod<&Armies::getNumHeroesByType>);
    t.add("getAvailableHeroesSizeByType", armiesMethod<&Armies::getAvailableHeroesSizeByType>);
    t.add("getHeroByID", armiesMethod<&Armies::getHeroByID>);
    t.add("getHeroByType", armiesMethod<&Armies::getHeroByType>);
    t.add("getHeroLevelByType", armiesMethod<&Armies::getHeroLevelByType, -1>);
    t.add("getHeroGradeByType", armiesMethod<&Armies::getHeroGradeByType, -1>);
    t.add("getAvailableResource", sessionMethod<&availableResource, -1>);
    t.add("getLootedResource", sessionMethod<&lootedResource, -1>);
    t.add("getLootedResourceWithBonuses", ledgerMethod<&Ledger::getLootedResourceWithBonuses>);
    t.add("getAttackerInfoPtr", sessionMethod<&S::getAttackerInfoPtr>);
    t.add("startPreview", sessionMethod<&S::startPreview>);
    t.add("goToBattle", sessionMethod<&S::goToBattle>);
    t.add("unitAttack", sessionMethod<&S::recordUnit<&AttackLog::writeUnitAttack>>);
    t.add("unitMove", lua::Method{&unitMove, 5});
    t.add("unitTarget", sessionMethod<&S::recordUnit<&AttackLog::writeUnitTarget, I, I>>);
    t.add("heroGoToHeroPad", sessionMethod<&whileInBattle<written, &AttackLog::writeHeroGoToPad, I>>);
    t.add("unitTargetCrit", sessionMethod<&whileInBattle<nothing, &AttackLog::writeUnitCrit, I>>);
    t.add("unitStartBerserkEffect", sessionMethod<&unitStartBerserkEffect>);
    t.add("towerStartBerserkEffect", sessionMethod<lua::as<void(S&, I), towerBerserk>>);
    t.add("unitStartQuantumEffect", sessionMethod<&whileInBattle<nothing, &AttackLog::writeUnitQuantum, I>>);
    t.add("unitReflectDamage", sessionMethod<&whileInBattle<nothing, &AttackLog::writeUnitReflectDamage, I, I>>);
    constexpr auto towerReflect = &AttackLog::writeTowerReflectDamage;
    t.add("towerReflectDamage", sessionMethod<&whileInBattle<nothing, towerReflect, I, I>>);
    t.add("canSearchOther", sessionMethod<&S::canSearchOther>);
    t.add("getHQLevel", sessionMethod<&S::getHQLevel>);
    t.add("getMercenariesCooldown", armiesMethod<&Armies::getMercenariesCooldown, 999>);
    t.add("setMaxMercenariesCooldown", armiesMethod<&Armies::setMaxMercenariesCooldown>);
    t.add("getInfo_MercenrariesCooldownTime", lua::method<S, &Armies::getInfo_MercenrariesCooldownTime>);
    t.add("getHasNext", sessionMethod<&S::getHasNext>);
    t.add("getIgnoreResourceLootCoef", ledgerMethod<&Ledger::isFullLoot>);
    t.add("getTimerEnabled", sessionMethod<&S::getTimerEnabled>);
    t.add("getBattleTime", sessionMethod<&S::getBattleTime>);
    t.add("getHeroesInventory", armiesMethod<&Armies::getHeroesInventory>);
    t.add("getAdsHelperPtr", sessionMethod<&S::getAdsHelperPtr>);
    t.add("getAliveBuildingsCount", ledgerMethod<&Ledger::getAliveBuildingsCount>);
}

template <auto F>
inline constexpr lua::Method helperMethod = lua::guarded<AttackInfoAdsHelper, F>;

void describeAttackInfoAdsHelper(LuaMethodTable& t) {
    using H = AttackInfoAdsHelper;
    t.add("enablePowerUp", helperMethod<&H::enablePowerUp>);
    t.add("isPowerUpEnabled", helperMethod<&H::isPowerUpEnabled>);
    t.add("canEnablePowerUp", helperMethod<&H::canEnablePowerUp>);
    t.add("getPowerUpMultiplier", helperMethod<&H::getPowerUpMultiplier>);
    t.add("canUseHeroesRestore", helperMethod<&H::canUseHeroesRestore>);
    t.add("getHeroesRestoreState", helperMethod<&H::getHeroesRestoreState>);
    t.add("markHeroAsRestored", helperMethod<&H::markHeroAsRestored>);
    t.add("isResourcesEnabled", helperMethod<&H::isResourcesEnabled>);
    t.add("canEnableResources", helperMethod<&H::canEnableResources>);
    t.add("enableResources", helperMethod<&H::enableResources>);
    t.add("calcBonusResource", helperMethod<&H::calcBonusResource>);
    t.add("isMedalsAndPointsEnabled", helperMethod<&H::isMedalsAndPointsEnabled>);
    t.add("canEnableMedalsAndPoints", helperMethod<&H::canEnableMedalsAndPoints>);
    t.add("enableMedalsAndPoints", helperMethod<&H::enableMedalsAndPoints>);
    t.add("calcBonusMedalsAndPoints", helperMethod<&H::calcBonusMedalsAndPoints>);
    t.add("canUseFastConstruction", helperMethod<&H::canUseFastConstruction>);
    t.add("useFastConstruction", lua::method<H, &H::useFastConstruction>);
    t.add("useForceVideoAfterBattle", lua::method<H, &H::useForceVideoAfterBattle>);
    t.add("getInfo_PowerUpPercent", lua::method<H, &H::getPowerUpPercent>);
    t.add("getInfo_ResourcesAdsMultiplicator", lua::method<H, &H::getResourcesAdsMultiplicator>);
    t.add("getInfo_MedalsAndPointsAdsMultiplicator", lua::method<H, &H::getMedalsAndPointsAdsMultiplicator>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::AttackInfo, "AttackInfo", void, describeAttackInfo)
QUV_LUA_CLASS(gameAPI::AttackInfoAdsHelper, "AttackInfoAdsHelper", void, describeAttackInfoAdsHelper)
