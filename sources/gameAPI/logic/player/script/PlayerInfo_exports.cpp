// Binding file of PlayerInfo: a player's record as the screens read it.

#include <cstdint>

#include "lua/luaHandles.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::PlayerInfo;

constexpr char kNoText[] = "";

// A method of a record whose owner still holds it; Fallback (the result type's zero
// unless given) otherwise.
template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method live = lua::live<PlayerInfo, F, Fallback>;

void changePurchaseAPI(PlayerInfo&) {}

// The store back end's name; the test or production store of back end 1.
const char* getPurchaseAPIInfo(PlayerInfo& p) {
    const int32_t api = purchase::getAPI();
    if (api == purchase::apiDefault) return "Default";
    if (!QUV_CHECK_AS(api == purchase::apiYookassa, "!\"Invalid api value!\"")) return "";
    return p.isPurchaseTestMode() ? "Yookassa - test" : "Yookassa - prod";
}

void describePlayerInfo(LuaMethodTable& t) {
    using P = PlayerInfo;
    t.add("isValid", live<&P::isLoaded>);
    t.add("getName", live<lua::stableText<&P::getName>, kNoText>);
    t.add("getExp", live<&P::getExp>);
    t.add("getRank", live<&P::getRank>);
    t.add("getTrophies", live<&P::getTrophies>);
    t.add("getCrystals", live<&P::getCrystals>);
    t.add("isTutorial", live<&P::isTutorial>);
    t.add("getLeague", live<lua::held<&P::getLeague>, nullptr>);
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
    t.add("getPurchaseAPIInfo", live<&getPurchaseAPIInfo, kNoText>);
}

}  // namespace

QUV_LUA_CLASS_WITH(gameAPI::PlayerInfo, "PlayerInfo", void, describePlayerInfo, .goneAnswersFallback = true)
