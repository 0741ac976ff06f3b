// Binding file of WarGames and WarGames_AttackInfo: the current base's tournament, its
// scoreboard rows by index, its rewards and its requests. Every index is checked by the
// model; one outside the rows or rewards reads as "", 0, false or nil.

#include <cstdint>

#include "lua/luaQuvCall.h"
#include "sources/gameplay/game/game.h"
#include "sources/tools/lua_support/war_games_bindings.h"

namespace {

using gameAPI::WarGames;
using Row = WarGames::ScoreboardEntry;

void requestCurrentState(WarGames& w) { w.requestCurrentState(); }
void requestSkipCountdown(WarGames& w) { w.requestSkipCountdown(); }
void requestClaimReward(WarGames& w) { w.requestClaimReward(); }

const char* getPlayerId(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row ? row->id.c_str() : "";
}
const char* getPlayerName(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row ? row->name.c_str() : "";
}
const char* getPlayerCorporationName(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row ? row->corporationName.c_str() : "";
}
int32_t getPlayerRewardType(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row ? row->rewardType : 0;
}
const WarGames::AttackInfo* getPlayerBestAttack(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row ? &row->bestAttack : nullptr;
}
const WarGames::AttackInfo* getPlayerLastAttack(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row ? &row->lastAttack : nullptr;
}
bool getPlayerIsAttacking(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row && row->isAttacking;
}
bool getPlayerGoldNick(WarGames& w, int32_t i) {
    const Row* row = w.getRow(i);
    return row && row->goldNick;
}

const char* getRewardName(WarGames& w, int32_t i) {
    const WarGames::RewardEntry* entry = w.getRewardEntry(i);
    return entry ? entry->name.c_str() : "";
}
int32_t getRewardCount(WarGames& w, int32_t i) {
    const WarGames::RewardEntry* entry = w.getRewardEntry(i);
    return entry ? entry->count : 0;
}
int32_t getRewardTier(WarGames& w, int32_t i) {
    const WarGames::RewardEntry* entry = w.getRewardEntry(i);
    return entry ? entry->tier : 0;
}

void describeWarGames(LuaMethodTable& t) {
    using W = WarGames;
    t.add("getStatus", lua::method<W, &W::getStatus>);
    t.add("getFinishTimestamp", lua::method<W, &W::getFinishTimestamp>);
    t.add("getCountdownTimestamp", lua::method<W, &W::getCountdownTimestamp>);
    t.add("getCurrentPlayerName", lua::method<W, &W::getCurrentPlayerName>);
    t.add("getCurrentPlayerId", lua::method<W, &W::getCurrentPlayerId>);
    t.add("getCurrentPlayerCorporationName", lua::method<W, &W::getCurrentPlayerCorporationName>);
    t.add("requestCurrentState", lua::method<W, &requestCurrentState>);
    t.add("requestSkipCountdown", lua::method<W, &requestSkipCountdown>);
    t.add("requestClaimReward", lua::method<W, &requestClaimReward>);
    t.add("getScoreboardSize", lua::method<W, &W::getScoreboardSize>);
    t.add("getPlayerId", lua::method<W, &getPlayerId>);
    t.add("getPlayerName", lua::method<W, &getPlayerName>);
    t.add("getPlayerRewardType", lua::method<W, &getPlayerRewardType>);
    t.add("getPlayerBestAttack", lua::method<W, &getPlayerBestAttack>);
    t.add("getPlayerLastAttack", lua::method<W, &getPlayerLastAttack>);
    t.add("getPlayerIsAttacking", lua::method<W, &getPlayerIsAttacking>);
    t.add("getPlayerCorporationName", lua::method<W, &getPlayerCorporationName>);
    t.add("getPlayerGoldNick", lua::method<W, &getPlayerGoldNick>);
    t.add("getLastDuration", lua::method<W, &W::getLastDuration>);
    t.add("getLastPercent", lua::method<W, &W::getLastPercent>);
    t.add("getIsEvent", lua::method<W, &W::getIsEvent>);
    t.add("getCrystalsReward", lua::method<W, &W::getCrystalsReward>);
    t.add("getMaxPlayersNum", lua::method<W, &W::getMaxPlayersNum>);
    t.add("setNeedShowInHUD", lua::method<W, &W::setNeedShowInHUD>);
    t.add("isNeedShowInHUD", lua::method<W, &W::isNeedShowInHUD>);
    t.add("getRewardsCount", lua::method<W, &W::getRewardsCount>);
    t.add("getRewardName", lua::method<W, &getRewardName>);
    t.add("getRewardCount", lua::method<W, &getRewardCount>);
    t.add("getRewardTier", lua::method<W, &getRewardTier>);
    t.add("getCrystalsNumForFinishCountdown", lua::method<W, &W::getCrystalsNumForFinishCountdown>);
    t.add("getInfo_minHQLevel", lua::method<W, &W::getInfo_minHQLevel>);
}

void describeAttackInfo(LuaMethodTable& t) {
    using A = WarGames::AttackInfo;
    t.add("getDestroyPercent", lua::method<A, &A::getDestroyPercent>);
    t.add("getDestroyDuration", lua::method<A, &A::getDestroyDuration>);
    t.add("getMatchId", lua::method<A, &A::getMatchId>);
}

bool (*gSessionStarted)() = nullptr;

bool sessionStarted() { return gSessionStarted && gSessionStarted(); }

}  // namespace

QUV_LUA_CLASS(gameAPI::WarGames, "WarGames", void, describeWarGames)
QUV_LUA_CLASS(gameAPI::WarGames::AttackInfo, "WarGames_AttackInfo", void, describeAttackInfo)

namespace lua_support {

void installWarGamesHooks(bool (*started)()) {
    gSessionStarted = started;
    gameAPI::WarGames::setHooks({&sessionStarted});
}

void addWarGamesClasses() {
    lua::addClass<gameAPI::WarGames>();
    lua::addClass<gameAPI::WarGames::AttackInfo>();
    installWarGamesHooks(&game::isStarted);
}

}  // namespace lua_support
