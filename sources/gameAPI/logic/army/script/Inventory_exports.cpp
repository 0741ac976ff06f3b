// Binding file of Inventory: a base's module inventory and its module purchases.

#include <cstdint>

#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/script/modules_bindings.h"

namespace {

using gameAPI::Inventory;

void describeInventory(LuaMethodTable& t) {
    using I = Inventory;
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

}  // namespace

QUV_LUA_CLASS(gameAPI::Inventory, "Inventory", void, describeInventory)
