// Binding file of the heroes: one hero of a star base or of an attack session and a base's
// heroes with their cards and attack slots, both by checked handle, and the helper's hero
// types' parameters by level and grade and their level-up prices.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/base_part.h"

namespace {

using gameAPI::Hero;
using gameAPI::HeroesInventory;
using lua::unread;

void describeHero(LuaMethodTable& t) {
    t.add("getTypeName", lua::method<Hero, &Hero::getTypeName>);
    t.add("getAbilityTypeName", lua::method<Hero, &Hero::getAbilityTypeName>);
    t.add("getType", lua::method<Hero, &Hero::getType>);
    t.add("getLevel", lua::method<Hero, &Hero::getLevel>);
    t.add("getMaxLevel", lua::method<Hero, lua::overload<>(&Hero::getMaxLevel)>);
    t.add("getGrade", lua::method<Hero, &Hero::getGrade>);
    t.add("getFinishRepairTimestamp", lua::method<Hero, &Hero::getFinishRepairTimestamp>);
    t.add("getRepairTotalTime", lua::method<Hero, &Hero::getRepairTotalTime>);
    t.add("getReceiveDamage", lua::method<Hero, &Hero::getReceiveDamage>);
    t.add("isEnabledForAttack", lua::method<Hero, &Hero::isEnabledForAttack>);
    t.add("getAttackSlotNumber", lua::method<Hero, &Hero::getAttackSlotNumber>);
    t.add("isEnabledForDefense", lua::method<Hero, &Hero::isEnabledForDefense>);
    t.add("getHeroPadUID", lua::method<Hero, &Hero::getHeroPadUID>);
    t.add("getHeroAbility", lua::method<Hero, &Hero::getHeroAbility>);
    t.add("setToAttack", lua::method<Hero, &Hero::setToAttack>);
    t.add("isRepairInProgress", lua::method<Hero, &Hero::isRepairInProgress>);
    t.add("canFinishRepair", lua::method<Hero, &Hero::canFinishRepair>);
    t.add("getNumCrystalsForFinishRepair", lua::method<Hero, &Hero::getNumCrystalsForFinishRepair>);
    t.add("finishRepair", lua::method<Hero, &Hero::finishRepair>);
    t.add("getRepairRemainedTime", lua::method<Hero, &Hero::getRepairRemainedTime>);
    t.add("isLevelUpAvailable", lua::method<Hero, &Hero::isLevelUpAvailable>);
    t.add("canLevelUp", lua::method<Hero, &Hero::canLevelUp>);
    t.add("isLevelUpInProgress", lua::method<Hero, &Hero::isLevelUpInProgress>);
    t.add("startLevelUp", lua::method<Hero, &Hero::startLevelUp>);
    t.add("cancelLevelUp", lua::method<Hero, &Hero::cancelLevelUp>);
    t.add("canFinishLevelUp", lua::method<Hero, &Hero::canFinishLevelUp>);
    t.add("getNumCrystalsForFinishLevelUp", lua::method<Hero, &Hero::getNumCrystalsForFinishLevelUp>);
    t.add("finishLevelUp", lua::method<Hero, &Hero::finishLevelUp>);
    t.add("getLevelUpRemainedTime", lua::method<Hero, &Hero::getLevelUpRemainedTime>);
    t.add("getLevelUpTotalTime", lua::method<Hero, &Hero::getLevelUpTotalTime>);
    t.add("isUpgradeAvailable", lua::method<Hero, &Hero::isUpgradeAvailable>);
    t.add("canUpgrade", lua::method<Hero, &Hero::canUpgrade>);
    t.add("upgrade", lua::method<Hero, &Hero::upgrade>);
    t.add("hasDrone", lua::method<Hero, &Hero::hasDrone>);
    t.add("canLevelUpInstantly", lua::method<Hero, &Hero::canLevelUpInstantly>);
    t.add("getNumCrystalsForLevelUpInstantly", lua::method<Hero, &Hero::getNumCrystalsForLevelUpInstantly>);
    t.add("levelUpInstantly", lua::method<Hero, unread<&Hero::levelUpInstantly, 0, bool>>);
    t.add("isNeedShowNewLevel", lua::method<Hero, &Hero::isNeedShowNewLevel>);
    t.add("newLevelShowed", lua::method<Hero, &Hero::newLevelShowed>);
}

// A figure of the current base's costs; asserted without a base.
template <auto F>
constexpr auto inBaseCosts =
    lua::onFound<&lua_support::currentContext, lua::forward<&gameAPI::BaseContext::getCosts, F>>;

// Null without a base, which asserts nothing.
constexpr auto baseHeroes = &lua_support::basePartIfAny<&gameAPI::BaseContext::getHeroesInventory>;

void describeHeroesHelper(LuaMethodTable& t) {
    using H = lua_support::HeroesHelper;
    t.add("getHeroHealth", lua::method<H, &Hero::getHealth>);
    t.add("getHeroDPS", lua::method<H, &Hero::getDPS>);
    t.add("getHeroSpeed", lua::method<H, &Hero::getSpeed>);
    t.add("getHeroRange", lua::method<H, &Hero::getRange>);
    t.add("getHeroAttackSpeed", lua::method<H, &Hero::getAttackSpeed>);
    t.add("getHeroSplashSize", lua::method<H, &Hero::getSplashSize>);
    t.add("getHeroShootOverWall", lua::method<H, &Hero::getShootOverWall>);
    t.add("getHeroTargetType", lua::method<H, &Hero::getTargetType>);
    t.add("getHeroPriorityTargetType", lua::method<H, &Hero::getPriorityTargetType>);
    t.add("getHeroFavoriteTarget", lua::method<H, &Hero::getFavoriteTarget>);
    t.add("getHeroFavoriteTargetDamageCoef", lua::method<H, &Hero::getFavoriteTargetDamageCoef>);
    t.add("getDamageTypeName", lua::method<H, &Hero::getDamageTypeName>);
    t.add("getHeroAbilityParameterInt", lua::method<H, unread<&Hero::getAbilityParameterInt, 1, int32_t>>);
    t.add("getHeroAbilityParameterFloat", lua::method<H, unread<&Hero::getAbilityParameterFloat, 1, int32_t>>);
    t.add("getHeroLevelUpTime", lua::method<H, inBaseCosts<&gameAPI::BaseCosts::getHeroLevelUpTime>>);
    t.add("getHeroLevelUpCost", lua::method<H, inBaseCosts<&gameAPI::BaseCosts::getHeroLevelUpCost>>);
    t.add("getNumCardForUpgrade", lua::method<H, &Hero::getNumCardForUpgrade>);
    t.add("getNumModuleSlot", lua::method<H, &Hero::getNumModuleSlot>);
    t.add("getMaxLevel", lua::method<H, lua::overload<int32_t, int32_t>(&Hero::getMaxLevel)>);
    t.add("getMaxGrade", lua::method<H, lua::withLast<&Hero::getMaxGrade, false>>);
    t.add("getMaxGradeWithoutResearch", lua::method<H, lua::withLast<&Hero::getMaxGrade, true>>);
    t.add("getAbilityTypeByHeroType", lua::method<H, &Hero::getAbilityTypeByHeroType>);
    t.add("getHeroLevelUpResourceType", lua::method<H, unread<&Hero::getLevelUpResourceType, 0, int32_t>>);
    t.add("canUpgradeOrLevelUpAny", lua::method<H, lua::onFound<baseHeroes, &HeroesInventory::canUpgradeOrLevelUpAny>>);
}

void describeHeroesInventory(LuaMethodTable& t) {
    t.add("getHeroCardNum", lua::method<HeroesInventory, &HeroesInventory::getHeroCardNum>);
    t.add("canUnlockHero", lua::method<HeroesInventory, &HeroesInventory::canUnlockHero>);
    t.add("unlockHero", lua::method<HeroesInventory, &HeroesInventory::unlockHero>);
    t.add("getFreeAttackerSlot", lua::method<HeroesInventory, &HeroesInventory::getFreeAttackerSlot>);
    t.add("isTutorial", lua::method<HeroesInventory, &HeroesInventory::isTutorial>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Hero, "Hero", void, describeHero)
QUV_LUA_CLASS(lua_support::HeroesHelper, "HeroesHelper", void, describeHeroesHelper)
QUV_LUA_CLASS(gameAPI::HeroesInventory, "HeroesInventory", void, describeHeroesInventory)
