#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"

#include <algorithm>

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "sources/gameAPI/logic/processes/Process.h"

namespace gameAPI {

Headquarters::Headquarters(int32_t uid, BaseContext* starBase, bool isSpace)
    : BaseStorage(uid, starBase, isSpace),
      mUnlockResearcher(
          new UnlockResearcher(this, [](int32_t kind, int32_t) { return kind == ResearchedUnlocks::tBuilding; })) {}

Headquarters::~Headquarters() {
    // Each process leaves the base's list as it goes.
    for (HeroLevelUpProcess* p : std::vector<HeroLevelUpProcess*>(mLevelUpProcesses)) delete p;
    for (HeroRepairProcess* p : std::vector<HeroRepairProcess*>(mRepairProcesses)) delete p;
    mLevelUpProcesses.clear();
    mRepairProcesses.clear();
    delete mUnlockResearcher;
    mUnlockResearcher = nullptr;
}

bool Headquarters::hasDrone() const { return mUnlockResearcher->droneResearch() || Building::hasDrone(); }

int32_t Headquarters::droneUID() const {
    const Process* research = mUnlockResearcher->droneResearch();
    return research ? research->getDronUID() : Building::droneUID();
}

void Headquarters::onLevelChanged() {
    BaseStorage::onLevelChanged();
    mAntimatterCapacity = getInfo_am_capacity(getBuildingType(), mLevel);
}

void SpaceHeadquarters::onLevelChanged() {
    BaseStorage::onLevelChanged();
    mAntimatterCapacity = mCapacity;
}

bool Headquarters::canStoreResource(int32_t resourceType) const {
    return resourceType >= 0 && resourceType < resources::numResourceTypes && !mIsDestroyed;
}

bool SpaceHeadquarters::canStoreResource(int32_t resourceType) const {
    return resourceType == resources::rtAntimatter && !mIsDestroyed;
}

double Headquarters::getResource(int32_t resourceType) const {
    const double stored = BaseStorage::getResource(resourceType);
    return resourceType == resources::rtAntimatter ? stored + mAntimatterExcess : stored;
}

double SpaceHeadquarters::getResource(int32_t resourceType) const { return BaseStorage::getResource(resourceType); }

bool Headquarters::addResource(int32_t resourceType, double delta) {
    if (resourceType != resources::rtAntimatter) return BaseStorage::addResource(resourceType, delta);
    if (!QUV_CHECK(canStoreResource(resourceType))) return false;
    const double x = mStoredResources[resourceType] + mAntimatterExcess + delta;
    if (x < 0) return false;
    const int32_t c = getCapacity(resourceType);
    mAntimatterExcess = x > c ? x - c : 0.0;
    mStoredResources[resourceType] = x - mAntimatterExcess;
    return true;
}

bool SpaceHeadquarters::addResource(int32_t resourceType, double delta) {
    return BaseStorage::addResource(resourceType, delta);
}

int32_t Headquarters::getCapacity(int32_t resourceType) const {
    return resourceType == resources::rtAntimatter ? mAntimatterCapacity : mCapacity;
}

Process* Headquarters::newOwnProcess(int32_t type, BaseContext* starBase) {
    if (type == Process::HeroLevelUp) return new HeroLevelUpProcess(starBase, this);
    if (type == Process::HeroRepair) return new HeroRepairProcess(starBase, this);
    return nullptr;
}

void Headquarters::onProcessComplete(Process* process) {
    // The hero processes report to their own handlers.
    if (process && process->getProcessType() == Process::UnlockResearch) mUnlockResearcher->onProcessComplete(process);
}

bool Headquarters::load(const game_logic::builds::Build& info) {
    if (!BaseStorage::load(info)) return false;
    // A research record that cannot be resumed is reported by the researcher; the base keeps its headquarters.
    mUnlockResearcher->load(info);
    if (!mStarBase) return true;
    HeroesInventory& heroes = mStarBase->getHeroesInventory();
    if (heroes.isLoaded()) return true;

    for (const auto& record : info.heroes()) {
        heroes.load(record, false, mStarBase->isDefenseMode());
        const int32_t heroType = Hero::typeFromProto(record.hero_type());
        if (heroType >= Hero::numTypes) continue;
        const int64_t now = clock().getServerTimeCurrent();
        for (int32_t i = 0; i < heroes.getCount(); ++i) {
            Hero* hero = heroes.getHero(i);
            if (hero->mType != heroType || hero->mFinishRepairTimestamp <= now) continue;
            if (!QUV_CHECK_AS(!hero->mRepairProcess, "(mRepairProcess && !process) || (!mRepairProcess && process)"))
                continue;
            Process* created = Process::create(Process::HeroRepair, mStarBase, this);
            if (!created) continue;
            HeroRepairProcess* process = static_cast<HeroRepairProcess*>(created);
            process->setHero(heroType, hero->mCloneUID);
            process->setTime(0.0f);
            process->setDuration(static_cast<int32_t>(hero->mFinishRepairTimestamp - now));
            mRepairProcesses.push_back(process);
            hero->setRepairProcess(process);
        }
    }
    for (const auto& record : info.research_hero_processes()) {
        const int32_t heroType = Hero::typeFromProto(record.hero_type());
        Process* created = Process::create(Process::HeroLevelUp, mStarBase, this);
        if (!created) continue;
        HeroLevelUpProcess* process = static_cast<HeroLevelUpProcess*>(created);
        Hero* hero = heroes.getFirstHero(heroType);
        if (!QUV_CHECK_AS(hero, "hero")) {
            delete process;
            continue;
        }
        if (!QUV_CHECK_AS(!hero->mLevelUpProcess, "(mLevelUpProcess && !process) || (!mLevelUpProcess && process)")) {
            delete process;
            continue;
        }
        process->setup(heroType, hero->mLevel + 1);
        process->loadData(record.data());
        mLevelUpProcesses.push_back(process);
        hero->setLevelUpProcess(process);
    }
    return true;
}

void Headquarters::onHeroLevelUpFinished(HeroLevelUpProcess* process, bool cancelled) {
    auto it = std::find(mLevelUpProcesses.begin(), mLevelUpProcesses.end(), process);
    const bool processFound = it != mLevelUpProcesses.end();
    QUV_ASSERT(processFound);
    if (processFound) mLevelUpProcesses.erase(it);
    if (!mStarBase) return;
    Hero* hero = mStarBase->getHeroesInventory().getFirstHero(process->getHeroType());
    if (QUV_CHECK(hero)) hero->onLevelUpFinished(cancelled);
    mStarBase->recalculatePower("heroes");
    mStarBase->callScript("onUpdatePower");
}

void Headquarters::onHeroRepairFinished(HeroRepairProcess* process) {
    auto it = std::find(mRepairProcesses.begin(), mRepairProcesses.end(), process);
    const bool processFound = it != mRepairProcesses.end();
    if (!QUV_CHECK(processFound) || !mStarBase) return;
    Hero* hero = mStarBase->getHeroesInventory().findHero(process->getHeroType(), process->getHeroClone());
    if (!QUV_CHECK(hero)) return;
    hero->onRepairFinished();
    mRepairProcesses.erase(it);
}

bool Headquarters::allowsHeadquartersLevel(int32_t level) const {
    if (!mStarBase) return true;
    for (int32_t type = 0; type < numBuildingTypes; ++type) {
        if (type == btHeadquarters || type == btSpaceHeadquarters) continue;
        for (const Building* b : mStarBase->getBuildings(type)) {
            const int32_t needed =
                type == btSpacePlatform
                    ? 1
                    : (b->getLevel() >= 1 ? getLevelInfo(mStarBase, type, b->getLevel() - 1).get("hq_level").getInt(0)
                                          : 0);
            if (needed > level) return false;
        }
    }
    return true;
}

bool Headquarters::canDecreaseLevel() const {
    if (mLevel < 2) return false;
    return allowsHeadquartersLevel(mLevel - 1);
}

int32_t Headquarters::getMinLevelWithCurrentStarbase() const {
    for (int32_t i = 1; i <= mLevel; ++i)
        if (allowsHeadquartersLevel(i)) return i;
    return mLevel;
}

}  // namespace gameAPI
