#pragma once
// The stand-in server's daily rewards and daily missions: a new player has both open, a
// calendar of 30 days and two missions, and a request for new ones gets the same kind.

#include <cstdint>

#include "daily_rewards.pb.h"
#include "missions.pb.h"
#include "profile_data.pb.h"
#include "tools/gs_server/DailyProgressServer.h"

namespace local_server {

// 30 days from `now`: titan, energy, crystals and a titan mine to build, in turn; the
// first day can be taken, and the next comes 22 hours on.
game_logic::daily_rewards::DailyRewards dailyCalendar(uint32_t now);
// A simple mission (collect 500 titan) and a middle one (build or upgrade 3 buildings),
// already complete, so that its reward can be claimed at once.
game_logic::missions::Missions dailyMissions();
// The unlocks MISSIONS and DAILY_REWARDS opened, the calendar and the missions.
void addDailyProgress(game_logic::profile_data::ProfileData& profile, uint32_t now);
// What "update_daily_rewards" and "update_missions" answer.
void answerDailyProgress(test::DailyProgressServer& daily, uint32_t now);

}  // namespace local_server
