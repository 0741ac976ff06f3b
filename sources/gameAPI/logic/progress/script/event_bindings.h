#pragma once
// The registration of the script faces of the periodical event: EventMissionsHelper,
// EventMissions, EventRewardsHelper, EventRewards, PeriodicalEventHelper and
// PeriodicalEvent. The helpers are called on their class tables and hand out the current
// base's objects by checked handle.

namespace lua_support {
// The six classes, the event missions and track first.
void addPeriodicalEventClasses();
}  // namespace lua_support
