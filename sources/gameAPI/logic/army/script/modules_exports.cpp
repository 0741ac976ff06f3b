// Binding file of the modules' collection: a base's module inventory and its purchases, the
// helper's current and attacker's inventories, and the configured supply packs. Module
// itself is bound below the star base, where the reward items hand modules out.

#include <cstdint>

#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/ModulesSupplyPacks.h"
#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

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

QUV_LUA_CLASS(gameAPI::Inventory, "Inventory", void, describeInventory)
QUV_LUA_CLASS(lua_support::ModulesInventoryHelper, "ModulesInventoryHelper", void, describeModulesInventoryHelper)
QUV_LUA_CLASS(lua_support::ModulesSupplyPacksShop, "ModulesSupplyPacksShop", void, describeModulesSupplyPacksShop)
