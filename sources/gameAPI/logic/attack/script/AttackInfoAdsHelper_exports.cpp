// Binding file of AttackInfoAdsHelper: the attack session's rewarded-video bonuses.

#include <type_traits>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using H = gameAPI::AttackInfoAdsHelper;

// The helper is a pointer into the session of the base that was current when it was
// handed out: used only while it is still the current base's (a logged error otherwise).
bool isLiveHelper(lua_State* L, const H* self) {
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (base && self == base->getAttackInfoPtr()->getAdsHelperPtr()) return true;
    QUV_LOG_ERROR("AttackInfoAdsHelper: the handle is not the current attack session's\n");
    debugPrintLuaTraceback(L);
    return false;
}

}  // namespace

template <>
struct lua::SelfRule<H> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const H* self) { return isLiveHelper(L, self); }
};

namespace {

template <auto F>
inline constexpr lua::Method helperMethod = lua::guarded<H, F>;

void describeAttackInfoAdsHelper(LuaMethodTable& t) {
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

QUV_LUA_CLASS(gameAPI::AttackInfoAdsHelper, "AttackInfoAdsHelper", void, describeAttackInfoAdsHelper)
