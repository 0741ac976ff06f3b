// Placing a new building, every check before an upgrade, starting, cancelling,
// finishing for crystals, speeding up, upgrading at once, the completion of an upgrade
// and the developer shortcuts, each with its user action.
#include <cmath>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBaseCosts.h"
#include "sources/gameAPI/logic/StarBaseProgress.h"
#include "sources/gameAPI/logic/StarBaseShops.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

bool isHeadquartersType(int32_t type) {
    return type == Building::btHeadquarters || type == Building::btSpaceHeadquarters;
}

bool isWallType(int32_t type) { return type == Building::btWall || type == Building::btSpaceWall; }

actions::Param uidParam(int32_t uid) { return actions::Param("objUID", uid); }

}  // namespace

bool Building::mayBuildNew(int32_t type, BaseContext* starBase, const vec2& position, int32_t action) {
    if (!QUV_CHECK(starBase)) return false;
    if (isHeadquartersType(type)) {
        QUV_ASSERT(!"Nobody can create or remove headquaters!");
        return false;
    }
    if (type < 0 || !QUV_CHECK(type < numBuildingTypes)) return false;
    int32_t x = 0, y = 0;
    if (!serverCell(position, x, y)) return false;
    const bool developer = starBase->isDeveloper();
    const bool epic = starBase->getIsEpicBase();
    const int32_t h = starBase->getHeadquartersLevel();
    const bool platform = type == btSpacePlatform;

    int32_t limit, count;
    if (starBase->getState() == BaseContext::stateSpace && isSpaceTowerType(type)) {
        limit = getInfo_spaceTowersMaxCount(h);
        count = starBase->getSpaceTowersCount();
    } else {
        limit = getInfo_maxCount(type, h);
        count = starBase->getBuildingsCount(type);
    }
    if (!epic && count >= limit) {
        if (!developer) QUV_ASSERT(!"Can't build! Too many buildings of this type!");
        return false;
    }
    const int32_t neededHq = platform ? 1 : getInfo_hqMinLevel(type, 0);
    if (h < neededHq) {
        if (!developer) QUV_ASSERT(!"Can't build! Headquarters level is too small!");
        return false;
    }
    const bool forCrystals = getInfo_needCrystalsForBuild(type);
    if (!epic && forCrystals) {
        const int32_t price = action == baAddBuildingWithDiscount
                                  ? getInfo_getNumCrystalsForBuildNewWithDiscount(type, count)
                                  : getInfo_getNumCrystalsForBuildNew(type, count);
        if (!starBase->hasCrystals(price)) {
            QUV_ASSERT(!"Can't build! Not enough crystals!");
            return false;
        }
    } else if (!epic && getInfo_needAntimatterForBuild(starBase, type, 0)) {
        const int32_t amount = getInfo_upgradeCost(starBase, type, 0);
        QUV_ASSERT(amount >= 0);
        if (!developer && starBase->getResource(resources::rtAntimatter) < amount) {
            QUV_ASSERT(!"Can't build! Not enough antimatter!");
            return false;
        }
    } else if (!starBase->hasResource(getInfo_upgradeCostResource(starBase, type, 0), starBase->getCosts().getBuildingUpgradeCost(type, 0))) {
        QUV_ASSERT(!"Can't build! Not enough resources!");
        return false;
    }

    return true;
}

Building* Building::setUpNew(const vec2& position, int32_t action) {
    BaseContext* starBase = mStarBase;
    Building* building = this;
    const int32_t type = getBuildingType();
    int32_t x = 0, y = 0;
    serverCell(position, x, y);
    const bool developer = starBase->isDeveloper();
    const bool platform = type == btSpacePlatform;
    building->mPosition = position;

    if (developer) {
        building->setLevel(1);
    } else {
        building->setLevel(0);
        // Every check runs before the action is queued and anything is paid, so that a
        // refused building leaves nothing behind on either side.
        if (!building->canUpgrade(true, action != baAddBuilding)) {
            QUV_ASSERT(!"Fail to upgrade building to level 1!");
            starBase->removeBuilding(building);
            return nullptr;
        }
        const unsigned slots = getInfo_isLimitedTime(type) ? 2 : 1;
        const auto& processes = starBase->processList();
        if (!QUV_CHECK_AS(processes.size() + slots <= processes.capacity, "mProcesses.canAdd()")) {
            starBase->removeBuilding(building);
            return nullptr;
        }
        if (platform)
            actions::own("build_tile", {uidParam(building->mUID), actions::Param("x", x), actions::Param("y", y)});
        else
            actions::own(action == baAddBuildingWithDiscount ? "add_building_with_discount" : "add_building",
                         {uidParam(building->mUID), actions::Param("type", getProtoBuildingTypeByBuildingType(type)),
                          actions::Param("x", x), actions::Param("y", y)});
        if (!building->startUpgrade(action != baAddBuilding)) {
            starBase->removeBuilding(building);
            return nullptr;
        }
    }
    if (getInfo_isLimitedTime(type)) {
        Process* process = Process::create(Process::LimitedTime, starBase, building);
        if (process) building->mLimitedTimeProcess = static_cast<LimitedTimeProcess*>(process);
    }
    if (platform) starBase->setNumSpacePlatforms(starBase->getBuildingsCount(btSpacePlatform));
    building->mPosition = position;
    if (starBase->hasScriptObject()) {
        const int32_t uid = building->mUID;
        starBase->getView().createBuildingObject(*building);
        // A building whose map object could not stand has left the base.
        if (!starBase->findBuilding(uid)) return nullptr;
        starBase->callScript("onBuildingCreated", {ScriptArg::i(uid)});
    }
    return building;
}

bool Building::isUpgradePossible(bool instantly, bool withDiscount) const {
    if (isUpgrading()) return false;
    const int32_t type = getBuildingType();
    const int32_t level = mLevel;
    if (level >= getInfo_maxLevelWithLimits(type) || !isHqLevelEnoughForUpgrade()) return false;
    if (!mStarBase) return false;
    const int32_t cap = mStarBase->getCosts().getBuildingMaxLevel(type);
    if (level >= cap && cap < getMaxLevel(type, false)) return false;
    if (level == 0 && getInfo_needCrystalsForBuild(type)) {
        const int32_t numSameBuildings = mStarBase->getBuildingsCount(type);
        QUV_ASSERT(numSameBuildings > 0);
        const int32_t index = numSameBuildings > 0 ? numSameBuildings - 1 : 0;
        const int32_t price = withDiscount ? getInfo_getNumCrystalsForBuildNewWithDiscount(type, index)
                                           : getInfo_getNumCrystalsForBuildNew(type, index);
        return mStarBase->hasCrystals(price);
    }
    const int32_t cards = getInfo_cardsRequired(type, level);
    if (cards > 0) {
        const int32_t card = ResourceWS::getCardTypeForBuilding(type);
        if (static_cast<int64_t>(mStarBase->getResourceWS().getCount(card)) < cards) return false;
    }
    if (instantly) return mStarBase->hasCrystals(getNumCrystalsForUpgradeInstantly());
    return mStarBase->hasResource(getInfo_upgradeCostResource(mStarBase, type, level), mStarBase->getCosts().getBuildingUpgradeCost(type, level));
}

int32_t Building::idleDronesWithDeparted() const {
    const Drones& drones = mStarBase->getCurrentDrones();
    return drones.getNumFreeDrones() + drones.getNumDepartedDrones();
}

bool Building::needsDroneToStart() const {
    const int32_t type = getBuildingType();
    if (mLevel > 0) return true;
    if (getInfo_needCrystalsForBuild(type)) return false;
    return isWallType(type) || getInfo_buildTime(mStarBase, type, 0) > 0;
}

bool Building::canUpgrade(bool countExpiredDrones, bool withDiscount) const {
    if (!isUpgradePossible(false, withDiscount)) return false;
    const int32_t type = getBuildingType();
    if (type == btHeadquarters && mLevel == 0) return true;
    if (!needsDroneToStart()) return true;
    const Drones& drones = mStarBase->getCurrentDrones();
    const int32_t available = drones.getNumFreeDrones() + (countExpiredDrones ? drones.getNumDepartedDrones() : 0);
    return available > 0;
}

bool Building::startUpgrade(bool withDiscount) {
    if (!QUV_CHECK(mStarBase)) return false;
    const int32_t type = getBuildingType();
    if (needsDroneToStart() && type != btDronPod && idleDronesWithDeparted() < 1) {
        QUV_ASSERT(false);
        return false;
    }
    Process* process = mStarBase->createProcess(Process::Upgrade, this);
    if (!QUV_CHECK_AS(process, "mUpgradeProcess")) return false;
    mUpgradeProcess = static_cast<UpgradeProcess*>(process);
    if (type != btSpacePlatform) actions::own("building_upgrade_start", {uidParam(mUID)});
    payForUpgrade(withDiscount);
    if (!mUpgradeProcess->update(0.0f)) {
        // A build time of 0: the upgrade has completed inside the update.
        delete process;
    }
    return true;
}

void Building::payForUpgrade(bool withDiscount) {
    const int32_t type = getBuildingType();
    if (mLevel == 0 && getInfo_needCrystalsForBuild(type)) {
        const int32_t n = mStarBase->getBuildingsCount(type);
        const int32_t index = n > 0 ? n - 1 : 0;
        const int32_t price = withDiscount ? getInfo_getNumCrystalsForBuildNewWithDiscount(type, index)
                                           : getInfo_getNumCrystalsForBuildNew(type, index);
        mStarBase->addCrystals(-price, "building for crystals");
        return;
    }
    if (getInfo_needAntimatterForBuild(mStarBase, type, mLevel)) {
        const int32_t amount = getInfo_getNumAntimatterForBuild(mStarBase, type, mLevel);
        if (mStarBase->isDeveloper()) {
        } else if (QUV_CHECK(mStarBase->canChange())) {
            if (amount > 0) mStarBase->takeResourceFromStorages(resources::rtAntimatter, amount);
            mStarBase->callScript("onChangeResourcesCount");
        }
    } else {
        mStarBase->addResource(getInfo_upgradeCostResource(mStarBase, type, mLevel), -mStarBase->getCosts().getBuildingUpgradeCost(type, mLevel),
                               false);
    }
    const int32_t cards = getInfo_cardsRequired(type, mLevel);
    if (cards > 0) mStarBase->getShops().spendResourceWithoutStorage(ResourceWS::getCardTypeForBuilding(type), cards);
}

void Building::refundUpgrade() {
    const int32_t type = getBuildingType();
    const int32_t percent = cfg::getCancelResourceRestorePercent();
    if (mLevel == 0 && getInfo_needCrystalsForBuild(type)) {
        // A share of the full price of its index, whatever was paid: the server keeps no
        // paid price, so a cancel after a reload gives the same.
        const int32_t n = mStarBase->getBuildingsCount(type);
        const int32_t refund = percent * getInfo_getNumCrystalsForBuildNew(type, n > 0 ? n - 1 : 0) / 100;
        if (refund > 0) mStarBase->addCrystals(refund, "building for crystals cancel");
        return;
    }
    const int32_t cost = getInfo_needAntimatterForBuild(mStarBase, type, mLevel) ? getInfo_upgradeCost(mStarBase, type, mLevel)
                                                                      : mStarBase->getCosts().getBuildingUpgradeCost(type, mLevel);
    const int32_t refund = percent * cost / 100;
    if (getInfo_needAntimatterForBuild(mStarBase, type, mLevel)) {
        if (QUV_CHECK(mStarBase->canChange())) {
            const int32_t room = mStarBase->getResourceFreeSpace(resources::rtAntimatter);
            const int32_t amount = refund < room ? refund : room;
            if (amount > 0) mStarBase->addResourceToStorages(resources::rtAntimatter, amount, false);
            mStarBase->callScript("onChangeResourcesCount");
        }
    } else if (refund > 0) {
        mStarBase->addResource(getInfo_upgradeCostResource(mStarBase, type, mLevel), refund, false);
    }
    const int32_t cards = getInfo_cardsRequired(type, mLevel);
    if (cards > 0) mStarBase->getShops().addResourceWithoutStorage(ResourceWS::getCardTypeForBuilding(type), cards);
}

bool Building::cancelUpgrade() {
    if (!QUV_CHECK(mUpgradeProcess)) return false;
    if (!mUpgradeProcess->cancel()) return false;
    actions::own("building_upgrade_cancel", {uidParam(mUID)});
    refundUpgrade();
    mUpgradeProcess = nullptr;
    if (mStarBase) mStarBase->callScript("onUpgradeCancel", {ScriptArg::i(mUID)});
    if (mLevel == 0) removeFromBase();
    return true;
}

bool Building::canFinishUpgrade() const {
    if (!mUpgradeProcess || mUpgradeProcess->isFinished() || !mUpgradeProcess->canFinishNow()) return false;
    const int32_t price = mUpgradeProcess->getNumCrystalsForFinishNow();
    return price >= 0 && mStarBase && mStarBase->hasCrystals(price);
}

int32_t Building::getNumCrystalsForFinishUpgrade() const {
    if (!isUpgrading()) return -1;
    return mUpgradeProcess->getNumCrystalsForFinishNow();
}

bool Building::finishUpgrade() {
    if (canFinishUpgrade())
        actions::own(getBuildingType() == btSpacePlatform ? "build_tile_finish_now" : "building_upgrade_finish_now",
                     {uidParam(mUID)});
    return finishProcessForCrystals(mUpgradeProcess);
}

bool Building::finishProcessForCrystals(Process* process) {
    const bool canFinish = process && !process->isFinished() && process->canFinishNow() &&
                           process->getNumCrystalsForFinishNow() >= 0 && mStarBase &&
                           mStarBase->hasCrystals(process->getNumCrystalsForFinishNow());
    if (!QUV_CHECK(canFinish)) return false;
    const int32_t price = process->getNumCrystalsForFinishNow();
    simple_string<128> reason;
    reason.format("finish %s", Process::getTypeName(process->getProcessType()));
    BaseContext* base = mStarBase;
    if (!process->finishNow()) return false;
    // The building may be gone now (a first construction finished by its owner's handler
    // never removes it, but keep to the base's pointer all the same).
    if (price > 0) base->addCrystals(-price, reason.c_str());
    return true;
}

bool Building::forceUpgrade(uint32_t seconds) {
    if (!isUpgrading()) return false;
    Process* process = mUpgradeProcess;
    const int32_t uid = mUID;
    if (!process->update(static_cast<float>(seconds))) delete process;
    actions::own("building_upgrade_force", {uidParam(uid), actions::Param("count_seconds", static_cast<int32_t>(seconds))});
    return true;
}

int32_t Building::getNumCrystalsForUpgradeInstantly() const {
    if (!mStarBase) return 0;
    const int32_t type = getBuildingType();
    const int32_t cost = getInfo_upgradeCost(mStarBase, type, mLevel);
    const int32_t resourceType = getInfo_upgradeCostResource(mStarBase, type, mLevel);
    int32_t have = 0;
    if (QUV_CHECK(resourceType < resources::numResourceTypes)) have = mStarBase->getResource(resourceType);
    const int32_t time = mStarBase->getCosts().getBuildingUpgradeTime(type, mLevel);
    int32_t price = time > cfg::getFreeTimeForUpgradeSeconds() ? resources::getCrystalsForTime(time) : 0;
    if (have < cost && resourceType < resources::numResourceTypes)
        price += resources::getCrystalsForResources(resourceType, cost - have);
    return price;
}

bool Building::upgradeInstantly(bool notifyScript) {
    const bool can = isUpgradePossible(true, false);
    if (!QUV_CHECK(can)) return false;
    const int32_t type = getBuildingType();
    const int32_t level = mLevel;
    const int32_t price = getNumCrystalsForUpgradeInstantly();
    const int32_t cost = getInfo_upgradeCost(mStarBase, type, level);
    const int32_t resourceType = getInfo_upgradeCostResource(mStarBase, type, level);
    const int32_t have = resourceType < resources::numResourceTypes ? mStarBase->getResource(resourceType) : 0;
    const int32_t stored = have < cost ? have : cost;
    if (stored > 0) mStarBase->addResource(resourceType, -stored, false);
    const int32_t cards = getInfo_cardsRequired(type, level);
    if (cards > 0) mStarBase->getShops().spendResourceWithoutStorage(ResourceWS::getCardTypeForBuilding(type), cards);
    mStarBase->addCrystals(-price, "building upgrade instantly");

    const int32_t buildTime = getInfo_buildTime(mStarBase, type, level);
    if (!setLevel(level + 1)) return false;
    if (buildTime > 0) mStarBase->addExp(static_cast<int32_t>(std::sqrt(static_cast<double>(buildTime))));
    if (notifyScript) mStarBase->callScript("onUpgradeComplete", {ScriptArg::i(mUID)});
    mStarBase->getQuestList().onAction(mLevel > 1 ? Quest::atBuildingUpgrade
                                                                : Quest::atBuildingBuild);
    actions::own("building_upgrade_instantly", {uidParam(mUID), actions::Param("crystals", price)});
    notifyUpgradeDone(mLevel, false);
    const int32_t group = getBuildingGroup();
    recalculatePowerAndNotify(group == bgTower || group == bgTotem);
    return true;
}

void Building::notifyUpgradeDone(int32_t newLevel, bool) {
    const int32_t type = getBuildingType();
    mStarBase->getMissions().onMissionEvent(Missions::meBuildingLevel, type);
    mStarBase->getDailyRewards().onBuildBuilding(type);
    mStarBase->getEventMissions().onBuildingEvent(EventMissions::emBuildingLevel, {type, 0, newLevel});
}

bool Building::onUpgradeComplete(UpgradeProcess* upgradeProcess) {
    if (!QUV_CHECK(upgradeProcess && mUpgradeProcess == upgradeProcess)) return false;
    mUpgradeProcess = nullptr;
    const int32_t type = getBuildingType();
    const int32_t buildTime = getInfo_buildTime(mStarBase, type, mLevel);
    if (!setLevel(mLevel + 1)) return false;
    if (!mStarBase) return true;
    if (buildTime > 0) mStarBase->addExp(static_cast<int32_t>(std::sqrt(static_cast<double>(buildTime))));
    mStarBase->callScript("onUpgradeComplete", {ScriptArg::i(mUID)});
    mStarBase->getQuestList().onAction(mLevel > 1 ? Quest::atBuildingUpgrade
                                                                : Quest::atBuildingBuild);
    notifyUpgradeDone(mLevel, true);
    if (type == btHelicopterPlatform) mStarBase->getMiniBoosts().buy(*mStarBase, {1, -1}, true);
    if (type != btSpacePlatform) {
        const int32_t group = getBuildingGroup();
        recalculatePowerAndNotify(group == bgTower || group == bgTotem);
    }
    return true;
}

float Building::getUpgradeTime() const {
    if (!QUV_CHECK(mUpgradeProcess)) return -1.0f;
    return static_cast<float>(mUpgradeProcess->getDuration());
}

float Building::getUpgradeRemainedTime() const {
    if (!QUV_CHECK(mUpgradeProcess)) return -1.0f;
    return mUpgradeProcess->getRemainedTime();
}

bool Building::dev_setLevel(int32_t level) {
    if (!QUV_CHECK(getStarBase() && getStarBase()->isDeveloper())) return false;
    if (level < 1 || level > getMaxLevel(getBuildingType(), false)) return false;
    if (!setLevel(level)) return false;
    actions::developer("set_build_level", {actions::Param("objUID", mUID), actions::Param("level", level)});
    return true;
}

bool Building::dev_finishUpgrade() {
    if (!QUV_CHECK(getStarBase() && getStarBase()->isDeveloper())) return false;
    const uint32_t uid = static_cast<uint32_t>(mUID);
    const bool platform = getBuildingType() == btSpacePlatform;
    if (!finishUpgrade()) return false;
    actions::developer(platform ? "build_tile_finish_now" : "building_upgrade_finish_now",
                       {actions::Param("objUID", uid)});
    return true;
}

}  // namespace gameAPI
