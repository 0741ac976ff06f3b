// Binding file of OfferForAdvisor: the one process-wide advisor offer.

#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"

namespace {

using O = gameAPI::OfferForAdvisor;

void describeOfferForAdvisor(LuaMethodTable& t) {
    t.add("isActive", lua::method<O, &O::isActive>);
    t.add("setCountdown", lua::method<O, &O::setCountdown>);
    t.add("clearCountdowns", lua::method<O, &O::clearCountdowns>);
    t.add("setNeedShow", lua::method<O, &O::setNeedShow>);
    t.add("getNeedShow", lua::method<O, &O::getNeedShow>);
    t.add("isEnabled", lua::method<O, &O::isEnabled>);
    t.add("getMinePercent", lua::method<O, &O::getMinePercent>);
    t.add("getResoucesPercent", lua::method<O, &O::getResoucesPercent>);
    t.add("getOnScreenTime", lua::method<O, &O::getOnScreenTime>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::OfferForAdvisor, "OfferForAdvisor", void, describeOfferForAdvisor)
