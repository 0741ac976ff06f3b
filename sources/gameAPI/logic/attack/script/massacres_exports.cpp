// Binding file of the massacres: the current base's corporation and player massacres, and
// the helpers that read each one's document on their class tables.

#include <cstdint>

#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"

namespace {

using gameAPI::CorpMassacre;
using gameAPI::PlayerMassacre;

// The rows both massacres share, in the runs that stand between each one's own rows.
template <class M>
void addWarStart(LuaMethodTable& t) {
    t.add("getStatus", lua::method<M, &M::getStatus>);
    t.add("canJoinWar", lua::method<M, &M::canJoinWar>);
    t.add("getCantJoinTimer", lua::method<M, &M::getCantJoinTimer>);
    t.add("getLastWarResultsCount", lua::method<M, &M::getLastWarResultsCount>);
    t.add("getLastWarResult", lua::method<M, &M::getLastWarResult>);
    t.add("requestStartWar", lua::method<M, &M::requestStartWar>);
    t.add("requestWarStatus", lua::method<M, &M::requestWarStatus>);
}

template <class M>
void addBases(LuaMethodTable& t) {
    t.add("selectBaseForAttack", lua::method<M, &M::selectBaseForAttack>);
    t.add("selectedBase", lua::method<M, &M::selectedBase>);
    t.add("getDestroyPercent", lua::method<M, &M::getDestroyPercent>);
    t.add("getTotalDestroyPercent", lua::method<M, &M::getTotalDestroyPercent>);
    t.add("getFinishTime", lua::method<M, &M::getFinishTime>);
    t.add("getPrevReward", lua::method<M, &M::getPrevReward>);
    t.add("getMaxReward", lua::method<M, &M::getMaxReward>);
    t.add("getBaseNumber", lua::method<M, &M::getBaseNumber>);
}

template <class M>
void addCredits(LuaMethodTable& t) {
    t.add("getCurrentBlueCredits", lua::method<M, &M::getCurrentBlueCredits>);
    t.add("getResetProgressRemainedTime", lua::method<M, &M::getResetProgressRemainedTime>);
}

template <auto Field, auto Fallback>
constexpr auto corporationField = lua::fieldOf<&CorpMassacre::getCorporation, Field, Fallback>;

void describeCorpMassacre(LuaMethodTable& t) {
    using M = CorpMassacre;
    addWarStart<M>(t);
    t.add("requestMassacreRating", lua::method<M, &M::requestMassacreRating>);
    addBases<M>(t);
    t.add("getCurrentDestroyPercent", lua::method<M, &M::getCurrentDestroyPercent>);
    addCredits<M>(t);
    t.add("playerCorporationId", lua::method<M, &M::playerCorporationId>);
    t.add("getPlayerRole", lua::method<M, &M::getPlayerRole>);
    t.add("getMembersCount", lua::method<M, &M::getMembersCount>);
    t.add("corporationsCount", lua::method<M, &M::corporationsCount>);
    t.add("getCorporationName", lua::method<M, corporationField<&M::Corporation::name, nullptr>>);
    t.add("getCorporationId", lua::method<M, corporationField<&M::Corporation::id, nullptr>>);
    t.add("totalDamage", lua::method<M, corporationField<&M::Corporation::totalDamage, 0>>);
    t.add("getLogo", lua::method<M, &lua_support::corporationLogo<lua_support::lkCorpMassacre, &M::getCorporation>>);
    t.add("isUnitAvailable", lua::method<M, &M::isUnitAvailable>);
    t.add("isTechAvailable", lua::method<M, &M::isTechAvailable>);
    t.add("isHeroAvailable", lua::method<M, &M::isHeroAvailable>);
    t.add("isDisabled", lua::method<M, &M::isDisabled>);
    t.add("isNeedCorp", lua::method<M, &M::isNeedCorp>);
    t.add("isNeedUpgradeHQ", lua::method<M, &M::isNeedUpgradeHQ>);
}

template <auto Field, auto Fallback>
constexpr auto playerField = lua::fieldOf<&PlayerMassacre::getPlayer, Field, Fallback>;

void describePlayerMassacre(LuaMethodTable& t) {
    using M = PlayerMassacre;
    addWarStart<M>(t);
    addBases<M>(t);
    addCredits<M>(t);
    t.add("playersCount", lua::method<M, &M::playersCount>);
    t.add("getPlayerId", lua::method<M, playerField<&M::Player::id, nullptr>>);
    t.add("getPlayerName", lua::method<M, playerField<&M::Player::name, nullptr>>);
    // past the list the rank reads as the number of ranks
    t.add("getPlayerRank", lua::method<M, playerField<&M::Player::rank, M::kRankCount>>);
    t.add("totalDamage", lua::method<M, playerField<&M::Player::totalDamage, 0>>);
    t.add("isDisabled", lua::method<M, &M::isDisabled>);
    t.add("isNeedUpgradeHQ", lua::method<M, &M::isNeedUpgradeHQ>);
}

// Each massacre's helper: its document's reward bonus and required headquarters level.
template <class M>
int32_t configRewardBonus(int32_t place) {
    return gameAPI::massacreRewardBonusPercent(M::configRewardBonus(place));
}

template <class M, class H>
void describeHelper(LuaMethodTable& t) {
    t.add("config_rewardBonus", lua::method<H, &configRewardBonus<M>>);
    t.add("getInfo_minHQLevel", lua::method<H, &M::getInfo_minHQLevel>);
}

constexpr auto describeCorpMassacreHelper = &describeHelper<CorpMassacre, lua_support::CorpMassacreHelper>;
constexpr auto describePlayerMassacreHelper = &describeHelper<PlayerMassacre, lua_support::PlayerMassacreHelper>;

}  // namespace

QUV_LUA_CLASS(gameAPI::CorpMassacre, "CorpMassacre", void, describeCorpMassacre)
QUV_LUA_CLASS(lua_support::CorpMassacreHelper, "CorpMassacreHelper", void, describeCorpMassacreHelper)
QUV_LUA_CLASS(gameAPI::PlayerMassacre, "PlayerMassacre", void, describePlayerMassacre)
QUV_LUA_CLASS(lua_support::PlayerMassacreHelper, "PlayerMassacreHelper", void, describePlayerMassacreHelper)

namespace lua_support {
void addCorpMassacreClasses() {
    lua::addClass<gameAPI::CorpMassacre>();
    lua::addClass<CorpMassacreHelper>();
}
void addPlayerMassacreClasses() {
    lua::addClass<gameAPI::PlayerMassacre>();
    lua::addClass<PlayerMassacreHelper>();
}
}  // namespace lua_support
