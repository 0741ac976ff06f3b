#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Artifacts.h"

namespace gameAPI {

namespace {

// The wire's unsigned numbers as the model's int32: a value past the range is the
// largest, never a negative price or time.
int32_t toInt32(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); }

}  // namespace

void RewardForChooseOffer::load(const game_logic::rewards::RewardForChooseOffer& info, BaseContext* starBase) {
    mStarBase = starBase;
    mDuration = toInt32(info.duration());
    mExpiredTimestamp = toInt32(info.expired_timestamp());
    mItems.reserve(mItems.size() + static_cast<size_t>(info.items_size()));
    for (const game_logic::rewards::RewardForChooseOfferItem& record : info.items()) {
        Entry& entry = mItems.emplace_back();
        if (record.has_item()) entry.item.load(record.item(), nullptr);
        entry.cost = toInt32(record.cost());
        entry.collected = record.is_collected();
    }
}

bool RewardForChooseOffer::isAnyCollected() const {
    return std::any_of(mItems.begin(), mItems.end(), [](const Entry& e) { return e.collected; });
}

bool RewardForChooseOffer::isActive() const {
    if (std::all_of(mItems.begin(), mItems.end(), [](const Entry& e) { return e.collected; })) return false;
    if (mExpiredTimestamp == 0) return !isAnyCollected();
    return serverOrLocalTime() < mExpiredTimestamp;
}

int32_t RewardForChooseOffer::getRewardIndex(int32_t artifactType) const {
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].item.getArtifactType() == artifactType) return static_cast<int32_t>(i);
    return -1;
}

bool RewardForChooseOffer::collectReward(int32_t artifactType) {
    if (!isActive()) return false;
    const auto found = std::find_if(mItems.begin(), mItems.end(), [artifactType](const Entry& e) {
        return !e.collected && e.item.getArtifactType() == artifactType;
    });
    if (found == mItems.end()) return false;
    const int32_t index = static_cast<int32_t>(found - mItems.begin());
    if (!QUV_CHECK_AS(mStarBase, "mStarBase")) return false;
    if (isAnyCollected()) {
        if (!QUV_CHECK_AS(mStarBase->hasCrystals(found->cost), "mStarBase.hasCrystals(mItems[index].cost)"))
            return false;
        if (!mStarBase->addCrystals(-found->cost, "buy artifacts in offer.")) return false;
    }
    actions::own("choose_reward", {actions::Param("reward_item_id", index)});
    mStarBase->getArtifactList().addArtifacts(artifactType, 1);
    found->collected = true;
    if (mExpiredTimestamp == 0)
        mExpiredTimestamp = static_cast<int32_t>(std::min<int64_t>(serverOrLocalTime() + mDuration, INT32_MAX));
    return true;
}

const RewardForChooseOffer::Entry* RewardForChooseOffer::at(int32_t index) const {
    return index >= 0 && index < getRewardsCount() ? &mItems[static_cast<size_t>(index)] : nullptr;
}

PlayerRewardItem* RewardForChooseOffer::getReward(int32_t index) {
    const Entry* entry = at(index);
    return entry ? &mItems[static_cast<size_t>(index)].item : nullptr;
}

bool RewardForChooseOffer::isCollected(int32_t index) const {
    const Entry* entry = at(index);
    return entry ? entry->collected : true;
}

int32_t RewardForChooseOffer::getCost(int32_t index) const {
    const Entry* entry = at(index);
    return entry ? entry->cost : 0;
}

}  // namespace gameAPI
