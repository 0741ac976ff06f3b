// Binding file of PlayerMassacre: the player massacre of the current star base (its
// status, timers, ten bases and ranked players, and its two requests), and
// PlayerMassacreHelper, the "massacre" document on its class table.

#include <cstdint>

#include "sources/gameAPI/script/massacre_bindings.h"

namespace {

using gameAPI::PlayerMassacre;

template <auto Field, auto Fallback>
constexpr auto playerField = lua::fieldOf<&PlayerMassacre::getPlayer, Field, Fallback>;

int32_t config_rewardBonus(int32_t place) {
    return gameAPI::massacreRewardBonusPercent(PlayerMassacre::configRewardBonus(place));
}

void describePlayerMassacre(LuaMethodTable& t) {
    using M = PlayerMassacre;
    t.add("getStatus", lua::method<M, &M::getStatus>);
    t.add("canJoinWar", lua::method<M, &M::canJoinWar>);
    t.add("getCantJoinTimer", lua::method<M, &M::getCantJoinTimer>);
    t.add("getLastWarResultsCount", lua::method<M, &M::getLastWarResultsCount>);
    t.add("getLastWarResult", lua::method<M, &M::getLastWarResult>);
    t.add("requestStartWar", lua::method<M, &M::requestStartWar>);
    t.add("requestWarStatus", lua::method<M, &M::requestWarStatus>);
    t.add("selectBaseForAttack", lua::method<M, &M::selectBaseForAttack>);
    t.add("selectedBase", lua::method<M, &M::selectedBase>);
    t.add("getDestroyPercent", lua::method<M, &M::getDestroyPercent>);
    t.add("getTotalDestroyPercent", lua::method<M, &M::getTotalDestroyPercent>);
    t.add("getFinishTime", lua::method<M, &M::getFinishTime>);
    t.add("getPrevReward", lua::method<M, &M::getPrevReward>);
    t.add("getMaxReward", lua::method<M, &M::getMaxReward>);
    t.add("getBaseNumber", lua::method<M, &M::getBaseNumber>);
    t.add("getCurrentBlueCredits", lua::method<M, &M::getCurrentBlueCredits>);
    t.add("getResetProgressRemainedTime", lua::method<M, &M::getResetProgressRemainedTime>);
    t.add("playersCount", lua::method<M, &M::playersCount>);
    t.add("getPlayerId", lua::method<M, playerField<&M::Player::id, nullptr>>);
    t.add("getPlayerName", lua::method<M, playerField<&M::Player::name, nullptr>>);
    // past the list the rank reads as the number of ranks
    t.add("getPlayerRank", lua::method<M, playerField<&M::Player::rank, M::kRankCount>>);
    t.add("totalDamage", lua::method<M, playerField<&M::Player::totalDamage, 0>>);
    t.add("isDisabled", lua::method<M, &M::isDisabled>);
    t.add("isNeedUpgradeHQ", lua::method<M, &M::isNeedUpgradeHQ>);
}

void describePlayerMassacreHelper(LuaMethodTable& t) {
    using H = lua_support::PlayerMassacreHelper;
    t.add("config_rewardBonus", lua::method<H, &config_rewardBonus>);
    t.add("getInfo_minHQLevel", lua::method<H, &PlayerMassacre::getInfo_minHQLevel>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::PlayerMassacre, "PlayerMassacre", void, describePlayerMassacre)
QUV_LUA_CLASS(lua_support::PlayerMassacreHelper, "PlayerMassacreHelper", void, describePlayerMassacreHelper)

namespace lua_support {
void addPlayerMassacreClasses() {
    lua::addClass<gameAPI::PlayerMassacre>();
    lua::addClass<PlayerMassacreHelper>();
}
}  // namespace lua_support
