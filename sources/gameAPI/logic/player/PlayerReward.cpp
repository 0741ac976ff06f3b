#include "sources/gameAPI/logic/player/PlayerReward.h"

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/actions.h"

namespace gameAPI {

PlayerReward::PlayerReward(const PlayerReward& other) = default;
PlayerReward& PlayerReward::operator=(const PlayerReward& other) = default;
PlayerReward::~PlayerReward() = default;

void PlayerReward::clear() {
    mItems.clear();
    for (int32_t tier = 0; tier < kNumChipTiers; ++tier) mChipsCount[tier] = mChipsModulesCount[tier] = 0;
    mPlayerMassacreMembers.clear();
    mCorpMassacreCorporations.clear();
}

bool PlayerReward::load(const game_logic::rewards::PlayerReward& info, StarBase* starBase) {
    clear();
    mId = static_cast<int32_t>(info.id());
    mEventType = static_cast<int32_t>(info.event_type());
    mClaimed = info.is_claimed();
    mAddTimestamp = static_cast<int32_t>(info.add_timestamp());
    for (const auto& wire : info.items()) {
        if (mItems.size() >= kMaxItems) break;
        mItems.emplace_back().load(wire, starBase);
    }
    return true;
}

void PlayerReward::apply(StarBase* starBase) {
    if (mClaimed) {
        QUV_LOG_INFO("applyReward(index = %d) ERROR already claimed.\n", mId);
        return;
    }
    if (!QUV_CHECK(starBase)) return;
    QUV_LOG_INFO("applyReward(index = %d) claimed.\n", mId);
    actions::own("claim_reward", {protocol::Param("reward_id", mId)});
    for (const PlayerRewardItem& item : mItems) item.grant(*starBase);
    mClaimed = true;
}

const PlayerRewardItem* PlayerReward::getItem(int32_t index) const {
    return index >= 0 && index < getItemsCount() ? &mItems[static_cast<size_t>(index)] : nullptr;
}

int32_t PlayerReward::getChipsCount(int32_t tier) const {
    return tier >= 0 && tier < kNumChipTiers ? mChipsCount[tier] : 0;
}

int32_t PlayerReward::getChipsModulesCount(int32_t tier) const {
    return tier >= 0 && tier < kNumChipTiers ? mChipsModulesCount[tier] : 0;
}

const char* PlayerReward::getStrongestTopDate(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && static_cast<size_t>(index) < mStrongestTopInfos.size(),
                      "index < mStrongestTopInfos.size()"))
        return "";
    return mStrongestTopInfos[static_cast<size_t>(index)].date.c_str();
}

int32_t PlayerReward::getStrongestTopPosition(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && static_cast<size_t>(index) < mStrongestTopInfos.size(),
                      "index < mStrongestTopInfos.size()"))
        return 0;
    return mStrongestTopInfos[static_cast<size_t>(index)].position;
}

const char* PlayerReward::getPlayerMassacrePlayerName(int32_t index) const {
    return index >= 0 && index < getPlayerMassacrePlayersCount()
               ? mPlayerMassacreMembers[static_cast<size_t>(index)].name.c_str()
               : "";
}

int32_t PlayerReward::getPlayerMassacrePlayerRank(int32_t index) const {
    return index >= 0 && index < getPlayerMassacrePlayersCount()
               ? mPlayerMassacreMembers[static_cast<size_t>(index)].rank
               : 0;
}

int32_t PlayerReward::getPlayerMassacrePlayerDamage(int32_t index) const {
    return index >= 0 && index < getPlayerMassacrePlayersCount()
               ? mPlayerMassacreMembers[static_cast<size_t>(index)].damage
               : 0;
}

const PlayerReward::MassacreCorporation* PlayerReward::getCorpMassacreCorporation(int32_t index) const {
    return index >= 0 && index < getCorpMassacreCorporationsCount()
               ? &mCorpMassacreCorporations[static_cast<size_t>(index)]
               : nullptr;
}

const char* PlayerReward::getCorpMassacreCorporationId(int32_t index) const {
    const MassacreCorporation* c = getCorpMassacreCorporation(index);
    return c ? c->id.c_str() : "";
}

const char* PlayerReward::getCorpMassacreCorporationName(int32_t index) const {
    const MassacreCorporation* c = getCorpMassacreCorporation(index);
    return c ? c->name.c_str() : "";
}

int32_t PlayerReward::getCorpMassacreCorporationDamage(int32_t index) const {
    const MassacreCorporation* c = getCorpMassacreCorporation(index);
    return c ? c->damage : 0;
}

}  // namespace gameAPI
