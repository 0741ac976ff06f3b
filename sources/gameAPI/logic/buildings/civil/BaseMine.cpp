#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

namespace gameAPI {

int32_t BaseMine::getInfo_rph(int32_t buildingType, int32_t level) {
    static LevelCache<numBuildingTypes> rates;
    return rates.get(buildingType, level, [buildingType, level](bool& clean) {
        plist::Elem attr = cfg::get(cfg::docMining).get(Building::getTypeName(buildingType)).getAt(level).get("rph");
        if (!CFG_CHECK_VALID(attr, "attr.isValid()")) {
            clean = false;
            return 0;
        }
        return cleanInt(attr, 0, clean);
    });
}

plist::Elem BaseMine::getMineBoostInfo(int32_t buildingType, int32_t level) {
    plist::Elem attr = cfg::get(cfg::docProductionBoosts).get(Building::getTypeName(buildingType)).getAt(level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

bool BaseMine::isBoostAvailable(int32_t buildingType, int32_t level) {
    plist::Elem info = getMineBoostInfo(buildingType, level);
    return info.get("crystal_cost").getInt(0) >= 1 && cfg::getDuration(info.get("time")) >= 1;
}

float BaseMine::getMiningCoef(BaseContext* starBase, int32_t resourceType) {
    if (!starBase) return 1.0f;
    double base = 0.0;
    for (const PremiumAdvisor* advisor : {&starBase->getPremiumAdvisor(), &starBase->getSpecialAdvisor()})
        base += advisor->isActive() ? advisor->getMiningRatio() : 1.0;
    base -= 1.0;
    if (resourceType == resources::rtTitan || resourceType == resources::rtEnergy) {
        const CorporationInfo& corporation = *starBase->getCorporationInfo();
        if (corporation.isInCorporation()) base *= 1.0 + corporation.getMiningBonusPercent(resourceType) / 100.0;
    }
    if (const MiniBoosts::Entry* boost = starBase->getMiniBoosts().find({3, resourceType}))
        base *= 1.0 + boost->value / 100.0;
    return static_cast<float>(base);
}

BaseMine::~BaseMine() {
    delete mMiningProcess;
    mMiningProcess = nullptr;
}

void BaseMine::onLevelChanged() {
    BaseStorage::onLevelChanged();
    mRPH = getInfo_rph(getBuildingType(), mLevel);
    const bool upgrading = mUpgradeProcess && !mUpgradeProcess->isFinished();
    if (!mMiningProcess && mStarBase && mStarBase->getMode() == BaseContext::modeOwn && !upgrading)
        mMiningProcess = static_cast<MiningProcess*>(Process::create(Process::Mining, mStarBase, this));
}

bool BaseMine::load(const game_logic::builds::Build& info) {
    if (!BaseStorage::load(info)) return false;
    if (info.has_boost() && mMiningProcess) {
        const bool available = isBoostAvailable(getBuildingType(), mLevel);
        if (!QUV_CHECK(available)) return true;
        const int64_t remaining = static_cast<int64_t>(info.boost().value_2()) - info.boost().value_3();
        if (remaining > 0) {
            mIsBoosting = true;
            mBoostMiningCoef = info.boost().coef();
            mMiningProcess->setBoostTimeRemained(static_cast<int32_t>(remaining));
        }
    }
    return true;
}

void BaseMine::endBoost() {
    mIsBoosting = false;
    mBoostMiningCoef = 1.0f;
    if (mStarBase) mStarBase->callScript("onMineBoostFinished", {ScriptArg::i(mUID)});
}

bool BaseMine::collectResources() {
    const int32_t resource = getResourceType();
    const int32_t n = static_cast<int32_t>(getResource(resource));
    if (n < 1 || !mStarBase) return false;
    const int32_t room = mStarBase->getResourceFreeSpace(resource);
    const int32_t m = n < room ? n : room;
    if (!mStarBase->addResource(resource, m, false)) return false;
    addResource(resource, -m);
    actions::own("mine_collect_resources", {actions::Param("objUID", mUID),
                                             actions::Param("type", resources::toProtoResourceType(resource)),
                                             actions::Param("value", m)});
    if (resource == resources::rtTitan || resource == resources::rtEnergy) {
        const int32_t event = resource == resources::rtTitan ? Missions::meCollectTitan : Missions::meCollectEnergy;
        mStarBase->getMissions().onMissionEvent(event, m);
        mStarBase->getEventMissions().onBuildingEvent(event, {numBuildingTypes, m, 0});
    }
    return true;
}

bool BaseMine::fillResources() {
    const int32_t resource = getResourceType();
    addResource(resource, getCapacity(resource) - getResource(resource));
    actions::own("fill_generator", {actions::Param("objUID", mUID)});
    return true;
}

bool BaseMine::canBoost() const {
    if (mIsBoosting || isUpgrading() || !mStarBase) return false;
    if (!isBoostAvailable(getBuildingType(), mLevel) || !mMiningProcess) return false;
    return mStarBase->hasCrystals(getMineBoostInfo(getBuildingType(), mLevel).get("crystal_cost").getInt(0));
}

bool BaseMine::boost() {
    const bool can = canBoost();
    if (!QUV_CHECK(can)) return false;
    plist::Elem info = getMineBoostInfo(getBuildingType(), mLevel);
    const bool res = mStarBase->addCrystals(-info.get("crystal_cost").getInt(0), "boost mine");
    if (!QUV_CHECK(res)) return false;
    actions::own("enable_boost", {actions::Param("objUID", mUID)});
    mIsBoosting = true;
    mBoostMiningCoef = info.get("coef").getFloat(0.0f);
    mMiningProcess->setBoostTimeRemained(cfg::getDuration(info.get("time")));
    mStarBase->callScript("onMineBoostStarted", {ScriptArg::i(mUID)});
    return true;
}

int32_t BaseMine::getBoostTimeRemained() const {
    QUV_ASSERT(isBoosting());
    if (!mIsBoosting || !mMiningProcess) return 0;
    return mMiningProcess->getBoostTimeRemained();
}

Process* BaseMine::newOwnProcess(int32_t type, BaseContext* starBase) {
    return type == Process::Mining ? new MiningProcess(starBase, this) : nullptr;
}

MiningProcess::MiningProcess(BaseContext* starBase, BaseObjectUID* owner) : Process(starBase, owner, Mining) {}

bool MiningProcess::cancel() {
    QUV_ASSERT(!"WTF!? Can't cancel mining process!");
    return false;
}

bool MiningProcess::update(float dt) {
    mTime += dt;
    const int32_t s = static_cast<int32_t>(mTime);
    if (s <= 0) return true;
    BaseMine* mine = mOwner && mOwner->getObjectType() == otBuilding
                         ? static_cast<BaseMine*>(static_cast<Building*>(mOwner))
                         : nullptr;
    if (!QUV_CHECK(mine)) {
        mTime -= static_cast<float>(s);
        return true;
    }
    if (!mine->isUpgrading()) {
        double c = 1.0;
        if (mine->mIsBoosting) {
            QUV_ASSERT(mBoostTimeRemained > 0);
            c = mine->mBoostMiningCoef;
        }
        const double amount = mine->mRPH * c / 3600.0 * s * BaseMine::getMiningCoef(mStarBase, mine->getResourceType());
        mine->addResource(mine->getResourceType(), amount);
    }
    mTime -= static_cast<float>(s);
    if (mine->mIsBoosting) {
        mBoostTimeRemained -= s;
        if (mBoostTimeRemained < 1) mine->endBoost();
    }
    return true;
}

}  // namespace gameAPI
