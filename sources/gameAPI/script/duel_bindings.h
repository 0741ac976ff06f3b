#pragma once
// The script classes of the PvP duels: the player's duel information and one duel's
// state.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/duels/DuelInfo.h"
#include "sources/gameAPI/logic/duels/DuelState.h"

QUV_LUA_DECLARE_CLASS(gameAPI::DuelInfo);
QUV_LUA_DECLARE_CLASS(gameAPI::DuelState);
