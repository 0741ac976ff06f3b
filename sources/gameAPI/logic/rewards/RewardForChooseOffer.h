#pragma once
// A choose-one offer: artifact prizes of which the player takes one for free; that pick
// starts a timer, and until it runs out further prizes of the offer can be bought for
// crystals. The star base holds its own, and an event track entry may hold one. Picks
// apply at once and are queued as "choose_reward". Scripts hold it by checked handle.
// Main thread only.

#include <cstdint>
#include <vector>

#include "core/live_object.h"
#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"

namespace game_logic::rewards {
class RewardForChooseOffer;
}

namespace gameAPI {

class BaseContext;

class RewardForChooseOffer : public LiveObject {
public:
    struct Entry {
        PlayerRewardItem item;
        int32_t cost = 0;  // crystals, when another prize was taken first
        bool collected = false;
    };

    // Appends the message's prizes (loaded without a base: no VIP bonus) and takes its
    // duration and expiry; `starBase` pays for and receives the picks.
    void load(const game_logic::rewards::RewardForChooseOffer& info, BaseContext* starBase);

    // Some prize left, and the timer not run out (nor missing once a prize was taken).
    bool isActive() const;
    // Whether the next pick costs crystals.
    bool isAnyCollected() const;
    bool isForCrystals() const { return isAnyCollected(); }
    // The first prize of that artifact type, collected or not; -1 when none.
    int32_t getRewardIndex(int32_t artifactType) const;
    // Takes the first uncollected prize of that type: free as the first pick, else for
    // its cost. False, changing nothing, on an inactive offer, a type not offered or too
    // few crystals.
    bool collectReward(int32_t artifactType);

    int32_t getRewardsCount() const { return static_cast<int32_t>(mItems.size()); }
    // Outside the list: null, collected and free.
    PlayerRewardItem* getReward(int32_t index);
    bool isCollected(int32_t index) const;
    int32_t getCost(int32_t index) const;
    int32_t getDuration() const { return mDuration; }
    int32_t getExpiredTimestamp() const { return mExpiredTimestamp; }

private:
    const Entry* at(int32_t index) const;

    BaseContext* mStarBase = nullptr;
    int32_t mDuration = 0;
    int32_t mExpiredTimestamp = 0;  // server time; 0 until the first pick
    std::vector<Entry> mItems;
};

}  // namespace gameAPI
