#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/LevelCache.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/BuildingDocuments.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "sources/gameAPI/logic/buildings/research/UnlockResearcher.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

// ---- Command center ----

CommandCenter::CommandCenter(int32_t uid, BaseContext* starBase, bool isSpace)
    : Building(uid, starBase, isSpace),
      mUnlockResearcher(
          new UnlockResearcher(this, [](int32_t kind, int32_t) { return kind == ResearchedUnlocks::tHero; })) {}

CommandCenter::~CommandCenter() { delete mUnlockResearcher; }

bool CommandCenter::hasDrone() const { return mUnlockResearcher->droneResearch() || Building::hasDrone(); }

int32_t CommandCenter::droneUID() const {
    const Process* research = mUnlockResearcher->droneResearch();
    return research ? research->getDronUID() : Building::droneUID();
}

bool CommandCenter::load(const game_logic::builds::Build& info) {
    if (!Building::load(info)) return false;
    return mUnlockResearcher->load(info);
}

bool CommandCenter::onUpgradeComplete(UpgradeProcess* process) {
    if (!Building::onUpgradeComplete(process)) return false;
    if (!mStarBase) return true;
    for (Building* port : mStarBase->getBuildings(btStarPort))
        static_cast<StarPort*>(port)->getUnitProducer()->recalcProductionTime();
    for (Building* shuttle : mStarBase->getBuildings(btSpaceShuttle))
        static_cast<SpaceShuttle*>(shuttle)->getUnitProducer()->recalcProductionTime();
    return true;
}

void CommandCenter::onProcessComplete(Process* process) {
    if (process && process->getProcessType() == Process::UnlockResearch) mUnlockResearcher->onProcessComplete(process);
}

float CommandCenter::getInfo_productionSpeedCoef(int32_t level) {
    plist::Elem params = cfg::get(cfg::docCommandCenter).get("command_center").getAt(level);
    if (!CFG_CHECK_VALID(params, "params.isValid()")) return 1.0f;
    plist::Elem attr = params.get("speed");
    if (!CFG_CHECK_VALID(attr, "speedAttr.isValid()")) return 1.0f;
    return attr.getFloat(1.0f);
}

// ---- Corporate headquarters ----

void CorporateHQ::onLevelChanged() {
    Building::onLevelChanged();
    mReinforcementCapacity = getInfo_reinforcementCapacity(mLevel);
}

int32_t CorporateHQ::getInfo_reinforcementCapacity(int32_t level) {
    static LevelCache<1> capacities;
    return capacities.get(0, level, [level](bool& clean) {
        plist::Elem attr = cfg::get(cfg::docCorporationHQ).get("corporate_hq").getAt(level);
        if (!CFG_CHECK_VALID(attr, "attr.isValid()")) {
            clean = false;
            return 0;
        }
        return cleanInt(attr.get("reinf_capacity"), 0, clean);
    });
}

bool CorporateHQ::addReinforcement(int32_t unitType, int32_t level, int32_t count) {
    QUV_ASSERT(count > 0);
    // A unit type the army does not know has no places to count.
    if (unitType < 0 || unitType >= units::numUnitTypes) {
        QUV_LOG_ERROR("CorporateHQ::addReinforcement: unknown unit type %d\n", unitType);
        return false;
    }
    const int32_t places = units::getPlacesCount(unitType, level);
    if (mReinforcementCapacity < count * places + mReinforcementPlaces || count < 1) return false;
    Group* group = nullptr;
    for (Group& g : mReinforcements)
        if (g.unitType == unitType && g.level == level) {
            group = &g;
            break;
        }
    if (!group) {
        if (!QUV_CHECK_AS(mReinforcements.canAdd(), "mReinforcements.canAdd()")) return false;
        mReinforcements.add({unitType, level, 0});
        group = &mReinforcements.back();
    }
    group->count += count;
    mReinforcementPlaces += count * places;
    return true;
}

// A negative index is as far out of range as one past the end.
bool CorporateHQ::isReinforcement(int32_t index) const {
    return QUV_CHECK_AS(static_cast<uint32_t>(index) < static_cast<uint32_t>(getReinforcementsCount()),
                        "(uint)index < mReinforcements.size()");
}
int32_t CorporateHQ::getReinforcementUnitType(int32_t index) const {
    return isReinforcement(index) ? mReinforcements[static_cast<unsigned>(index)].unitType : units::numUnitTypes;
}
int32_t CorporateHQ::getReinforcementUnitLevel(int32_t index) const {
    return isReinforcement(index) ? mReinforcements[static_cast<unsigned>(index)].level : -1;
}
int32_t CorporateHQ::getReinforcementUnitCount(int32_t index) const {
    return isReinforcement(index) ? mReinforcements[static_cast<unsigned>(index)].count : -1;
}

// ---- Hero pad ----

HeroPad::~HeroPad() { mHeroes.clear(); }

float HeroPad::getInfo_detectionRadius(int32_t type, int32_t level) {
    plist::Elem params = cfg::get(cfg::docBuildings).get(Building::getTypeName(type)).getAt(level);
    CFG_CHECK_VALID(params, "params.isValid()");
    plist::Elem radius = params.get("detection_radius");
    if (!CFG_CHECK_VALID(radius, "speedAttr.isValid()")) return 50.0f;
    return radius.getFloat(50.0f);
}

void HeroPad::listHeroes(int32_t heroType) {
    mHeroes.clear();
    if (!mStarBase) return;
    HeroesInventory& inventory = mStarBase->getHeroesInventory();
    for (int32_t i = 0; i < inventory.getCount(); ++i) {
        Hero* hero = inventory.getHero(i);
        if (hero && hero->mType == heroType) mHeroes.push_back(hero);
    }
}

void HeroPad::markHeroes(int32_t padUID) {
    for (Hero* hero : mHeroes) (mIsSpace ? hero->mSpaceDefencePadUID : hero->mDefencePadUID) = padUID;
}

void HeroPad::recalculateHeroesPower() {
    if (!mStarBase) return;
    mStarBase->recalculatePower("heroes");
    mStarBase->callScript("onUpdatePower");
}

void HeroPad::setHero(int32_t heroType) {
    // The heroes that stood here before no longer defend from this pad.
    markHeroes(0);
    listHeroes(heroType);
    quv_log(elInfo, __FILE__, "gameAPI::HeroPad::setHero", __LINE__, "set hero to HeroPad( type = %d)\n", heroType);
    markHeroes(mUID);
    setHeroToDefence();
    protocol::sendActions(false);
}

bool HeroPad::setHeroToDefence() {
    if (mHeroes.empty()) return false;
    const int32_t type = mHeroes.front()->mType;
    QUV_ASSERT_AS(type >= 0 && type < Hero::numTypes, "type >=0 && type < numTypes");
    actions::own("hero_enable_to_defense",
                 {actions::Param("hero_type", type + 1), actions::Param("build_id", static_cast<uint32_t>(mUID))});
    recalculateHeroesPower();
    return true;
}

bool HeroPad::removeHero() {
    if (mHeroes.empty()) return false;
    actions::own("hero_disable_to_defense", {actions::Param("build_id", static_cast<uint32_t>(mUID))});
    clearDefenders();
    recalculateHeroesPower();
    return true;
}

void HeroPad::clearDefenders() {
    markHeroes(0);
    mHeroes.clear();
}

int32_t HeroPad::getHeroType() const { return mHeroes.empty() ? Hero::numTypes : mHeroes.front()->mType; }
int32_t HeroPad::getHeroLevel() const { return mHeroes.empty() ? 0 : mHeroes.front()->mLevel; }
int32_t HeroPad::getHeroGrade() const { return mHeroes.empty() ? 0 : mHeroes.front()->mGrade; }

bool HeroPad::load(const game_logic::builds::Build& info) {
    if (!Building::load(info)) return false;
    if (!info.has_hero_defender()) {
        quv_log(elInfo, __FILE__, "gameAPI::HeroPad::load", __LINE__, "heroInfo.has_hero_defender = false\n");
        return true;
    }
    if (!info.hero_defender().has_hero_type()) {
        quv_log(elInfo, __FILE__, "gameAPI::HeroPad::load", __LINE__, "heroInfo.has_hero_type = false\n");
        return true;
    }
    const int32_t heroType = Hero::typeFromProto(static_cast<int32_t>(info.hero_defender().hero_type()));
    listHeroes(heroType);
    if (mHeroes.empty()) {
        QUV_ASSERT_AS(mStarBase && mStarBase->getMode() == BaseContext::modeEditor, "!\"There is no loaded hero!\"");
        quv_log(elError, __FILE__, "gameAPI::HeroPad::load", __LINE__,
                "set hero DEFENDER failed, hero isn't valide or not loaded( type = %d)\n", heroType);
    } else {
        markHeroes(mUID);
    }
    return true;
}

// ---- Space shuttle ----

namespace {

plist::Elem shuttleLevel(int32_t level) {
    plist::Elem params = cfg::get(cfg::docSpaceShuttle).get("shuttle").getAt(level);
    CFG_CHECK_VALID(params, "params.isValid()");
    return params;
}

enum ShuttleValue : int32_t { svUnits, svTechs, svHeroes, numShuttleValues };
constexpr const char* kShuttlePaths[numShuttleValues] = {"units_capacity", "technology_info.capacity",
                                                         "attack_hero_slots_count"};

int32_t shuttleInt(int32_t level, ShuttleValue value) {
    static LevelCache<numShuttleValues> values;
    return values.get(value, level, [level, value](bool& clean) {
        plist::Elem params = shuttleLevel(level);
        clean = clean && !params.isNull();
        if (params.isNull()) return 1;
        plist::Elem attr = params.getByPath(kShuttlePaths[value]);
        if (!CFG_CHECK_VALID(attr, "valueAttr.isValid()")) {
            clean = false;
            return 1;
        }
        return cleanInt(attr, 1, clean);
    });
}

}  // namespace

SpaceShuttle::SpaceShuttle(int32_t uid, BaseContext* starBase)
    : Building(uid, starBase, false), mUnitProducer(new UnitProducer(this)), mTechProducer(new TechProducer(this)) {}

SpaceShuttle::~SpaceShuttle() {
    delete mUnitProducer;
    delete mTechProducer;
}

void SpaceShuttle::onLevelChanged() {
    Building::onLevelChanged();
    mUnitProducer->setCapacity(getInfo_unitsCapacity(mLevel));
    mTechProducer->setCapacity(getInfo_techsCapacity(mLevel));
}

bool SpaceShuttle::load(const game_logic::builds::Build& info) {
    if (!Building::load(info)) return false;
    const bool units = mUnitProducer->load(info);
    const bool techs = mTechProducer->load(info);
    mUnitProducer->setCapacity(getInfo_unitsCapacity(mLevel));
    mTechProducer->setCapacity(getInfo_techsCapacity(mLevel));
    return units && techs;
}

int32_t SpaceShuttle::getInfo_unitsCapacity(int32_t level) { return shuttleInt(level, svUnits); }
int32_t SpaceShuttle::getInfo_techsCapacity(int32_t level) { return shuttleInt(level, svTechs); }
int32_t SpaceShuttle::getInfo_heroesCapacity(int32_t level) { return shuttleInt(level, svHeroes); }

float SpaceShuttle::getInfo_productionTechSpeedCoef(int32_t level) {
    plist::Elem params = shuttleLevel(level);
    if (params.isNull()) return 1.0f;
    plist::Elem attr = params.getByPath("technology_info.speed");
    if (!CFG_CHECK_VALID(attr, "valueAttr.isValid()")) return 1.0f;
    return attr.getFloat(1.0f);
}

int32_t SpaceShuttle::getInfo_heroesSlotRequirementLevel(int32_t count) {
    plist::Elem levels = cfg::get(cfg::docSpaceShuttle).get("shuttle");
    if (levels.isNull()) return 0;
    const int32_t n = levels.getNumElems();
    for (int32_t level = 0; level < n; ++level) {
        plist::Elem attr = levels.getAt(level).get("attack_hero_slots_count");
        const int32_t slots = CFG_CHECK_VALID(attr, "valueAttr.isValid()") ? attr.getInt(0) : 0;
        if (slots == count) return level;
    }
    return n;
}

// ---- Mercenary buildings and the helipad ----

namespace {

void endCooldownsWhenLastLeft(BaseContext* base) {
    if (base && !base->hasMercenaryBuildings()) base->finishMercenariesCooldowns();
}

}  // namespace

bool MercenariesBuildingBase::onUpgradeComplete(UpgradeProcess* process) {
    BaseContext* base = mStarBase;
    if (!Building::onUpgradeComplete(process)) return false;
    if (base) base->finishMercenariesCooldowns();
    return true;
}

bool MercenariesBuildingBase::onLimitedTimeExpired(LimitedTimeProcess* process) {
    if (!QUV_CHECK_AS(process && mLimitedTimeProcess == process, "timeProcess && mLimitedTimeProcess == timeProcess"))
        return false;
    mLimitedTimeProcess = nullptr;
    BaseContext* base = mStarBase;
    if (base) base->callScript("onBuildingExpired", {ScriptArg::i(mUID)});
    removeFromBase();
    endCooldownsWhenLastLeft(base);
    return true;
}

int32_t MercenariesBuildingBase::getUnitType() const {
    plist::Elem attr = cfg::get(cfg::docBuildingsMercenary).get(getTypeName(getBuildingType())).get("units_type");
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return units::numUnitTypes;
    const int32_t type = units::getTypeByName(attr.getString(""));
    if (type >= units::numUnitTypes) QUV_ASSERT(!"Unknown unit type name!");
    return type;
}

int32_t MercenariesBuildingBase::getUnitCount() const {
    plist::Elem attr = cfg::get(cfg::docBuildingsMercenary).get(getTypeName(getBuildingType())).get("units_count");
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return -1;
    return attr.getInt(-1);
}

bool HelicopterPlatform::onUpgradeComplete(UpgradeProcess* process) {
    BaseContext* base = mStarBase;
    if (!Building::onUpgradeComplete(process)) return false;
    if (base) base->finishMercenariesCooldowns();
    return true;
}

bool HelicopterPlatform::removeSelf() {
    BaseContext* base = mStarBase;
    if (base) base->callScript("onBuildingExpired", {ScriptArg::i(mUID)});
    removeFromBase();
    endCooldownsWhenLastLeft(base);
    return true;
}

int32_t HelicopterPlatform::getBoostLimitedTime() const {
    if (!mStarBase) return 0;
    const MiniBoosts::Entry* boost = mStarBase->getMiniBoosts().find({1, -1});
    if (!boost) return 0;
    const int64_t left = static_cast<int64_t>(boost->endTime) - serverOrLocalTime();
    return left < 1 ? 0 : static_cast<int32_t>(left);
}

int32_t HelicopterPlatform::getBoostTotalTime() { return MiniBoosts::getDuration({1, -1}); }

}  // namespace gameAPI
