#include "sources/gameAPI/logic/buildings/production/Production.h"

#include <cmath>

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/processes/OwnedProcess.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

Building* gNextProductionStarPort = nullptr;

namespace {

bool isStarPort(const Building* b) { return b && b->getBuildingType() == Building::btStarPort; }

}  // namespace

// ---- The process ----

ProductionProcess::ProductionProcess(BaseContext* starBase, BaseObjectUID* owner, int32_t processType)
    : Process(starBase, owner, processType), mType(processType) {
    mStartTime = static_cast<uint32_t>(clock().getServerTimeCurrent());
}

ProductionProcess::~ProductionProcess() {
    if (mProducer && mProducer->getProcess() == this) mProducer->detachProcess();
    if (mProducer && gNextProductionStarPort && gNextProductionStarPort == mProducer->getOwner())
        gNextProductionStarPort = nullptr;
}

bool ProductionProcess::ownerValid() const {
    const Building* owner = mProducer ? mProducer->getOwner() : nullptr;
    const int32_t type = owner ? owner->getBuildingType() : Building::numBuildingTypes;
    const bool valid = mType == ProductionTech ? (type == Building::btTechCenter || type == Building::btSpaceShuttle)
                                               : (type == Building::btStarPort || type == Building::btSpaceShuttle);
    QUV_ASSERT_AS(valid, mType == ProductionTech ? "techCenter || spaceShuttle" : "starPort || spaceShuttle");
    return valid;
}

int32_t ProductionProcess::firstWithItems() const {
    for (unsigned i = 0; i < mQueue.size(); ++i)
        if (mQueue[i].count > 0) return static_cast<int32_t>(i);
    return -1;
}

bool ProductionProcess::hasProduction() const { return firstWithItems() >= 0; }

bool ProductionProcess::addToQueue(int32_t type, int32_t count, int32_t paidResource, int64_t paid) {
    if (!QUV_CHECK_AS(type >= 0 && type < kNumTypes,
                      mType == ProductionTech ? "techType < numTechTypes" : "unitType < numUnitTypes"))
        return false;
    if (!QUV_CHECK(count > 0)) return false;
    ProductionGroup* group = nullptr;
    for (ProductionGroup& g : mQueue)
        if (g.type == type) group = &g;
    if (!group) {
        if (!mQueue.canAdd()) return false;
        const int32_t time = mProducer ? mProducer->itemTime(type) : 0;
        mQueue.add({type, 0, 0, 0.0f, time, paidResource, 0});
        group = &mQueue.back();
    }
    if (group->count == 0) group->elapsed = 0.0f;
    group->count += count;
    group->countMax += count;
    group->paid += paid;
    if (paid > 0) group->paidResource = paidResource;
    return true;
}

int64_t ProductionProcess::removeFromQueue(int32_t type, int32_t count, int32_t* paidResource) {
    if (!QUV_CHECK_AS(type >= 0 && type < kNumTypes,
                      mType == ProductionTech ? "techType < numTechTypes" : "unitType < numUnitTypes"))
        return -1;
    if (!QUV_CHECK(count > 0)) return -1;
    for (unsigned i = 0; i < mQueue.size(); ++i) {
        ProductionGroup& g = mQueue[i];
        if (g.type != type) continue;
        if (!QUV_CHECK_AS(g.count >= count, "mProductionQueue[i].count >= count")) {
            // Only what is queued can come out, and only what it paid goes back.
            count = g.count;
        }
        const int64_t refund = g.count > 0 ? g.paid * count / g.count : 0;
        *paidResource = g.paidResource;
        g.paid -= refund;
        g.count -= count;
        g.countMax -= count;
        if (g.count < 1) mQueue.removeAt(i);
        return refund;
    }
    QUV_ASSERT_AT(__FILE__, __LINE__,
                  mType == ProductionTech ? "!\"There is no tech to remove!\"" : "!\"There is no unit to remove!\"");
    return -1;
}

void ProductionProcess::takeItem(int32_t groupIndex) {
    ProductionGroup& g = mQueue[static_cast<unsigned>(groupIndex)];
    const int64_t share = g.count > 0 ? g.paid / g.count : 0;
    g.paid -= share;
    g.count -= 1;
    g.elapsed = 0.0f;
    if (g.count < 1) mQueue.removeAt(static_cast<unsigned>(groupIndex));
}

bool ProductionProcess::mayStart() const {
    if (!mProducer || !isStarPort(mProducer->getOwner())) return true;
    if (gNextProductionStarPort && gNextProductionStarPort != mProducer->getOwner()) return false;
    if (!mStarBase) return true;
    for (Building* b : mStarBase->getBuildings(Building::btStarPort)) {
        const ProductionProcess* p = b->getUnitProducer()->getProcess();
        if (p && p->isProductionInProgress()) return false;
    }
    return true;
}

void ProductionProcess::startProduction() {
    QUV_ASSERT_AS(!mProductionInProgress, "!mProductionInProgress");
    if (!QUV_CHECK_AS(mStarBase && mStarBase->canChange(), "getStarBase()->canChange()")) return;
    mProductionInProgress = true;
    if (mType == ProductionUnit) gNextProductionStarPort = nullptr;
    if (ownerValid()) mProducer->notifyStarted();
}

bool ProductionProcess::update(float dt) {
    if (!ownerValid()) return false;
    if (mQueue.empty()) {
        mProducer->detachProcess();
        return false;
    }
    if (!mProductionInProgress) {
        if (!mayStart()) return true;
        startProduction();
    }
    float budget = dt;
    for (;;) {
        if (budget <= 0) return true;
        const int32_t index = firstWithItems();
        if (index < 0) return true;
        ProductionGroup& g = mQueue[static_cast<unsigned>(index)];
        const int32_t itemTime = g.itemTime;
        const int32_t type = g.type;
        g.elapsed += budget;
        budget = g.elapsed;
        if (budget < static_cast<float>(itemTime)) return true;
        takeItem(index);
        mProducer->onItemProduced(type, true);
        int32_t same = -1;
        for (unsigned i = 0; i < mQueue.size(); ++i)
            if (mQueue[i].type == type && mQueue[i].count > 0) same = static_cast<int32_t>(i);
        if (same >= 0) mQueue[static_cast<unsigned>(same)].itemTime = mProducer->itemTime(type);
        else if (!hasProduction()) break;
        budget -= static_cast<float>(itemTime);
    }
    mQueue.clear();
    mProducer->onQueueDone(true);
    return false;
}

float ProductionProcess::getRemainedTime() const {
    int64_t total = 0;
    for (const ProductionGroup& g : mQueue) total += static_cast<int64_t>(g.itemTime) * g.count;
    const int32_t index = firstWithItems();
    if (index >= 0) total -= static_cast<int64_t>(mQueue[static_cast<unsigned>(index)].elapsed);
    return total < 0 ? 0.0f : static_cast<float>(total);
}

int32_t ProductionProcess::getCurrentRemainedTime() const {
    if (!QUV_CHECK_AS(!mQueue.empty(), "!mProductionQueue.empty()")) return -1;
    const int32_t index = firstWithItems();
    if (index < 0) return 0;
    const ProductionGroup& g = mQueue[static_cast<unsigned>(index)];
    const int32_t left = g.itemTime - static_cast<int32_t>(g.elapsed);
    return left < 0 ? 0 : left;
}

int32_t ProductionProcess::getGroupRemainedTime(int32_t index) const {
    if (!QUV_CHECK_AS(!mQueue.empty(), "!mProductionQueue.empty()")) return -1;
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mQueue.size()),
                      "index >= 0 && index < mProductionQueue.size()"))
        return -1;
    const ProductionGroup& g = mQueue[static_cast<unsigned>(index)];
    if (!QUV_CHECK_AS(g.count > 0, "mProductionQueue[index].count > 0")) return -1;
    const int32_t left = getCurrentRemainedTime() + g.count * mProducer->itemTime(g.type) - 1;
    return left < 0 ? 0 : left;
}

int32_t ProductionProcess::getNumCrystalsForFinishNow() const {
    if (mIsFinished) return -1;
    const int32_t left = static_cast<int32_t>(getRemainedTime());
    if (left <= 0 || !mStarBase) return -1;
    if (mType == ProductionTech)
        return resources::getCrystalsForTime(mStarBase->getPlayerInfo().getFreeProductionFinishes() > 0 ? 0 : left);
    const int32_t seconds = mStarBase->getCosts().getUnitProductionTimeForCrystalsCost(left);
    return seconds >= 0 ? resources::getCrystalsForTime(seconds) : -1;
}

bool ProductionProcess::finishNow() {
    if (!QUV_CHECK_AS(canFinishNow(), "canFinishNow()")) return false;
    if (!ownerValid()) return false;
    for (ProductionGroup& g : mQueue)
        // Finishing at once tells the script nothing per item.
        for (int32_t i = 0; i < g.count; ++i) mProducer->onItemProduced(g.type, false);
    mQueue.clear();
    mProducer->onQueueDone(false);
    delete this;
    return true;
}

void ProductionProcess::recalcTimes() {
    for (ProductionGroup& g : mQueue) g.itemTime = mProducer->itemTime(g.type);
}

// ---- The producer ----

Producer::~Producer() {
    delete mProcess;
    mProcess = nullptr;
}

int32_t UnitProducer::getUnitCurrentLevel(const BaseContext* starBase, int32_t unitType) {
    if (!QUV_CHECK_AS(starBase, "starBase")) return 0;
    const int32_t researcher = units::getResearcherType(unitType, 0);
    if (!QUV_CHECK_AS(researcher == Building::btAcademy || researcher == Building::btMachineShop ||
                          researcher == Building::btHeavyVehicleFactory,
                      "researcherIsValid"))
        return -1;
    const auto& list = starBase->getBuildings(researcher);
    if (list.empty()) return unitType == 0 ? 1 : 0;
    return list.front()->getLevelOf(unitType);
}

int32_t Producer::currentLevel(int32_t type) const {
    const BaseContext* base = mOwner ? mOwner->getStarBase() : nullptr;
    if (mUnits) return UnitProducer::getUnitCurrentLevel(base, type);
    if (!QUV_CHECK_AS(base, "starBase")) return 0;
    const auto& centers = base->getBuildings(Building::btTechCenter);
    if (centers.empty()) return 0;
    return centers.front()->getLevelOf(type);
}

int32_t Producer::itemTime(int32_t type) const {
    const BaseContext* base = mOwner ? mOwner->getStarBase() : nullptr;
    if (!base) return 0;
    const int32_t level = currentLevel(type);
    if (mUnits) return base->getCosts().getUnitProductionTime(type, level);
    return base->getCosts().getTechProductionTime(type, level, mOwner->getBuildingType() == Building::btSpaceShuttle);
}

int32_t Producer::itemCost(int32_t type, int32_t level) const {
    if (!mUnits) return techs::getProdCost(type, level);
    return Tutorial::getUnitProdCost(mOwner ? mOwner->getStarBase() : nullptr, type, level);
}

int32_t Producer::itemCostResource(int32_t type, int32_t level) const {
    return mUnits ? units::getProdCostResource(type, level) : techs::getProdCostResource(type, level);
}

int32_t Producer::placesOf(int32_t type) const {
    const int32_t level = currentLevel(type);
    return mUnits ? units::getPlacesCount(type, level) : techs::getPlacesCount(type, level);
}

bool Producer::hasProduction() const { return mProcess && mProcess->hasProduction(); }

float Producer::getProductionRemainedTime() const {
    if (!QUV_CHECK_AS(mProcess, "mProcess != NULL")) return 0.0f;
    return mProcess->getRemainedTime();
}

float Producer::getProductionRemainedTimeForCrystalsCost() const {
    if (!mProcess) {
        QUV_ASSERT_AS(!mUnits, "mProcess != NULL");
        return 0.0f;
    }
    const BaseContext* base = mOwner->getStarBase();
    const int32_t left = static_cast<int32_t>(mProcess->getRemainedTime());
    if (mUnits) return static_cast<float>(base->getCosts().getUnitProductionTimeForCrystalsCost(left));
    if (base->getPlayerInfo().getFreeProductionFinishes() > 0) return 0.0f;
    return static_cast<float>(left);
}

int32_t Producer::getProductionCurrentPercent() const {
    if (!mProcess) return 0;
    const auto& queue = mProcess->queue();
    QUV_ASSERT_AS(!queue.empty(), "!mProductionQueue.empty()");
    int32_t total = -1;
    for (const ProductionGroup& g : queue)
        if (g.count > 0) {
            total = g.itemTime;
            break;
        }
    QUV_ASSERT_AS(total >= 0, mUnits ? "currentUnitIndex >= 0" : "currentTechIndex >= 0");
    const int32_t left = queue.empty() ? -1 : mProcess->getCurrentRemainedTime();
    int32_t percent = (total - left) * 100 / (total > 0 ? total : 1);
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return percent;
}

int32_t Producer::getProductionCurrentRemainedTime() const {
    if (!QUV_CHECK_AS(mProcess, "mProcess")) return 0;
    return mProcess->getCurrentRemainedTime();
}

int32_t Producer::getProductionCurrentType() const {
    if (mProcess)
        for (const ProductionGroup& g : mProcess->queue())
            if (g.count > 0) return g.type;
    return ProductionProcess::kNumTypes;
}

int32_t Producer::getProductionNumGroups() const {
    return mProcess ? static_cast<int32_t>(mProcess->queue().size()) : 0;
}

namespace {

const ProductionGroup* groupAt(const ProductionProcess* process, int32_t index) {
    if (!process) return nullptr;
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(process->queue().size()),
                      "index >= 0 && index < mProductionQueue.size()"))
        return nullptr;
    return &process->queue()[static_cast<unsigned>(index)];
}

}  // namespace

int32_t Producer::getProductionType(int32_t index) const {
    const ProductionGroup* g = groupAt(mProcess, index);
    return g ? g->type : ProductionProcess::kNumTypes;
}

int32_t Producer::getProductionCount(int32_t index) const {
    const ProductionGroup* g = groupAt(mProcess, index);
    return g ? g->count : 0;
}

int32_t Producer::getProductionCountMax(int32_t index) const {
    const ProductionGroup* g = groupAt(mProcess, index);
    return g ? g->countMax : 0;
}

int32_t Producer::getProductionGroupRemainedTime(int32_t index) const {
    if (!QUV_CHECK_AS(mProcess, "mProcess")) return 0;
    return mProcess->getGroupRemainedTime(index);
}

bool Producer::canAddToProduction(int32_t type, int32_t count) const {
    if (!QUV_CHECK_AS(typeValid(type) && count >= 1, mUnits ? "unitType < units::numUnitTypes && count > 0"
                                                            : "techType < techs::numTechTypes && count > 0"))
        return false;
    const BaseContext* base = mOwner ? mOwner->getStarBase() : nullptr;
    if (!base) {
        QUV_ASSERT_AS(!mUnits, "starBase");
        return false;
    }
    if (!mUnits && base->getBuildings(Building::btTechCenter).empty()) return false;
    const int32_t level = currentLevel(type);
    if (level < 1) return false;
    return base->hasResource(itemCostResource(type, level), count * itemCost(type, level));
}

ProductionProcess* Producer::newProcess(bool player) {
    BaseContext* base = mOwner->getStarBase();
    const ProcessStart start = player ? ProcessStart::player : ProcessStart::load;
    ProductionProcess* process =
        mUnits ? static_cast<ProductionProcess*>(makeProcess<ProductionUnitProcess>(base, mOwner, start))
               : makeProcess<ProductionTechProcess>(base, mOwner, start);
    if (process) process->setProducer(this);
    return process;
}

bool Producer::addToProduction(int32_t type, int32_t count) {
    if (!canAddToProduction(type, count)) return false;
    if (!mProcess) {
        mProcess = newProcess(true);
        if (!QUV_CHECK_AS(mProcess, "mProcess")) return false;
    }
    const int32_t level = currentLevel(type);
    if (!QUV_CHECK_AS(level > 0, mUnits ? "unitLevel > 0" : "techLevel > 0")) return false;
    const int32_t resourceType = itemCostResource(type, level);
    const int32_t price = count * itemCost(type, level);
    if (!mProcess->addToQueue(type, count, resourceType, price)) return false;
    BaseContext* base = mOwner->getStarBase();
    if (mUnits) {
        protocol::addUnitToProduction(static_cast<uint32_t>(mOwner->getUID()), type, static_cast<uint32_t>(count));
    } else {
        actions::own("technology_production_add", {actions::Param("objUID", mOwner->getUID()),
                                                   actions::Param("technology_type", type + 1),
                                                   actions::Param("value", count)});
    }
    base->addResource(resourceType, -price, false);
    base->callScript(mUnits ? "onUnitAddedToProduction" : "onTechAddedToProduction",
                     {ScriptArg::i(mOwner->getUID()), ScriptArg::i(type), ScriptArg::i(count)});
    return true;
}

bool Producer::removeFromProduction(int32_t type, int32_t count) {
    if (!QUV_CHECK_AS(mProcess, "mProcess")) return false;
    int32_t queued = 0;
    for (const ProductionGroup& g : mProcess->queue())
        if (g.type == type) queued = g.count;
    int32_t resourceType = resources::rtTitan;
    const int64_t refund = mProcess->removeFromQueue(type, count, &resourceType);
    if (refund < 0) return false;
    const int32_t removed = count < queued ? count : queued;
    if (mUnits)
        actions::own("star_port_production_remove_unit",
                     {actions::Param("objUID", static_cast<uint32_t>(mOwner->getUID())),
                      actions::Param("type", type + 1), actions::Param("value", removed)});
    else
        actions::own("technology_production_remove", {actions::Param("objUID", mOwner->getUID()),
                                                      actions::Param("technology_type", type + 1),
                                                      actions::Param("value", removed)});
    if (refund > 0) mOwner->getStarBase()->addResource(resourceType, static_cast<int32_t>(refund), false);
    return true;
}

bool Producer::cancelProduction() {
    if (!QUV_CHECK_AS(mProcess, "mProcess")) return false;
    bool result = true;
    while (mProcess && !mProcess->queue().empty()) {
        const ProductionGroup& g = mProcess->queue()[0];
        result = removeFromProduction(g.type, g.count) && result;
        if (!result) break;
    }
    QUV_ASSERT_AS(result, "res");
    return result;
}

bool Producer::canFinishProduction() const {
    if (!mProcess || mProcess->isFinished() || !mProcess->canFinishNow()) return false;
    const int32_t price = mProcess->getNumCrystalsForFinishNow();
    return price >= 0 && mOwner->getStarBase() && mOwner->getStarBase()->hasCrystals(price);
}

int32_t Producer::getNumCrystalsForFinishProduction() const {
    if (!mProcess || mProcess->isFinished()) return -1;
    return mProcess->getNumCrystalsForFinishNow();
}

bool Producer::finishProduction() {
    BaseContext* base = mOwner->getStarBase();
    const int32_t uid = mOwner->getUID();
    if (!mOwner->finishProcessForCrystals(mProcess)) return false;
    PlayerInfo* player = base->getPlayerInfoPtr();
    if (player->getFreeProductionFinishes() > 0) {
        QUV_ASSERT_AS(base->getMode() == BaseContext::modeOwn,
                      "mStarBase && mStarBase->getMode() == StarBase::modeOwn");
        player->setFreeProductionFinishes(player->getFreeProductionFinishes() - 1);
    }
    if (mUnits)
        actions::own("star_port_production_finish_now", {actions::Param("objUID", static_cast<uint32_t>(uid))});
    else
        actions::own("technology_production_finish_now",
                     {actions::Param("objUID", uid), actions::Param("objUID", uid)});
    return true;
}

bool Producer::speedUpProduction(int32_t seconds) {
    if (!mProcess || mProcess->isFinished()) return false;
    // A star port waiting for its turn spends no time, so nothing is sped up either.
    if (!mProcess->isProductionInProgress() && !mProcess->mayStart()) return false;
    const int32_t left = static_cast<int32_t>(std::ceil(mProcess->getRemainedTime()));
    const int32_t applied = seconds < left ? seconds : left;
    const int32_t uid = mOwner->getUID();
    ProductionProcess* process = mProcess;
    if (!process->update(static_cast<float>(applied))) delete process;
    actions::own(mUnits ? "star_port_production_force" : "technology_production_force",
                 {actions::Param("objUID", uid), actions::Param("count_seconds", applied)});
    return true;
}

void Producer::recalcProductionTime() {
    if (mProcess) mProcess->recalcTimes();
}

int32_t Producer::getStoredSpaceSize() const {
    int32_t places = 0;
    for (const Stored& s : mStored) places += placesOf(s.type) * s.count;
    return places;
}

int32_t Producer::getStoredType(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mStored.size()),
                      mUnits ? "index >= 0 && index < (int)mStoredUnits.size()"
                             : "index >= 0 && index < (int)mStoredTechs.size()"))
        return ProductionProcess::kNumTypes;
    return mStored[static_cast<unsigned>(index)].type;
}

int32_t Producer::getStoredIndex(int32_t type) const {
    if (!QUV_CHECK_AS(typeValid(type), mUnits ? "unitType < units::numUnitTypes" : "techType < techs::numTechTypes"))
        return -1;
    for (unsigned i = 0; i < mStored.size(); ++i)
        if (mStored[i].type == type) return static_cast<int32_t>(i);
    return -1;
}

// An index outside the unit store is asserted; the tech store's readers have always read 0 quietly.
int32_t Producer::getStoredCount(int32_t index) const {
    if (index >= 0 && index < static_cast<int32_t>(mStored.size())) return mStored[static_cast<unsigned>(index)].count;
    if (mUnits) QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < (int)mStoredUnits.size()");
    return 0;
}

bool Producer::canAddToStore(int32_t type, int32_t count) const {
    return getTotalFreeSpace() >= count * placesOf(type);
}

bool Producer::addToStore(int32_t type, int32_t count) {
    if (!QUV_CHECK_AS(typeValid(type) && count >= 1, mUnits ? "unitType < units::numUnitTypes && count > 0"
                                                            : "techType < techs::numTechTypes && count > 0"))
        return false;
    for (Stored& s : mStored)
        if (s.type == type) {
            s.count += count;
            return true;
        }
    if (!QUV_CHECK_AS(mStored.canAdd(), mUnits ? "mStoredUnits.canAdd()" : "mStoredTechs.canAdd()")) return false;
    mStored.add({type, count});
    return true;
}

bool Producer::hasInStore(int32_t type, int32_t count) const {
    QUV_ASSERT_AS(typeValid(type) && count >= 0, "techType < techs::numTechTypes && count >= 0");
    if (!typeValid(type) || count <= 0) return false;
    for (const Stored& s : mStored)
        if (s.type == type) return s.count >= count;
    return false;
}

bool Producer::removeFromStore(int32_t type, int32_t count) {
    QUV_ASSERT_AS(typeValid(type) && count >= 0, mUnits ? "unitType < units::numUnitTypes && count >= 0"
                                                        : "techType < techs::numTechTypes && count >= 0");
    if (!typeValid(type) || count <= 0) return false;
    for (unsigned i = 0; i < mStored.size(); ++i) {
        if (mStored[i].type != type) continue;
        if (!QUV_CHECK_AS(mStored[i].count >= count,
                          mUnits ? "mStoredUnits[i].count >= count" : "mStoredTechs[i].count >= count"))
            return false;
        mStored[i].count -= count;
        if (mStored[i].count < 1) mStored.removeAt(i);
        return true;
    }
    return false;
}

void Producer::onItemProduced(int32_t type, bool notify) {
    addToStore(type, 1);
    BaseContext* base = mOwner->getStarBase();
    if (mUnits && base) base->getQuestList().onUnitProduced(type);
    if (notify && base && base->hasScriptObject())
        base->callScript(mUnits ? "onProductionTroopCompete" : "onProductionTechsCompete",
                         {ScriptArg::i(mOwner->getUID())});
}

void Producer::notifyStarted() {
    BaseContext* base = mOwner->getStarBase();
    if (base && base->hasScriptObject())
        base->callScript(mUnits ? "onProductionTroopsStart" : "onProductionTechsStart",
                         {ScriptArg::i(mOwner->getUID())});
}

void Producer::onQueueDone(bool notify) {
    if (mUnits && isStarPort(mOwner)) {
        // The next port after this one, cyclically, that waits with a process of its own.
        gNextProductionStarPort = nullptr;
        const auto& ports = mOwner->getStarBase()->getBuildings(Building::btStarPort);
        size_t at = ports.size();
        for (size_t i = 0; i < ports.size(); ++i)
            if (ports[i] == mOwner) at = i;
        if (!QUV_CHECK_AS(at != ports.size(), "curIt != starPorts->end()")) {
        } else {
            for (size_t k = 1; k < ports.size(); ++k) {
                Building* port = ports[(at + k) % ports.size()];
                const ProductionProcess* p = port->getUnitProducer()->getProcess();
                if (p && !p->isProductionInProgress() && !p->isFinished()) {
                    gNextProductionStarPort = port;
                    break;
                }
            }
        }
    }
    mProcess = nullptr;
    BaseContext* base = mOwner->getStarBase();
    if (notify && base && base->hasScriptObject())
        base->callScript(mUnits ? "onProductionTroopsFinish" : "onProductionTechsFinish",
                         {ScriptArg::i(mOwner->getUID())});
}

bool Producer::load(const game_logic::builds::Build& info) {
    BaseContext* base = mOwner->getStarBase();
    if (!QUV_CHECK_AS(base, "starBase")) return false;
    if (base->getMode() != BaseContext::modeOwn) return true;
    bool storeOk = true;
    const int stored = mUnits ? info.units_size() : info.technologies_size();
    for (int i = 0; i < stored && storeOk; ++i) {
        const int32_t type = mUnits ? static_cast<int32_t>(info.units(i).unit_type()) - 1
                                    : static_cast<int32_t>(info.technologies(i).tech_type()) - 1;
        const int32_t count = static_cast<int32_t>(mUnits ? info.units(i).count() : info.technologies(i).count());
        storeOk = addToStore(type, count);
    }
    ProductionProcess* process = newProcess(false);
    if (!process) return false;
    bool queueOk = true;
    const int tasks = mUnits ? info.production_unit_tasks_size() : info.production_technology_tasks_size();
    for (int i = 0; i < tasks; ++i) {
        int32_t type = 0, count = 0, paidResource = resources::rtTitan;
        int64_t paid = 0;
        if (mUnits) {
            const auto& task = info.production_unit_tasks(i);
            type = static_cast<int32_t>(task.unit_type()) - 1;
            count = static_cast<int32_t>(task.count());
            for (const auto& spent : task.spent_resources()) {
                paid += spent.amount();
                paidResource = resources::fromProtoResourceType(spent.resource_type());
            }
        } else {
            const auto& task = info.production_technology_tasks(i);
            type = static_cast<int32_t>(task.technology_type()) - 1;
            count = static_cast<int32_t>(task.count());
            for (const auto& spent : task.spent_resources()) {
                paid += spent.amount();
                paidResource = resources::fromProtoResourceType(spent.resource_type());
            }
        }
        queueOk = process->addToQueue(type, count, paidResource, paid) && queueOk;
    }
    const bool hasRecord = mUnits ? info.has_production_unit_process() : info.has_production_technology_process();
    if (hasRecord) {
        const auto& data = mUnits ? info.production_unit_process().data() : info.production_technology_process().data();
        for (ProductionGroup& g : process->queue())
            if (g.count > 0) {
                g.elapsed = static_cast<float>(data.elapsed_time());
                break;
            }
        if (data.has_production_time()) process->setStartTime(data.production_time());
    }
    if (storeOk && queueOk) {
        mProcess = process;
    } else {
        QUV_ASSERT_AT(__FILE__, __LINE__, "res");
        delete process;
    }
    return storeOk && queueOk;
}

}  // namespace gameAPI
