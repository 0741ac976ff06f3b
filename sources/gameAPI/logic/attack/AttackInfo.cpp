#include "sources/gameAPI/logic/attack/AttackInfo.h"

#include "core/prerequisites.h"
#include "defense_mode.pb.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"

namespace gameAPI {

bool AttackInfo::loadAttackModeData(const game_logic::profile_data::AttackModeData& data) {
    if (data.has_attacker_info()) mAttackerInfo.load(data.attacker_info());
    mStoragePercent = static_cast<int32_t>(data.grab_resource_percent().storage_percent());
    mMinePercent = static_cast<int32_t>(data.grab_resource_percent().mine_percent());
    mFullLoot = data.ignore_resource_loot_coef();
    mStatus = sInited;
    return true;
}

void AttackInfo::prepareDefenseMode() {
    mDefenseMode = true;
    mStatus = sInited;
}

void AttackInfo::update(float x) {
    if (mStatus == sBattle) mBattleTime += x;
}

void AttackInfo::startPreview() {
    if (!mStarBase) return;
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type)
        for (Building* b : mStarBase->getBuildings(type)) b->prepareLoot();
    mStatus = sPreview;
}

AttackInfo::BuildingStat* AttackInfo::findStat(int32_t uid) {
    for (BuildingStat& s : mStats)
        if (s.uid == uid) return &s;
    return nullptr;
}

void AttackInfo::buildingHit(Building& building, float damage) {
    BuildingStat* stat = findStat(building.getUID());
    if (!stat) {
        mStats.push_back({});
        stat = &mStats.back();
        stat->uid = building.getUID();
    }
    stat->damage += damage;
    if (building.getHealth() <= 0 && !building.isExcludedFromDestruction()) countDestroyedBuilding(building);
}

void AttackInfo::countDestroyedBuilding(const Building& building) {
    ++mDestroyedBuildings;
    const int32_t type = building.getBuildingType();
    if (type == Building::btHeadquarters || type == Building::btSpaceHeadquarters) mHeadquartersDestroyed = true;
}

int32_t AttackInfo::getLootable(int32_t resourceType) const {
    return resourceType >= 0 && resourceType < resources::numResourceTypes ? mLootable[resourceType] : 0;
}

int32_t AttackInfo::getLooted(int32_t resourceType) const {
    return resourceType >= 0 && resourceType < resources::numResourceTypes ? mLooted[resourceType] : 0;
}

void AttackInfo::addLootable(int32_t resourceType, int32_t amount) {
    if (resourceType >= 0 && resourceType < resources::numResourceTypes) mLootable[resourceType] += amount;
}

void AttackInfo::takeLoot(int32_t resourceType, int32_t taken) {
    if (resourceType < 0 || resourceType >= resources::numResourceTypes) return;
    mLootable[resourceType] -= taken;
    if (mLootable[resourceType] < 0) mLootable[resourceType] = 0;
    mLooted[resourceType] += taken;
}

void DefenseInfo::load(const game_logic::defense_mode::DefenseModeData& data) {
    mEnabled = true;
    mEndTime = data.finish_time();
    mFinished = data.finished();
}

}  // namespace gameAPI
