#include "tools/local_server/daily_progress.h"

namespace local_server {

namespace dr = game_logic::daily_rewards;
namespace ms = game_logic::missions;

dr::DailyRewards dailyCalendar(uint32_t now) {
    dr::DailyRewards calendar;
    calendar.set_reset_time(now + kDayLength);
    calendar.set_current_day(0);
    for (int i = 0; i < 30; ++i) {
        dr::DailyReward* day = calendar.add_days();
        day->set_can_take(i == 0);
        switch (i % 4) {
            case 0:
            case 1: {
                auto* r = day->add_resources_rewards();
                r->set_resource_type(i % 4 == 0 ? game_logic::resources::RESOURCE_TITAN
                                                : game_logic::resources::RESOURCE_ENERGY);
                r->set_percent(10);
                break;
            }
            case 2:
                day->set_crystals(20);
                break;
            default:
                day->add_build_rewards()->set_building_type(game_logic::builds::BUILDING_TITAN_MINE);
                break;
        }
    }
    return calendar;
}

ms::Missions dailyMissions() {
    ms::Missions missions;
    auto add = [&missions](ms::MissionLevelType level, ms::MissionType type, uint32_t counter, uint32_t required,
                           uint32_t crystals) {
        ms::MissionLevel* m = missions.add_levels();
        m->set_level(level);
        m->set_is_new(true);
        m->set_reward_crystals(crystals);
        m->mutable_mission()->set_type(type);
        m->mutable_mission()->set_counter(counter);
        m->mutable_mission()->set_required(required);
    };
    add(ms::simple, ms::dmCollectTitan, 0, 500, 5);
    add(ms::middle, ms::dmAnyBuildingBuildOrUpgrade, 3, 3, 10);
    return missions;
}

void addDailyProgress(game_logic::profile_data::ProfileData& profile, uint32_t now) {
    for (auto type : {game_logic::unlocks::UNLOCK_MISSIONS, game_logic::unlocks::UNLOCK_DAILY_REWARDS}) {
        auto* unlock = profile.mutable_player_info()->add_unlocks();
        unlock->set_type(type);
        unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
    }
    const dr::DailyRewards calendar = dailyCalendar(now);
    profile.set_daily_rewards_reset_time(calendar.reset_time());
    profile.set_daily_reward_day(calendar.current_day());
    *profile.mutable_daily_rewards() = calendar.days();
    *profile.mutable_mission_levels() = dailyMissions().levels();
}

}  // namespace local_server
