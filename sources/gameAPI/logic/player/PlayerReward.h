#pragma once
// One reward the server granted the player: its id, whether it was claimed, and its items.
// Claiming sends "claim_reward" and adds what the base keeps locally; the rest arrives
// with the next profile.

#include <cstdint>
#include <vector>

namespace game_logic::rewards {
class PlayerReward;
}

namespace gameAPI {

class StarBase;

class PlayerReward {
public:
    // The item kinds the scripts know as the constants of "PlayerRewardItem".
    enum ItemType : int32_t {
        itAntimatter = 0,
        itCrystals = 1,
        itTitan = 2,
        itEnergy = 3,
        itMedals = 4,
        itGoldNickName = 5,
        itModule = 6,
        itReinforcement = 7,
        itMiniBoost = 8,
        itResourceWithoutStorage = 13,
    };
    static constexpr int32_t kNoResourceWS = 55;

    struct Item {
        int32_t type = itAntimatter;
        int32_t count = 0;
        bool hasModule = false;
        int32_t moduleType = 35;
        int32_t moduleTier = 3;
        int32_t moduleLevel = 0;
        int32_t miniBoostType = 7;
        int32_t miniBoostTarget = -1;
        int32_t resourceWSType = kNoResourceWS;
        // Titan and energy: an amount when true, else a percentage of the storage.
        bool isAbsolute = true;
    };

    void clear();
    bool load(const game_logic::rewards::PlayerReward& info, StarBase* starBase);
    // Claims once: the user action and the items the base holds.
    void apply(StarBase* starBase);

    int32_t getId() const { return mId; }
    bool isClaimed() const { return mClaimed; }
    const std::vector<Item>& getItems() const { return mItems; }

private:
    int32_t mId = -1;
    bool mClaimed = false;
    std::vector<Item> mItems;
};

}  // namespace gameAPI
