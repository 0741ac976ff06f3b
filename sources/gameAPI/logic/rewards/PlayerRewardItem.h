#pragma once
// One prize of a reward, an event reward or a choose-one offer: its kind, amount and the
// details of that kind. Copies are deep (the module goes with the item); each item is a
// live object, so a script handle to an item or to its module is refused once it goes.

#include <cstdint>
#include <memory>

#include "core/enum_list.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"

namespace game_logic::rewards {
class RewardItem;
}

namespace gameAPI {

class Module;
class BaseContext;

class PlayerRewardItem : public LiveObject {
public:
    // The protocol values of the item kind; the scripts see them as "PlayerRewardItem".
#define QUV_REWARD_ITEM_TYPES(X) \
    X(ANTIMATTER, 0)             \
    X(CRYSTALS, 1)               \
    X(TITAN, 2)                  \
    X(ENERGY, 3)                 \
    X(MEDALS, 4)                 \
    X(GOLD_NICK_NAME, 5)         \
    X(MODULE, 6)                 \
    X(REINFORCEMENT, 7)          \
    X(MINI_BOOST, 8)             \
    X(DRONES, 9)                 \
    X(ARTIFACT, 10)              \
    X(HERO_CARDS, 11)            \
    X(HERO_CLONE, 12)            \
    X(RESOURCE_WITHOUT_STORAGE, 13)
    enum RewardItemType : int32_t {
        QUV_REWARD_ITEM_TYPES(QUV_ENUMERATOR) RewardItemType_END = 14,
        REWARD_FOR_CHOOSE_OFFER = 15
    };
#define QUV_REWARD_VISUALIZATION_TYPES(X) X(NO_CHEST, 0) X(GOLD_CHEST, 1) X(SILVER_CHEST, 2) X(BRONZE_CHEST, 3)
    enum RewardVisualizationType : int32_t {
        QUV_REWARD_VISUALIZATION_TYPES(QUV_ENUMERATOR) RewardVisualizationType_END = 4
    };
    static constexpr int32_t kNoArtifactType = 22;
    static constexpr int32_t kNoHeroType = 3;
    static constexpr int32_t kNoResourceWSType = 55;
    static constexpr MiniBoosts::Key kNoMiniBoost{7, -1};

    PlayerRewardItem();
    PlayerRewardItem(const PlayerRewardItem& other);
    PlayerRewardItem& operator=(const PlayerRewardItem& other);
    ~PlayerRewardItem();

    // Fills the item from a server item. With a base, red and blue credits get the
    // player's VIP bonus.
    void load(const game_logic::rewards::RewardItem& info, BaseContext* starBase);
    // Adds the prize to the base (what the base keeps locally; the rest arrives with the
    // next profile).
    void grant(BaseContext& starBase) const;

    int32_t getVisualizationType() const { return mVisualizationType; }
    int32_t getType() const { return mType; }
    int32_t getCount() const { return mCount; }
    // Titan and energy: the count is a percentage of the storage capacity.
    bool isPercent() const { return mIsPercent; }
    Module* getModule() const { return mModule.get(); }
    bool isModuleRandom() const { return mIsModuleRandom; }
    int32_t getArtifactType() const { return mArtifactType; }
    int32_t getArtifactLevel() const { return mArtifactLevel; }
    int32_t getDronesDuration() const { return mDronesDuration; }
    const MiniBoosts::Key& getMiniBoost() const { return mMiniBoost; }
    int32_t getMiniBoostType() const { return mMiniBoost.paramType; }
    int32_t getMiniBoostTarget() const { return mMiniBoost.subType; }
    int32_t getHeroCardType() const { return mHeroCardType; }
    bool isRandomHeroCard() const { return mIsRandomHeroCard; }
    int32_t getHeroCloneType() const { return mHeroCloneType; }
    int32_t getResourceWSType() const { return mResourceWSType; }

private:
    int32_t mVisualizationType = NO_CHEST;
    int32_t mType = RewardItemType_END;
    int32_t mCount = 0;
    bool mIsPercent = false;
    std::unique_ptr<Module> mModule;
    bool mIsModuleRandom = false;
    int32_t mArtifactType = kNoArtifactType;
    int32_t mArtifactLevel = 0;
    int32_t mDronesDuration = 0;
    MiniBoosts::Key mMiniBoost = kNoMiniBoost;
    int32_t mHeroCardType = kNoHeroType;
    bool mIsRandomHeroCard = false;
    int32_t mHeroCloneType = kNoHeroType;
    int32_t mResourceWSType = kNoResourceWSType;
};

}  // namespace gameAPI
