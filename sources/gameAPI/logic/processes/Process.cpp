#include "sources/gameAPI/logic/processes/Process.h"

#include "core/prerequisites.h"
#include "processes.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

constexpr const char* kNames[Process::numProcessTypes + 1] = {
    "Upgrade",      "Mining",     "ProductionUnit", "UpgradeUnit", "StarPortShipUpgrade",
    "RemoveGarbage", "LimitedTime", "MercTime",      "ProductionTech", "UpgradeTech",
    "HeroLevelUp",  "HeroRepair", "UnlockResearch", "MineAntimatter", "numProcessTypes"};

}  // namespace

const char* Process::getTypeName(int32_t type) {
    if (!QUV_CHECK(type >= 0 && type < ARR_SZ(kNames))) return "InvalidType";
    return kNames[type];
}

bool Process::needsDron(int32_t type) {
    switch (type) {
        case Upgrade:
        case UpgradeUnit:
        case StarPortShipUpgrade:
        case RemoveGarbage:
        case UpgradeTech:
        case HeroLevelUp:
        case UnlockResearch: return true;
        default: return false;
    }
}

Process* Process::create(int32_t type, BaseContext* starBase, BaseObjectUID* owner) {
    if (!QUV_CHECK_AS(type >= 0 && type < numProcessTypes && owner && starBase,
                      "type < numProcessTypes && owner && starBase"))
        return nullptr;
    if (!QUV_CHECK_AS(starBase->processList().canAdd(),
                      "process && mProcesses.find(process) < 0 && mProcesses.canAdd()"))
        return nullptr;
    Process* process = nullptr;
    switch (type) {
        case Upgrade: process = new UpgradeProcess(starBase, owner); break;
        case Mining:
        case RemoveGarbage:
        case HeroLevelUp:
        case HeroRepair:
            process = owner->newOwnProcess(type, starBase);
            if (!QUV_CHECK_AS(process, "the owner makes its own process")) return nullptr;
            break;
        case LimitedTime: process = new LimitedTimeProcess(starBase, owner); break;
        default: process = new OwnerTimedProcess(starBase, owner, type); break;
    }
    starBase->processList().add(process);
    return process;
}

Process::Process(BaseContext* starBase, BaseObjectUID* owner, int32_t type)
    : BaseObject(starBase), mNeedDron(needsDron(type)), mOwner(owner), mDronesBase(starBase) {
    if (owner) mIsSpace = owner->processesInSpace();
}

Process::~Process() {
    if (!mStarBase) return;
    auto& list = mStarBase->processList();
    const int index = list.indexOf(this);
    if (QUV_CHECK(index >= 0)) list.removeAt(static_cast<unsigned>(index));
    releaseDron(false);
}

void Process::releaseDron(bool strict) {
    if (!mDronesBase || mDronesBase->getMode() != BaseContext::modeOwn) return;
    if (mDronUID != -1 && mHasDron) mDronesBase->getDrones(mIsSpace).releaseDrone(mDronUID, strict);
    // Released once: a later release (the destructor after a cancel) must not free a
    // drone that another process has taken since.
    mHasDron = false;
}

bool Process::setOwner(BaseObjectUID* owner) {
    mOwner = owner;
    mIsFinished = false;
    return true;
}

void Process::loadData(const game_logic::processes::ProcessData& data) {
    mTime = static_cast<float>(data.elapsed_time());
    mDuration = static_cast<int32_t>(data.duration());
    if (data.has_drone_uid()) {
        mDronUID = static_cast<int32_t>(data.drone_uid());
    } else {
        mNeedDron = false;
    }
}

bool Process::runTimer(float dt) {
    if (mIsFinished) return false;
    mTime += dt;
    if (mTime >= static_cast<float>(mDuration)) {
        complete();
        return false;
    }
    return true;
}

float Process::getRemainedTime() const {
    float left = static_cast<float>(mDuration) - mTime;
    if (left < 0) left = 0;
    if (left > static_cast<float>(mDuration)) left = static_cast<float>(mDuration);
    return left;
}

int32_t Process::getNumCrystalsForFinishNow() const {
    if (mIsFinished) return -1;
    const int32_t seconds = static_cast<int32_t>(getRemainedTime());
    if (seconds <= 0) return -1;
    const int32_t type = getProcessType();
    if ((type == Upgrade || type == StarPortShipUpgrade) && getTotalTime() <= cfg::getFreeTimeForUpgradeSeconds())
        return 0;
    return resources::getCrystalsForTime(seconds);
}

bool Process::finishNow() {
    if (!QUV_CHECK_AS(canFinishNow(), "canFinishNow()")) return false;
    complete();
    delete this;
    return true;
}

bool Process::cancel() {
    if (mIsFinished) return true;
    if (mHasDron) releaseDron(true);
    mIsFinished = true;
    return true;
}

void Process::attachDron() {
    if (!mDronesBase) return;
    Drones& drones = mDronesBase->getDrones(mIsSpace);
    if (mNeedDron && mDronUID == -1) mDronUID = drones.chooseFreeDrone();
    if (mDronUID != -1) mHasDron = drones.hasDrone(mDronUID);
}

void Process::takeDron() {
    attachDron();
    if (!mDronesBase || !mHasDron) return;
    mDronesBase->getDrones(mIsSpace).bindDrone(mDronUID, mOwner ? mOwner->getUID() : -1);
}

// ---- The two classes of the base process ----

UpgradeProcess::UpgradeProcess(BaseContext* starBase, BaseObjectUID* owner) : Process(starBase, owner, Upgrade) {
    if (starBase && starBase->isStarted() && owner) mDuration = owner->processDuration(Upgrade, starBase);
}

void UpgradeProcess::complete() {
    if (mOwner) mOwner->onUpgradeComplete(this);
}

LimitedTimeProcess::LimitedTimeProcess(BaseContext* starBase, BaseObjectUID* owner)
    : Process(starBase, owner, LimitedTime) {
    if (owner) mDuration = owner->processDuration(LimitedTime, starBase);
}

void LimitedTimeProcess::complete() {
    if (mOwner) mOwner->onLimitedTimeExpired(this);
}

OwnerTimedProcess::OwnerTimedProcess(BaseContext* starBase, BaseObjectUID* owner, int32_t type)
    : Process(starBase, owner, type), mType(type) {}

void OwnerTimedProcess::complete() {
    if (mOwner) mOwner->onProcessComplete(this);
}

}  // namespace gameAPI
