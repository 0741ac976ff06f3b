#include "sources/gameAPI/logic/rewards/PlayerRewards.h"

#include <algorithm>
#include <climits>

#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"

namespace gameAPI {

namespace {

// The tutorials' and the valuable cargo's rewards end the NEW list, the cargo last.
int32_t newListRank(int32_t eventType) {
    switch (eventType) {
        case PlayerReward::VALUABLE_CARGO:
            return 3;
        case PlayerReward::WAR_TUTORIAL:
            return 2;
        case PlayerReward::LEAGUE_TUTORIAL:
            return 1;
        default:
            return 0;
    }
}

// Index of the first reward of that id; -1 when none.
template <class L>
int32_t indexOf(const L& rewards, int32_t id) {
    for (size_t i = 0; i < rewards.size(); ++i)
        if (rewards[i]->getId() == id) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

PlayerRewards::PlayerRewards(BaseContext* starBase) : mStarBase(starBase) {}

PlayerRewards::~PlayerRewards() = default;

void PlayerRewards::load(const game_logic::profile_data::ProfileData& profile, bool eventBase, bool loadNew) {
    if (!eventBase) {
        mSeen = true;
        for (const int kind : profile.pending_reward_kinds())
            if (kind >= 1 && kind <= 3) mSeen = false;
    }
    if (!loadNew) return;
    mNew.reserve(mNew.size() + static_cast<size_t>(profile.player_rewards_size()));
    for (const auto& record : profile.player_rewards()) {
        auto reward = std::make_unique<PlayerReward>();
        if (!reward->load(record, mStarBase)) {
            QUV_LOG_ERROR("player rewards: reward %u of the profile does not read; left out\n", record.id());
            continue;
        }
        mNew.push_back(std::move(reward));
    }
    std::stable_sort(mNew.begin(), mNew.end(), [](const auto& a, const auto& b) {
        return newListRank(a->getRewardType()) < newListRank(b->getRewardType());
    });
}

// ---- the EVENTS request ----

bool PlayerRewards::loadEventsRewardsList(int32_t eventType) {
    if (mListRequest.isPending()) return true;
    gs_protocol::KeyValues params;
    gs_protocol::addInt32(params, "event_type", eventType);
    const auto onAnswer = [this](const GSResponseInfo& info) { onListAnswer(info); };
    if (!mListRequest.start(kListPath, params, onAnswer, GSProtocol::getDefaultQueue())) {
        QUV_LOG_WARNING("mListHandle == GS_HANDLE_INVALID.\n");
        return false;
    }
    return true;
}

void PlayerRewards::onListAnswer(const GSResponseInfo& info) {
    bool loaded = false;
    if (info.status != sCompleted)
        QUV_LOG_WARNING("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mListHandle.\n");
    else
        loaded = applyListAnswer(info.data, info.dataSize);
    // The screen hears whether the list is fresh, so that a failure is not shown as loaded.
    if (mStarBase) mStarBase->callScript("onRewardsLoaded", {ScriptArg::b(loaded)});
}

bool PlayerRewards::applyListAnswer(const void* data, uint32_t size) {
    game_logic::rewards::PlayerRewards answer;
    if (size > static_cast<uint32_t>(INT_MAX) || (size > 0 && !data) ||
        !answer.ParseFromArray(size > 0 ? data : "", static_cast<int>(size))) {
        QUV_LOG_WARNING("onEvent(EVENT_GS_REQUEST_FINISHED):error in ParseFromArray(), response is mListHandle.\n");
        return false;
    }
    QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):rewards is ok: count - %d.\n", answer.rewards_size());
    mergeEvents(answer);
    return true;
}

void PlayerRewards::mergeEvents(const game_logic::rewards::PlayerRewards& answer) {
    for (const auto& record : answer.rewards()) {
        const int32_t id = static_cast<int32_t>(record.id());
        const auto known = mEventsById.find(id);
        if (known != mEventsById.end()) {
            mEvents[known->second]->setClaimed(record.is_claimed());
            continue;
        }
        auto reward = std::make_unique<PlayerReward>();
        if (!reward->load(record, mStarBase)) {
            QUV_LOG_ERROR("player rewards: reward %u of the answer does not read; left out\n", record.id());
            continue;
        }
        mEventsById.emplace(id, static_cast<uint32_t>(mEvents.size()));
        mEvents.push_back(std::move(reward));
    }
}

// ---- lists ----

PlayerRewards::List* PlayerRewards::list(int32_t listType) {
    return listType == NEW ? &mNew : listType == EVENTS ? &mEvents : nullptr;
}

const PlayerRewards::List* PlayerRewards::list(int32_t listType) const {
    return listType == NEW ? &mNew : listType == EVENTS ? &mEvents : nullptr;
}

bool PlayerRewards::isPlayerSee() const {
    return mSeen && std::all_of(mEvents.begin(), mEvents.end(), [](const auto& r) { return r->isClaimed(); });
}

int32_t PlayerRewards::getCount(int32_t listType) const {
    const List* rewards = list(listType);
    return rewards ? static_cast<int32_t>(rewards->size()) : 0;
}

int32_t PlayerRewards::getRewardId(int32_t listType, int32_t position) const {
    const List* rewards = list(listType);
    if (!rewards || position < 0 || static_cast<size_t>(position) >= rewards->size()) return -1;
    return (*rewards)[static_cast<size_t>(position)]->getId();
}

const PlayerReward* PlayerRewards::find(int32_t listType, int32_t id) const {
    const List* rewards = list(listType);
    if (!rewards) return nullptr;
    const int32_t at = indexOf(*rewards, id);
    return at < 0 ? nullptr : (*rewards)[static_cast<size_t>(at)].get();
}

void PlayerRewards::applyReward(int32_t listType, int32_t id) {
    if (mApplying) {
        // A script answering a claim's callback with another claim would grant twice.
        QUV_LOG_ERROR("applyReward(%d, %d): refused while another claim runs\n", listType, id);
        return;
    }
    List* rewards = list(listType);
    if (!rewards) return;
    const int32_t at = indexOf(*rewards, id);
    if (at < 0) return;
    struct Applying {
        bool& flag;
        explicit Applying(bool& f) : flag(f) { flag = true; }
        ~Applying() { flag = false; }
    } applying(mApplying);
    if (listType == NEW) {
        // Out of the list before it is claimed, so that nothing the claim calls finds it again.
        std::unique_ptr<PlayerReward> reward = std::move((*rewards)[static_cast<size_t>(at)]);
        rewards->erase(rewards->begin() + at);
        reward->apply(mStarBase);
    } else {
        (*rewards)[static_cast<size_t>(at)]->apply(mStarBase);
    }
}

// ---- lookups ----

int32_t PlayerRewards::getItemMiniBoostType(int32_t listType, int32_t id, int32_t index) const {
    const PlayerReward* reward = find(listType, id);
    const PlayerRewardItem* item = reward ? reward->getItem(index) : nullptr;
    return item ? item->getMiniBoostType() : PlayerRewardItem::kNoMiniBoost.paramType;
}

int32_t PlayerRewards::getItemMiniBoostTarget(int32_t listType, int32_t id, int32_t index) const {
    const PlayerReward* reward = find(listType, id);
    if (!reward) return 0;
    const PlayerRewardItem* item = reward->getItem(index);
    return item ? item->getMiniBoostTarget() : PlayerRewardItem::kNoMiniBoost.subType;
}

int32_t PlayerRewards::getCorpMassacreRewardCount(int32_t listType, int32_t id, bool bonus) const {
    const PlayerReward* reward = find(listType, id);
    return reward ? reward->getCorpMassacreRewardCount(bonus) : 0;
}

int32_t PlayerRewards::getPlayerMassacreRewardCount(int32_t listType, int32_t id, bool bonus) const {
    const PlayerReward* reward = find(listType, id);
    return reward ? reward->getPlayerMassacreRewardCount(bonus) : 0;
}

}  // namespace gameAPI
