#pragma once
// The player's progress in defense mode: whether the headquarters opens it, the current
// defense period's end, waves and damage, the red credits earned and the results of the
// earlier periods, and the hero health kept between defense battles. Filled from the
// profile's defense-mode data; the reward collection and the progress reset go to the
// server as user actions of the own base. Main thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/live_object.h"

namespace game_logic::defense_mode {
class DefenseModeData;
}

namespace gameAPI {

class BaseContext;

// A LiveObject: a script handle kept past its base is refused.
class DefenseInfo : public LiveObject {
public:
    static constexpr int32_t kRedCredits = 39;

    struct Reward {
        int32_t type;
        uint32_t count;
    };
    using RewardList = std::vector<Reward>;

    explicit DefenseInfo(BaseContext* starBase = nullptr) : mStarBase(starBase) {}
    virtual ~DefenseInfo() = default;

    // Copies the defense-mode data; `defenseBattle` when the base was entered for a
    // defense battle, the only case in which the heroes' health is kept.
    void load(const game_logic::defense_mode::DefenseModeData& data, bool defenseBattle = false);

    bool isEnabled() const { return mEnabled; }
    void checkHQLevel();
    // "hq_level_required" of the "defense_mode" document; asserted when not above 0.
    static int32_t getMinHQLevel();

    int64_t getEndTime() const { return mFinishTime; }
    bool isFinished() const { return mFinished; }
    void setFinished(bool finished) { mFinished = finished; }
    int32_t getWaveNumber() const { return mWaveNumber; }
    uint64_t getTotalDamage() const { return mTotalDamage; }
    int32_t getBattleDuration() const { return mBattleDuration; }
    bool isRewardCollected() const { return mRewardCollected; }
    const RewardList& getRewards() const { return mRewards; }

    // Seconds to the period's end; 0 once passed or while the mode is closed.
    int32_t getRemainedTime() const;
    // The length of a defense battle: 0 once finished, else the battle duration cut to
    // the time left of the period.
    int32_t getBattleRemainedTime() const;
    int32_t getResetProgressRemainedTime() const;

    // The red credits earned, raised by the base's VIP bonus.
    int32_t getEarnedRedCredits() const;
    bool canCollectReward() const { return mFinished && !mRewardCollected && !mRewards.empty(); }
    bool collectReward();
    void resetProgress();

    int32_t getNumLastResults() const { return static_cast<int32_t>(mLastResults.size()); }
    // 0 (asserted) for an index outside.
    int32_t getLastResultRedCreditsCount(int32_t index) const;

    // The health share kept for a hero type; 1 when none was kept.
    float getHeroHealthShare(int32_t heroType) const;

private:
    void applyHeroStates();

    BaseContext* mStarBase;
    bool mEnabled = false;
    int64_t mFinishTime = 0;
    bool mFinished = false;
    int32_t mWaveNumber = 0;
    uint64_t mTotalDamage = 0;
    RewardList mRewards;
    bool mRewardCollected = false;
    std::vector<RewardList> mLastResults;
    int32_t mBattleDuration = 0;
    std::vector<std::pair<int32_t, float>> mHeroStates;
    uint32_t mResetProgressTime = 0;
};

}  // namespace gameAPI
