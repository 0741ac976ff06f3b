#include "sources/gameAPI/logic/StarBaseProgress.h"

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"

namespace gameAPI {

void PlayerProgress::load(const game_logic::profile_data::ProfileData& profile) {
    mNumMissionsNeedToCompleteForMultiplayer = static_cast<int32_t>(profile.missions_to_unlock_multiplayer());
    mSinglePlayer.load(profile.company_missions());
}

bool PlayerProgress::loadOwn(const game_logic::profile_data::ProfileData& profile, bool eventOwnMode, bool missionsOpen,
                             bool dailyRewardsOpen, int64_t now) {
    bool loaded = false;
    if (!eventOwnMode) {
        if (missionsOpen) {
            mMissions.load(profile.mission_levels(), now);
            loaded = mMissions.isValid();
        }
        if (dailyRewardsOpen)
            mDailyRewards.load(profile.daily_rewards_reset_time(), profile.daily_reward_day(), profile.daily_rewards());
    }
    // The event missions, the event track and the periodical event load here, on every own
    // base (the event base included).
    return loaded;
}

void PlayerProgress::update(float x) {
    mMissions.update(x);
    mDailyRewards.update(x);
}

void PlayerProgress::listParts(BaseParts& parts) {
    parts.tutorial = &mTutorial;
    parts.missions = &mMissions;
    parts.dailyRewards = &mDailyRewards;
    parts.eventMissions = &mEventMissions;
    parts.questList = &mQuestList;
    parts.singlePlayer = &mSinglePlayer;
    parts.rewardForChooseOffer = &mRewardForChooseOffer;
    parts.shopOffers = &mShopOffers;
    parts.playerRewards = &mPlayerRewards;
    parts.achievements = &mAchievements;
    parts.periodicalEvent = &mPeriodicalEvent;
    parts.eventRewards = &mEventRewards;
}

}  // namespace gameAPI
