#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

int32_t BaseStorage::getInfo_capacity(int32_t buildingType, int32_t level) {
    static LevelCache<numBuildingTypes> capacities;
    return capacities.get(buildingType, level, [buildingType, level](bool& clean) {
        plist::Elem attr =
            cfg::get(cfg::docMining).get(Building::getTypeName(buildingType)).getAt(level).get("capacity");
        if (!CFG_CHECK_VALID(attr, "attr.isValid()")) {
            clean = false;
            return 0;
        }
        return cleanInt(attr, 0, clean);
    });
}

int32_t BaseStorage::getInfo_am_capacity(int32_t buildingType, int32_t level) {
    static LevelCache<Building::numBuildingTypes> capacities;
    return capacities.get(buildingType, level, [buildingType, level](bool& clean) {
        return cleanInt(
            cfg::get(cfg::docMining).get(Building::getTypeName(buildingType)).getAt(level).get("am_capacity"), 0,
            clean);
    });
}

double BaseStorage::getResource(int32_t resourceType) const {
    if (!canStoreResource(resourceType)) return -1.0;
    return mStoredResources[resourceType];
}

bool BaseStorage::addResource(int32_t resourceType, double delta) {
    if (!QUV_CHECK(canStoreResource(resourceType))) return false;
    const double sum = mStoredResources[resourceType] + delta;
    if (sum < 0) return false;
    mStoredResources[resourceType] = sum < mCapacity ? sum : mCapacity;
    return true;
}

int32_t BaseStorage::getCapacity(int32_t resourceType) const {
    if (!canStoreResource(resourceType)) {
        QUV_ASSERT(!"Wrong resource type!");
        return 0;
    }
    return mCapacity;
}

int32_t BaseStorage::getFreeSpace(int32_t resourceType) const {
    if (!QUV_CHECK(canStoreResource(resourceType))) return -1;
    const int32_t capacity = getCapacity(resourceType);
    double room = capacity - getResource(resourceType);
    if (room < 0) room = 0;
    if (room > capacity) room = capacity;
    return static_cast<int32_t>(room);
}

int32_t BaseStorage::getResourceAvailableForLoot(int32_t resourceType) const {
    const bool canStore = canStoreResource(resourceType);
    if (!QUV_CHECK(canStore)) return -1;
    return static_cast<int32_t>(getHealthPercent() * 0.01 * mLootableResources[resourceType]);
}

int32_t BaseStorage::getLootableResource(int32_t resourceType) const {
    return validType(resourceType) ? mLootableResources[resourceType] : 0;
}

void BaseStorage::onLevelChanged() {
    Building::onLevelChanged();
    mCapacity = getInfo_capacity(getBuildingType(), mLevel);
    mLootHealth = static_cast<float>(mMaxHealth);
}

void BaseStorage::applyHealthFactor(float factor) {
    Building::applyHealthFactor(factor);
    mLootHealth = static_cast<float>(mMaxHealth);
}

bool BaseStorage::load(const game_logic::builds::Build& info) {
    if (!Building::load(info)) return false;
    for (double& stored : mStoredResources) stored = 0.0;
    // A storage still under construction is not built: the base neither counts nor fills
    // it, so it holds nothing either, or its contents would appear from nowhere on completion.
    if (mLevel == 0 && isStorage()) {
        if (info.resources_size() > 0)
            QUV_LOG_WARNING("storage %d under construction holds no resources, its %d entries are ignored", mUID,
                            info.resources_size());
        return true;
    }
    bool result = true;
    for (const auto& entry : info.resources()) {
        const int32_t type = resources::fromProtoResourceType(entry.type());
        const bool canStore = type < resources::numResourceTypes && canStoreResource(type);
        if (!QUV_CHECK(canStore)) {
            result = false;
            continue;
        }
        addResource(type, entry.count());
    }
    return result;
}

void BaseStorage::prepareLoot() {
    if (mMaxHealth <= 0 || !mStarBase) return;
    AttackLedger& attack = *mStarBase->getAttackInfoPtr()->getLedgerPtr();
    double factor = 1.0;
    if (!attack.isFullLoot()) {
        int32_t percent = isMine() ? attack.getMinePercent() : isStorage() ? attack.getStoragePercent() : 0;
        if (percent < 1) {
            plist::Elem dict = cfg::get(cfg::docAttack).get("resource_loot_percent");
            CFG_CHECK_VALID(dict, "dict.isValid()");
            plist::Elem attr = dict.get(Building::getTypeName(getBuildingType()));
            CFG_CHECK_VALID(attr, "attr.isValid()");
            percent = attr.getInt(0);
        }
        factor = percent * 0.01;
    }
    for (int32_t t = 0; t < resources::numResourceTypes; ++t) {
        const double stored = mStoredResources[t];
        mAttackStartResources[t] = static_cast<int32_t>(stored);
        if (stored > 0 && stored * factor > 0) {
            mLootableResources[t] = static_cast<int32_t>(stored * factor);
            attack.addLootable(t, mLootableResources[t]);
        }
    }
}

bool BaseStorage::makeDamage(double damage) {
    const double before = mHealth;
    if (!Building::makeDamage(damage)) return false;
    const float h = static_cast<float>(mHealth);
    const double maxHealth = mMaxHealth;
    if (!(mLootHealth > h) || maxHealth <= 0) return true;
    mLootHealth = h;
    AttackInfo& attack = *mStarBase->getAttackInfoPtr();
    for (int32_t t = 0; t < resources::numResourceTypes; ++t) {
        double stored = h / maxHealth * mAttackStartResources[t];
        mStoredResources[t] = stored > 0 ? stored : 0;
        const int32_t now = static_cast<int32_t>(h / maxHealth * mLootableResources[t]);
        const int32_t was = static_cast<int32_t>(static_cast<float>(before) / maxHealth * mLootableResources[t]);
        if (now < was && attack.getStatus() == AttackInfo::sBattle && !attack.isDefenseMode()) {
            // The building's share of the loot is tallied only for an attack, not a replay.
            attack.getLedgerPtr()->lootResource(t, was - now,
                                                mStarBase->getMode() == BaseContext::modeAttack ? mUID : 0);
        }
    }
    return true;
}

}  // namespace gameAPI
