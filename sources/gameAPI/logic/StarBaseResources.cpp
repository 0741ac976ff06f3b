// Resources, crystals and experience of the star base.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseProgress.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"

namespace gameAPI {

namespace {

using resources::numResourceTypes;

constexpr int32_t kStorageTypes[] = {Building::btHeadquarters, Building::btTitanStorage, Building::btEnergyStorage,
                                     Building::btAntimatterStorage, Building::btSpaceHeadquarters};

bool validResourceType(int32_t resourceType) {
    if (resourceType < 0) resourceType = resources::numResourceTypes;
    return QUV_CHECK(resourceType < numResourceTypes);
}

// Whole free units of a storage for the filling passes; an overflowing headquarters
// has none, but still takes a forced antimatter share.
int32_t freeSpaceOf(BaseStorage* storage, int32_t resourceType) { return storage->getFreeSpace(resourceType); }

}  // namespace

void StarBase::collectStorages(int32_t resourceType, bool forFilling, bool force, StorageList& out) const {
    const bool takeEvery = forFilling && force && resourceType == resources::rtAntimatter;
    for (int32_t type : kStorageTypes) {
        for (Building* b : mBuildings[type]) {
            BaseStorage* storage = b->asStorage();
            if (!storage || !storage->canStoreResource(resourceType) || storage->getLevel() <= 0) continue;
            if (forFilling) {
                if (!takeEvery && storage->getFreeSpace(resourceType) < 1) continue;
            } else if (storage->getResource(resourceType) <= 0) {
                continue;
            }
            if (!QUV_CHECK_AS(out.canAdd(), "storages.canAdd()")) return;
            out.add(storage);
        }
    }
}

int32_t StarBase::getResource(int32_t resourceType) const {
    if (!validResourceType(resourceType)) return 0;
    return mResources[resourceType];
}

bool StarBase::hasResource(int32_t resourceType, int32_t count) const {
    QUV_ASSERT(count >= 0);
    if (mMode == modeDeveloper) return true;
    return count >= 0 && getResource(resourceType) >= count;
}

int32_t StarBase::getResourceCapacity(int32_t resourceType) const {
    if (!validResourceType(resourceType)) return 0;
    int32_t sum = 0;
    for (int32_t type : kStorageTypes)
        for (Building* b : mBuildings[type]) {
            BaseStorage* storage = b->asStorage();
            if (storage && storage->canStoreResource(resourceType) && storage->getLevel() > 0)
                sum += storage->getCapacity(resourceType);
        }
    return sum;
}

int32_t StarBase::getResourceFreeSpace(int32_t resourceType) const {
    if (!validResourceType(resourceType)) return 0;
    StorageList storages;
    collectStorages(resourceType, true, resourceType == resources::rtAntimatter, storages);
    int32_t sum = 0;
    for (BaseStorage* s : storages) sum += freeSpaceOf(s, resourceType);
    return sum;
}

bool StarBase::addResource(int32_t resourceType, int32_t delta, bool force) {
    if (mMode == modeDeveloper) return true;
    if (!QUV_CHECK(canChange())) return false;
    if (!validResourceType(resourceType)) return false;
    bool result = false;
    if (delta < 0) {
        result = takeResourceFromStorages(resourceType, -delta);
    } else if (delta > 0) {
        if (resourceType == resources::rtAntimatter && !force) {
            const int32_t room = getResourceFreeSpace(resourceType);
            if (delta > room) delta = room;
        }
        if (delta > 0) result = addResourceToStorages(resourceType, delta, force);
    }
    callScript("onChangeResourcesCount");
    return result;
}

bool StarBase::addResourceToStorages(int32_t resourceType, int32_t count, bool force) {
    if (!QUV_CHECK(count > 0)) return false;
    if (!validResourceType(resourceType)) return false;
    StorageList storages;
    collectStorages(resourceType, true, force, storages);
    if (storages.empty()) return false;

    const int32_t requested = count;
    while (count > 0 && !storages.empty()) {
        int32_t smallest = freeSpaceOf(storages[0], resourceType);
        for (BaseStorage* s : storages) {
            const int32_t room = freeSpaceOf(s, resourceType);
            if (room < smallest) smallest = room;
        }
        int32_t share = count / static_cast<int32_t>(storages.size());
        if (share > smallest) share = smallest;
        if (share <= 0) share = count;
        unsigned i = 0;
        while (i < storages.size() && count > 0) {
            BaseStorage* storage = storages[i];
            // A storage takes no more than its free space, so nothing is handed to one that
            // would cut it off at its capacity.
            int32_t amount = share < count ? share : count;
            const int32_t room = freeSpaceOf(storage, resourceType);
            if (amount > room) amount = room;
            const bool added = amount > 0 && storage->addResource(resourceType, amount);
            if (added) count -= amount;
            if (!added || freeSpaceOf(storage, resourceType) < 1) {
                storages[i] = storages[storages.size() - 1];
                storages.pop();
                continue;
            }
            ++i;
        }
    }
    if (count > 0 && resourceType == resources::rtAntimatter && force) {
        Headquarters* hq = firstHeadquarters();
        if (hq && hq->addResource(resourceType, count)) count = 0;
    }
    mResources[resourceType] += requested - count;
    return true;
}

bool StarBase::takeResourceFromStorages(int32_t resourceType, int32_t count) {
    if (!QUV_CHECK(count > 0)) return false;
    if (!validResourceType(resourceType)) return false;
    if (!QUV_CHECK(mResources[resourceType] >= count)) return false;
    StorageList storages;
    collectStorages(resourceType, false, false, storages);
    if (storages.empty()) return false;

    const int32_t requested = count;
    if (resourceType == resources::rtAntimatter) {
        Headquarters* hq = firstHeadquarters();
        if (hq && hq->canStoreResource(resourceType)) {
            const int32_t overflow = static_cast<int32_t>(hq->getResource(resourceType)) - hq->getCapacity(resourceType);
            if (overflow > 0) {
                const int32_t take = overflow < count ? overflow : count;
                if (hq->addResource(resourceType, -take)) count -= take;
            }
        }
    }
    while (count >= 1 && !storages.empty()) {
        int32_t smallest = static_cast<int32_t>(storages[0]->getResource(resourceType));
        for (BaseStorage* s : storages) {
            const int32_t held = static_cast<int32_t>(s->getResource(resourceType));
            if (held < smallest) smallest = held;
        }
        int32_t share = count / static_cast<int32_t>(storages.size());
        if (share > smallest) share = smallest;
        if (share <= 0) share = count;
        unsigned i = 0;
        while (i < storages.size() && count >= 1) {
            BaseStorage* storage = storages[i];
            int32_t amountToSpend = share < count ? share : count;
            const int32_t held = static_cast<int32_t>(storage->getResource(resourceType));
            if (amountToSpend > held) amountToSpend = held;
            QUV_ASSERT(storages[i]->getResource(resourceType) >= amountToSpend);
            const bool spent = amountToSpend > 0 && storage->addResource(resourceType, -amountToSpend);
            if (spent) count -= amountToSpend;
            if (!spent || storage->getResource(resourceType) <= 0) {
                storages[i] = storages[storages.size() - 1];
                storages.pop();
                continue;
            }
            ++i;
        }
    }
    mResources[resourceType] -= requested;
    return true;
}

int32_t StarBase::getShopItemResourceCount(const char* packName) const {
    plist::Elem attr = packName ? cfg::get(cfg::docResourcePackShop).get(packName) : plist::Elem();
    if (!QUV_CHECK(attr.isNull() == false)) return -1;
    plist::Elem countElem = attr.get("size");
    QUV_ASSERT(!countElem.isNull());
    const int32_t size = countElem.getInt(-1);
    const int32_t type = resources::getResourceTypeByName(attr.get("resource").getString(""));
    if (size < 0 || type >= resources::numResourceTypes) return -1;
    const int32_t count = static_cast<int32_t>(static_cast<int64_t>(size) * getResourceCapacity(type) / 100);
    const int32_t room = getResourceFreeSpace(type);
    return count < room ? count : room;
}

bool StarBase::hasCrystals(int32_t count) const {
    QUV_ASSERT(count >= 0);
    if (mMode == modeDeveloper) return true;
    return count >= 0 && mPlayerInfo.getCrystals() >= count;
}

bool StarBase::addCrystals(int32_t delta, const char* reason) {
    if (mMode == modeDeveloper) return true;
    QUV_ASSERT(reason && strlen(reason) > 0);
    if (!QUV_CHECK(canAddCrystals())) return false;
    const int64_t newCrystals = static_cast<int64_t>(mPlayerInfo.getCrystals()) + delta;
    if (!QUV_CHECK(newCrystals >= 0)) return false;
    mPlayerInfo.setCrystals(static_cast<int32_t>(newCrystals));
    callScript("onCrystalsChange", {ScriptArg::i(delta), ScriptArg::t(reason ? reason : "not specified")});
    return true;
}

int32_t StarBase::getResourceWSCount(int32_t type) const { return getResourceWS().getCount(type); }

void StarBase::addResourceWithoutStorage(int32_t type, uint32_t count) { getResourceWS().grant(type, count); }

void StarBase::spendResourceWithoutStorage(int32_t type, uint32_t count) { getResourceWS().spendAndTell(type, count); }

int32_t StarBase::getCrystalCost(int32_t resourceType, int32_t count) const {
    return resources::getCrystalsForResources(resourceType, count);
}

bool StarBase::canBuyResource(int32_t resourceType, int32_t count) const {
    if (mMode != modeOwn) return false;
    const int32_t price = getCrystalCost(resourceType, count);
    return price > 0 && mPlayerInfo.getCrystals() >= price;
}

bool StarBase::buyResource(int32_t resourceType, int32_t count) {
    const bool can = canBuyResource(resourceType, count);
    if (!QUV_CHECK(can)) return false;
    const int32_t price = getCrystalCost(resourceType, count);
    const char* reason = resourceType == resources::rtTitan        ? "buy titan"
                         : resourceType == resources::rtEnergy     ? "buy energy"
                         : resourceType == resources::rtAntimatter ? "buy antimatter"
                                                                   : "buy resource";
    // The resource goes in first, so that crystals are spent only for what was delivered.
    bool added = false;
    if (count >= 1) added = addResourceToStorages(resourceType, count, true);
    else if (count < 0) added = takeResourceFromStorages(resourceType, -count);
    callScript("onChangeResourcesCount");
    if (!added) return false;
    if (!addCrystals(-price, reason)) {
        // Crystals checked above; give the delivery back should the payment still fail.
        if (count >= 1) takeResourceFromStorages(resourceType, count);
        else addResourceToStorages(resourceType, -count, true);
        return false;
    }
    actions::own("resource_buy_v2", {actions::Param("resource_type", resources::toProtoResourceType(resourceType)),
                                     actions::Param("resource_count", count),
                                     actions::Param("crystals_count", price)});
    if (resourceType == resources::rtTitan)
        getEventMissions().onBuildingEvent(EventMissions::emTitanBought, {Building::numBuildingTypes, count, 0});
    else if (resourceType == resources::rtEnergy)
        getEventMissions().onBuildingEvent(EventMissions::emEnergyBought, {Building::numBuildingTypes, count, 0});
    return true;
}

int32_t StarBase::getExpForRankUp() const {
    const int32_t expPerRank = cfg::get(cfg::docResources).get("expPerRank").getInt(0);
    QUV_ASSERT(expPerRank > 0);
    return expPerRank * mPlayerInfo.getRank();
}

bool StarBase::addExp(int32_t exp) {
    if (mMode == modeDeveloper) return true;
    if (!QUV_CHECK(canChange())) return false;
    if (!QUV_CHECK(exp >= 0)) return false;
    int64_t total = static_cast<int64_t>(mPlayerInfo.getExp()) + exp;
    int32_t rank = mPlayerInfo.getRank();
    const int32_t expPerRank = cfg::get(cfg::docResources).get("expPerRank").getInt(0);
    if (QUV_CHECK(expPerRank > 0)) {
        while (total >= static_cast<int64_t>(expPerRank) * rank && rank > 0) {
            total -= static_cast<int64_t>(expPerRank) * rank;
            ++rank;
        }
    }
    const bool rankChanged = rank != mPlayerInfo.getRank();
    const bool expChanged = total != mPlayerInfo.getExp();
    if (expChanged) mPlayerInfo.setExp(static_cast<int32_t>(total));
    if (rankChanged) mPlayerInfo.setRank(rank);
    if (rankChanged) callScript("onRankChanged");
    if (expChanged) callScript("onExpChanged");
    return true;
}

}  // namespace gameAPI
