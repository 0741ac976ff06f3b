#pragma once
// The stand-in server's daily rewards and daily missions: a new player has both open, a
// calendar of 30 days and two missions, and a new calendar or the next mission is of the
// same kind (the kept base, kept_base.h, serves them).

#include <cstdint>

#include "daily_rewards.pb.h"
#include "missions.pb.h"
#include "profile_data.pb.h"

namespace local_server {

// How long a day of the calendar lasts (the shipped "update_time"), and how early the
// client's own clock may end it.
constexpr uint32_t kDayLength = 22 * 3600;
constexpr uint32_t kDayEarly = 60;

// 30 days from `now`: titan, energy, crystals and a titan mine to build, in turn; the
// first day can be taken, and the next comes 22 hours on.
game_logic::daily_rewards::DailyRewards dailyCalendar(uint32_t now);
// A simple mission (collect 500 titan) and a middle one (build or upgrade 3 buildings),
// already complete, so that its reward can be claimed at once.
game_logic::missions::Missions dailyMissions();
// The unlocks MISSIONS and DAILY_REWARDS opened, the calendar and the missions.
void addDailyProgress(game_logic::profile_data::ProfileData& profile, uint32_t now);

}  // namespace local_server
