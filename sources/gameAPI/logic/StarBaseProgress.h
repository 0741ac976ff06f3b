#pragma once
// The player's progress the star base carries: the tutorial, the campaign, the missions
// with their timers, daily rewards, event missions, the periodical event with its reward
// track, quests, achievements, the NEW and EVENTS reward lists, and the shop offers and
// offer rewards. Its parts are given the base they report to and grant on; the base
// tells them what the player builds and collects.

#include <cstdint>

#include "sources/gameAPI/logic/achievements/Achievements.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/EventRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/progress/PeriodicalEvent.h"
#include "sources/gameAPI/logic/progress/SinglePlayerMissions.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;
class StarBase;
struct BaseParts;

class PlayerProgress {
public:
    // The base the parts report to and grant on (none in unit tests of the loading alone).
    explicit PlayerProgress(BaseContext* starBase = nullptr)
        : mTutorial(starBase),
          mMissions(starBase),
          mDailyRewards(starBase),
          mShopOffers(starBase),
          mPlayerRewards(starBase),
          mAchievements(starBase) {}
    // What every base reads of the answer: the campaign and the multiplayer threshold.
    void load(const game_logic::profile_data::ProfileData& profile);
    // The own base's part of the answer. The event base carries no daily missions nor daily
    // rewards: those load only outside it (and only when their unlock is open). True when
    // missions came with at least one level.
    bool loadOwn(const game_logic::profile_data::ProfileData& profile, bool eventOwnMode, bool missionsOpen,
                 bool dailyRewardsOpen, int64_t now);
    // The per-second work: the missions' pauses and the daily rewards' day timer.
    void update(float x);
    // Enters the progress's parts in the base's list of parts.
    void listParts(BaseParts& parts);

    int32_t getNumMissionsNeedToCompleteForMultiplayer() const { return mNumMissionsNeedToCompleteForMultiplayer; }

private:
    int32_t mNumMissionsNeedToCompleteForMultiplayer = 10;
    Tutorial mTutorial;
    Missions mMissions;
    EventMissions mEventMissions;
    DailyRewards mDailyRewards;
    QuestList mQuestList;
    SinglePlayer mSinglePlayer;
    RewardForChooseOffer mRewardForChooseOffer;
    ShopOffers mShopOffers;
    PlayerRewards mPlayerRewards;
    Achievements mAchievements;
    EventRewards mEventRewards;
    PeriodicalEvent mPeriodicalEvent;
};

}  // namespace gameAPI
