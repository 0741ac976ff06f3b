// Binding file of PlayerMassacre and PlayerMassacreHelper: the current base's player massacre and its document.

#include <cstdint>

#include "sources/gameAPI/logic/attack/script/massacre_rows.h"
#include "sources/gameAPI/script/massacre_bindings.h"

namespace {

using gameAPI::PlayerMassacre;

template <auto Field, auto Fallback>
constexpr auto playerField = lua::fieldOf<&PlayerMassacre::getPlayer, Field, Fallback>;

void describePlayerMassacre(LuaMethodTable& t) {
    using M = PlayerMassacre;
    namespace rows = lua_support::massacre_rows;
    rows::addWarStart<M>(t);
    rows::addBases<M>(t);
    rows::addCredits<M>(t);
    t.add("playersCount", lua::method<M, &M::playersCount>);
    t.add("getPlayerId", lua::method<M, playerField<&M::Player::id, nullptr>>);
    t.add("getPlayerName", lua::method<M, playerField<&M::Player::name, nullptr>>);
    // past the list the rank reads as the number of ranks
    t.add("getPlayerRank", lua::method<M, playerField<&M::Player::rank, M::kRankCount>>);
    t.add("totalDamage", lua::method<M, playerField<&M::Player::totalDamage, 0>>);
    t.add("isDisabled", lua::method<M, &M::isDisabled>);
    t.add("isNeedUpgradeHQ", lua::method<M, &M::isNeedUpgradeHQ>);
}

constexpr auto describePlayerMassacreHelper =
    &lua_support::massacre_rows::describeHelper<PlayerMassacre, lua_support::PlayerMassacreHelper>;

}  // namespace

QUV_LUA_CLASS(gameAPI::PlayerMassacre, "PlayerMassacre", void, describePlayerMassacre)
QUV_LUA_CLASS(lua_support::PlayerMassacreHelper, "PlayerMassacreHelper", void, describePlayerMassacreHelper)

namespace lua_support {
void addPlayerMassacreClasses() {
    lua::addClass<gameAPI::PlayerMassacre>();
    lua::addClass<PlayerMassacreHelper>();
}
}  // namespace lua_support
