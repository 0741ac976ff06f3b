// Binding file of the modules: one module of an inventory by checked handle and the
// catalogue of module types, a base's module inventory and its purchases, the helper's
// current and attacker's inventories, and the configured supply packs.

#include <cstdint>

#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/ModulesSupplyPacks.h"
#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

int32_t attributeValue(int32_t attribute, int32_t tier, int32_t level) {
    return gameAPI::Module::getStatValue("module_stat", attribute, tier, level);
}
int32_t attributeValueForHero(int32_t attribute, int32_t tier, int32_t level) {
    return gameAPI::Module::getStatValue("module_stat_for_hero", attribute, tier, level);
}

void describeModule(LuaMethodTable& t) {
    using M = gameAPI::Module;
    t.add("getType", lua::method<M, &M::getType>);
    t.add("getAttributeValue", lua::method<M, &M::getAttributeValue>);
    t.add("getTier", lua::method<M, &M::getTier>);
    t.add("getLevel", lua::method<M, &M::getLevel>);
    t.add("isActive", lua::method<M, &M::isActive>);
    t.add("countPlayerNotSeen", lua::method<M, &M::countPlayerNotSeen>);
    t.add("isNeedUpgradeNotification", lua::method<M, &M::isNeedUpgradeNotification>);
    t.add("getSellPrice", lua::method<M, &M::getSellPrice>);
    t.add("getSellResourceType", lua::method<M, &M::getSellResourceType>);
    t.add("getTypeName", lua::method<M, &M::getTypeName>);
    t.add("getTypeByName", lua::method<M, &M::getTypeByName>);
    t.add("getTierName", lua::method<M, &M::getTierName>);
    t.add("getTierByName", lua::method<M, &M::getTierByName>);
    t.add("getInfo_attributeValue", lua::method<M, &attributeValue>);
    t.add("getInfo_attributeValueForHero", lua::method<M, &attributeValueForHero>);
    t.add("getInfo_salePrice", lua::method<M, lua::unread<&M::getSalePrice, 1, int32_t>>);
    t.add("getInfo_HQLevelForUpgrade", lua::method<M, &M::getHQLevelForUpgrade>);
    t.add("getAttributeByName", lua::method<M, &M::getAttributeByName>);
    t.add("getTypeForUnit", lua::method<M, &M::getTypeForUnit>);
    t.add("getTypeForBuilding", lua::method<M, &M::getTypeForBuilding>);
    t.add("getTypeForTech", lua::method<M, &M::getTypeForTech>);
    t.add("getTypeForHero", lua::method<M, &M::getTypeForHero>);
    t.add("getUnitTypeOfType", lua::method<M, &M::getUnitTypeOfType>);
    t.add("getBuildingTypeOfType", lua::method<M, &M::getBuildingTypeOfType>);
    t.add("getTechTypeOfType", lua::method<M, &M::getTechTypeOfType>);
    t.add("getHeroTypeOfType", lua::method<M, &M::getHeroTypeOfType>);
    t.add("getHeroTypeMatching", lua::method<M, &M::getHeroTypeMatching>);
    t.add("getPartsCount", lua::method<M, &M::getPartsCount>);
    t.add("getUpgradeTime", lua::method<M, &M::getUpgradeTime>);
    t.add("getUpgradeTimestamp", lua::method<M, &M::getUpgradeTimestamp>);
    t.add("isForUnit", lua::method<M, &M::isForUnit>);
    constexpr lua::Method forBuilding = lua::method<M, &M::isForBuilding>;
    t.add("isForBuilding", forBuilding);
    t.add("isForTech", lua::method<M, &M::isForTech>);
    t.add("isForHero", lua::method<M, &M::isForHero>);
    t.add("isForTower", forBuilding);
    t.add("getPersonalBonusType", lua::method<M, &M::getPersonalBonusType>);
    t.add("getPersonalBonusUnitType", lua::method<M, &M::getPersonalBonusUnitType>);
    t.add("getPersonalBonusBuildingType", lua::method<M, &M::getPersonalBonusBuildingType>);
    t.add("isPersonalBonusForGroup", lua::method<M, &M::isPersonalBonusForGroup>);
}

void describeInventory(LuaMethodTable& t) {
    using I = gameAPI::Inventory;
    t.add("getNumModules", lua::method<I, &I::getNumModules>);
    t.add("getModule", lua::method<I, &I::getModule>);
    t.add("getNumModulesByTier", lua::method<I, &I::getNumModulesByTier>);
    t.add("getModuleByTier", lua::method<I, &I::getModuleByTier>);
    constexpr lua::Method byTypeAndTier = lua::method<I, &I::getModuleByTypeAndTier>;
    t.add("getModuleByTypeAndTier", byTypeAndTier);
    t.add("getActiveModuleByType", lua::method<I, &I::getActiveModuleByType>);
    t.add("canActivateModule", lua::method<I, &I::canActivateModule>);
    t.add("activateModule", lua::method<I, &I::activateModule>);
    t.add("canDeactivateModule", lua::method<I, &I::canDeactivateModule>);
    t.add("deactivateModule", lua::method<I, &I::deactivateModule>);
    t.add("setModulePlayerSeen", lua::method<I, &I::setModulePlayerSeen>);
    t.add("canBuySupplyPack", lua::method<I, &I::canBuySupplyPack>);
    t.add("buySupplyPack", lua::method<I, &I::buySupplyPack>);
    t.add("canBuyModule", lua::method<I, &I::canBuyModule>);
    t.add("buyModule", lua::method<I, &I::buyModule>);
    t.add("buyRandomModule", lua::method<I, &I::buyRandomModule>);
    t.add("getFreeModulesNum", lua::method<I, &I::getFreeModulesNum>);
    t.add("canBuyModuleFree", lua::method<I, &I::canBuyModuleFree>);
    t.add("buyModuleFree", lua::method<I, &I::buyModuleFree>);
    t.add("canBuyModuleAds", lua::method<I, &I::canBuyModuleAds>);
    t.add("buyModuleAds", lua::method<I, &I::buyModuleAds>);
    t.add("getModuleByType", byTypeAndTier);
    t.add("getInfo_getModulePackItemGuaranteeTier", lua::method<I, &I::getModulePackItemGuaranteeTier>);
    t.add("requestCurrentModules", lua::method<I, &I::requestCurrentModules>);
    t.add("activateModuleToHero", lua::method<I, &I::activateModuleToHero>);
    t.add("getModuleFromHero", lua::method<I, &I::getModuleFromHero>);
    t.add("getBoughtSupplyPackSlotsNum", lua::method<I, &I::getBoughtSupplyPackSlotsNum>);
    t.add("getSupplyPackSlotType", lua::method<I, &I::getSupplyPackSlotType>);
    t.add("getSupplyPackSlotModule", lua::method<I, &I::getSupplyPackSlotModule>);
    t.add("getSupplyPackSlotHeroCardsType", lua::method<I, &I::getSupplyPackSlotHeroCardsType>);
    t.add("getSupplyPackSlotHeroCardsCount", lua::method<I, &I::getSupplyPackSlotHeroCardsCount>);
    t.add("getHealthBuildingsBonus", lua::method<I, &I::getHealthBuildingsBonus>);
    t.add("startUpgrade", lua::method<I, &I::startUpgrade>);
    t.add("finishNowUpgrade", lua::method<I, &I::finishNowUpgrade>);
    t.add("sellModuleParts", lua::method<I, &I::sellModuleParts>);
    t.add("isNeedHUDNotification", lua::method<I, &I::isNeedHUDNotification>);
    t.add("clearNeedHUDNotification", lua::method<I, &I::clearNeedHUDNotification>);
    t.add("getNumUpgradingModules", lua::method<I, &I::getNumUpgradingModules>);
    t.add("getUpgradingModuleByIndex", lua::method<I, &I::getUpgradingModuleByIndex>);
    t.add("isModuleUpgrading", lua::method<I, &I::isModuleUpgrading>);
}

constexpr auto getBaseInventory = &lua_support::basePart<&gameAPI::BaseContext::getInventory>;

// Nil outside an attack or a replay.
constexpr auto getAttackerInventory =
    lua::onFound<&lua_support::currentBase, lua_support::inSession<&gameAPI::AttackInfo::getAttackerInventory>>;

void describeModulesInventoryHelper(LuaMethodTable& t) {
    using H = lua_support::ModulesInventoryHelper;
    t.add("getBaseInventory", lua::method<H, getBaseInventory>);
    t.add("getAttackerInventory", lua::method<H, getAttackerInventory>);
}

void describeModulesSupplyPacksShop(LuaMethodTable& t) {
    using S = lua_support::ModulesSupplyPacksShop;
    namespace P = gameAPI::ModulesSupplyPacks;
    t.add("getPacksCount", lua::method<S, &P::getPacksCount>);
    t.add("getPackName", lua::method<S, &P::getPackName>);
    t.add("isPackVisible", lua::method<S, &P::isPackVisible>);
    t.add("getPackTier", lua::method<S, &P::getPackTier>);
    t.add("getPackOrder", lua::method<S, &P::getPackOrder>);
    t.add("getPackTimestamp", lua::method<S, &P::getPackTimestamp>);
    t.add("getPackModuleType", lua::method<S, &P::getPackModuleType>);
    t.add("isPackByCrystals", lua::method<S, &P::isPackByCrystals>);
    t.add("getPackCostType", lua::method<S, &P::getPackCostType>);
    t.add("getPackCost", lua::method<S, &P::getPackCost>);
    t.add("getPackSlotsNum", lua::method<S, &P::getPackSlotsNum>);
    t.add("getPackSlotType", lua::method<S, &P::getPackSlotType>);
    t.add("getPackSlotRarestTier", lua::method<S, &P::getPackSlotRarestTier>);
    t.add("getPackSlotSimplestTier", lua::method<S, &P::getPackSlotSimplestTier>);
    t.add("getPackSlotHeroCardCountMin", lua::method<S, &P::getPackSlotHeroCardCountMin>);
    t.add("getPackSlotHeroCardCountMax", lua::method<S, &P::getPackSlotHeroCardCountMax>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Module, "Module", void, describeModule)
QUV_LUA_CLASS(gameAPI::Inventory, "Inventory", void, describeInventory)
QUV_LUA_CLASS(lua_support::ModulesInventoryHelper, "ModulesInventoryHelper", void, describeModulesInventoryHelper)
QUV_LUA_CLASS(lua_support::ModulesSupplyPacksShop, "ModulesSupplyPacksShop", void, describeModulesSupplyPacksShop)
