// Binding file of PlayerLeague: a player's league record as its player information hands
// it out; a raised league is told to the current base's scripts.

#include <cstdint>

#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::PlayerLeague;

void update(PlayerLeague& league, int32_t leagueId, int32_t leagueProgress) {
    league.update(lua_support::currentBaseIfAny(), leagueId, leagueProgress);
}

void describePlayerLeague(LuaMethodTable& t) {
    using L = PlayerLeague;
    t.add("getLeagueId", lua::method<L, &L::getLeagueId>);
    t.add("isPlayerSee", lua::method<L, &L::isPlayerSee>);
    t.add("getLastLeagueId", lua::method<L, &L::getLastLeagueId>);
    t.add("setPlayerSee", lua::method<L, &L::setPlayerSee>);
    t.add("update", lua::method<L, &update>);
    t.add("getInfo_minHQ", lua::method<L, &L::getInfo_minHQ>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::PlayerLeague, "PlayerLeague", void, describePlayerLeague)
