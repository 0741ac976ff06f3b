// Binding file of ArtifactProtections: protection levels, amplifying points and exchange options.

#include <cstdint>

#include "sources/gameAPI/script/vip_bindings.h"

namespace {

using gameAPI::ArtifactProtections;
using Option = ArtifactProtections::ExchangeOption;

template <auto Field, auto Fallback>
auto optionField(ArtifactProtections& p, int32_t index) {
    const Option* option = p.getExchangeOption(index);
    return option ? static_cast<decltype(Fallback)>(option->*Field) : Fallback;
}

void describeArtifactProtections(LuaMethodTable& t) {
    using P = ArtifactProtections;
    t.add("getNumAmplifyingPoints", lua::method<P, &P::getNumAmplifyingPoints>);
    t.add("getProtectLevel", lua::method<P, &P::getProtectLevel>);
    t.add("getProtectionValue", lua::method<P, &P::getProtectionValue>);
    t.add("getUpgradeCost", lua::method<P, &P::getUpgradeCost>);
    t.add("canUpgrade", lua::method<P, &P::canUpgrade>);
    t.add("upgrade", lua::method<P, &P::upgrade>);
    t.add("getNumExchangeOptions", lua::method<P, &P::getNumExchangeOptions>);
    t.add("getExchangeOptionPointsAmount", lua::method<P, &optionField<&Option::points, uint32_t(0)>>);
    t.add("getExchangeOptionCostType",
          lua::method<P, &optionField<&Option::costType, int32_t(P::numExchangeOptionCostType)>>);
    t.add("getExchangeOptionCostAmount", lua::method<P, &optionField<&Option::costAmount, uint32_t(0)>>);
    t.add("getExchangeOptionResourceType", lua::method<P, &optionField<&Option::resourceType, int32_t(3)>>);
    t.add("getExchangeOptionModuleTier", lua::method<P, &optionField<&Option::moduleTier, int32_t(3)>>);
    t.add("isExchangeOptionAvailable", lua::method<P, &P::isExchangeOptionAvailable>);
    t.add("canUseExchangeOption", lua::method<P, &P::canUseExchangeOption>);
    t.add("useExchangeOption", lua::method<P, &P::useExchangeOption>);
    t.add("getInfo_maxLevel", lua::method<P, &P::getInfo_maxLevel>);
    t.add("getInfo_protectionValue", lua::method<P, &P::getInfo_protectionValue>);
    t.add("getInfo_minHQLevel", lua::method<P, &P::getInfo_minHQLevel>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::ArtifactProtections, "ArtifactProtections", void, describeArtifactProtections)
