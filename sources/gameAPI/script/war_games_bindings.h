#pragma once
// The script classes of the war games (the duel tournament) and of one attack of its
// scoreboard, and their registration.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/war_games/WarGames.h"

QUV_LUA_DECLARE_CLASS(gameAPI::WarGames);
QUV_LUA_DECLARE_CLASS(gameAPI::WarGames::AttackInfo);

namespace lua_support {
// Registers WarGames and WarGames_AttackInfo.
void addWarGamesClasses();
}  // namespace lua_support
