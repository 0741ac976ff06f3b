// Binding file of WarGames and WarGames_AttackInfo: the current base's tournament.

#include <cstdint>

#include "sources/gameAPI/script/war_games_bindings.h"

namespace {

using gameAPI::WarGames;
using Row = WarGames::ScoreboardEntry;

template <auto Field, auto Fallback>
constexpr auto rowField = lua::fieldOf<&WarGames::getRow, Field, Fallback>;
template <auto Field, auto Fallback>
constexpr auto rewardField = lua::fieldOf<&WarGames::getRewardEntry, Field, Fallback>;

constexpr char kNoWarGamesText[] = "";

// One attack record of scoreboard row i, as a handle (nil past the board).
template <auto Attack>
const WarGames::AttackInfo* rowAttack(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row ? &(row->*Attack) : nullptr;
}
void describeWarGames(LuaMethodTable& t) {
    using W = WarGames;
    t.add("getStatus", lua::method<W, &W::getStatus>);
    t.add("getFinishTimestamp", lua::method<W, &W::getFinishTimestamp>);
    t.add("getCountdownTimestamp", lua::method<W, &W::getCountdownTimestamp>);
    t.add("getCurrentPlayerName", lua::method<W, &W::getCurrentPlayerName>);
    t.add("getCurrentPlayerId", lua::method<W, &W::getCurrentPlayerId>);
    t.add("getCurrentPlayerCorporationName", lua::method<W, &W::getCurrentPlayerCorporationName>);
    t.add("requestCurrentState", lua::method<W, lua::as<void(), &W::requestCurrentState>>);
    t.add("requestSkipCountdown", lua::method<W, lua::as<void(), &W::requestSkipCountdown>>);
    t.add("requestClaimReward", lua::method<W, lua::as<void(), &W::requestClaimReward>>);
    t.add("getScoreboardSize", lua::method<W, &W::getScoreboardSize>);
    t.add("getPlayerId", lua::method<W, rowField<&Row::id, kNoWarGamesText>>);
    t.add("getPlayerName", lua::method<W, rowField<&Row::name, kNoWarGamesText>>);
    t.add("getPlayerRewardType", lua::method<W, rowField<&Row::rewardType, 0>>);
    t.add("getPlayerBestAttack", lua::method<W, &rowAttack<&Row::bestAttack>>);
    t.add("getPlayerLastAttack", lua::method<W, &rowAttack<&Row::lastAttack>>);
    t.add("getPlayerIsAttacking", lua::method<W, rowField<&Row::isAttacking, false>>);
    t.add("getPlayerCorporationName", lua::method<W, rowField<&Row::corporationName, kNoWarGamesText>>);
    t.add("getPlayerGoldNick", lua::method<W, rowField<&Row::goldNick, false>>);
    t.add("getLastDuration", lua::method<W, &W::getLastDuration>);
    t.add("getLastPercent", lua::method<W, &W::getLastPercent>);
    t.add("getIsEvent", lua::method<W, &W::getIsEvent>);
    t.add("getCrystalsReward", lua::method<W, &W::getCrystalsReward>);
    t.add("getMaxPlayersNum", lua::method<W, &W::getMaxPlayersNum>);
    t.add("setNeedShowInHUD", lua::method<W, &W::setNeedShowInHUD>);
    t.add("isNeedShowInHUD", lua::method<W, &W::isNeedShowInHUD>);
    t.add("getRewardsCount", lua::method<W, &W::getRewardsCount>);
    t.add("getRewardName", lua::method<W, rewardField<&W::RewardEntry::name, kNoWarGamesText>>);
    t.add("getRewardCount", lua::method<W, rewardField<&W::RewardEntry::count, 0>>);
    t.add("getRewardTier", lua::method<W, rewardField<&W::RewardEntry::tier, 0>>);
    t.add("getCrystalsNumForFinishCountdown", lua::method<W, &W::getCrystalsNumForFinishCountdown>);
    t.add("getInfo_minHQLevel", lua::method<W, &W::getInfo_minHQLevel>);
}

void describeWarGamesAttackInfo(LuaMethodTable& t) {
    using A = WarGames::AttackInfo;
    t.add("getDestroyPercent", lua::method<A, &A::getDestroyPercent>);
    t.add("getDestroyDuration", lua::method<A, &A::getDestroyDuration>);
    t.add("getMatchId", lua::method<A, &A::getMatchId>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::WarGames, "WarGames", void, describeWarGames)
QUV_LUA_CLASS(gameAPI::WarGames::AttackInfo, "WarGames_AttackInfo", void, describeWarGamesAttackInfo)

namespace lua_support {

void addWarGamesClasses() {
    lua::addClass<gameAPI::WarGames>();
    lua::addClass<gameAPI::WarGames::AttackInfo>();
}

}  // namespace lua_support
