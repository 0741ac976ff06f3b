#pragma once
// The player's progress the star base carries: the campaign, the missions with their
// timers, daily rewards, event missions and quests, and the shop offers and offer
// rewards. It knows no base: the base tells it what the player builds and collects, and
// reports to its script what it loads.

#include <cstdint>

#include "sources/gameAPI/logic/Quests/QuestList.h"
#include "sources/gameAPI/logic/RewardForChooseOffer/RewardForChooseOffer.h"
#include "sources/gameAPI/logic/ShopOffers/ShopOffers.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/progress/SinglePlayerMissions.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class StarBase;

class PlayerProgress {
public:
    // The base the missions and daily rewards report to and grant on (none in unit tests of
    // the loading alone).
    explicit PlayerProgress(StarBase* starBase = nullptr)
        : mMissions(starBase), mDailyRewards(starBase), mShopOffers(starBase) {}
    // What every base reads of the answer: the campaign and the multiplayer threshold.
    void load(const game_logic::profile_data::ProfileData& profile);
    // The own base's part of the answer. The event base carries no daily missions nor daily
    // rewards: those load only outside it (and only when their unlock is open). True when
    // missions came with at least one level.
    bool loadOwn(const game_logic::profile_data::ProfileData& profile, bool eventOwnMode, bool missionsOpen,
                 bool dailyRewardsOpen, int64_t now);
    // The per-second work: the missions' pauses and the daily rewards' day timer.
    void update(float x);

    int32_t getNumMissionsNeedToCompleteForMultiplayer() const { return mNumMissionsNeedToCompleteForMultiplayer; }
    Missions& getMissions() { return mMissions; }
    DailyRewards& getDailyRewards() { return mDailyRewards; }
    EventMissions& getEventMissions() { return mEventMissions; }
    QuestList& getQuestList() { return mQuestList; }
    const QuestList& getQuestList() const { return mQuestList; }
    SinglePlayer& getSinglePlayer() { return mSinglePlayer; }
    RewardForChooseOffer& getRewardForChooseOffer() { return mRewardForChooseOffer; }
    ShopOffers& getShopOffers() { return mShopOffers; }

private:
    int32_t mNumMissionsNeedToCompleteForMultiplayer = 10;
    Missions mMissions;
    EventMissions mEventMissions;
    DailyRewards mDailyRewards;
    QuestList mQuestList;
    SinglePlayer mSinglePlayer;
    RewardForChooseOffer mRewardForChooseOffer;
    ShopOffers mShopOffers;
};

}  // namespace gameAPI
