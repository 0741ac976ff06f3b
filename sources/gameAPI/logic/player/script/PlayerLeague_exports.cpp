// Binding file of PlayerLeague: a player's league record.

#include <cstdint>

#include "lua/luaHandles.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::PlayerLeague;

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

}  // namespace

QUV_LUA_CLASS_WITH(gameAPI::PlayerLeague, "PlayerLeague", void, describePlayerLeague, .goneAnswersFallback = true,
                   .heldByOwner = true)
