#pragma once
// The reward track of a periodical event: entries bought in order with event points.
// Loaded once from the profile of the event base; the event missions buy from it.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/live_object.h"
#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"
#include "sources/gameAPI/logic/rewards/RewardForChooseOffer.h"

namespace google::protobuf {
template <typename T>
class RepeatedPtrField;
}
namespace game_logic::rewards {
class EventReward;
}

namespace gameAPI {

class BaseContext;

// Scripts hold it by checked handle: one kept past its base is refused.
class EventRewards : public LiveObject {
public:
    // Exactly one of item and chooseOffer is set.
    struct Entry {
        std::unique_ptr<PlayerRewardItem> item;
        std::unique_ptr<RewardForChooseOffer> chooseOffer;
        bool collected = false;
        int32_t points = 0;
        bool highlighted = false;
    };

    void load(const google::protobuf::RepeatedPtrField<game_logic::rewards::EventReward>& rewards,
              BaseContext* starBase);

    int32_t getNum() const { return static_cast<int32_t>(mEntries.size()); }
    int32_t getNumCollected() const;
    // The first entry not collected; -1 when every entry is.
    int32_t getCurrentRewardIndex() const;
    // Outside the track: null, false, 0.
    Entry* at(int32_t index);
    const Entry* at(int32_t index) const;
    PlayerRewardItem* getRewardItem(int32_t index);
    RewardForChooseOffer* getRewardForChooseOffer(int32_t index);
    bool isCollected(int32_t index) const;
    bool isHighlighted(int32_t index) const;
    int32_t getPoints(int32_t index) const;

private:
    BaseContext* mStarBase = nullptr;
    std::vector<Entry> mEntries;
};

}  // namespace gameAPI
