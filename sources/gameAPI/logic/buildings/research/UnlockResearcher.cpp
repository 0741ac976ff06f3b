#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"

#include <cmath>
#include <utility>

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/processes/OwnedProcess.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

bool validKind(int32_t kind) { return kind >= ResearchedUnlocks::tBuilding && kind <= ResearchedUnlocks::tTech; }

int32_t resourceHeld(const BaseContext& base, int32_t resourceType) {
    return resourceType >= 0 && resourceType < resources::numResourceTypes ? base.getResource(resourceType) : 0;
}

// Researching the target's ceiling `level` at once.
resources::InstantPrice instantPrice(const BaseContext& base, int32_t kind, int32_t target, int32_t level) {
    const int32_t resourceType = UnlockResearcher::getResearchResourceType(kind, target, level);
    return resources::getInstantPrice(base.getCosts().getResearchUnlockTime(kind, target, level), resourceType,
                                      base.getCosts().getResearchUnlockCost(kind, target, level),
                                      resourceHeld(base, resourceType));
}

}  // namespace

// ---- The process ----

ResearchUnlockProcess::ResearchUnlockProcess(BaseContext* starBase, BaseObjectUID* owner)
    : Process(starBase, owner, UnlockResearch) {}

bool ResearchUnlockProcess::setup(int32_t kind, int32_t target, int32_t level) {
    if (!validKind(kind)) return false;
    if (!QUV_CHECK(target >= 0) || !QUV_CHECK(level >= 0)) return false;
    mUnlockType = kind;
    mTargetType = target;
    mLevel = level;
    mTime = 0.0f;
    mDuration = mStarBase ? mStarBase->getCosts().getResearchUnlockTime(kind, target, level) : 0;
    return true;
}

bool ResearchUnlockProcess::update(float dt) {
    if (mIsFinished || !validKind(mUnlockType)) return false;
    return runTimer(dt);
}

bool ResearchUnlockProcess::canFinishNow() const {
    return validKind(mUnlockType) && mTargetType >= 0 && mLevel >= 0;
}

void ResearchUnlockProcess::complete() {
    if (mOwner && mOwner->getObjectType() == otBuilding) static_cast<Building*>(mOwner)->onProcessComplete(this);
}

// ---- The researcher ----

UnlockResearcher::UnlockResearcher(Building* owner, Filter filter) : mOwner(owner), mFilter(std::move(filter)) {}

UnlockResearcher::~UnlockResearcher() { delete mProcess; }

int32_t UnlockResearcher::getCurrentMaxLevel(const BaseContext* base, int32_t kind, int32_t target) {
    if (!base) return 0;
    switch (kind) {
        case ResearchedUnlocks::tBuilding: return base->getCosts().getBuildingMaxLevel(target);
        case ResearchedUnlocks::tUnit: return base->getCosts().getUnitMaxLevel(target);
        case ResearchedUnlocks::tHero: return base->getCosts().getHeroMaxGrade(target);
        case ResearchedUnlocks::tTech: return base->getCosts().getTechMaxLevel(target);
        default: return 0;
    }
}

int32_t UnlockResearcher::getAbsoluteLimit(int32_t kind, int32_t target) {
    switch (kind) {
        case ResearchedUnlocks::tBuilding: return Building::getInfo_maxLevelWithLimits(target);
        case ResearchedUnlocks::tUnit: return units::getMaxLevelLimit(target);
        case ResearchedUnlocks::tHero: return heroes::getMaxGrade(target, false);
        case ResearchedUnlocks::tTech: return techs::getMaxLevel(target, false);
        default: return 0;
    }
}

int32_t UnlockResearcher::getProtoTargetId(int32_t kind, int32_t target) {
    if (kind == ResearchedUnlocks::tBuilding) return target < Building::btSpacePlatform ? target + 1 : target;
    return target + 1;
}

int32_t UnlockResearcher::getResearchResourceType(int32_t kind, int32_t target, int32_t level) {
    plist::Elem info = ResearchedUnlocks::getUnlockInfo(kind, target, level);
    const char* name = info.get("resource_type").getString("");
    return *name ? resources::getResourceTypeByName(name) : resources::rtTitan;
}

bool UnlockResearcher::canFinishComponentProcess(const Building* owner, const Process* process) {
    if (!owner || !process || process->isFinished() || !process->canFinishNow()) return false;
    const int32_t price = process->getNumCrystalsForFinishNow();
    return price >= 0 && owner->getStarBase() && owner->getStarBase()->hasCrystals(price);
}

bool UnlockResearcher::isResearchAvailable(int32_t kind, int32_t target) const {
    if (!mFilter(kind, target) || !validKind(kind)) return false;
    const BaseContext* base = mOwner->getStarBase();
    const int32_t current = getCurrentMaxLevel(base, kind, target);
    const int32_t limit = getAbsoluteLimit(kind, target);
    if (current == 0 || limit == 0) return false;
    int32_t researcherLevel = 0;
    ResearchedUnlocks::getUnlockInfo(kind, target, current + 1, nullptr, &researcherLevel);
    return mOwner->getLevel() >= researcherLevel && current < limit;
}

bool UnlockResearcher::isResearching() const { return mProcess && !mProcess->isFinished(); }

const Process* UnlockResearcher::droneResearch() const {
    return isResearching() && mProcess->hasDron() ? mProcess : nullptr;
}

bool UnlockResearcher::canResearch(int32_t kind, int32_t target) const {
    if (isResearching() || !isResearchAvailable(kind, target)) return false;
    const BaseContext* base = mOwner->getStarBase();
    const int32_t level = getCurrentMaxLevel(base, kind, target) + 1;
    if (!base->hasResource(getResearchResourceType(kind, target, level),
                           base->getCosts().getResearchUnlockCost(kind, target, level)))
        return false;
    return base->getCurrentDrones().getNumFreeDrones() > 0;
}

bool UnlockResearcher::startResearch(int32_t kind, int32_t target) {
    if (!QUV_CHECK_AS(!mProcess, "!mProcess")) return false;
    if (!QUV_CHECK_AS(canResearch(kind, target), "can")) return false;
    BaseContext* base = mOwner->getStarBase();
    mProcess = makeProcess<ResearchUnlockProcess>(base, mOwner, ProcessStart::player);
    if (!QUV_CHECK_AS(mProcess, "mProcess")) return false;
    const int32_t level = getCurrentMaxLevel(base, kind, target) + 1;
    if (!mProcess->setup(kind, target, level)) {
        delete mProcess;
        mProcess = nullptr;
        return false;
    }
    const uint32_t uid = static_cast<uint32_t>(mOwner->getUID());
    actions::own("unlock_research_start", {actions::Param("objUID", uid), actions::Param("research_type", kind),
                                           actions::Param("target_type", getProtoTargetId(kind, target))});
    base->addResource(getResearchResourceType(kind, target, level),
                      -base->getCosts().getResearchUnlockCost(kind, target, level), false);
    base->callScript("onUnlockResearchStarted", {ScriptArg::i(mOwner->getUID())});
    if (base->isDeveloper()) mProcess->finishNow();
    return true;
}

bool UnlockResearcher::cancelResearch() {
    if (!QUV_CHECK_AS(isResearching(), "isResearching()")) return false;
    BaseContext* base = mOwner->getStarBase();
    const int32_t kind = mProcess->getUnlockType();
    const int32_t target = mProcess->getTargetType();
    const int32_t step = getCurrentMaxLevel(base, kind, target) + 1;
    if (!mProcess->cancel()) return false;
    actions::own("unlock_research_cancel", {actions::Param("objUID", static_cast<uint32_t>(mOwner->getUID()))});
    const int32_t refund =
        base->getCosts().getResearchUnlockCost(kind, target, step) * cfg::getCancelResourceRestorePercent() / 100;
    base->addResource(getResearchResourceType(kind, target, step), refund, false);
    mProcess = nullptr;
    return true;
}

bool UnlockResearcher::canFinishResearch() const { return canFinishComponentProcess(mOwner, mProcess); }

bool UnlockResearcher::finishResearch() {
    if (!canFinishResearch()) return false;
    BaseContext* base = mOwner->getStarBase();
    const int32_t price = mProcess ? mProcess->getNumCrystalsForFinishNow() : -1;
    if (!mProcess->finishNow()) return false;
    base->addCrystals(-price, "finish unit new max level upgrade");
    actions::own("unlock_research_finish_now", {actions::Param("objUID", static_cast<uint32_t>(mOwner->getUID()))});
    return true;
}

int32_t UnlockResearcher::getNumCrystalsForResearchInstantly(int32_t kind, int32_t target) const {
    if (!validKind(kind)) return 0;
    if (!QUV_CHECK(target >= 0)) return 0;
    const BaseContext* base = mOwner->getStarBase();
    return instantPrice(*base, kind, target, getCurrentMaxLevel(base, kind, target) + 1).crystals;
}

bool UnlockResearcher::canResearchInstantly(int32_t kind, int32_t target) const {
    if (!validKind(kind)) return false;
    if (!QUV_CHECK(target >= 0)) return false;
    if (isResearching() || !mFilter(kind, target)) return false;
    return mOwner->getStarBase()->hasCrystals(getNumCrystalsForResearchInstantly(kind, target));
}

bool UnlockResearcher::researchInstantly(int32_t kind, int32_t target) {
    if (!QUV_CHECK_AS(canResearchInstantly(kind, target), "can")) return false;
    BaseContext* base = mOwner->getStarBase();
    const int32_t level = getCurrentMaxLevel(base, kind, target) + 1;
    // A ceiling beyond the target's own limit cannot be recorded: refuse before paying.
    if (!QUV_CHECK(level <= getAbsoluteLimit(kind, target))) return false;
    const int32_t seconds = base->getCosts().getResearchUnlockTime(kind, target, level);
    const int32_t resourceType = getResearchResourceType(kind, target, level);
    const auto [price, paid] = instantPrice(*base, kind, target, level);
    if (!base->getResearchedUnlocks().addUnlock(kind, target, level)) return false;
    base->addResource(resourceType, -paid, false);
    base->addCrystals(-price, "tech research new max level instantly");
    if (seconds > 0) base->addExp(static_cast<int32_t>(std::sqrt(static_cast<double>(seconds))));
    actions::own(
        "unlock_research_instant",
        {actions::Param("objUID", static_cast<uint32_t>(mOwner->getUID())), actions::Param("research_type", kind),
         actions::Param("target_type", getProtoTargetId(kind, target)), actions::Param("crystals", price)});
    return true;
}

int32_t UnlockResearcher::getResearchPercent() const {
    if (!QUV_CHECK_AS(mProcess, "mProcess")) return -1;
    const int32_t duration = mProcess->getDuration() > 1 ? mProcess->getDuration() : 1;
    int32_t percent = static_cast<int32_t>(mProcess->getTime() * 100.0f) / duration;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return percent;
}

int32_t UnlockResearcher::getResearchingUnlockType() const {
    return isResearching() ? mProcess->getUnlockType() : ResearchedUnlocks::numTypes;
}

int32_t UnlockResearcher::getResearchingTargetType() const { return isResearching() ? mProcess->getTargetType() : -1; }

int32_t UnlockResearcher::getNumCrystalsForFinishResearch() const {
    return isResearching() ? mProcess->getNumCrystalsForFinishNow() : -1;
}

float UnlockResearcher::getResearchRemainedTime() const {
    if (!QUV_CHECK_AS(mProcess, "mProcess")) return -1.0f;
    return mProcess->getRemainedTime();
}

bool UnlockResearcher::load(const game_logic::builds::Build& info) {
    BaseContext* base = mOwner->getStarBase();
    if (!info.has_research_unlock_process() || !base || base->getMode() != BaseContext::modeOwn) return true;
    const auto& record = info.research_unlock_process();
    ResearchUnlockProcess* process = makeProcess<ResearchUnlockProcess>(base, mOwner, ProcessStart::load);
    if (!process) return false;
    const int32_t kind = static_cast<int32_t>(record.research_type());
    const int32_t target = validKind(kind)
                               ? ResearchedUnlocks::getTargetByProtoId(kind, static_cast<int32_t>(record.target_type()))
                               : -1;
    if (!QUV_CHECK_AS(process->setup(kind, target, static_cast<int32_t>(record.level())), "res")) {
        delete process;
        return false;
    }
    process->loadData(record.data());
    mProcess = process;
    return true;
}

void UnlockResearcher::onProcessComplete(Process* process) {
    if (!QUV_CHECK_AS(process && process == mProcess, "process && mProcess == process")) return;
    ResearchUnlockProcess* research = mProcess;
    mProcess = nullptr;
    BaseContext* base = mOwner->getStarBase();
    if (!base) return;
    if (base->getResearchedUnlocks().addUnlock(research->getUnlockType(), research->getTargetType(),
                                               research->getLevel()) &&
        research->getDuration() > 0)
        base->addExp(static_cast<int32_t>(std::sqrt(static_cast<double>(research->getDuration()))));
}

}  // namespace gameAPI
