#include "sources/gameAPI/logic/army/Heroes.h"

#include <algorithm>
#include <cstring>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "heroes.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

constexpr const char* kHeroKindNames[Hero::numTypes] = {"tank", "killer", "healer"};
constexpr const char* kAbilityNames[Hero::numAbilityTypes] = {"full_shield", "critical_damage", "healing"};
constexpr const char* kDamageTypeNames[Hero::numDamageTypes] = {"unit", "splash"};
// Hero cards among the resources without storage, by hero type.
constexpr int32_t kCardKinds[Hero::numTypes] = {22, 23, 24};

plist::Elem heroesDoc() { return cfg::get(cfg::docHeroes); }

// Entry max(index, 1) - 1 of `list`, asserting `positive` for an index below 1.
plist::Elem entryFrom(plist::Elem list, int32_t index, const char* positive) {
    QUV_ASSERT_AS(index >= 1, positive);
    plist::Elem attr = list.getAt(std::max(index, 1) - 1);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

const char* typeNameForLookup(int32_t type) {
    if (type >= 0 && type < Hero::numTypes) return kHeroKindNames[type];
    QUV_ASSERT_AT(__FILE__, __LINE__, "type < numTypes");
    return "";
}

}  // namespace

// ---- the "heroes" document ----

Hero::Hero(BaseContext* starBase) : mStarBase(starBase) {
    if (!starBase || starBase->getMode() != BaseContext::modeOwn) return;
    const std::vector<Building*>& hqs = starBase->getBuildings(Building::btHeadquarters);
    mHQ = hqs.empty() ? nullptr : hqs.front();
    QUV_ASSERT_AS(mHQ, "mHQ");
}

int32_t Hero::typeFromProto(int32_t protoType) {
    if (protoType >= 1 && protoType <= numTypes) return protoType - 1;
    QUV_ASSERT(!"Unknown hero type from proto!");
    return numTypes;
}

const char* Hero::getTypeName(int32_t type) {
    if (type >= 0 && type < numTypes) return kHeroKindNames[type];
    QUV_ASSERT_AT(__FILE__, __LINE__, "type < numTypes");
    return "";
}

const char* Hero::getAbilityTypeName(int32_t abilityType) {
    if (abilityType >= 0 && abilityType < numAbilityTypes) return kAbilityNames[abilityType];
    QUV_ASSERT_AT(__FILE__, __LINE__, "type < Hero::numAbilityTypes");
    return "";
}

int32_t Hero::getTypeByName(const char* name) {
    return nameIndex(name, {"tank", "killer", "healer"}, "!\"Unknown hero type name!\"");
}

int32_t Hero::getAbilityTypeByHeroType(int32_t type) { return type >= 0 && type < numTypes ? type : numAbilityTypes; }

const char* Hero::getDamageTypeName(int32_t damageType) {
    if (damageType >= 0 && damageType < numDamageTypes) return kDamageTypeNames[damageType];
    QUV_ASSERT_AT(__FILE__, __LINE__, "damageType < numDamageTypes");
    return "";
}

plist::Elem Hero::getLevelParams(int32_t type, int32_t level) {
    return entryFrom(heroesDoc().get("heroes_params").get(typeNameForLookup(type)), level, "level > 0");
}

plist::Elem Hero::getResearchPrice(int32_t level) {
    return entryFrom(heroesDoc().get("heroes_research_price"), level, "level > 0");
}

plist::Elem Hero::getGradeInfo(int32_t type, int32_t grade) {
    return entryFrom(heroesDoc().get("grade_info").get(typeNameForLookup(type)), grade, "grade > 0");
}

plist::Elem Hero::getAbilityParams(int32_t abilityType) {
    const char* name = "";
    if (abilityType >= 0 && abilityType < numAbilityTypes)
        name = kAbilityNames[abilityType];
    else
        QUV_ASSERT_AT(__FILE__, __LINE__, "type < Hero::numAbilityTypes");
    plist::Elem attr = heroesDoc().get("abilities").get(name);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    return attr;
}

int32_t Hero::getHealth(int32_t type, int32_t level, int32_t grade) {
    return getLevelParams(type, level).get("hp").getInt(0) + getGradeInfo(type, grade).get("hp").getInt(0);
}

int32_t Hero::getDPS(int32_t type, int32_t level, int32_t grade) {
    return getLevelParams(type, level).get("dps").getInt(0) + getGradeInfo(type, grade).get("dps").getInt(0);
}

float Hero::getLevelFloat(int32_t type, int32_t level, const char* key) {
    return getLevelParams(type, level).get(key).getFloat(0.0f);
}

bool Hero::getShootOverWall(int32_t type, int32_t level) {
    return getLevelParams(type, level).get("shoot_over_wall").getBool(false);
}

int32_t Hero::getTargetType(int32_t type, int32_t level) {
    return nameIndex(getLevelParams(type, level).get("target").getString(""), {"ground", "air", "all"},
                     "!\"Unknown target type name!\"");
}

int32_t Hero::getPriorityTargetType(int32_t type, int32_t level) {
    const char* name = getLevelParams(type, level).get("priority").getString("");
    if (!*name) return 2;
    // An unknown priority reads as "favorite".
    const int32_t priority = nameIndex(name, {"closest", "favorite"}, "!\"Unknown priority target type name!\"");
    return priority < 2 ? priority : 1;
}

int32_t Hero::getFavoriteTarget(int32_t type, int32_t level) {
    const char* name = getLevelParams(type, level).get("favorite_target").getString("");
    if (!*name) return 7;
    return nameIndex(name, {"none", "resource", "tower", "wall", "totem", "platform", "tile"},
                     "!\"Unknown building group name!\"");
}

float Hero::getFavoriteTargetDamageCoef(int32_t type, int32_t level) {
    return getLevelParams(type, level).get("favorite_damage_coef").getFloat(1.0f);
}

int32_t Hero::getAbilityParameterInt(int32_t abilityType, const char* key) {
    QUV_ASSERT_AS(abilityType < numAbilityTypes, "type < AbilityType::numAbilityTypes");
    return getAbilityParams(abilityType).get(key ? key : "").getInt(0);
}

float Hero::getAbilityParameterFloat(int32_t abilityType, const char* key) {
    QUV_ASSERT_AS(abilityType < numAbilityTypes, "type < AbilityType::numAbilityTypes");
    return getAbilityParams(abilityType).get(key ? key : "").getFloat(0.0f);
}

int32_t Hero::getLevelUpResourceType(int32_t level) {
    return resources::getResourceTypeByName(getResearchPrice(level).get("cost_resource").getString(""));
}

int32_t Hero::getNumCardForUpgrade(int32_t type, int32_t grade) {
    return getGradeInfo(type, grade).get("upgrade_price").getInt(0);
}

int32_t Hero::getNumModuleSlot(int32_t type, int32_t grade) {
    const int32_t slots = getGradeInfo(type, grade).get("module_slots").getInt(0);
    QUV_ASSERT_AS(slots >= 0, "moduleSlots >= 0");
    return slots;
}

int32_t Hero::getMaxLevel(int32_t type, int32_t grade) {
    const int32_t desired = getGradeInfo(type, grade).get("max_hero_level").getInt(0);
    QUV_ASSERT_AS(desired > 0, "maxDesiredLevel > 0");
    plist::Elem levels = heroesDoc().get("heroes_params").get(typeNameForLookup(type));
    CFG_CHECK_VALID(levels, "levelsAttr.isValid()");
    const int32_t count = levels.isContainer() ? levels.getNumElems() : 0;
    return std::min(desired, count > 0 ? count - 1 : 0);
}

int32_t Hero::getMaxGrade(int32_t type, bool stopAtResearch) {
    plist::Elem grades = heroesDoc().get("grade_info").get(typeNameForLookup(type));
    CFG_CHECK_VALID(grades, "attr.isValid()");
    const int32_t count = grades.getNumElems();
    QUV_ASSERT_AS(count > 0, "numLevels > 0");
    if (stopAtResearch)
        for (int32_t i = 0; i < count; ++i) {
            plist::Elem flag = grades.getAt(i).get("required_space_unlock");
            if (flag.getType() == plist::tBool && flag.getBool(false)) return i;
        }
    return count;
}

// ---- one hero ----

bool Hero::load(const game_logic::heroes::Hero& info) {
    mType = typeFromProto(static_cast<int32_t>(info.hero_type()));
    mLevel = static_cast<int32_t>(info.level());
    mGrade = static_cast<int32_t>(info.grade());
    if (mType >= numTypes || mLevel < 1 || mGrade < 1 || mLevel > getMaxLevel(mType, mGrade)) {
        QUV_ASSERT(!"Fail to load, invalid hero params!");
        return false;
    }
    mEnabledForAttack = info.attack_enabled();
    if (info.has_attack_slot()) mAttackSlot = static_cast<int32_t>(info.attack_slot());
    mEnabledForSpaceAttack = info.space_attack_enabled();
    if (info.space_attack_slot() != 0) mSpaceAttackSlot = static_cast<int32_t>(info.space_attack_slot());
    mIsNeedShowNewLevel = info.show_new_level();
    return true;
}

void Hero::queue(const char* action) const {
    if (!QUV_CHECK_AS(mType >= 0 && mType < numTypes, "type >=0 && type < numTypes")) return;
    actions::own(action, {actions::Param("hero_type", static_cast<int32_t>(mType + 1))});
}

void Hero::updatePower() const {
    if (!mStarBase) return;
    mStarBase->recalculatePower("heroes");
    mStarBase->callScript("onUpdatePower");
}

uint32_t Hero::getHeroPadUID() const {
    const bool space = mStarBase && mStarBase->getState() == BaseContext::stateSpace;
    return static_cast<uint32_t>(space ? mSpaceDefencePadUID : mDefencePadUID);
}

bool Hero::setToAttack(bool space, int32_t slot, bool enable) {
    bool& enabled = space ? mEnabledForSpaceAttack : mEnabledForAttack;
    int32_t& slotNumber = space ? mSpaceAttackSlot : mAttackSlot;
    if (enable == enabled) return false;
    if (mType >= 0 && mType < numTypes) {
        const actions::Param type("hero_type", static_cast<int32_t>(mType + 1));
        if (enable)
            actions::own(space ? "hero_enable_to_space_attack" : "hero_enable_to_attack",
                         {type, actions::Param("slot_number", slot)});
        else
            actions::own(space ? "hero_disable_to_space_attack" : "hero_disable_to_attack", {type});
    }
    slotNumber = enable ? slot : -1;
    enabled = enable;
    return true;
}

namespace {

// The crystal price of finishing a process now: 0 without the headquarters (asserted),
// -1 without the process or once it ended.
int32_t finishPrice(const Building* hq, const Process* process) {
    if (!QUV_CHECK_AS(hq, "mHQ != nullptr")) return 0;
    if (!process || process->isFinished()) return -1;
    return process->getNumCrystalsForFinishNow();
}

bool canFinish(const BaseContext* base, const Building* hq, const Process* process) {
    if (!QUV_CHECK_AS(hq, "mHQ != nullptr")) return false;
    if (!base || !process || process->isFinished() || !process->canFinishNow()) return false;
    const int32_t price = process->getNumCrystalsForFinishNow();
    return price >= 0 && base->hasCrystals(price);
}

float remained(const Process* process, const char* missing) {
    if (!QUV_CHECK_AS(process, missing)) return -1.0f;
    return process->getRemainedTime();
}

}  // namespace

bool Hero::canFinishRepair() const { return canFinish(mStarBase, mHQ, mRepairProcess); }
bool Hero::canFinishLevelUp() const { return canFinish(mStarBase, mHQ, mLevelUpProcess); }
int32_t Hero::getNumCrystalsForFinishRepair() const { return finishPrice(mHQ, mRepairProcess); }
int32_t Hero::getNumCrystalsForFinishLevelUp() const { return finishPrice(mHQ, mLevelUpProcess); }
float Hero::getRepairRemainedTime() const { return remained(mRepairProcess, "mRepairProcess"); }
float Hero::getLevelUpRemainedTime() const { return remained(mLevelUpProcess, "mLevelUpProcess"); }

float Hero::getLevelUpTotalTime() const {
    if (!QUV_CHECK_AS(mLevelUpProcess, "mLevelUpProcess")) return -1.0f;
    return static_cast<float>(mLevelUpProcess->getDuration());
}

bool Hero::finishLevelUp() {
    if (!canFinishLevelUp()) return false;
    const int32_t price = mLevelUpProcess->getNumCrystalsForFinishNow();
    // Completing clears mLevelUpProcess through the headquarters.
    if (!mLevelUpProcess->finishNow()) return false;
    mStarBase->addCrystals(-price, "finish hero upgrade");
    queue("hero_research_finish_now");
    return true;
}

bool Hero::finishRepair() {
    if (!canFinishRepair()) return false;
    const int32_t price = mRepairProcess->getNumCrystalsForFinishNow();
    const float left = mRepairProcess->getRemainedTime();
    // The clones of the type wait for one another: each later repair is shortened alike.
    HeroesInventory& heroes = mStarBase->getHeroesInventory();
    for (int32_t i = 0; i < heroes.getCount(); ++i) {
        HeroRepairProcess* process = heroes.getHero(i)->mRepairProcess;
        if (!process || process->getHeroType() != mType) continue;
        process->setDuration(static_cast<int32_t>(process->getRemainedTime() - left));
        process->setTime(0.0f);
    }
    const int32_t type = mType;
    const int32_t clone = mCloneUID;
    if (!mRepairProcess->finishNow()) return false;
    mStarBase->addCrystals(-price, "finish hero repair");
    if (type >= 0 && type < numTypes)
        actions::own("hero_repair_finish_now", {actions::Param("hero_type", static_cast<int32_t>(type + 1)),
                                                actions::Param("clone_uid", static_cast<uint32_t>(clone))});
    return true;
}

void Hero::onLevelUpFinished(bool canceled) {
    if (!QUV_CHECK_AS(mLevelUpProcess, "isLevelUpInProgress()")) return;
    mLevelUpProcess = nullptr;
    if (canceled) {
        if (mStarBase) mStarBase->callScript("onHeroLevelUpCancel", {ScriptArg::i(mType)});
        return;
    }
    mLevel += 1;
    mIsNeedShowNewLevel = true;
    if (mStarBase) mStarBase->callScript("onHeroLevelUpComplete", {ScriptArg::i(mType)});
}

void Hero::onRepairFinished() {
    if (!QUV_CHECK_AS(mRepairProcess, "isRepairInProgress()")) return;
    mRepairProcess = nullptr;
    mRepairTotalTime = 0;
    mFinishRepairTimestamp = 0;
    if (mStarBase) mStarBase->callScript("onHeroRepairCallback", {ScriptArg::i(mType)});
}

void Hero::setLevelUpProcess(HeroLevelUpProcess* process) {
    QUV_ASSERT_AS((mLevelUpProcess && !process) || (!mLevelUpProcess && process),
                  "(mLevelUpProcess && !process) || (!mLevelUpProcess && process)");
    if (process) QUV_ASSERT_AS(process->getHeroType() == mType, "process->getHeroType() == mType");
    mLevelUpProcess = process;
}

void Hero::setRepairProcess(HeroRepairProcess* process) {
    QUV_ASSERT_AS((mRepairProcess && !process) || (!mRepairProcess && process),
                  "(mRepairProcess && !process) || (!mRepairProcess && process)");
    if (process) QUV_ASSERT_AS(process->getHeroType() == mType, "process->getHeroType() == mType");
    mRepairProcess = process;
}

bool Hero::canLevelUp() const {
    if (mLevelUpProcess || mLevel >= getMaxLevel() || !mStarBase) return false;
    const int32_t next = mLevel + 1;
    const int32_t cost = mStarBase->getCosts().getHeroLevelUpCost(mType, next);
    const int32_t resource = getLevelUpResourceType(next);
    if (resource < 0 || resource >= resources::numResourceTypes) return false;
    return mStarBase->hasResource(resource, cost) && mStarBase->getCurrentDrones().getNumFreeDrones() > 0;
}

bool Hero::startLevelUp() {
    if (!QUV_CHECK_AS(mHQ, "mHQ != nullptr")) return false;
    if (!QUV_CHECK_AS(canLevelUp(), "can")) return false;
    Process* created = mStarBase->createProcess(Process::HeroLevelUp, mHQ);
    if (!QUV_CHECK_AS(created, "mLevelUpProcess")) return false;
    auto* process = static_cast<HeroLevelUpProcess*>(created);
    const int32_t next = mLevel + 1;
    process->setup(mType, next);
    mHQ->onHeroLevelUpStarted(process);
    mLevelUpProcess = process;
    queue("hero_research_start");
    mStarBase->addResource(getLevelUpResourceType(next), -mStarBase->getCosts().getHeroLevelUpCost(mType, next), false);
    mStarBase->callScript("onHeroLevelUpStarted", {ScriptArg::i(mType)});
    return true;
}

bool Hero::cancelLevelUp() {
    if (!QUV_CHECK_AS(mLevelUpProcess, "isLevelUpInProgress()")) return false;
    const int32_t next = mLevel + 1;
    // The headquarters hears of the cancel and clears mLevelUpProcess.
    if (!mLevelUpProcess->cancel()) return false;
    queue("hero_research_cancel");
    const int32_t back =
        mStarBase->getCosts().getHeroLevelUpCost(mType, next) * cfg::getCancelResourceRestorePercent() / 100;
    if (back > 0) mStarBase->addResource(getLevelUpResourceType(next), back, false);
    return true;
}

int32_t Hero::getNumCrystalsForLevelUpInstantly() const {
    if (!mStarBase) return 0;
    const int32_t next = mLevel + 1;
    const int32_t resource = getLevelUpResourceType(next);
    const int32_t cost = mStarBase->getCosts().getHeroLevelUpCost(mType, next);
    int32_t stored = 0;
    if (resource >= 0 && resource < resources::numResourceTypes)
        stored = mStarBase->getResource(resource);
    else
        QUV_ASSERT_AT(__FILE__, __LINE__, "resourceType < numResourceTypes");
    return resources::getInstantPrice(mStarBase->getCosts().getHeroLevelUpTime(mType, next), resource, cost, stored)
        .crystals;
}

bool Hero::canLevelUpInstantly() const {
    return !mLevelUpProcess && mStarBase && mLevel < getMaxLevel() &&
           mStarBase->hasCrystals(getNumCrystalsForLevelUpInstantly());
}

bool Hero::levelUpInstantly() {
    if (!QUV_CHECK_AS(canLevelUpInstantly(), "can")) return false;
    const int32_t next = mLevel + 1;
    if (next < 1 || next > getMaxLevel()) {
        QUV_ASSERT(!"Invalid hero level!");
        return false;
    }
    const int32_t resource = getLevelUpResourceType(next);
    const int32_t cost = mStarBase->getCosts().getHeroLevelUpCost(mType, next);
    const int32_t price = getNumCrystalsForLevelUpInstantly();
    if (resource >= 0 && resource < resources::numResourceTypes) {
        const int32_t take = std::min(cost, mStarBase->getResource(resource));
        if (take > 0) mStarBase->addResource(resource, -take, false);
    }
    mStarBase->addCrystals(-price, "hero upgrade instantly");
    mLevel = next;
    mIsNeedShowNewLevel = true;
    mStarBase->callScript("onHeroLevelUpComplete", {ScriptArg::i(mType)});
    queue("hero_research_finish_instantly");
    updatePower();
    return true;
}

bool Hero::canUpgrade() const {
    if (!isUpgradeAvailable() || !mStarBase) return false;
    return mStarBase->getHeroesInventory().hasHeroCards(mType, getNumCardForUpgrade(mType, mGrade + 1));
}

bool Hero::upgrade() {
    if (!canUpgrade()) return false;
    if (!mStarBase->getHeroesInventory().spendHeroCards(mType, getNumCardForUpgrade(mType, mGrade + 1))) return false;
    mGrade += 1;
    queue("hero_upgrade");
    updatePower();
    return true;
}

bool Hero::hasDrone() const { return mLevelUpProcess && mLevelUpProcess->hasDron(); }

void Hero::newLevelShowed() {
    if (!mIsNeedShowNewLevel) return;
    mIsNeedShowNewLevel = false;
    queue("clear_show_new_hero_level");
}

// ---- the inventory ----

std::shared_ptr<Hero> HeroesInventory::createHero(int32_t type) const {
    auto hero = std::make_shared<Hero>(mStarBase);
    hero->mType = type;
    hero->mLevel = 1;
    hero->mGrade = 1;
    return hero;
}

bool HeroesInventory::load(const game_logic::heroes::Hero& info, bool skipRepairing, bool firstCloneOnly) {
    mLoaded = true;
    mIsTutorial = info.tutorial();
    if (info.clones_size() == 0) {
        auto hero = std::make_shared<Hero>(mStarBase);
        if (!hero->load(info)) {
            QUV_ASSERT(!"Fail to load hero!");
            return false;
        }
        hero->mReceiveDamage = static_cast<int32_t>(info.received_damage());
        hero->mFinishRepairTimestamp = static_cast<int32_t>(info.repair_end_time());
        hero->mRepairTotalTime = static_cast<int32_t>(info.repair_end_time() - info.repair_start_time());
        mHeroes.push_back(std::move(hero));
        return true;
    }
    for (const auto& clone : info.clones()) {
        if (!firstCloneOnly && skipRepairing && clone.repair_end_time() != 0) continue;
        auto hero = std::make_shared<Hero>(mStarBase);
        if (!hero->load(info)) {
            QUV_ASSERT(!"Fail to load hero!");
            return false;
        }
        hero->mCloneUID = static_cast<int32_t>(clone.clone_number());
        hero->mReceiveDamage = static_cast<int32_t>(clone.received_damage());
        hero->mFinishRepairTimestamp = static_cast<int32_t>(clone.repair_end_time());
        hero->mRepairTotalTime = static_cast<int32_t>(clone.repair_end_time() - clone.repair_start_time());
        mHeroes.push_back(std::move(hero));
        if (firstCloneOnly) break;
    }
    return true;
}

void HeroesInventory::clear() {
    mHeroes.clear();
    mLoaded = false;
    mIsTutorial = false;
}

Hero* HeroesInventory::getHero(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(mHeroes.size())) return nullptr;
    return mHeroes[static_cast<size_t>(index)].get();
}

Hero* HeroesInventory::getHeroByID(int32_t index) const {
    Hero* hero = getHero(index);
    if (!hero)
        QUV_LOG_ERROR("Try get hero from HeroesInventory by wrong id(%d), heroes_count = %d!\n", index, getCount());
    return hero;
}

Hero* HeroesInventory::getFirstHero(int32_t type) const {
    for (const auto& hero : mHeroes)
        if (hero->mType == type) return hero.get();
    return nullptr;
}

bool HeroesInventory::canUpgradeOrLevelUpAny() const {
    for (int32_t type = 0; type < Hero::numTypes; ++type) {
        const Hero* hero = getFirstHero(type);
        if (hero && (hero->canUpgrade() || hero->canLevelUp())) return true;
    }
    return false;
}

Hero* HeroesInventory::findHero(int32_t type, int32_t cloneNumber) const {
    for (const auto& hero : mHeroes)
        if (hero->mType == type && hero->mCloneUID == cloneNumber) return hero.get();
    return nullptr;
}

int32_t HeroesInventory::getHeroesCountByType(int32_t type) const {
    return static_cast<int32_t>(
        std::count_if(mHeroes.begin(), mHeroes.end(), [type](const auto& h) { return h->mType == type; }));
}

std::vector<std::shared_ptr<Hero>> HeroesInventory::getHeroesByType(int32_t type) const {
    std::vector<std::shared_ptr<Hero>> out;
    for (const auto& hero : mHeroes)
        if (hero->mType == type) out.push_back(hero);
    return out;
}

Hero* HeroesInventory::getFirstHeroInRepair(int32_t type) const {
    for (const auto& hero : mHeroes)
        if (hero->mType == type && hero->isRepairInProgress()) return hero.get();
    return nullptr;
}

int32_t HeroesInventory::getAvailableHeroesCount(int32_t type) const {
    int32_t count = 0;
    for (const auto& hero : mHeroes)
        if (hero->mType == type && !hero->isRepairInProgress()) ++count;
    return count;
}

int32_t HeroesInventory::getTotalHeroRepairTime(int32_t type) const {
    int32_t total = 0;
    for (const auto& hero : mHeroes)
        if (hero->mType == type && hero->isRepairInProgress()) total += hero->getRepairTotalTime();
    return total;
}

float HeroesInventory::getTotalHeroRepairRemainedTime(int32_t type) const {
    float longest = 0.0f;
    for (const auto& hero : mHeroes)
        if (hero->mType == type && hero->isRepairInProgress() && hero->getRepairRemainedTime() > longest)
            longest = hero->getRepairRemainedTime();
    return longest;
}

int32_t HeroesInventory::startLevelUp(int32_t type) {
    Hero* hero = getFirstHero(type);
    if (!hero) return 0;
    hero->startLevelUp();
    return 1;
}

int32_t HeroesInventory::getFreeAttackerSlot(bool space) const {
    const int32_t hqLevel = mStarBase ? mStarBase->getHeadquartersLevel() : 0;
    const int32_t slots = cfg::get(cfg::docHeroes).get("attack_slots_count").getAt(hqLevel).getInt(0);
    if (slots <= 0) return -1;
    if (mHeroes.empty()) return 1;
    for (int32_t slot = 1; slot <= slots; ++slot) {
        const bool used = std::any_of(mHeroes.begin(), mHeroes.end(),
                                      [&](const auto& h) { return h->getAttackSlotNumber(space) == slot; });
        if (!used) return slot;
    }
    return -1;
}

uint32_t HeroesInventory::getHeroCardNum(int32_t type) const {
    if (!QUV_CHECK_AS(type < Hero::numTypes, "heroType < Hero::numTypes")) return 0;
    if (type < 0 || !mStarBase) return 0;
    return static_cast<uint32_t>(mStarBase->getResourceWSCount(kCardKinds[type]));
}

bool HeroesInventory::addHeroCards(int32_t type, int32_t cardNum) {
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "heroType < Hero::numTypes")) return false;
    if (!QUV_CHECK_AS(cardNum >= 0, "cardNum >= 0")) return false;
    if (mStarBase) mStarBase->addResourceWithoutStorage(kCardKinds[type], static_cast<uint32_t>(cardNum));
    return true;
}

bool HeroesInventory::hasHeroCards(int32_t type, int32_t cardNum) const {
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "heroType < Hero::numTypes")) return false;
    if (!QUV_CHECK_AS(cardNum >= 0, "cardNum >= 0")) return false;
    return getHeroCardNum(type) >= static_cast<uint32_t>(cardNum);
}

bool HeroesInventory::spendHeroCards(int32_t type, int32_t cardNum) {
    if (cardNum < 1) return true;
    if (!hasHeroCards(type, cardNum) || !mStarBase) return false;
    mStarBase->spendResourceWithoutStorage(kCardKinds[type], static_cast<uint32_t>(cardNum));
    return true;
}

bool HeroesInventory::canUnlockHero(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "heroType < Hero::numTypes")) return false;
    if (getFirstHero(type)) return false;
    return hasHeroCards(type, Hero::getNumCardForUpgrade(type, 1));
}

Hero* HeroesInventory::unlockHero(int32_t type) {
    if (!canUnlockHero(type)) return nullptr;
    const int32_t price = Hero::getNumCardForUpgrade(type, 1);
    if (price > 0) spendHeroCards(type, price);
    std::shared_ptr<Hero> hero = createHero(type);
    if (actions::isOwnMode()) {
        actions::own("hero_upgrade", {actions::Param("hero_type", static_cast<int32_t>(type + 1))});
        protocol::sendActions(true);
    }
    mHeroes.push_back(hero);
    if (mStarBase) {
        mStarBase->recalculatePower("heroes");
        mStarBase->callScript("onUpdatePower");
    }
    return hero.get();
}

Hero* HeroesInventory::addHero(int32_t type) {
    std::shared_ptr<Hero> hero = createHero(type);
    int32_t lastClone = -1;
    for (const auto& h : mHeroes)
        if (h->mType == type) lastClone = std::max(lastClone, h->mCloneUID);
    if (lastClone >= 0) {
        hero->mCloneUID = lastClone + 1;
        hero->mIsAddedClone = true;
    }
    mHeroes.push_back(hero);
    return hero.get();
}

// ---- The hero's processes ----

HeroLevelUpProcess::HeroLevelUpProcess(BaseContext* starBase, BaseObjectUID* owner)
    : Process(starBase, owner, HeroLevelUp), mHeroType(Hero::numTypes) {}

bool HeroLevelUpProcess::update(float dt) {
    if (mHeroType >= Hero::numTypes) return false;
    return runTimer(dt);
}

bool HeroLevelUpProcess::canFinishNow() const { return mHeroType < Hero::numTypes && mTargetLevel >= 0; }

float HeroLevelUpProcess::getRemainedTime() const {
    QUV_ASSERT(mHeroType < Hero::numTypes);
    return Process::getRemainedTime();
}

bool HeroLevelUpProcess::cancel() {
    const bool result = Process::cancel();
    if (mOwner) mOwner->onHeroLevelUpFinished(this, true);
    return result;
}

void HeroLevelUpProcess::complete() {
    if (mOwner) mOwner->onHeroLevelUpFinished(this, false);
}

void HeroLevelUpProcess::setup(int32_t heroType, int32_t level) {
    QUV_ASSERT(heroType < Hero::numTypes && level > 0);
    mHeroType = heroType;
    mTargetLevel = level;
    mTime = 0.0f;
    mDuration = mStarBase ? mStarBase->getCosts().getHeroLevelUpTime(heroType, level) : 0;
}

HeroRepairProcess::HeroRepairProcess(BaseContext* starBase, BaseObjectUID* owner)
    : Process(starBase, owner, HeroRepair), mHeroType(Hero::numTypes) {}

bool HeroRepairProcess::update(float dt) {
    if (mHeroType >= Hero::numTypes) return false;
    return runTimer(dt);
}

bool HeroRepairProcess::canFinishNow() const { return mHeroType < Hero::numTypes; }

float HeroRepairProcess::getRemainedTime() const {
    QUV_ASSERT(mHeroType < Hero::numTypes);
    return Process::getRemainedTime();
}

void HeroRepairProcess::complete() {
    if (mOwner) mOwner->onHeroRepairFinished(this);
}

}  // namespace gameAPI
