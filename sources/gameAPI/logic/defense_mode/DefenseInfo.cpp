#include "sources/gameAPI/logic/defense_mode/DefenseInfo.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "defense_mode.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"

namespace gameAPI {

namespace {

// The configuration table's index of "defense_mode".
constexpr auto kDocDefenseMode = static_cast<cfg::Document>(54);
// A hero at or below this share of its health did not survive the last defense battle.
constexpr float kDeadShare = 0.001f;

DefenseInfo::RewardList rewardsOf(
    const google::protobuf::RepeatedPtrField<game_logic::resources::ResourceWithoutStorage>& list) {
    DefenseInfo::RewardList out;
    for (const auto& record : list) {
        // The wire counts types from 1.
        const int32_t type = static_cast<int32_t>(record.type()) - 1;
        if (type < 0 || type >= ResourceWS::numResourceWSTypes) {
            QUV_LOG_ERROR("defense reward of unknown type %d skipped\n", type + 1);
            continue;
        }
        out.push_back({type, record.count()});
    }
    return out;
}

uint32_t countOf(const DefenseInfo::RewardList& list, int32_t type) {
    for (const DefenseInfo::Reward& item : list)
        if (item.type == type) return item.count;
    return 0;
}

int32_t secondsUntil(int64_t time) {
    const int64_t left = time - clock().getServerTimeCurrent();
    return left > 0 ? static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)) : 0;
}

}  // namespace

void DefenseInfo::load(const game_logic::defense_mode::DefenseModeData& data, bool defenseBattle) {
    mFinishTime = data.finish_time();
    mFinished = data.finished();
    mWaveNumber = static_cast<int32_t>(data.wave_number());
    mTotalDamage = data.total_damage();
    mRewards = rewardsOf(data.rewards());
    mRewardCollected = data.reward_collected();
    mLastResults.clear();
    for (const auto& result : data.last_results()) mLastResults.push_back(rewardsOf(result.resources()));
    mBattleDuration = static_cast<int32_t>(std::min<uint32_t>(data.battle_duration(), INT32_MAX));
    mResetProgressTime = data.reset_progress_time();
    mHeroStates.clear();
    if (defenseBattle) {
        for (const auto& state : data.hero_states())
            mHeroStates.emplace_back(Hero::typeFromProto(static_cast<int32_t>(state.hero_type())), state.health());
        applyHeroStates();
    }
    checkHQLevel();
}

void DefenseInfo::applyHeroStates() {
    if (!mStarBase) return;
    for (int32_t padType : {Building::btHeroPad, Building::btSpaceHeroPad}) {
        for (Building* building : mStarBase->getBuildings(padType)) {
            auto* pad = static_cast<HeroPad*>(building);
            Hero* first = pad->getHero();
            if (!first || getHeroHealthShare(first->mType) > kDeadShare) continue;
            // Heroes lost in the last defense battle stay dead until the server says otherwise.
            for (int32_t i = 0; i < mStarBase->getHeroesInventory().getCount(); ++i) {
                Hero* hero = mStarBase->getHeroesInventory().getHero(i);
                if (hero && hero->mType == first->mType)
                    hero->mReceiveDamage = Hero::getHealth(hero->mType, hero->mLevel, hero->mGrade);
            }
            pad->removeHero();
        }
    }
}

float DefenseInfo::getHeroHealthShare(int32_t heroType) const {
    for (const auto& [type, share] : mHeroStates)
        if (type == heroType) return share;
    return 1.0f;
}

int32_t DefenseInfo::getMinHQLevel() {
    const int32_t minHQ = cfg::get(kDocDefenseMode).get("hq_level_required").getInt(0);
    QUV_ASSERT(minHQ > 0);
    return minHQ;
}

void DefenseInfo::checkHQLevel() { mEnabled = mStarBase && mStarBase->getHeadquartersLevel() >= getMinHQLevel(); }

int32_t DefenseInfo::getRemainedTime() const { return mEnabled ? secondsUntil(mFinishTime) : 0; }

int32_t DefenseInfo::getBattleRemainedTime() const {
    if (mFinished) return 0;
    return std::min(mBattleDuration, getRemainedTime());
}

int32_t DefenseInfo::getResetProgressRemainedTime() const { return mEnabled ? secondsUntil(mResetProgressTime) : 0; }

int32_t DefenseInfo::getEarnedRedCredits() const {
    const double count = countOf(mRewards, kRedCredits);
    const uint32_t level = mStarBase ? mStarBase->getVip().getLevel() : 0;
    const double bonus = level != 0 ? Vip::getInfo_bonus(level, Vip::vbReceivingRedCredits) : 0.0;
    // In double and capped: a large count with a bonus must not overflow.
    const double raised = bonus > 0.0 ? count + count * bonus / 100.0 : count;
    return static_cast<int32_t>(std::min(raised, static_cast<double>(INT32_MAX)));
}

bool DefenseInfo::collectReward() {
    if (!canCollectReward()) {
        QUV_ASSERT(!"Invalid attempt to collect reward!");
        return false;
    }
    // Away from the own base the server would never hear of it: nothing is handed out.
    if (!mStarBase || !actions::isOwnMode()) {
        QUV_LOG_ERROR("defense reward can be collected on the own base only\n");
        return false;
    }
    actions::own("collect_defense_match_reward");
    const int32_t amount = getEarnedRedCredits();
    if (amount > 0) mStarBase->getResourceWS().grant(kRedCredits, static_cast<uint32_t>(amount));
    mRewardCollected = true;
    mStarBase->callScript("onChangeResourcesCount");
    mLastResults.push_back({{kRedCredits, static_cast<uint32_t>(std::max(amount, 0))}});
    mRewards.clear();
    return true;
}

void DefenseInfo::resetProgress() {
    actions::own("downgrade_defense_progress");
    mFinishTime = 0;
    mFinished = false;
    mWaveNumber = 0;
    mTotalDamage = 0;
    mRewardCollected = false;
    mBattleDuration = 0;
    mResetProgressTime = 0;
    mRewards.clear();
    mLastResults.clear();
    checkHQLevel();
}

int32_t DefenseInfo::getLastResultRedCreditsCount(int32_t index) const {
    if (index < 0 || index >= getNumLastResults()) {
        QUV_ASSERT(!"Invalid index");
        return 0;
    }
    return static_cast<int32_t>(
        std::min<uint32_t>(countOf(mLastResults[static_cast<size_t>(index)], kRedCredits), INT32_MAX));
}

}  // namespace gameAPI
