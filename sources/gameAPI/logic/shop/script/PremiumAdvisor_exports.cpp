// Binding file of PremiumAdvisor: one of the current base's two advisors.

#include "core/quv_log.h"
#include "lua/luaQuvConvert.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/script/star_base_script.h"

using gameAPI::PremiumAdvisor;

template <>
struct lua::SelfRule<PremiumAdvisor> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const PremiumAdvisor* self) {
        gameAPI::StarBase* base = gameAPI::gStarBase;
        if (base && (self == &base->getPremiumAdvisor() || self == &base->getSpecialAdvisor())) return true;
        QUV_LOG_ERROR("PremiumAdvisor: the handle is not an advisor of the current star base\n");
        debugPrintLuaTraceback(L);
        return false;
    }
};

namespace {

using A = PremiumAdvisor;

template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method advisorMethod = lua::guarded<A, F, Fallback>;

float miningRation(int32_t level) { return A::getLevelInfoRounded(level, "mining_ratio"); }
float unitsBuildTimeModifier(int32_t level) {
    return A::getLevelInfoRounded(level, "units_build_time_speedup_percent");
}
float lootIncreaseCoeff(int32_t level) { return A::getLevelInfoRounded(level, "loot_increase_coeff"); }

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
    t.add("getInfo_MiningRation", lua::method<A, &miningRation>);
    t.add("getInfo_UnitsBuildTimeModifier", lua::method<A, &unitsBuildTimeModifier>);
    t.add("getInfo_ExchangeResourcesEnbaled", lua::method<A, &A::getLevelExchangeEnabled>);
    t.add("getInfo_LootIncreaseCoeff", lua::method<A, &lootIncreaseCoeff>);
    t.add("getInfo_DailyResourceWSCount", lua::method<A, &A::getLevelDailyResourceWS>);
    t.add("getInfo_DailyCrystalsCount", lua::method<A, &A::getLevelDailyCrystals>);
    t.add("isCanBuy", advisorMethod<&A::canBuy>);
    t.add("isHasFinishTime", advisorMethod<&A::hasFinishTime>);
    // Registered in every build; the model refuses it without the developer tools.
    t.add("debugBuy", advisorMethod<&A::debugBuy>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::PremiumAdvisor, "PremiumAdvisor", void, describePremiumAdvisor)
