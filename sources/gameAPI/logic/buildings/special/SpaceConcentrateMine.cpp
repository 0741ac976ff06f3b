#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "processes.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/OwnedProcess.h"

namespace gameAPI {

// ---- The concentration ----

void MineAntimatterProcess::setup(int32_t elapsedSeconds, int32_t totalSeconds) {
    mElapsedSeconds = elapsedSeconds;
    mFraction = 0.0f;
    mTotalSeconds = totalSeconds;
}

float MineAntimatterProcess::getRemainedTime() const {
    int32_t left = mTotalSeconds - mElapsedSeconds;
    if (left < 0) left = 0;
    return static_cast<float>(left < mTotalSeconds ? left : mTotalSeconds);
}

void MineAntimatterProcess::produce(int32_t seconds) {
    if (!QUV_CHECK_AS(mOwner && mOwner->getObjectType() == otBuilding, "mine")) return;
    SpaceConcentrateMine* mine = static_cast<SpaceConcentrateMine*>(static_cast<Building*>(mOwner));
    if (mine->isUpgrading()) return;
    // Whole units of the hourly rate over the seconds concentrated so far, counted from the
    // start: tenths of a unit summed step by step would lose a unit to rounding.
    const int64_t rate = mine->getConcentrationRPH();
    const double amount =
        static_cast<double>(rate * (mElapsedSeconds + seconds) / 3600 - rate * mElapsedSeconds / 3600);
    const int32_t type = resources::rtAntimatter;
    const double room = mine->getCapacity(type) - mine->getResource(type);
    mine->BaseStorage::addResource(type, amount < room ? amount : (room > 0 ? room : 0.0));
}

bool MineAntimatterProcess::update(float dt) {
    if (mIsFinished) return false;
    mFraction += dt;
    const int32_t seconds = static_cast<int32_t>(mFraction);
    if (seconds <= 0) return true;
    produce(seconds);
    mFraction -= static_cast<float>(seconds);
    mElapsedSeconds += seconds;
    if (mElapsedSeconds >= mTotalSeconds) {
        complete();
        return false;
    }
    return true;
}

void MineAntimatterProcess::complete() {
    const int32_t left = static_cast<int32_t>(getRemainedTime());
    if (left > 0) produce(left);
    mElapsedSeconds = mTotalSeconds;
    if (mOwner && mOwner->getObjectType() == otBuilding) static_cast<Building*>(mOwner)->onProcessComplete(this);
}

// ---- The generator ----

SpaceConcentrateMine::SpaceConcentrateMine(int32_t uid, BaseContext* starBase) : BaseMine(uid, starBase) {
    mIsSpace = true;
    EventManager::instance()->registerListener(EVENT_VIP_LEVEL_UP, this);
}

SpaceConcentrateMine::~SpaceConcentrateMine() {
    EventManager::instance()->unregisterListener(EVENT_VIP_LEVEL_UP, this);
}

void SpaceConcentrateMine::onEvent(uint8_t id, void*) {
    if (id == EVENT_VIP_LEVEL_UP) updateRate();
}

void SpaceConcentrateMine::updateRate() {
    mConcentrationRPH = getInfo_rph(getBuildingType(), mLevel);
    if (!mStarBase) return;
    const int32_t type = getBuildingType();
    if (type == btGenerator_TT_am) mStarBase->getVip().applyBonus(mConcentrationRPH, Vip::vbGenerateAmFromTitan);
    if (type == btGenerator_TE_am) mStarBase->getVip().applyBonus(mConcentrationRPH, Vip::vbGenerateAmFromEnergy);
}

void SpaceConcentrateMine::onLevelChanged() {
    BaseStorage::onLevelChanged();
    updateRate();
}

void SpaceConcentrateMine::onProcessComplete(Process* process) {
    if (!process || process->getProcessType() != Process::MineAntimatter) return;
    mMineAntimatterProcess = nullptr;
    if (mStarBase) mStarBase->callScript("onMineAntimatterStop", {ScriptArg::i(mUID)});
}

bool SpaceConcentrateMine::load(const game_logic::builds::Build& info) {
    if (!BaseStorage::load(info)) return false;
    if (!info.has_mine_antimatter_process()) return true;
    MineAntimatterProcess* process = makeProcess<MineAntimatterProcess>(mStarBase, this, ProcessStart::load);
    if (!QUV_CHECK_AS(process, "res")) return false;
    const auto& data = info.mine_antimatter_process().data();
    process->setup(static_cast<int32_t>(data.elapsed_time()), static_cast<int32_t>(data.duration()));
    mMineAntimatterProcess = process;
    return true;
}

plist::Elem SpaceConcentrateMine::getGeneratingInfo(int32_t buildingType, int32_t level) {
    if (!QUV_CHECK(buildingType < numBuildingTypes)) return plist::Elem();
    plist::Elem attr =
        cfg::get(cfg::docSpaceStarBase).get("am_generating_info").get(getTypeName(buildingType)).getAt(level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

int32_t SpaceConcentrateMine::getInfo_concentrateCost(int32_t buildingType, int32_t level) {
    plist::Elem param = getGeneratingInfo(buildingType, level).get("cost");
    if (!CFG_CHECK_VALID(param, "param.isValid()")) return 0;
    return param.getInt(0);
}

int32_t SpaceConcentrateMine::getInfo_concentrateResource(int32_t buildingType, int32_t level) {
    plist::Elem param = getGeneratingInfo(buildingType, level).get("resource");
    if (!CFG_CHECK_VALID(param, "param.isValid()")) return resources::numResourceTypes;
    return resources::getResourceTypeByName(param.getString(""));
}

bool SpaceConcentrateMine::isConcentrating() const {
    return mMineAntimatterProcess && !mMineAntimatterProcess->isFinished();
}

bool SpaceConcentrateMine::canStartConcentratingProcess() const {
    if (upgradeRunning() || isConcentrating() || !mStarBase) return false;
    const int32_t resourceType = getInfo_concentrateResource(getBuildingType(), mLevel);
    const int32_t cost = getInfo_concentrateCost(getBuildingType(), mLevel);
    if (!QUV_CHECK_AS(resourceType >= 0 && resourceType < resources::numResourceTypes,
                      "resourceType < numResourceTypes"))
        return cost <= 0;
    return mStarBase->getResource(resourceType) >= cost;
}

bool SpaceConcentrateMine::startConcentratingProcess() {
    if (!QUV_CHECK_AS(canStartConcentratingProcess(), "can")) return false;
    if (!QUV_CHECK(mLevel >= 0)) return false;
    // The process comes first: a full process list must not keep the player's payment.
    mMineAntimatterProcess = makeProcess<MineAntimatterProcess>(mStarBase, this, ProcessStart::player);
    if (!QUV_CHECK_AS(mMineAntimatterProcess, "mMineAntimatterProcess")) return false;
    const int32_t resourceType = getInfo_concentrateResource(getBuildingType(), mLevel);
    const int32_t cost = getInfo_concentrateCost(getBuildingType(), mLevel);
    mStarBase->addResource(resourceType, -cost, false);
    mMineAntimatterProcess->setup(0, mStarBase->getCosts().getConcentrateAMDuration(getBuildingType(), mLevel));
    actions::own("start_generate_antimatter", {actions::Param("am_generator_id", static_cast<uint32_t>(mUID))});
    mStarBase->callScript("onMineAntimatterStart", {ScriptArg::i(mUID)});
    return true;
}

bool SpaceConcentrateMine::canFinishConcentrating() const {
    if (!isConcentrating() || !mMineAntimatterProcess->canFinishNow()) return false;
    const int32_t price = mMineAntimatterProcess->getNumCrystalsForFinishNow();
    return price >= 0 && mStarBase->hasCrystals(price);
}

float SpaceConcentrateMine::getConcentrationRemainedTime() const {
    return mMineAntimatterProcess ? mMineAntimatterProcess->getRemainedTime() : 0.0f;
}

int32_t SpaceConcentrateMine::getNumCrystalsForFinishConcentrating() const {
    return isConcentrating() ? mMineAntimatterProcess->getNumCrystalsForFinishNow() : -1;
}

bool SpaceConcentrateMine::finishConcentratingProcess() {
    if (!canFinishConcentrating()) return false;
    const int32_t price = mMineAntimatterProcess ? mMineAntimatterProcess->getNumCrystalsForFinishNow() : -1;
    BaseContext* base = mStarBase;
    const int32_t uid = mUID;
    if (!mMineAntimatterProcess->finishNow()) return false;
    base->addCrystals(-price, "finish concentrating");
    actions::own("generate_antimatter_finish_now", {actions::Param("objUID", static_cast<uint32_t>(uid))});
    return true;
}

resources::InstantPrice SpaceConcentrateMine::instantPrice() const {
    const int32_t resourceType = getInfo_concentrateResource(getBuildingType(), mLevel);
    return resources::getInstantPrice(mStarBase->getCosts().getConcentrateAMDuration(getBuildingType(), mLevel),
                                      resourceType, getInfo_concentrateCost(getBuildingType(), mLevel),
                                      mStarBase->getResource(resourceType));
}

int32_t SpaceConcentrateMine::getNumCrystalsForConcentrateInstantly() const {
    return mStarBase ? instantPrice().crystals : 0;
}

bool SpaceConcentrateMine::canConcentrateInstantly() const {
    if (upgradeRunning() || isConcentrating() || !mStarBase) return false;
    return mStarBase->hasCrystals(getNumCrystalsForConcentrateInstantly());
}

bool SpaceConcentrateMine::concentrateInstantly() {
    if (!QUV_CHECK_AS(canConcentrateInstantly(), "can")) return false;
    const int32_t seconds = mStarBase->getCosts().getConcentrateAMDuration(getBuildingType(), mLevel);
    const int32_t resourceType = getInfo_concentrateResource(getBuildingType(), mLevel);
    const auto [price, paid] = instantPrice();
    mStarBase->addResource(resourceType, -paid, false);
    mStarBase->addCrystals(-price, "concentrate antimatter instantly");
    actions::own("generate_antimatter_instantly", {actions::Param("objUID", mUID)});
    const double amount = mConcentrationRPH / 3600.0 * seconds;
    const double room = getCapacity(resources::rtAntimatter) - getResource(resources::rtAntimatter);
    BaseStorage::addResource(resources::rtAntimatter, amount < room ? amount : (room > 0 ? room : 0.0));
    return true;
}

}  // namespace gameAPI
