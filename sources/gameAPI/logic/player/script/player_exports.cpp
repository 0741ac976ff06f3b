// Binding file of the player: a player's record as the screens read it, its league record,
// and the rank record with PlayerRating, a second view of it.

#include <cstdint>

#include "core/quv_log.h"
#include "lua/luaHandles.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

using gameAPI::PlayerInfo;
using gameAPI::PlayerLeague;
using gameAPI::PlayerRank;

// True when `self` is the current base's own record; otherwise a logged error.
template <>
struct lua::SelfRule<PlayerRank> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const PlayerRank* self) {
        gameAPI::StarBase* base = lua_support::currentBaseIfAny();
        if (base && self == base->getPlayerRankHelper()) return true;
        QUV_LOG_ERROR("PlayerRank: the handle is not the current star base's rank record\n");
        debugPrintLuaTraceback(L);
        return false;
    }
};

namespace {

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

void update(PlayerLeague& league, int32_t leagueId, int32_t leagueProgress) {
    league.update(lua_support::currentBaseIfAny(), leagueId, leagueProgress);
}

void describePlayerLeague(LuaMethodTable& t) {
    using L = PlayerLeague;
    t.add("getLeagueId", lua::live<L, &L::getLeagueId>);
    t.add("isPlayerSee", lua::live<L, &L::isPlayerSee>);
    t.add("getLastLeagueId", lua::live<L, &L::getLastLeagueId>);
    t.add("setPlayerSee", lua::live<L, &L::setPlayerSee>);
    t.add("update", lua::live<L, &update>);
    t.add("getInfo_minHQ", lua::live<L, &L::getInfo_minHQ>);
}

void describePlayerRank(LuaMethodTable& t) {
    using K = PlayerRank;
    t.add("currentRank", lua::live<K, &K::getCurrentRank>);
    // One function under both names: the scripts read the same medals.
    t.add("currentMedals", lua::live<K, &K::getMedals>);
    t.add("nextMedals", lua::live<K, &K::getMedals>);
    t.add("isCurrentRankGold", lua::live<K, &K::isGold>);
    t.add("strongestTopPlace", lua::live<K, &K::getStrongestTopPlace>);
    t.add("strongestTopCountryPlace", lua::live<K, &K::getStrongestTopCountryPlace>);
    t.add("setGoldNick", lua::live<K, &K::setGold>);
    t.add("setMedals", lua::live<K, &K::setMedals>);
    t.add("setRank", lua::live<K, &K::setRank>);
    t.add("isTutor", lua::live<K, &K::isTutor>);
    t.add("isTutorComplete", lua::live<K, &K::isTutorComplete>);
}

template <auto F>
inline constexpr auto onRating = lua::onPart<&lua_support::PlayerRating::get, F>;

void describePlayerRating(LuaMethodTable& t) {
    using R = lua_support::PlayerRating;
    using K = PlayerRank;
    t.add("getRank", lua::method<R, onRating<&K::getCurrentRank>>);
    t.add("getMedals", lua::method<R, onRating<&K::getMedals>>);
    t.add("isNickGold", lua::method<R, onRating<&K::isGold>>);
    t.add("setGoldNick", lua::method<R, onRating<&K::setGold>>);
    t.add("setMedals", lua::method<R, onRating<&K::setMedals>>);
    t.add("setRank", lua::method<R, onRating<&K::setRank>>);
}

}  // namespace

QUV_LUA_CLASS_WITH(gameAPI::PlayerInfo, "PlayerInfo", void, describePlayerInfo, .goneAnswersFallback = true)
QUV_LUA_CLASS_WITH(gameAPI::PlayerLeague, "PlayerLeague", void, describePlayerLeague, .goneAnswersFallback = true,
                   .heldByOwner = true)
QUV_LUA_CLASS_WITH(gameAPI::PlayerRank, "PlayerRank", void, describePlayerRank, .goneAnswersFallback = true,
                   .heldByOwner = true)
QUV_LUA_VALUE_CLASS(lua_support::PlayerRating, "PlayerRating", describePlayerRating)
