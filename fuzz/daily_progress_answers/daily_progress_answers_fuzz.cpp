// Outside bytes as the daily rewards answer (first byte even) or the daily missions answer
// (odd), loaded into an own base that already holds a calendar of three days and two
// missions. An answer that does not parse changes nothing; one that parses holds at most
// 30 days and 4 missions sorted by level, each counter within its target. Every getter
// then reads within its bounds, and claiming, aborting and a day of updates run on
// whatever was loaded. A broken one traps.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "daily_rewards.pb.h"
#include "fuzz/support/own_profile.h"
#include "fuzz/support/star_base_world.h"
#include "missions.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseProgress.h"

namespace {

using gameAPI::DailyRewards;
using gameAPI::Missions;

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "daily progress invariant broken at line %d\n", line);
    __builtin_trap();
}

game_logic::profile_data::ProfileData openProfile() {
    game_logic::profile_data::ProfileData profile = fuzz::ownProfile("fuzz-player");
    for (auto type : {game_logic::unlocks::UNLOCK_MISSIONS, game_logic::unlocks::UNLOCK_DAILY_REWARDS}) {
        auto* unlock = profile.mutable_player_info()->add_unlocks();
        unlock->set_type(type);
        unlock->set_state(game_logic::unlocks::UNLOCK_STATE_OPENED);
    }
    profile.set_daily_rewards_reset_time(1000);
    for (int i = 0; i < 3; ++i) profile.add_daily_rewards()->set_can_take(i == 0);
    for (int level : {2, 1}) {
        auto* m = profile.add_mission_levels();
        m->set_level(static_cast<game_logic::missions::MissionLevelType>(level));
        m->mutable_mission()->set_type(game_logic::missions::dmCollectTitan);
        m->mutable_mission()->set_required(100);
    }
    return profile;
}

void checkCalendar(const DailyRewards& d) {
    expect(d.getDaysCount() >= 0 && d.getDaysCount() <= static_cast<int32_t>(DailyRewards::kMaxDays));
    for (int32_t i = 0; i < d.getDaysCount(); ++i) {
        const DailyRewards::Day* day = d.getDay(static_cast<uint32_t>(i));
        expect(day && day->items.size() <= DailyRewards::kMaxItems);
        expect(day->state >= DailyRewards::dsCanTake && day->state <= DailyRewards::dsNotAvailable);
        for (uint32_t k = 0; k < day->items.size(); ++k) expect(d.getRewardItem(static_cast<uint32_t>(i), k));
        expect(!d.getRewardItem(static_cast<uint32_t>(i), static_cast<uint32_t>(day->items.size())));
    }
    expect(!d.getDay(static_cast<uint32_t>(d.getDaysCount())));
}

void checkMissions(const Missions& m) {
    expect(m.getCount() <= Missions::kMaxMissions);
    for (uint32_t i = 0; i < m.getCount(); ++i) {
        const Missions::Mission* mission = m.getMission(i);
        expect(mission && mission->counter >= 0 && mission->counter <= mission->required);
        if (i > 0) expect(m.getMission(i - 1)->level <= mission->level);
    }
    expect(!m.getMission(m.getCount()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::star_base::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const bool calendar = (data[0] & 1) == 0;
    ++data;
    --size;
    {
        game_logic::profile_data::ProfileData profile = openProfile();
        gameAPI::StarBase base(profile);
        DailyRewards& d = base.getDailyRewards();
        Missions& m = base.getMissions();
        expect(d.getDaysCount() == 3 && m.getCount() == 2);
        if (calendar) {
            game_logic::daily_rewards::DailyRewards answer;
            const bool parses = answer.ParseFromArray(data, static_cast<int>(size));
            expect(d.applyAnswer(data, static_cast<uint32_t>(size)) == parses);
            if (!parses) expect(d.getDaysCount() == 3 && d.isValid());
        } else {
            game_logic::missions::Missions answer;
            const bool parses = answer.ParseFromArray(data, static_cast<int>(size));
            expect(m.applyAnswer(data, static_cast<uint32_t>(size)) == parses);
            if (!parses) expect(m.getCount() == 2 && m.isValid());
        }
        checkCalendar(d);
        checkMissions(m);
        for (int32_t i = 0; i < d.getDaysCount(); ++i) {
            const DailyRewards::Day* day = d.getDay(static_cast<uint32_t>(i));
            if (day->state == DailyRewards::dsCanTake) d.claimReward(static_cast<uint32_t>(i));
            for (const DailyRewards::Item& item : day->items)
                if (item.kind == DailyRewards::drBuilding) d.onBuildBuilding(item.subType);
        }
        for (int32_t type = 0; type <= Missions::dmTypes; ++type) m.onMissionEvent(type, 50);
        for (uint32_t i = 0; i < m.getCount(); ++i) {
            m.claimReward(i);
            m.abortMission(i);
        }
        m.setMissionsSeen();
        for (int s = 0; s < 3; ++s) base.getProgress().update(30000.0f);
        checkCalendar(d);
        checkMissions(m);
    }
    gameAPI::BaseObjectUID::setUIDCounter(0);
    return 0;
}
