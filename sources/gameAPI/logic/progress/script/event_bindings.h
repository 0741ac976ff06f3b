#pragma once
// The script faces of the periodical event: EventMissionsHelper, EventMissions,
// EventRewardsHelper, EventRewards, PeriodicalEventHelper and PeriodicalEvent. The helpers
// are called on their class tables and hand out the current base's objects by checked
// handle.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/EventRewards.h"
#include "sources/gameAPI/logic/progress/PeriodicalEvent.h"

namespace lua_support {
struct EventMissionsHelper {};
struct EventRewardsHelper {};
struct PeriodicalEventHelper {};
}  // namespace lua_support

QUV_LUA_DECLARE_CLASS(lua_support::EventMissionsHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::EventMissions);
QUV_LUA_DECLARE_CLASS(lua_support::EventRewardsHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::EventRewards);
QUV_LUA_DECLARE_CLASS(lua_support::PeriodicalEventHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::PeriodicalEvent);

namespace lua_support {
// The six classes, the event missions and track first.
void addPeriodicalEventClasses();
}  // namespace lua_support
