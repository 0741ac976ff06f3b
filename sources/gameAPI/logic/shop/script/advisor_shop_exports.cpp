// What scripts see of the advisor shop on the current base: its two advisors, the drone
// discounts of the advisor's configuration, and the resource and crystal packs; the
// resources shop and drone bonuses registration. (The advisor offer, which the game
// session hands out, is bound below the star base, in OfferForAdvisor_exports.cpp.)

#include "core/quv_log.h"
#include "sources/gameAPI/logic/shop/DroneBonusesHelper.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/shop/ResourcesShop.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"
#include "sources/gameAPI/script/star_base_script.h"

template <>
struct lua::SelfRule<gameAPI::PremiumAdvisor> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const gameAPI::PremiumAdvisor* self) {
        gameAPI::StarBase* base = gameAPI::gStarBase;
        if (base && (self == &base->getPremiumAdvisor() || self == &base->getSpecialAdvisor())) return true;
        QUV_LOG_ERROR("PremiumAdvisor: the handle is not an advisor of the current star base\n");
        debugPrintLuaTraceback(L);
        return false;
    }
};

namespace {

using lua_support::onCurrent;

using A = gameAPI::PremiumAdvisor;

template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method advisorMethod = lua::guarded<A, F, Fallback>;

// The level's rounded values, by their key in the advisor's configuration.
constexpr char kMiningRatio[] = "mining_ratio";
constexpr char kUnitsSpeedup[] = "units_build_time_speedup_percent";
constexpr char kLootCoeff[] = "loot_increase_coeff";

void describePremiumAdvisor(LuaMethodTable& t) {
    t.add("getAdvisorTimeLeft", advisorMethod<&A::getTimeLeft>);
    t.add("getExchangeRatio", advisorMethod<&A::getActiveExchangeRatio>);
    t.add("getMaxNumResourceForExchange", advisorMethod<&A::getMaxNumResourceForExchange>);
    t.add("getNumDestResourceAfterExchange", advisorMethod<&A::getNumDestResourceAfterExchange>);
    t.add("canExchangeResource", advisorMethod<&A::canExchange>);
    t.add("exchangeResource", advisorMethod<&A::exchange>);
    t.add("getFullTime", lua::method<A, &A::getFullTime>);
    t.add("canBuyTimeLeft", advisorMethod<&A::canBuyTimeLeft>);
    t.add("isActiveBonus", advisorMethod<&A::isActiveBonus>);
    t.add("isActive", advisorMethod<&A::isActive>);
    t.add("getLevel", advisorMethod<&A::getLevel, int32_t(A::numAdvisorLevels)>);
    t.add("getInfo_MiningRation", lua::method<A, lua::withLast<&A::getLevelInfoRounded, kMiningRatio>>);
    t.add("getInfo_UnitsBuildTimeModifier", lua::method<A, lua::withLast<&A::getLevelInfoRounded, kUnitsSpeedup>>);
    t.add("getInfo_ExchangeResourcesEnbaled", lua::method<A, &A::getLevelExchangeEnabled>);
    t.add("getInfo_LootIncreaseCoeff", lua::method<A, lua::withLast<&A::getLevelInfoRounded, kLootCoeff>>);
    t.add("getInfo_DailyResourceWSCount", lua::method<A, &A::getLevelDailyResourceWS>);
    t.add("getInfo_DailyCrystalsCount", lua::method<A, &A::getLevelDailyCrystals>);
    t.add("isCanBuy", advisorMethod<&A::canBuy>);
    t.add("isHasFinishTime", advisorMethod<&A::hasFinishTime>);
    // Registered in every build; the model refuses it without the developer tools.
    t.add("debugBuy", advisorMethod<&A::debugBuy>);
}

using H = gameAPI::DroneBonusesHelper;

void describeDroneBonusesHelper(LuaMethodTable& t) {
    t.add("getBuildingUpgradeTimeBonus", onCurrent<H, lua::bound<&H::get, H::BuildingUpgradeTime>, 0>);
    t.add("getBuildingUpgradeCostBonus", onCurrent<H, lua::bound<&H::get, H::BuildingUpgradeCost>, 0>);
    t.add("getUnitResearchTimeBonus", onCurrent<H, lua::bound<&H::get, H::UnitResearchTime>, 0>);
    t.add("getUnitResearchCostBonus", onCurrent<H, lua::bound<&H::get, H::UnitResearchCost>, 0>);
    t.add("getCurrentBuildingUpgradeTimeBonus", onCurrent<H, lua::bound<&H::getCurrent, H::BuildingUpgradeTime>, 0>);
    t.add("getCurrentBuildingUpgradeCostBonus", onCurrent<H, lua::bound<&H::getCurrent, H::BuildingUpgradeCost>, 0>);
    t.add("getCurrentUnitResearchTimeBonus", onCurrent<H, lua::bound<&H::getCurrent, H::UnitResearchTime>, 0>);
    t.add("getCurrentUnitResearchCostBonus", onCurrent<H, lua::bound<&H::getCurrent, H::UnitResearchCost>, 0>);
}

using S = gameAPI::ResourcesShop;

bool canBuyResource(const char* name) {
    return S::canBuyResource(S::isCrystalPack(name) ? nullptr : lua_support::currentBase(), name);
}

bool buyResource(const char* name) {
    if (S::isCrystalPack(name)) return gameAPI::profile::startPurchase(gameAPI::profile::findPurchaseItem(name));
    return S::buyResourcePack(lua_support::currentBase(), name);
}

void describeResourcesShop(LuaMethodTable& t) {
    t.add("getShopItemResourceType", lua::method<S, &S::getShopItemResourceType>);
    t.add("getShopItemResourceCount", onCurrent<S, &S::getShopItemResourceCount>);
    t.add("getShopItemCrystalCost", onCurrent<S, &S::getShopItemCrystalCost>);
    t.add("canBuyResource", lua::method<S, &canBuyResource>);
    t.add("buyResource", lua::method<S, &buyResource>);
    t.add("getInAppPurchasePrice", lua::method<S, &S::getInAppPurchasePrice>);
    t.add("getInAppPurchaseAmount", lua::method<S, &S::getInAppPurchaseAmount>);
    t.add("getInAppPurchaseOldAmount", lua::method<S, &S::getInAppPurchaseOldAmount>);
    t.add("getResourceTypeByName", lua::method<S, &S::getResourceTypeByName>);
    t.add("getCrystalTypeName", lua::method<S, &S::getCrystalTypeName>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::PremiumAdvisor, "PremiumAdvisor", void, describePremiumAdvisor)
QUV_LUA_CLASS(gameAPI::DroneBonusesHelper, "DroneBonusesHelper", void, describeDroneBonusesHelper)
QUV_LUA_CLASS(gameAPI::ResourcesShop, "ResourcesShop", void, describeResourcesShop)

void lua_support::addAdvisorShopClasses() {
    lua::addClass<gameAPI::ResourcesShop>();
    lua::addClass<gameAPI::DroneBonusesHelper>();
}
