#include "sources/gameAPI/logic/buildings/research/ResearchBuilding.h"

#include <cmath>

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/processes/OwnedProcess.h"
#include "sources/gameAPI/logic/quests/Quest.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"

namespace gameAPI {

namespace {

int32_t experienceFor(int32_t seconds) { return static_cast<int32_t>(std::sqrt(static_cast<double>(seconds))); }

int32_t heldOf(const BaseContext& base, int32_t resourceType) {
    if (!QUV_CHECK(resourceType >= 0 && resourceType < resources::numResourceTypes)) return 0;
    return base.getResource(resourceType);
}

// The first level's entry of a unit or technology, looked up without assertions.
plist::Elem firstLevelOf(bool forUnits, int32_t type) {
    return cfg::get(forUnits ? cfg::docUnits : cfg::docTechnologies)
        .get(forUnits ? units::getName(type) : techs::getName(type))
        .getAt(0);
}

// researcherOf(type, 0) with its reads; `clean` is cleared when they asserted.
int32_t firstResearcherOf(const ResearchBuilding& building, int32_t type, bool& clean) {
    const bool forUnits = building.researchesUnits();
    if (!building.isSpace()) {
        const int32_t researcher = building.researcherOf(type, 0);
        // The unit's first level and a known researcher name.
        if (forUnits && (firstLevelOf(true, type).isNull() || researcher >= Building::numBuildingTypes)) clean = false;
        return researcher;
    }
    // The type's level list, and a known name where the unlock table names a researcher.
    plist::Elem levels = cfg::get(forUnits ? cfg::docUnits : cfg::docTechnologies)
                             .get(forUnits ? units::getName(type) : techs::getName(type));
    if (!levels.isContainer() || levels.getNumElems() <= 0) clean = false;
    int32_t researcher = Building::numBuildingTypes;
    const int32_t kind = forUnits ? ResearchedUnlocks::tUnit : ResearchedUnlocks::tTech;
    if (ResearchedUnlocks::getUnlockInfo(kind, type, building.maxLevelOf(type), &researcher).isNull())
        return Building::numBuildingTypes;
    if (researcher >= Building::numBuildingTypes) clean = false;
    return researcher;
}

}  // namespace

// ---- The research process ----

LevelResearchProcess::LevelResearchProcess(BaseContext* starBase, BaseObjectUID* owner, int32_t processType)
    : Process(starBase, owner, processType), mType(processType) {}

bool LevelResearchProcess::setup(int32_t type, int32_t level) {
    ResearchBuilding* owner =
        mOwner && mOwner->getObjectType() == otBuilding ? static_cast<ResearchBuilding*>(mOwner) : nullptr;
    if (!QUV_CHECK_AS(owner, mType == UpgradeTech ? "techCenter" : "researcher")) return false;
    QUV_ASSERT_AS(mTargetType == ResearchBuilding::kNumTypes,
                  mType == UpgradeTech ? "mTechType == numTechTypes" : "mUnitType == numUnitTypes");
    if (!QUV_CHECK_AS(owner->getLevelOf(type) == level - 1, "level == curLevel+1")) return false;
    QUV_ASSERT_AS(
        type >= 0 && type < ResearchBuilding::kNumTypes && level > 0,
        mType == UpgradeTech ? "techType < numTechTypes && level > 0" : "unitType < numUnitTypes && level > 0");
    mTargetType = type;
    mLevel = level;
    mTime = 0.0f;
    mDuration = owner->researchTimeOf(type, level - 1);
    return true;
}

bool LevelResearchProcess::update(float dt) {
    if (mIsFinished || mTargetType >= ResearchBuilding::kNumTypes) return false;
    return runTimer(dt);
}

bool LevelResearchProcess::canFinishNow() const { return mTargetType < ResearchBuilding::kNumTypes && mLevel >= 0; }

float LevelResearchProcess::getRemainedTime() const {
    QUV_ASSERT_AS(mTargetType < ResearchBuilding::kNumTypes,
                  mType == UpgradeTech ? "mTechType < numTechTypes" : "mUnitType < numUnitTypes");
    return Process::getRemainedTime();
}

void LevelResearchProcess::complete() {
    if (mOwner && mOwner->getObjectType() == otBuilding)
        static_cast<ResearchBuilding*>(mOwner)->onResearchComplete(this);
}

// ---- The tables ----

int32_t ResearchBuilding::maxLevelOf(int32_t type) const {
    return mUnits ? units::getMaxLevel(type, false) : techs::getMaxLevel(type, false);
}
int32_t ResearchBuilding::researcherLevelOf(int32_t type, int32_t level) const {
    return mUnits ? units::getResearcherLevel(type, level) : techs::getResearcherLevel(type, level);
}
int32_t ResearchBuilding::researchCostResourceOf(int32_t type, int32_t level) const {
    return mUnits ? units::getResearchCostResource(type, level) : techs::getResearchCostResource(type, level);
}
int32_t ResearchBuilding::researchCostOf(int32_t type, int32_t level) const {
    if (!mStarBase) return 0;
    return mUnits ? mStarBase->getCosts().getUnitResearchCost(type, level)
                  : mStarBase->getCosts().getTechResearchCost(type, level);
}
int32_t ResearchBuilding::researchTimeOf(int32_t type, int32_t level) const {
    if (!mStarBase) return 0;
    return mUnits ? mStarBase->getCosts().getUnitResearchTime(type, level)
                  : mStarBase->getCosts().getTechResearchTime(type, level);
}
int32_t ResearchBuilding::cardsRequiredOf(int32_t type, int32_t level) const {
    return mUnits ? units::getCardsRequired(type, level) : techs::getCardsRequired(type, level);
}
int32_t ResearchBuilding::cardTypeOf(int32_t type) const {
    return mUnits ? ResourceWS::getCardTypeForUnit(type) : ResourceWS::getCardTypeForTech(type);
}

int32_t ResearchBuilding::researcherOf(int32_t type, int32_t level) const {
    if (!mIsSpace) {
        if (mUnits) return units::getResearcherType(type, level);
        return btTechCenter;
    }
    int32_t researcher = numBuildingTypes;
    const int32_t kind = mUnits ? ResearchedUnlocks::tUnit : ResearchedUnlocks::tTech;
    if (ResearchedUnlocks::getUnlockInfo(kind, type, maxLevelOf(type), &researcher).isNull())
        return numBuildingTypes;
    return researcher;
}

// ---- The building ----

ResearchBuilding::ResearchBuilding(int32_t uid, BaseContext* starBase, bool isSpace, bool units, unsigned capacity)
    : Building(uid, starBase, isSpace), mCapacity(capacity), mUnits(units) {}

ResearchBuilding::~ResearchBuilding() {
    delete mResearch;
    mResearch = nullptr;
    delete mUnlockResearcher;
    mUnlockResearcher = nullptr;
}

void ResearchBuilding::setupEntries() {
    // The types a building type researches, as a mask, depend on the documents alone.
    static LevelCache<numBuildingTypes, 1> researched;
    const int32_t self = getBuildingType();
    const int32_t mask = researched.get(self, 0, [this, self](bool& clean) {
        int32_t bits = 0;
        for (int32_t type = 0; type < kNumTypes; ++type)
            if (firstResearcherOf(*this, type, clean) == self) bits |= 1 << type;
        return bits;
    });
    for (int32_t type = 0; type < kNumTypes; ++type) {
        if (!(mask & (1 << type))) continue;
        if (!QUV_CHECK_AS(mEntries.size() < mCapacity, mUnits ? "mUnits.canAdd()" : "mTechLevels.canAdd()")) continue;
        mEntries.add({type, 0});
    }
}

bool ResearchBuilding::hasDrone() const {
    if (isResearching()) return mResearch->hasDron();
    if (mUnlockResearcher && mUnlockResearcher->droneResearch()) return true;
    return Building::hasDrone();
}

int32_t ResearchBuilding::droneUID() const {
    if (isResearching()) return mResearch->getDronUID();
    const Process* research = mUnlockResearcher ? mUnlockResearcher->droneResearch() : nullptr;
    return research ? research->getDronUID() : Building::droneUID();
}

const ResearchBuilding::Entry* ResearchBuilding::find(int32_t type) const {
    for (const Entry& e : mEntries)
        if (e.type == type) return &e;
    QUV_ASSERT_AT(__FILE__, __LINE__, mUnits ? "Unknown unit type!" : "Unknown tech type!");
    return nullptr;
}

int32_t ResearchBuilding::getLevelOf(int32_t type) const {
    for (const Entry& e : mEntries)
        if (e.type == type) return e.level;
    return -1;
}

int32_t ResearchBuilding::getListedLevel(int32_t type) const {
    const Entry* e = find(type);
    return e ? e->level : -1;
}

bool ResearchBuilding::isAvailable(int32_t type) const { return getListedLevel(type) > 0; }

bool ResearchBuilding::setLevelOf(int32_t type, int32_t level) {
    if (!QUV_CHECK_AS(level >= 0 && level <= maxLevelOf(type), "level >= 0 && level <= maxLevel")) return false;
    for (Entry& e : mEntries) {
        if (e.type != type) continue;
        e.level = level;
        return true;
    }
    QUV_ASSERT_AT(__FILE__, __LINE__, mUnits ? "Unknown unit type!" : "Unknown tech type!");
    return false;
}

void ResearchBuilding::onLevelChanged() {
    Building::onLevelChanged();
    // The building level each type's first research needs, by units (row 0) or technologies.
    static LevelCache<2, kNumTypes> firstLevels;
    for (Entry& e : mEntries) {
        if (e.level > 0) continue;
        const int32_t needed = firstLevels.get(mUnits ? 0 : 1, e.type, [this, &e](bool& clean) {
            if (firstLevelOf(mUnits, e.type).isNull()) clean = false;
            return researcherLevelOf(e.type, 0);
        });
        if (mLevel >= needed) e.level = 1;
    }
}

bool ResearchBuilding::isUpgradeAvailable(int32_t type) const {
    const int32_t level = getLevelOf(type);
    if (level < 0) return false;
    return mLevel >= researcherLevelOf(type, level) && level < maxLevelOf(type);
}

int32_t ResearchBuilding::cardCount(int32_t type) const {
    return mStarBase ? static_cast<int32_t>(mStarBase->getResourceWS().getCount(cardTypeOf(type))) : 0;
}

bool ResearchBuilding::canUpgradeType(int32_t type) const {
    if (isResearching() || !mStarBase) return false;
    const int32_t level = getLevelOf(type);
    if (level < 0) return false;
    if (mLevel < researcherLevelOf(type, level) || level >= maxLevelOf(type)) return false;
    if (!mStarBase->hasResource(researchCostResourceOf(type, level), researchCostOf(type, level))) return false;
    if (cardCount(type) < cardsRequiredOf(type, level)) return false;
    return mStarBase->getCurrentDrones().getNumFreeDrones() > 0;
}

bool ResearchBuilding::canAnyUpgrade() const {
    for (const Entry& e : mEntries)
        if (canUpgradeType(e.type)) return true;
    return false;
}

bool ResearchBuilding::isResearching() const { return mResearch && !mResearch->isFinished(); }

int32_t ResearchBuilding::getResearchingType() const {
    return isResearching() ? mResearch->getTargetType() : kNumTypes;
}

void ResearchBuilding::spendCards(int32_t type, int32_t level) {
    const int32_t cards = cardsRequiredOf(type, level);
    if (cards > 0) mStarBase->spendResourceWithoutStorage(cardTypeOf(type), static_cast<uint32_t>(cards));
}

bool ResearchBuilding::startResearch(int32_t type) {
    if (!QUV_CHECK_AS(!mResearch, mUnits ? "!mUpgradeUnitProcess" : "!mUpgradeTechProcess")) return false;
    if (!QUV_CHECK_AS(type < kNumTypes && canUpgradeType(type),
                      mUnits ? "unitType < numUnitTypes && can" : "techType < numTechTypes && can"))
        return false;
    LevelResearchProcess* process =
        mUnits
            ? static_cast<LevelResearchProcess*>(makeProcess<UpgradeUnitProcess>(mStarBase, this, ProcessStart::player))
            : makeProcess<UpgradeTechProcess>(mStarBase, this, ProcessStart::player);
    if (!QUV_CHECK_AS(process, mUnits ? "mUpgradeUnitProcess" : "mUpgradeTechProcess")) return false;
    const int32_t level = getLevelOf(type);
    if (!process->setup(type, level + 1)) {
        delete process;
        return false;
    }
    mResearch = process;
    actions::own(mUnits ? "unit_research_start" : "technology_research_start",
                 {actions::Param(typeArgName(), type + 1)});
    mStarBase->addResource(researchCostResourceOf(type, level), -researchCostOf(type, level), false);
    spendCards(type, level);
    mStarBase->callScript(mUnits ? "onUnitUpgradeStarted" : "onTechUpgradeStarted",
                          {ScriptArg::i(mUID), ScriptArg::i(type)});
    return true;
}

bool ResearchBuilding::cancelResearch() {
    if (!QUV_CHECK_AS(isResearching(), mUnits ? "isUnitUpgrading()" : "isTechUpgrading()")) return false;
    const int32_t type = mResearch->getTargetType();
    const int32_t level = getLevelOf(type);
    if (!mResearch->cancel()) return false;
    mResearch = nullptr;
    actions::own(mUnits ? "unit_research_cancel" : "technology_research_cancel",
                 {actions::Param(typeArgName(), type + 1)});
    mStarBase->addResource(researchCostResourceOf(type, level),
                           researchCostOf(type, level) * cfg::getCancelResourceRestorePercent() / 100, false);
    const int32_t cards = cardsRequiredOf(type, level);
    if (cards > 0) mStarBase->addResourceWithoutStorage(cardTypeOf(type), static_cast<uint32_t>(cards));
    return true;
}

bool ResearchBuilding::canFinishResearch() const {
    if (!isResearching() || !mResearch->canFinishNow()) return false;
    const int32_t price = mResearch->getNumCrystalsForFinishNow();
    return price >= 0 && mStarBase && mStarBase->hasCrystals(price);
}

int32_t ResearchBuilding::getNumCrystalsForFinishResearch() const {
    return isResearching() ? mResearch->getNumCrystalsForFinishNow() : -1;
}

bool ResearchBuilding::finishResearch(bool pay) {
    if (!canFinishResearch()) return false;
    const int32_t price = mResearch->getNumCrystalsForFinishNow();
    const int32_t type = mResearch->getTargetType();
    BaseContext* base = mStarBase;
    if (!mResearch->finishNow()) return false;
    if (!pay) return true;
    base->addCrystals(-price, mUnits ? "finish unit upgrade" : "finish tech upgrade");
    actions::own(mUnits ? "unit_research_finish_now" : "technology_research_finish_now",
                 {actions::Param(typeArgName(), type + 1)});
    return true;
}

resources::InstantPrice ResearchBuilding::instantPrice(int32_t type, int32_t level) const {
    const int32_t resourceType = researchCostResourceOf(type, level);
    return resources::getInstantPrice(researchTimeOf(type, level), resourceType, researchCostOf(type, level),
                                      heldOf(*mStarBase, resourceType));
}

int32_t ResearchBuilding::getNumCrystalsForResearchInstantly(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < kNumTypes,
                      mUnits ? "unitType < units::numUnitTypes" : "techType < techs::numTechTypes"))
        return 0;
    if (!mStarBase) return 0;
    return instantPrice(type, getLevelOf(type)).crystals;
}

bool ResearchBuilding::canResearchInstantly(int32_t type) const {
    if (isResearching() || !mStarBase) return false;
    if (!QUV_CHECK_AS(type >= 0 && type < kNumTypes,
                      mUnits ? "unitType < units::numUnitTypes" : "techType < techs::numTechTypes"))
        return false;
    const int32_t level = getLevelOf(type);
    // A type this building does not list, or one at its highest level, has no next level
    // to pay for.
    if (level < 0 || level >= maxLevelOf(type)) return false;
    if (cardCount(type) < cardsRequiredOf(type, level)) return false;
    return mStarBase->hasCrystals(getNumCrystalsForResearchInstantly(type));
}

bool ResearchBuilding::researchInstantly(int32_t type) {
    if (!QUV_CHECK_AS(canResearchInstantly(type), "can")) return false;
    const int32_t level = getLevelOf(type);
    const int32_t seconds = researchTimeOf(type, level);
    const int32_t resourceType = researchCostResourceOf(type, level);
    const auto [price, spend] = instantPrice(type, level);
    if (!setLevelOf(type, level + 1)) return false;
    mStarBase->addResource(resourceType, -spend, false);
    mStarBase->addCrystals(-price, mUnits ? "unit upgrade instantly" : "tech upgrade instantly");
    spendCards(type, level);
    if (seconds > 0) mStarBase->addExp(experienceFor(seconds));
    if (mUnits) mStarBase->getQuestList().onAction(Quest::atUnitResearch);
    actions::own(mUnits ? "unit_research_instantly" : "technology_research_instantly",
                 {actions::Param(typeArgName(), type + 1), actions::Param("crystals", price)});
    return true;
}

float ResearchBuilding::getResearchRemainedTime() const {
    if (!QUV_CHECK_AS(mResearch, mUnits ? "mUpgradeUnitProcess" : "mUpgradeTechProcess")) return -1.0f;
    return mResearch->getRemainedTime();
}

int32_t ResearchBuilding::getResearchPercent() const {
    if (!QUV_CHECK_AS(mResearch, mUnits ? "mUpgradeUnitProcess" : "mUpgradeTechProcess")) return -1;
    const float duration = static_cast<float>(mResearch->getDuration() > 1 ? mResearch->getDuration() : 1);
    int32_t percent = static_cast<int32_t>(mResearch->getTime() * 100.0f / duration);
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return percent;
}

void ResearchBuilding::onResearchComplete(LevelResearchProcess* process) {
    if (!QUV_CHECK_AS(process && mResearch == process,
                      mUnits ? "upgradeUnitProcess && mUpgradeUnitProcess == upgradeUnitProcess"
                             : "upgradeTechProcess && mUpgradeTechProcess == upgradeTechProcess"))
        return;
    mResearch = nullptr;
    if (!mStarBase) return;
    const int32_t duration = process->getDuration();
    if (mIsSpace) {
        const int32_t kind = mUnits ? ResearchedUnlocks::tUnit : ResearchedUnlocks::tTech;
        if (mStarBase->getResearchedUnlocks().addUnlock(kind, process->getTargetType(), process->getLevel()) &&
            duration > 0)
            mStarBase->addExp(experienceFor(duration));
        return;
    }
    if (!setLevelOf(process->getTargetType(), process->getLevel())) return;
    if (duration > 0) mStarBase->addExp(experienceFor(duration));
    if (mUnits) mStarBase->getQuestList().onAction(Quest::atUnitResearch);
}

void ResearchBuilding::onProcessComplete(Process* process) {
    if (process && process->getProcessType() == Process::UnlockResearch && mUnlockResearcher)
        mUnlockResearcher->onProcessComplete(process);
}

bool ResearchBuilding::load(const game_logic::builds::Build& info) {
    if (!Building::load(info)) return false;
    bool result = true;
    const int count = mUnits ? info.unit_levels_size() : info.technology_levels_size();
    for (int i = 0; i < count && result; ++i) {
        const int32_t type = mUnits ? static_cast<int32_t>(info.unit_levels(i).unit_type()) - 1
                                    : static_cast<int32_t>(info.technology_levels(i).tech_type()) - 1;
        int32_t level = static_cast<int32_t>(mUnits ? info.unit_levels(i).level() : info.technology_levels(i).level());
        if (!QUV_CHECK_AS(type >= 0 && type < kNumTypes,
                          mUnits ? "unitType < numUnitTypes" : "techType < numTechTypes")) {
            if (mUnits) result = false;
            continue;
        }
        const int32_t maxLevel = maxLevelOf(type);
        if (level > maxLevel) {
            // A maximum lowered by a new configuration: keep the building at the new top.
            quv_log(elError, __FILE__, "gameAPI::ResearchBuilding::load", __LINE__,
                    "Research level %d of type %d in building %d is above the maximum %d; clamped\n", level, type,
                    mUID, maxLevel);
            level = maxLevel;
        }
        if (!QUV_CHECK_AS(researcherOf(type, level) == getBuildingType(), "res")) {
            result = false;
            break;
        }
        if (!QUV_CHECK_AS(getLevelOf(type) >= 0, "setupRes")) {
            result = false;
            break;
        }
        setLevelOf(type, level);
    }

    const bool hasResearch = mUnits ? info.has_research_unit_process() : info.has_research_technology_process();
    if (result && hasResearch && mStarBase && mStarBase->getMode() == BaseContext::modeOwn &&
        mStarBase->getState() == BaseContext::stateOwn) {
        const auto& data = mUnits ? info.research_unit_process().data() : info.research_technology_process().data();
        const int32_t type = mUnits ? static_cast<int32_t>(info.research_unit_process().unit_type()) - 1
                                    : static_cast<int32_t>(info.research_technology_process().technology_type()) - 1;
        LevelResearchProcess* process = mUnits ? static_cast<LevelResearchProcess*>(makeProcess<UpgradeUnitProcess>(
                                                     mStarBase, this, ProcessStart::load))
                                               : makeProcess<UpgradeTechProcess>(mStarBase, this, ProcessStart::load);
        if (!QUV_CHECK_AS(process && process->setup(type, getLevelOf(type) + 1), "res")) {
            delete process;
            result = false;
        } else {
            process->loadData(data);
            mResearch = process;
        }
    }
    if (!loadComponents(info)) result = false;
    if (mUnlockResearcher && !mUnlockResearcher->load(info)) result = false;
    return result;
}

}  // namespace gameAPI
