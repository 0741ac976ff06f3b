#pragma once
// The periodical event as the profile describes it: its times, texts and prize, and on
// the event's own base the results of its automatic attacks. Loaded once with the star
// base; the scripts read it and play the announced attack. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/live_object.h"
#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"

namespace game_logic::profile_data {
class ProfileData;
}
namespace game_logic::periodic_event {
class EventAttackInfo;
}

namespace gameAPI {

class BaseContext;

// The app's one-shot fresh-start flag (raised at start and before each restart); without
// the app's side no base is fresh.
bool takeFreshStart();

// Scripts hold it by checked handle: one kept past its base is refused.
class PeriodicalEvent : public LiveObject {
public:
    static constexpr int32_t kNumResources = 3;
    struct AutoAttack {
        bool hasInfo = false;
        bool hasAttack = false;
        bool hasNextAttack = false;
        bool attackWon = false;
        std::string attackerName;
        int32_t resources[kNumResources] = {};
        std::string nextAttackerName;
        int32_t nextAttackBonus = 0;
        int32_t nextAttackDelay = 0;
        int32_t nextAttackTimestamp = 0;
    };

    PeriodicalEvent() = default;
    PeriodicalEvent(const PeriodicalEvent&) = delete;
    PeriodicalEvent& operator=(const PeriodicalEvent&) = delete;
    ~PeriodicalEvent();

    // `freshStart`: the base took the game's fresh-start flag.
    void load(const game_logic::profile_data::ProfileData& profile, BaseContext* starBase, bool freshStart);
    void loadAutoAttack(const game_logic::periodic_event::EventAttackInfo& info);

    // Plays the announced attack now: each storage gains the attack's bonus share of its
    // capacity and the next attack moves on by one delay. Only once it is due.
    void doManualAutoAttack();
    static void onShowFinishWindow();
    void clearEventAutoAttackInfo();

    static bool getIsFirstLaunchBySession();
    int32_t getEventPreviewTimetamp() const { return mPreviewTimestamp; }
    int32_t getEventStartTimetamp() const { return mStartTimestamp; }
    int32_t getEventFinishTimetamp() const { return mFinishTimestamp; }
    bool isNeedSignAboutEvent() const { return mNeedSignAboutEvent; }
    bool isNeedShowEvent() const { return mNeedShowEvent; }
    int32_t getEventHQLevel() const { return mEventHQLevel; }
    void setNeedShowEventFinished(bool value) { mNeedShowEventFinished = value; }
    bool isNeedShowEventFinished() const { return mNeedShowEventFinished; }
    bool hasEventAutoAttackInfo() const { return mAutoAttack.hasInfo && mAutoAttack.hasAttack; }
    bool hasEventAutoNextAttackInfo() const { return mAutoAttack.hasInfo && mAutoAttack.hasNextAttack; }
    const char* getEventAutoAttackAttackerName() const { return mAutoAttack.attackerName.c_str(); }
    int32_t getEventAutoAttackResource(int32_t resourceType) const;
    const char* getEventAutoAttackNextAttackerName() const { return mAutoAttack.nextAttackerName.c_str(); }
    int32_t getEventAutoAttackNextAttackTimastamp() const { return mAutoAttack.nextAttackTimestamp; }
    int32_t getEventAutoAttackNextAttackBonus() const { return mAutoAttack.nextAttackBonus; }
    const AutoAttack& getAutoAttack() const { return mAutoAttack; }
    float getConversionRate() const { return mConversionRate; }
    const char* getEventName() const { return mEventName.c_str(); }
    const char* getEventDesc() const { return mEventDesc.c_str(); }

    // The prize: none (14), one item (its type) or a choice among several (15).
    int32_t getRewardType() const;
    int32_t getRewardsCount() const;
    int32_t getRewardsHQLevel() const { return mRewardsHQLevel; }
    int32_t getArtifactType() const;
    int32_t getHeroCloneType() const;
    int32_t getResourceWSType() const;
    int32_t getArtifactLevel() const;
    int32_t getModuleType() const;
    int32_t getModuleTier() const;
    int32_t getModuleLevel() const;
    int32_t getOfferArtifactCount() const { return static_cast<int32_t>(mRewardItems.size()); }
    int32_t getOfferArtifactType(uint32_t index) const;
    const std::vector<PlayerRewardItem>& getRewardItems() const { return mRewardItems; }

private:
    const PlayerRewardItem* first() const { return mRewardItems.empty() ? nullptr : &mRewardItems.front(); }

    BaseContext* mStarBase = nullptr;
    bool mEventOwnMode = false;
    int32_t mPreviewTimestamp = 0;
    int32_t mStartTimestamp = 0;
    int32_t mFinishTimestamp = 0;
    bool mNeedSignAboutEvent = false;
    bool mNeedShowEvent = false;
    int32_t mEventHQLevel = 5;
    bool mNeedShowEventFinished = false;
    AutoAttack mAutoAttack;
    float mConversionRate = 0.0f;
    std::string mEventName;
    std::string mEventDesc;
    std::vector<PlayerRewardItem> mRewardItems;
    int32_t mRewardsHQLevel = 0;
};

}  // namespace gameAPI
