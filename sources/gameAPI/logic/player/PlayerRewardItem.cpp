#include "sources/gameAPI/logic/player/PlayerRewardItem.h"

#include "rewards.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Module.h"

namespace gameAPI {

PlayerRewardItem::PlayerRewardItem() = default;
PlayerRewardItem::~PlayerRewardItem() = default;

PlayerRewardItem::PlayerRewardItem(const PlayerRewardItem& other) : LiveObject(other) { *this = other; }

PlayerRewardItem& PlayerRewardItem::operator=(const PlayerRewardItem& other) {
    if (this == &other) return *this;
    mVisualizationType = other.mVisualizationType;
    mType = other.mType;
    mCount = other.mCount;
    mIsPercent = other.mIsPercent;
    mModule = other.mModule ? std::make_unique<Module>(*other.mModule) : nullptr;
    mIsModuleRandom = other.mIsModuleRandom;
    mArtifactType = other.mArtifactType;
    mArtifactLevel = other.mArtifactLevel;
    mDronesDuration = other.mDronesDuration;
    mMiniBoost = other.mMiniBoost;
    mHeroCardType = other.mHeroCardType;
    mIsRandomHeroCard = other.mIsRandomHeroCard;
    mHeroCloneType = other.mHeroCloneType;
    mResourceWSType = other.mResourceWSType;
    return *this;
}

void PlayerRewardItem::load(const game_logic::rewards::RewardItem& info, StarBase* starBase) {
    (void)starBase;
    mVisualizationType = static_cast<int32_t>(info.visualization_type());
    mType = static_cast<int32_t>(info.type());
    mCount = static_cast<int32_t>(info.count());
    mIsPercent = !info.is_absolute();
}

void PlayerRewardItem::grant(StarBase& starBase) const { (void)starBase; }

}  // namespace gameAPI
