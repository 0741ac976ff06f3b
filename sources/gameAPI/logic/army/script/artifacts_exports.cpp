// Binding file of the artifacts: one artifact by checked handle and the catalogue of types,
// a base's list of them, the helper's questions on the base's and the attacker's lists,
// and the base's protections against them.

#include <cstdint>

#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/script/artifacts_bindings.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/vip_bindings.h"

namespace {

using gameAPI::ArtifactList;
using gameAPI::ArtifactProtections;

void describeArtifact(LuaMethodTable& t) {
    using A = gameAPI::Artifact;
    t.add("getType", lua::method<A, &A::getType>);
    t.add("getUnitsType", lua::method<A, &A::getUnitsType>);
    t.add("getHeroType", lua::method<A, &A::getHeroType>);
    t.add("getTowerType", lua::method<A, &A::getTowerType>);
    t.add("getArtifactTypeName", lua::method<A, &A::getArtifactTypeName>);
    t.add("getArtifactTypeByName", lua::method<A, &A::getArtifactTypeByName>);
    t.add("getInfo_isAvailableForUnit", lua::method<A, &A::isAvailableForUnit>);
    t.add("getInfo_isAvailableForHero", lua::method<A, &A::isAvailableForHero>);
    t.add("getInfo_isAvailableForTower", lua::method<A, &A::isAvailableForTower>);
    t.add("isForUnit", lua::method<A, &A::isForUnit>);
    t.add("isForHero", lua::method<A, &A::isForHero>);
    t.add("isForTower", lua::method<A, &A::isForTower>);
    t.add("getLevel", lua::method<A, &A::getLevel>);
    t.add("isActive", lua::method<A, &A::isActive>);
    t.add("isUsing", lua::method<A, &A::isUsing>);
    t.add("canActivateForUnit", lua::method<A, &A::canActivateForUnit>);
    t.add("canActivateForHero", lua::method<A, &A::canActivateForHero>);
    t.add("countPlayerNotSeen", lua::method<A, &A::countPlayerNotSeen>);
    t.add("isNeedUpgradeNotification", lua::method<A, &A::isNeedUpgradeNotification>);
    t.add("getMaxLevel", lua::method<A, &A::getMaxLevel>);
    t.add("getTowerTypeByType", lua::method<A, &A::getTowerTypeByType>);
    t.add("getPartsCount", lua::method<A, &A::getPartsCount>);
    t.add("getUpgradeTime", lua::method<A, &A::getUpgradeTime>);
    t.add("getUpgradeTimestamp", lua::method<A, &A::getUpgradeTimestamp>);
    t.add("canActivateForTower", lua::method<A, &A::canActivateForTower>);
}

void describeArtifactList(LuaMethodTable& t) {
    using L = ArtifactList;
    t.add("getArtifactsCount", lua::method<L, &L::getArtifactsCount>);
    t.add("getArtifactByIndex", lua::method<L, &L::getArtifactByIndex>);
    t.add("getArtifactByType", lua::method<L, &L::getArtifactByType>);
    t.add("hasArtifact", lua::method<L, &L::hasArtifact>);
    t.add("getArtifactCountByOwnerType", lua::method<L, &L::getArtifactCountByOwnerType>);
    t.add("startUpgrade", lua::method<L, &L::startUpgrade>);
    t.add("finishNowUpgrade", lua::method<L, &L::finishNowUpgrade>);
    t.add("sellArtifactParts", lua::method<L, &L::sellArtifactParts>);
    t.add("getResetCounter", lua::method<L, &L::getResetCounter>);
    t.add("getDuplicateArtifactsSumLevel", lua::method<L, &L::getDuplicateArtifactsSumLevel>);
    t.add("getExpiringResetTimestamp", lua::method<L, &L::getExpiringResetTimestamp>);
    t.add("getSumCompensationLevels", lua::method<L, &L::getSumCompensationLevels>);
    t.add("getAdditionalCompensationArtifacts", lua::method<L, &L::getAdditionalCompensationArtifacts>);
    t.add("addCompensationArtifacts", lua::method<L, &L::addCompensationArtifacts>);
    t.add("resetArtifacts", lua::method<L, &L::resetArtifacts>);
    t.add("getDuplicateArtifactsCount", lua::method<L, &L::getDuplicateArtifactsCount>);
    t.add("getDuplicateArtifactByIndex", lua::method<L, &L::getDuplicateArtifactByIndex>);
    t.add("getRemainingArtifactsCount", lua::method<L, &L::getRemainingArtifactsCount>);
    t.add("getRemainingArtifactByIndex", lua::method<L, &L::getRemainingArtifactByIndex>);
    t.add("isNeedHUDNotification", lua::method<L, &L::isNeedHUDNotification>);
}

constexpr auto ownList = &lua_support::basePart<&gameAPI::BaseContext::getArtifactList>;

// Null outside an attack or a replay: the attacker's questions then answer as for an
// empty list.
constexpr auto attackerList =
    &lua_support::basePart<&gameAPI::BaseContext::getAttackInfoPtr, &gameAPI::AttackInfo::getAttackerArtifactList>;

template <auto F>
constexpr auto onOwnList = lua::onFound<ownList, F>;

// On the attacker's list, null outside an attack, the questions answer false and 0.
template <ArtifactList* (*List)(), ArtifactList::SetOn On>
constexpr auto check = lua::onFound<List, lua::bound<&ArtifactList::isSetOn, On>>;
template <ArtifactList* (*List)(), ArtifactList::SetOn On>
constexpr auto level = lua::onFound<List, lua::bound<&ArtifactList::levelSetOn, On>>;

constexpr auto oUnit = ArtifactList::soUnit;
constexpr auto oHero = ArtifactList::soHero;
constexpr auto oTower = ArtifactList::soTower;

void describeArtifactsHelper(LuaMethodTable& t) {
    using H = lua_support::ArtifactsHelper;
    t.add("getArtifactList", lua::method<H, ownList>);
    t.add("getAttackerArtifactList", lua::method<H, attackerList>);
    t.add("checkArtifactWithParams", lua::method<H, check<ownList, oUnit>>);
    t.add("checkAttackerArtifactWithParams", lua::method<H, check<attackerList, oUnit>>);
    t.add("checkArtifactWithParamsForHero", lua::method<H, check<ownList, oHero>>);
    t.add("checkArtifactWithParamsForTower", lua::method<H, check<ownList, oTower>>);
    t.add("checkAttackerArtifactWithParamsForTower", lua::method<H, check<attackerList, oTower>>);
    t.add("checkAttackerArtifactWithParamsForHero", lua::method<H, check<attackerList, oHero>>);
    t.add("getArtifactLevelForUnit", lua::method<H, level<ownList, oUnit>>);
    t.add("getAttackerArtifactLevelForUnit", lua::method<H, level<attackerList, oUnit>>);
    t.add("getArtifactLevelForHero", lua::method<H, level<ownList, oHero>>);
    t.add("getArtifactLevelForTower", lua::method<H, level<ownList, oTower>>);
    t.add("getAttackerArtifactLevelForHero", lua::method<H, level<attackerList, oHero>>);
    t.add("setArtifactPlayerSeen", lua::method<H, onOwnList<&ArtifactList::setArtifactPlayerSeen>>);
    t.add("activateArtifactForUnit", lua::method<H, onOwnList<&ArtifactList::activateArtifactForUnit>>);
    t.add("activateArtifactForHero", lua::method<H, onOwnList<&ArtifactList::activateArtifactForHero>>);
    t.add("activateArtifactForTower", lua::method<H, onOwnList<&ArtifactList::activateArtifactForTower>>);
    t.add("deactivateArtifact", lua::method<H, onOwnList<&ArtifactList::deactivateArtifact>>);
}

using Option = ArtifactProtections::ExchangeOption;

// A field of the exchange option at an index; Fallback outside the list.
template <auto Field, auto Fallback>
constexpr auto optionField = lua::fieldOf<&ArtifactProtections::getExchangeOption, Field, Fallback>;

void describeArtifactProtections(LuaMethodTable& t) {
    using P = ArtifactProtections;
    t.add("getNumAmplifyingPoints", lua::method<P, &P::getNumAmplifyingPoints>);
    t.add("getProtectLevel", lua::method<P, &P::getProtectLevel>);
    t.add("getProtectionValue", lua::method<P, &P::getProtectionValue>);
    t.add("getUpgradeCost", lua::method<P, &P::getUpgradeCost>);
    t.add("canUpgrade", lua::method<P, &P::canUpgrade>);
    t.add("upgrade", lua::method<P, &P::upgrade>);
    t.add("getNumExchangeOptions", lua::method<P, &P::getNumExchangeOptions>);
    t.add("getExchangeOptionPointsAmount", lua::method<P, optionField<&Option::points, uint32_t(0)>>);
    t.add("getExchangeOptionCostType",
          lua::method<P, optionField<&Option::costType, int32_t(P::numExchangeOptionCostType)>>);
    t.add("getExchangeOptionCostAmount", lua::method<P, optionField<&Option::costAmount, uint32_t(0)>>);
    t.add("getExchangeOptionResourceType", lua::method<P, optionField<&Option::resourceType, int32_t(3)>>);
    t.add("getExchangeOptionModuleTier", lua::method<P, optionField<&Option::moduleTier, int32_t(3)>>);
    t.add("isExchangeOptionAvailable", lua::method<P, &P::isExchangeOptionAvailable>);
    t.add("canUseExchangeOption", lua::method<P, &P::canUseExchangeOption>);
    t.add("useExchangeOption", lua::method<P, &P::useExchangeOption>);
    t.add("getInfo_maxLevel", lua::method<P, &P::getInfo_maxLevel>);
    t.add("getInfo_protectionValue", lua::method<P, &P::getInfo_protectionValue>);
    t.add("getInfo_minHQLevel", lua::method<P, &P::getInfo_minHQLevel>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Artifact, "Artifact", void, describeArtifact)
QUV_LUA_CLASS(gameAPI::ArtifactList, "ArtifactList", void, describeArtifactList)
QUV_LUA_CLASS(lua_support::ArtifactsHelper, "ArtifactsHelper", void, describeArtifactsHelper)
QUV_LUA_CLASS(gameAPI::ArtifactProtections, "ArtifactProtections", void, describeArtifactProtections)
