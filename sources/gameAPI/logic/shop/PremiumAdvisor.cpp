#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

#include "advisers.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {
constexpr const char* kLevelNames[PremiumAdvisor::numAdvisorLevels] = {"level_1", "level_2", "level_3", "special_1",
                                                                       "special_2"};
constexpr int32_t kNoFinishTime = 7776000;
}  // namespace

PremiumAdvisor::PremiumAdvisor(StarBase* starBase, int32_t advisorType)
    : mStarBase(starBase), mAdvisorType(advisorType) {
    QUV_ASSERT(mAdvisorType < atNum);
}

plist::Elem PremiumAdvisor::getLevelInfo(int32_t level, const char* key) {
    const char* name = "";
    if (QUV_CHECK(level < numAdvisorLevels) && level >= 0) name = kLevelNames[level];
    plist::Elem elem = cfg::get(cfg::docAdvisorPremium).get(name).get(key);
    CFG_CHECK_VALID(elem, "elem.isValid()");
    return elem;
}

bool PremiumAdvisor::load(const game_logic::advisers::PremiumAdviser& info) {
    mEnabled = info.enabled();
    if (!mEnabled) return true;
    if (info.finish_timestamp() != 0) {
        const int64_t left = static_cast<int64_t>(info.finish_timestamp()) - clock().getServerTimeCurrent();
        mTimeLeft = left > 0 ? static_cast<int32_t>(left) : 0;
        if (mTimeLeft <= 0) {
            mAccumulator = 0.0f;
            onFinish();
        }
    } else {
        mTimeLeft = kNoFinishTime;
    }
    if (mStarBase) mStarBase->callScript("onHireAdvisor", {ScriptArg::i(mAdvisorType)});
    const uint32_t level = info.level();
    if (mAdvisorType == atPremium && level >= 1 && level <= 3) mLevel = static_cast<int32_t>(level) - 1;
    else if (mAdvisorType == atSpecial && level >= 1 && level <= 2) mLevel = static_cast<int32_t>(level) + 2;
    else {
        QUV_ASSERT(!"Invalid adviser level!");
        return true;
    }
    readLevel();
    return true;
}

void PremiumAdvisor::readLevel() {
    mMiningRatio = getLevelInfo(mLevel, "mining_ratio").getFloat(0.0f);
    mUnitsSpeedup = getLevelInfo(mLevel, "units_build_time_speedup_percent").getFloat(0.0f);
}

void PremiumAdvisor::onFinish() {
    if (mStarBase) mStarBase->callScript("onFinishAdvisor", {ScriptArg::i(mAdvisorType)});
}

void PremiumAdvisor::update(float dt) {
    if (mTimeLeft <= 0) return;
    mAccumulator += dt;
    int32_t n = 0;
    if (mAccumulator >= 1.0f) {
        n = static_cast<int32_t>(mAccumulator);
        mAccumulator -= static_cast<float>(n);
    }
    mTimeLeft -= n;
    if (mTimeLeft <= 0) onFinish();
}

namespace {
int32_t droneValue(int32_t droneCount, const char* key) {
    return cfg::get(cfg::docAdvisorPremium).get("drones").getAt(droneCount).get(key).getInt(0);
}
}  // namespace

int32_t PremiumAdvisor::getDronesBuildCostDecreasePercent(int32_t droneCount) {
    return droneValue(droneCount, "build_cost_decrease_percent");
}

int32_t PremiumAdvisor::getDronesBuildTimeSpeedupPercent(int32_t droneCount) {
    return droneValue(droneCount, "build_time_speedup_percent");
}

int32_t PremiumAdvisor::getDronesUnitsUpgradeCostDecreasePercent(int32_t droneCount) {
    return droneValue(droneCount, "units_upgrade_cost_decrease_percent");
}

int32_t PremiumAdvisor::getDronesUnitsUpgradeTimeSpeedupPercent(int32_t droneCount) {
    return droneValue(droneCount, "units_upgrade_time_speedup_percent");
}

}  // namespace gameAPI
