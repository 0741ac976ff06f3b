#pragma once
// The star base's two reward lists: NEW, the rewards the profile brought (claimed ones
// leave it), and EVENTS, the rewards of an occasion fetched on demand and merged by id
// (it only grows; later answers refresh the claimed flags). The reward screens walk a
// list by position and read a reward by list and id, the first match winning.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/enum_list.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::profile_data {
class ProfileData;
}
namespace game_logic::rewards {
class PlayerRewards;
}

namespace gameAPI {

class BaseContext;

class PlayerRewards {
public:
    // The list kinds the scripts know as the constants of "PlayerRewards".
#define QUV_REWARDS_LIST_TYPES(X) X(NEW, 1) X(EVENTS, 2)
    enum RewardsListType : int32_t { QUV_REWARDS_LIST_TYPES(QUV_ENUMERATOR) RewardsListType_END = 3 };
    static constexpr const char* kListPath = "proto_gs_api/star_base/rewards/player_rewards";

    explicit PlayerRewards(BaseContext* starBase);
    ~PlayerRewards();
    PlayerRewards(const PlayerRewards&) = delete;
    PlayerRewards& operator=(const PlayerRewards&) = delete;

    // The profile's part: the seen flag from its pending reward kinds (unless `eventBase`),
    // and, when `loadNew`, the NEW list from its player rewards, sorted.
    void load(const game_logic::profile_data::ProfileData& profile, bool eventBase, bool loadNew);

    // Starts the EVENTS request for an occasion; true while one runs or when it was sent.
    bool loadEventsRewardsList(int32_t eventType);
    bool isListRequestPending() const { return mListRequest.isPending(); }
    // The seen flag is set and every EVENTS reward is claimed.
    bool isPlayerSee() const;
    void setPlayerSee(bool seen) { mSeen = seen; }

    // 0 for another list type.
    int32_t getCount(int32_t listType) const;
    // -1 for another list type or a position outside the list.
    int32_t getRewardId(int32_t listType, int32_t position) const;
    // The first reward of that id in the list; null for another list type or an unknown id.
    const PlayerReward* find(int32_t listType, int32_t id) const;
    // Claims the reward; a NEW reward then leaves its list, an EVENTS one stays, claimed.
    void applyReward(int32_t listType, int32_t id);

    // Item index outside the items: type 7, target -1; no such reward: type 7, target 0.
    int32_t getItemMiniBoostType(int32_t listType, int32_t id, int32_t index) const;
    int32_t getItemMiniBoostTarget(int32_t listType, int32_t id, int32_t index) const;
    // The bonus part when `bonus`, else the base part; 0 for no such reward.
    int32_t getCorpMassacreRewardCount(int32_t listType, int32_t id, bool bonus) const;
    int32_t getPlayerMassacreRewardCount(int32_t listType, int32_t id, bool bonus) const;

    // The body of a completed EVENTS answer merged into the list: false (nothing changed)
    // when it does not parse.
    bool applyListAnswer(const void* data, uint32_t size);

private:
    using List = std::vector<std::unique_ptr<PlayerReward>>;
    List* list(int32_t listType);
    const List* list(int32_t listType) const;
    void mergeEvents(const game_logic::rewards::PlayerRewards& answer);
    void onListAnswer(const GSResponseInfo& info);

    BaseContext* mStarBase;
    // A list request still running when the base goes is left to end; its answer is ignored.
    protocol::Request mListRequest{nullptr};
    bool mSeen = true;
    bool mApplying = false;
    List mNew;
    List mEvents;
    // Positions in mEvents by id, so that an answer merges in one pass. The merge appends
    // only ids the list lacks, so each id has one position.
    std::unordered_map<int32_t, uint32_t> mEventsById;
};

}  // namespace gameAPI
