#pragma once
// The registration of the script faces of the daily missions and the daily rewards: the
// helper classes MissionsHelper and DailyRewardsHelper hand out the current base's models,
// which scripts hold by pointer and never own.

namespace lua_support {
void addDailyProgressClasses();
}  // namespace lua_support
