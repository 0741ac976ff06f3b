#include "sources/gameAPI/logic/attack/AttackLedger.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

using Param = protocol::Param;

AttackLedger::AttackLedger(BaseContext* starBase, const AttackInfo& session)
    : mStarBase(starBase),
      mSession(session),
      mAdvisor0(nullptr, PremiumAdvisor::atPremium),
      mAdvisor1(nullptr, PremiumAdvisor::atSpecial) {}

void AttackLedger::load(const game_logic::profile_data::AttackModeData& data, bool inSpace) {
    mStoragePercent = static_cast<int32_t>(data.grab_resource_percent().storage_percent());
    mMinePercent = static_cast<int32_t>(data.grab_resource_percent().mine_percent());
    if (!inSpace) {
        if (data.has_premium_adviser()) {
            mAdvisor0.load(data.premium_adviser());
            if (data.premium_adviser().enabled() && data.premium_adviser().level() > 0)
                mLootCoef += static_cast<float>(mAdvisor0.getMiningRatio());
        }
        if (data.has_special_adviser()) {
            mAdvisor1.load(data.special_adviser());
            if (data.special_adviser().enabled() && data.special_adviser().level() > 0)
                mLootCoef += static_cast<float>(mAdvisor1.getMiningRatio());
        }
    }
    for (int i = 0; i < kNumStars; ++i) {
        mTrophiesByStars[i] = i < data.trophies_by_stars_size() ? data.trophies_by_stars(i) : 0;
        mWarPointsByStars[i] = i < data.war_points_by_stars_size() ? data.war_points_by_stars(i) : 0;
    }
    mFullLoot = data.ignore_resource_loot_coef();
}

void AttackLedger::beginBattle() {
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        for (Building* b : mStarBase->getBuildings(type))
            if (!b->isExcludedFromDestruction()) ++mBuildingsToDestroy;
}

// ---- resources ----

int32_t AttackLedger::getAvailableResource(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < resources::numResourceTypes, "resourceType < numResourceTypes")) return -1;
    return mAvailable[type];
}

int32_t AttackLedger::getLootedResource(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < resources::numResourceTypes, "resourceType < numResourceTypes")) return -1;
    return mLooted[type];
}

int32_t AttackLedger::getLootedResourceWithBonuses(int32_t type) const {
    const int32_t looted = getLootedResource(type);
    if (looted < 0) return -1;
    double value = static_cast<double>(looted) * mLootCoef;
    if (const MiniBoosts::Entry* boost = mStarBase->getMiniBoosts().find({2, type}))
        value *= 1.0 + boost->value / 100.0;
    return static_cast<int32_t>(value);
}

int32_t AttackLedger::getResultResource(int32_t type, bool withBonuses) const {
    const int32_t looted = withBonuses ? getLootedResourceWithBonuses(type) : getLootedResource(type);
    if (looted < 0) return -1;
    return looted + mSession.getAttackerInfo().getResource(type);
}

void AttackLedger::addLootable(int32_t resourceType, int32_t amount) {
    if (resourceType >= 0 && resourceType < resources::numResourceTypes) mAvailable[resourceType] += amount;
}

void AttackLedger::lootResource(int32_t resourceType, int32_t count, int32_t buildingUID) {
    if (!QUV_CHECK_AS(resourceType >= 0 && resourceType < resources::numResourceTypes && count > 0,
                      "resourceType < numResourceTypes && count > 0"))
        return;
    mAvailable[resourceType] = std::max(0, mAvailable[resourceType] - count);
    mLooted[resourceType] += count;
    if (buildingUID != 0) {
        if (BuildingStat* stat = findStat(buildingUID)) stat->looted[resourceType] += count;
        if (AttackInfo::attackActionsOpen())
            protocol::addGrabbedResource(static_cast<uint32_t>(buildingUID), resourceType, count);
    }
}

AttackLedger::BuildingStat* AttackLedger::findStat(int32_t uid) {
    for (BuildingStat& s : mStats)
        if (s.uid == uid) return &s;
    return nullptr;
}

int32_t AttackLedger::getAttackerTrophiesForStar(int32_t star) const {
    if (!QUV_CHECK_AS(star >= 0 && star < kNumStars, "star >= 0 && star < ARR_SZ(mTrophiesByStars)")) return 0;
    return mTrophiesByStars[star];
}

int32_t AttackLedger::getAttackerWarPointsForStar(int32_t star) const {
    if (!QUV_CHECK_AS(star >= 0 && star < kNumStars, "star >= 0 && star < ARR_SZ(mWarPointsByStars)")) return 0;
    return mWarPointsByStars[star];
}

// ---- destruction ----

int32_t AttackLedger::getAliveBuildingsCount(int32_t buildingType) const {
    if (!QUV_CHECK_AS(buildingType >= 0 && buildingType < Building::numBuildingTypes,
                      "buildingType < Building::numBuildingTypes"))
        return 0;
    int32_t n = 0;
    for (const Building* b : mStarBase->getBuildings(buildingType)) n += b->getHealth() > 0.001;
    return n;
}

int32_t AttackLedger::getDestroyedPercent() const {
    if (mBuildingsToDestroy <= 0) return 0;
    const float percent = static_cast<float>(mBuildingsDestroyed) * 100.0f / static_cast<float>(mBuildingsToDestroy);
    return std::clamp(static_cast<int32_t>(percent), 0, 100);
}

void AttackLedger::countDestroyedBuilding(const Building& building) {
    ++mBuildingsDestroyed;
    const int32_t type = building.getBuildingType();
    if (type == Building::btHeadquarters || type == Building::btSpaceHeadquarters) mHQDestroyed = true;
}

bool AttackLedger::buildingHit(Building* building, float damage) {
    if (!mSession.inBattle()) return false;
    if (!QUV_CHECK_AS(building, "building")) return false;
    BuildingStat* stat = findStat(building->getUID());
    if (!stat) {
        mStats.push_back({});
        stat = &mStats.back();
        stat->uid = building->getUID();
    }
    stat->damage += damage;
    if (!mSession.isDefenseMode() && AttackInfo::attackActionsOpen())
        protocol::addBuildingHit(static_cast<uint32_t>(building->getUID()), damage);
    if (building->getHealth() <= 0 && !building->isExcludedFromDestruction()) {
        const int32_t percentBefore = getDestroyedPercent();
        const bool hqBefore = mHQDestroyed;
        countDestroyedBuilding(*building);
        const int32_t percent = getDestroyedPercent();
        if (!mSession.isDefenseMode() && (percent != percentBefore || mHQDestroyed != hqBefore)) {
            QUV_LOG(elInfo, "newPercentDestroyed = %d, hq_destroyed = %d\n", percent, mHQDestroyed ? 1 : 0);
            if (AttackInfo::attackActionsOpen())
                protocol::addAction("attack_progress", {Param("total_destroyed_persent", percent),
                                                        Param("hq_destroyed", static_cast<int32_t>(mHQDestroyed))});
        }
    }
    return true;
}

}  // namespace gameAPI
