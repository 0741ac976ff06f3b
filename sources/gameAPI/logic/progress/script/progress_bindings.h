#pragma once
// The script faces of the daily missions and the daily rewards: the helper classes
// MissionsHelper and DailyRewardsHelper hand out the current base's models, which scripts
// hold by pointer and never own.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"

namespace lua_support {
struct MissionsHelper {};
struct DailyRewardsHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(lua_support::MissionsHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::Missions);
QUV_LUA_DECLARE_CLASS(lua_support::DailyRewardsHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::DailyRewards);

namespace lua_support {
void addDailyProgressClasses();
}  // namespace lua_support
