#include "sources/gameAPI/logic/progress/EventRewards.h"

#include "core/prerequisites.h"
#include "rewards.pb.h"

namespace gameAPI {

void EventRewards::load(const google::protobuf::RepeatedPtrField<game_logic::rewards::EventReward>& rewards,
                        BaseContext* starBase) {
    if (!QUV_CHECK_AS(starBase, "data && mStarBase")) return;
    mStarBase = starBase;
    mEntries.clear();
    mEntries.reserve(static_cast<size_t>(rewards.size()));
    for (const game_logic::rewards::EventReward& reward : rewards) {
        Entry entry;
        if (reward.has_choose_offer()) {
            entry.chooseOffer = std::make_unique<RewardForChooseOffer>();
            entry.chooseOffer->load(reward.choose_offer(), starBase);
        } else {
            entry.item = std::make_unique<PlayerRewardItem>();
            entry.item->load(reward.item(), starBase);
        }
        entry.collected = reward.is_collected();
        entry.points = static_cast<int32_t>(reward.points());
        entry.highlighted = reward.is_highlighted();
        mEntries.push_back(std::move(entry));
    }
}

int32_t EventRewards::getNumCollected() const {
    int32_t n = 0;
    for (const Entry& entry : mEntries) n += entry.collected ? 1 : 0;
    return n;
}

int32_t EventRewards::getCurrentRewardIndex() const {
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (!mEntries[i].collected) return static_cast<int32_t>(i);
    return -1;
}

EventRewards::Entry* EventRewards::at(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < mEntries.size() ? &mEntries[static_cast<size_t>(index)] : nullptr;
}

const EventRewards::Entry* EventRewards::at(int32_t index) const { return const_cast<EventRewards*>(this)->at(index); }

PlayerRewardItem* EventRewards::getRewardItem(int32_t index) {
    Entry* entry = at(index);
    return entry ? entry->item.get() : nullptr;
}

RewardForChooseOffer* EventRewards::getRewardForChooseOffer(int32_t index) {
    Entry* entry = at(index);
    return entry ? entry->chooseOffer.get() : nullptr;
}

bool EventRewards::isCollected(int32_t index) const {
    const Entry* entry = at(index);
    return entry && entry->collected;
}

bool EventRewards::isHighlighted(int32_t index) const {
    const Entry* entry = at(index);
    return entry && entry->highlighted;
}

int32_t EventRewards::getPoints(int32_t index) const {
    const Entry* entry = at(index);
    return entry ? entry->points : 0;
}

}  // namespace gameAPI
