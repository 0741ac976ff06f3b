// Binding file of PlayerInfo: the screens' view of a player's record, held by the star
// base, the attack session or a match log; scripts never own one. A handle whose owner
// was released is a logged error and the method's fallback, so a script that keeps one
// past its base reads nothing freed.

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/live_object.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::PlayerInfo;

constexpr char kNoText[] = "";

// Argument 1 is looked up once: a PlayerInfo handle is judged here (a released owner is
// the logged error and Fallback), anything else (the class table, another type) goes to
// the layer's own checks.
template <auto F, auto Fallback>
int liveCall(lua_State* L) {
    if (lua::classOf(L, 1) != &lua::classInfo<PlayerInfo>()) return lua::method<PlayerInfo, F>(L);
    const auto* handle = static_cast<const LuaHandleContainer*>(lua_touserdata(L, 1));
    if (!live_object::isLive(handle->slot, handle->generation)) {
        QUV_LOG_ERROR("PlayerInfo object used after it was destroyed\n");
        debugPrintLuaTraceback(L);
        return lua::detail::pushFallback<Fallback, lua::detail::RetOf<F>>(L);
    }
    PlayerInfo& self = *static_cast<PlayerInfo*>(handle->ptr);
    return lua::detail::invokeAll<lua::detail::ArgsOf<F>, 0>(
        L, 2, [&self](auto&&... a) -> decltype(auto) { return lua::detail::callOn<F>(self, a...); });
}

// A method of a record whose owner still holds it; Fallback (the result type's zero
// unless given) otherwise.
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method live{&liveCall<F, Fallback>, lua::method<PlayerInfo, F>.arity};

void changePurchaseAPI(PlayerInfo&) {}

// The store back end's name; the test or production store of back end 1.
std::string getPurchaseAPIInfo(PlayerInfo& p) {
    const int32_t api = purchase::getAPI();
    if (api == purchase::apiDefault) return "Default";
    if (!QUV_CHECK_AS(api == purchase::apiYookassa, "!\"Invalid api value!\"")) return "";
    return std::string("Yookassa - ") + (p.isPurchaseTestMode() ? "test" : "prod");
}
const char* purchaseAPIInfo(PlayerInfo& p) {
    static std::string text;
    text = getPurchaseAPIInfo(p);
    return text.c_str();
}

void describePlayerInfo(LuaMethodTable& t) {
    using P = PlayerInfo;
    t.add("isValid", live<&P::isLoaded>);
    t.add("getName", live<&P::getName, kNoText>);
    t.add("getExp", live<&P::getExp>);
    t.add("getRank", live<&P::getRank>);
    t.add("getTrophies", live<&P::getTrophies>);
    t.add("getCrystals", live<&P::getCrystals>);
    t.add("isTutorial", live<&P::isTutorial>);
    t.add("getLeague", live<&P::getLeague, nullptr>);
    t.add("getDuelInfo", live<&P::getDuelInfo, nullptr>);
    t.add("getDetectedCountryCode", live<&P::getDetectedCountryCode, kNoText>);
    t.add("getSelectedCountryCode", live<&P::getSelectedCountryCode, kNoText>);
    t.add("countNameSelected", live<&P::getNameSelectedCount>);
    t.add("selectCountry", live<&P::selectCountry>);
    t.add("hasReceivedCrystalsForCorporationJoin", live<&P::getReceivedCrystalsForCorporationJoin>);
    t.add("receiveCrystalsForCorporationJoin", live<&P::receiveCrystalsForCorporationJoin>);
    t.add("getAmountCrystalsForCorporationJoin", live<&P::getCrystalsForCorporationJoin>);
    t.add("getForceUnitCounter", live<&P::getForceUnitCounter>);
    t.add("getAccountCreationTimestamp", live<&P::getAccountCreationTime>);
    t.add("setPlayerName", live<&P::setPlayerName>);
    t.add("getEventPoints", live<&P::getEventPoints>);
    t.add("getRemainingEventPoints", live<&P::getRemainingEventPoints>);
    t.add("changePurchaseAPI", live<&changePurchaseAPI>);
    t.add("getPurchaseAPIInfo", live<&purchaseAPIInfo, kNoText>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::PlayerInfo, "PlayerInfo", void, describePlayerInfo)
