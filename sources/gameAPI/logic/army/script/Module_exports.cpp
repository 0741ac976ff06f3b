// Binding file of Module: one module of an inventory by checked handle, and the catalogue of module types.

#include <cstdint>

#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/script/unread.h"
#include "sources/gameAPI/script/modules_bindings.h"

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
    t.add("getInfo_salePrice", lua::method<M, lua_support::unread<&M::getSalePrice, 1, int32_t>>);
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

}  // namespace

QUV_LUA_CLASS(gameAPI::Module, "Module", void, describeModule)
