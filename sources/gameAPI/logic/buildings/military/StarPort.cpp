#include "sources/gameAPI/logic/buildings/military/StarPort.h"

#include <cmath>

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/quests/Quest.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/processes/OwnedProcess.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

plist::Elem shipTable() { return cfg::get(cfg::docStarPortShip).get("star_port_ship"); }

plist::Elem shipLevel(int32_t level) {
    plist::Elem attr = shipTable().getAt(level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

actions::Param portParam(int32_t uid) { return actions::Param("objUID", static_cast<uint32_t>(uid)); }

}  // namespace

// ---- Processes ----

void StarPortShipUpgradeProcess::complete() {
    if (mOwner && mOwner->getObjectType() == otBuilding &&
        static_cast<Building*>(mOwner)->getBuildingType() == Building::btStarPort)
        static_cast<StarPort*>(mOwner)->onShipUpgradeComplete(this);
}

MercenariesTimeProcess::MercenariesTimeProcess(BaseContext* starBase, BaseObjectUID* owner)
    : Process(starBase, owner, MercTime) {
    mDuration = getCooldownTime();
    mTime = 0.0f;
}

int32_t MercenariesTimeProcess::getCooldownTime() {
    return cfg::getDuration(cfg::get(cfg::docAttack).get("mercenaries_cooldown"));
}

bool MercenariesTimeProcess::update(float dt) {
    if (mIsFinished) return false;
    mTime -= dt;
    if (mTime <= 0.001f) {
        complete();
        return false;
    }
    return true;
}

float MercenariesTimeProcess::getRemainedTime() const {
    float left = mTime < 0 ? 0.0f : mTime;
    return left > static_cast<float>(mDuration) ? static_cast<float>(mDuration) : left;
}

void MercenariesTimeProcess::complete() {
    if (mOwner && mOwner->getObjectType() == otBuilding &&
        static_cast<Building*>(mOwner)->getBuildingType() == Building::btStarPort)
        static_cast<StarPort*>(mOwner)->onMercenariesCooldownOver(this);
}

// ---- Readers ----

int32_t StarPort::getInfo_shipsMaxCount(int32_t portLevel) {
    static LevelCache<1> counts;
    return counts.get(0, portLevel, [portLevel](bool& clean) {
        plist::Elem attr = cfg::get(cfg::docStarPort).get("star_port").getAt(portLevel).get("ships_max_count");
        if (!QUV_CHECK_AS(!attr.isNull() && attr.getInt(0) <= static_cast<int32_t>(kMaxShips),
                          "attr.isValid() && attr.getInt() <= START_PORT_MAX_NUM_SHIPS")) {
            clean = false;
            return attr.isNull() ? 0 : static_cast<int32_t>(kMaxShips);
        }
        return cleanInt(attr, 0, clean);
    });
}

int32_t StarPort::getInfo_shipMaxLevel() {
    plist::Elem table = shipTable();
    if (!QUV_CHECK_AS(!table.isNull() && table.getNumElems() > 0, "attr.isValid() && attr.getNumElems() > 0"))
        return -1;
    return table.getNumElems() - 1;
}

int32_t StarPort::getInfo_shipMaxLevelForUI() {
    const int32_t maxLevel = getInfo_shipMaxLevel();
    plist::Elem limit = cfg::get(cfg::docBuildingLevelLimits).get("starship");
    if (limit.isNull()) return maxLevel;
    const int32_t levelLimit = limit.getInt(maxLevel);
    if (!QUV_CHECK(levelLimit <= maxLevel)) return maxLevel;
    return levelLimit;
}

int32_t StarPort::getInfo_shipUpgradeMinStarPortLevel(int32_t level) {
    return shipLevel(level).get("star_port_level").getInt(0);
}

int32_t StarPort::getInfo_shipUpgradeResourceType(int32_t level) {
    const char* name = shipLevel(level).get("cost_resource").getString("");
    return *name ? resources::getResourceTypeByName(name) : resources::rtTitan;
}

int32_t StarPort::getInfo_shipCost(int32_t level) { return shipLevel(level).get("cost").getInt(0); }

int32_t StarPort::getInfo_shipCapacity(int32_t level) { return shipLevel(level).get("places_count").getInt(0); }

// ---- The port ----

StarPort::StarPort(int32_t uid, BaseContext* starBase)
    : Building(uid, starBase, false), mUnitProducer(new UnitProducer(this)) {}

StarPort::~StarPort() {
    for (Ship& ship : mShips) delete ship.upgradeProcess;
    mShips.clear();
    delete mUnitProducer;
    mUnitProducer = nullptr;
    delete mMercenariesProcess;
    mMercenariesProcess = nullptr;
}

bool StarPort::hasDrone() const {
    for (const Ship& ship : mShips)
        if (ship.upgradeProcess && !ship.upgradeProcess->isFinished()) return ship.upgradeProcess->hasDron();
    return Building::hasDrone();
}

int32_t StarPort::droneUID() const {
    for (const Ship& ship : mShips)
        if (ship.upgradeProcess && !ship.upgradeProcess->isFinished()) return ship.upgradeProcess->getDronUID();
    return Building::droneUID();
}

bool StarPort::onUpgradeComplete(UpgradeProcess* process) {
    if (!Building::onUpgradeComplete(process)) return false;
    if (mLevel == 1 && mShips.empty()) return buildShip();
    return true;
}

int32_t StarPort::getShipLevel(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "index >= 0 && index < (int)mShips.size()")) return -1;
    return mShips[static_cast<unsigned>(index)].level;
}

bool StarPort::setShipLevel(int32_t index, int32_t level) {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips() && level <= getInfo_shipMaxLevel() && level >= 0,
                      "index >= 0 && index < (int)mShips.size() && level <= getInfo_shipMaxLevel() && level >= 0"))
        return false;
    mShips[static_cast<unsigned>(index)].level = level;
    updateUnitsCapacity();
    return true;
}

bool StarPort::isShipUpgrading(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "index < (int)mShips.size()")) return false;
    const Ship& ship = mShips[static_cast<unsigned>(index)];
    return ship.upgradeProcess && !ship.upgradeProcess->isFinished();
}

int32_t StarPort::getUpgradingShipIndex() const {
    for (unsigned i = 0; i < mShips.size(); ++i)
        if (mShips[i].upgradeProcess && !mShips[i].upgradeProcess->isFinished()) return static_cast<int32_t>(i);
    return -1;
}

bool StarPort::isAnyShipUpgrading() const { return getUpgradingShipIndex() >= 0; }

float StarPort::getShipUpgradeTime(int32_t index) const {
    if (!isShipUpgrading(index) || !mStarBase) return -1.0f;
    return static_cast<float>(
        mStarBase->getCosts().getStarPortShipUpgradeTime(mShips[static_cast<unsigned>(index)].level));
}

float StarPort::getShipUpgradeRemainedTime(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "index < (int)mShips.size()")) return -1.0f;
    const Ship& ship = mShips[static_cast<unsigned>(index)];
    return ship.upgradeProcess ? ship.upgradeProcess->getRemainedTime() : -1.0f;
}

float StarPort::getAnyShipUpgradeRemainedTime() const {
    const int32_t index = getUpgradingShipIndex();
    return index < 0 ? 0.0f : getShipUpgradeRemainedTime(index);
}

int32_t StarPort::getAnyShipUpgradePercent() const {
    const int32_t index = getUpgradingShipIndex();
    if (index < 0 || !mStarBase) return 0;
    const float left = getShipUpgradeRemainedTime(index);
    const float total = static_cast<float>(
        mStarBase->getCosts().getStarPortShipUpgradeTime(mShips[static_cast<unsigned>(index)].level));
    int32_t percent = static_cast<int32_t>((total - left) * 100.0f / (total > 0 ? total : 1.0f));
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return percent;
}

bool StarPort::canFinishShipUpgrade(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "(uint)index < mShips.size()")) return false;
    const Process* process = mShips[static_cast<unsigned>(index)].upgradeProcess;
    if (!process || process->isFinished() || !process->canFinishNow()) return false;
    const int32_t price = process->getNumCrystalsForFinishNow();
    return price >= 0 && mStarBase && mStarBase->hasCrystals(price);
}

int32_t StarPort::getNumCrystalsForFinishShipUpgrade(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "(uint)index < mShips.size()")) return -1;
    const Process* process = mShips[static_cast<unsigned>(index)].upgradeProcess;
    if (!process || process->isFinished()) return -1;
    return process->getNumCrystalsForFinishNow();
}

void StarPort::updateUnitsCapacity() {
    int32_t capacity = 0;
    for (const Ship& ship : mShips) capacity += getInfo_shipCapacity(ship.level);
    if (mStarBase) {
        if (const MiniBoosts::Entry* boost = mStarBase->getMiniBoosts().find({0, -1})) capacity += boost->value;
        capacity += mStarBase->getCorporationInfo()->getPlayerCapacityBonus();
    }
    mUnitProducer->setCapacity(capacity);
}

bool StarPort::canShipBuild() const {
    if (isAnyShipUpgrading()) return false;
    if (getNumShips() >= getInfo_shipsMaxCount(mLevel)) return false;
    if (mShips.empty()) return true;
    if (!mStarBase) return false;
    if (!mStarBase->hasResource(getInfo_shipUpgradeResourceType(0),
                                mStarBase->getCosts().getStarPortShipUpgradeCost(0)))
        return false;
    return mStarBase->getCurrentDrones().getNumFreeDrones() > 0;
}

bool StarPort::buildShip() {
    if (!QUV_CHECK_AS(canShipBuild(), "canShipBuild()")) return false;
    return addShip();
}

bool StarPort::addShip() {
    if (!mShips.canAdd() || !mShips.add({1, nullptr})) return false;
    updateUnitsCapacity();
    return true;
}

bool StarPort::canShipUpgrade(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "(uint)index < mShips.size()")) return false;
    if (isAnyShipUpgrading() || !mStarBase) return false;
    const int32_t level = mShips[static_cast<unsigned>(index)].level;
    if (level >= getInfo_shipMaxLevel() || mLevel < getInfo_shipUpgradeMinStarPortLevel(level)) return false;
    const int32_t resourceType = getInfo_shipUpgradeResourceType(level);
    const int32_t cost = mStarBase->getCosts().getStarPortShipUpgradeCost(level);
    QUV_ASSERT_AS(resourceType <= resources::rtAntimatter && cost >= 1,
                  "resourceType < numResourceTypes && resourceCount > 0");
    return mStarBase->hasResource(resourceType, cost) && mStarBase->getCurrentDrones().getNumFreeDrones() > 0;
}

bool StarPort::startShipUpgrade(int32_t index) {
    if (!mStarBase) return false;
    const bool newShip = index < 0;
    if (newShip) {
        if (!buildShip()) return false;
        index = getNumShips() - 1;
        setShipLevel(index, 0);
        if (!QUV_CHECK_AS(canShipUpgrade(index), "canShipUpgrade(index)")) {
            mShips.removeAt(static_cast<unsigned>(index));
            updateUnitsCapacity();
            return false;
        }
    } else {
        if (!QUV_CHECK_AS(canShipUpgrade(index), "canShipUpgrade(index)")) return false;
        if (!QUV_CHECK_AS(!mShips[static_cast<unsigned>(index)].upgradeProcess, "!mShips[index].upgradeProcess"))
            return false;
    }
    StarPortShipUpgradeProcess* process =
        makeProcess<StarPortShipUpgradeProcess>(mStarBase, this, ProcessStart::player);
    if (!QUV_CHECK_AS(process, "mShips[index].upgradeProcess")) {
        if (newShip) {
            mShips.removeAt(static_cast<unsigned>(index));
            updateUnitsCapacity();
        }
        return false;
    }
    Ship& ship = mShips[static_cast<unsigned>(index)];
    ship.upgradeProcess = process;
    const int32_t level = ship.level;
    process->setDuration(mStarBase->getCosts().getStarPortShipUpgradeTime(level));
    actions::own("star_ship_upgrade_start", {portParam(mUID), actions::Param("type", index + 1)});
    mStarBase->addResource(getInfo_shipUpgradeResourceType(level),
                           -mStarBase->getCosts().getStarPortShipUpgradeCost(level), false);
    mStarBase->callScript("onStarshipUpgradeStart", {ScriptArg::i(mUID), ScriptArg::i(index)});
    if (mStarBase->isDeveloper()) process->finishNow();
    return true;
}

void StarPort::onShipUpgradeComplete(StarPortShipUpgradeProcess* process) {
    for (unsigned i = 0; i < mShips.size(); ++i) {
        if (mShips[i].upgradeProcess != process) continue;
        mShips[i].upgradeProcess = nullptr;
        if (!setShipLevel(static_cast<int32_t>(i), mShips[i].level + 1) || !mStarBase) return;
        mStarBase->callScript("onStarshipUpgradeComplete", {ScriptArg::i(mUID), ScriptArg::i(static_cast<int32_t>(i))});
        if (process->getDuration() > 0)
            mStarBase->addExp(static_cast<int32_t>(std::sqrt(static_cast<double>(process->getDuration()))));
        mStarBase->getQuestList().onAction(Quest::atStarPortCapacity);
        return;
    }
}

bool StarPort::cancelShipUpgrade(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "(uint)index < mShips.size()")) return false;
    Ship& ship = mShips[static_cast<unsigned>(index)];
    if (!QUV_CHECK_AS(ship.upgradeProcess, "mShips[index].upgradeProcess != NULL")) return false;
    if (!ship.upgradeProcess->cancel()) return false;
    ship.upgradeProcess = nullptr;
    actions::own("star_ship_upgrade_cancel", {portParam(mUID), actions::Param("type", index + 1)});
    const int32_t level = ship.level;
    if (mStarBase) {
        const int32_t refund =
            mStarBase->getCosts().getStarPortShipUpgradeCost(level) * cfg::getCancelResourceRestorePercent() / 100;
        mStarBase->addResource(getInfo_shipUpgradeResourceType(level), refund, false);
    }
    if (level == 0) {
        mShips.removeAt(static_cast<unsigned>(index));
        updateUnitsCapacity();
    }
    return true;
}

bool StarPort::finishShipUpgradeNow(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumShips(), "(uint)index < mShips.size()")) return false;
    return finishProcessForCrystals(mShips[static_cast<unsigned>(index)].upgradeProcess);
}

bool StarPort::finishShipUpgrade(int32_t index) {
    const int32_t uid = mUID;
    if (!finishShipUpgradeNow(index)) return false;
    actions::own("star_ship_upgrade_finish_now", {portParam(uid), actions::Param("type", index + 1)});
    return true;
}

bool StarPort::load(const game_logic::builds::Build& info) {
    if (!Building::load(info)) return false;
    bool result = true;
    const int32_t maxShips = getInfo_shipsMaxCount(mLevel);
    bool shipsOk = true;
    for (const auto& record : info.star_ships()) {
        if (getNumShips() >= maxShips) {
            // A port allowed fewer ships than its record holds keeps what it may have and
            // stays on the base.
            quv_log(elError, __FILE__, "gameAPI::StarPort::load", __LINE__,
                    "Star port %d holds more ships than the %d its level allows; the rest are dropped\n", mUID,
                    maxShips);
            shipsOk = false;
            break;
        }
        QUV_ASSERT_AS(static_cast<int32_t>(record.id()) == getNumShips() + 1, "starShipId == mShips.size()");
        mShips.add({static_cast<int32_t>(record.level()), nullptr});
    }
    updateUnitsCapacity();
    if (shipsOk && info.has_upgrade_star_ship_process()) {
        const auto& record = info.upgrade_star_ship_process();
        StarPortShipUpgradeProcess* process =
            makeProcess<StarPortShipUpgradeProcess>(mStarBase, this, ProcessStart::load);
        const int32_t index = static_cast<int32_t>(record.ship_id()) - 1;
        if (process && index >= 0 && index < getNumShips() && !mShips[static_cast<unsigned>(index)].upgradeProcess) {
            process->loadData(record.data());
            mShips[static_cast<unsigned>(index)].upgradeProcess = process;
        } else {
            QUV_ASSERT_AT(__FILE__, __LINE__, "res");
            delete process;
            result = false;
        }
    }
    if (!mUnitProducer->load(info)) result = false;
    if (info.has_mercenaries_cooldown_end_time() && mStarBase) {
        const int64_t now = clock().getServerTimeCurrent();
        const int64_t end = info.mercenaries_cooldown_end_time();
        if (now < end) {
            mMercenariesProcess = makeProcess<MercenariesTimeProcess>(mStarBase, this, ProcessStart::load);
            if (mMercenariesProcess) {
                int64_t left = end - now;
                if (left > mMercenariesProcess->getDuration()) left = mMercenariesProcess->getDuration();
                mMercenariesProcess->setTime(static_cast<float>(left));
            }
        }
    }
    return result;
}

float StarPort::getTotalMercenariesProcessTime() const {
    return mMercenariesProcess ? static_cast<float>(mMercenariesProcess->getDuration()) : -1.0f;
}

float StarPort::getRemainedMercenariesProcessTime() const {
    return mMercenariesProcess ? mMercenariesProcess->getRemainedTime() : -1.0f;
}

void StarPort::onMercenariesCooldownOver(MercenariesTimeProcess* process) {
    if (!QUV_CHECK_AS(process && mMercenariesProcess == process, "timeProcess && mMercenariesProcess == timeProcess"))
        return;
    mMercenariesProcess = nullptr;
    if (mStarBase) mStarBase->callScript("onMercenariesCooldownExpired", {ScriptArg::i(mUID)});
}

bool StarPort::finishMercenariesCooldown() {
    if (!mMercenariesProcess) return false;
    return mMercenariesProcess->finishNow();
}

bool StarPort::dev_setUnits(int32_t unitType, int32_t count) {
    if (!QUV_CHECK_AS(
            mStarBase && mStarBase->isDeveloper() && unitType >= 0 && unitType < units::numUnitTypes && count >= 0,
            "getStarBase()->isDeveloper() && unitType < units::numUnitTypes && count >= 0"))
        return false;
    actions::developer("set_units_count", {actions::Param("objUID", mUID), actions::Param("unit_type", unitType + 1),
                                           actions::Param("count", count)});
    const int32_t index = mUnitProducer->getStoredIndex(unitType);
    const int32_t current = index < 0 ? 0 : mUnitProducer->getStoredCount(index);
    if (count == current) return true;
    if (count < current) return mUnitProducer->removeFromStore(unitType, current - count);
    const int32_t places = units::getPlacesCount(unitType, UnitProducer::getUnitCurrentLevel(mStarBase, unitType));
    const int32_t free = mUnitProducer->getTotalCapacity() - mUnitProducer->getStoredSpaceSize();
    int32_t add = count - current;
    if (places > 0 && add * places > free) add = free / places;
    if (add < 1) return false;
    return mUnitProducer->addToStore(unitType, add);
}

}  // namespace gameAPI
