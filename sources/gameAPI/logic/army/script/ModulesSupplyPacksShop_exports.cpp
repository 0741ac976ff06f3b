// Binding file of ModulesSupplyPacksShop: the configured module supply packs.

#include "sources/gameAPI/logic/army/ModulesSupplyPacks.h"
#include "sources/gameAPI/script/modules_bindings.h"

namespace {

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

QUV_LUA_CLASS(lua_support::ModulesSupplyPacksShop, "ModulesSupplyPacksShop", void, describeModulesSupplyPacksShop)
