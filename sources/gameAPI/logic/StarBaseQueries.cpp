#include "sources/gameAPI/logic/StarBaseQueries.h"

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

namespace gameAPI::queries {

namespace {

Building* first(StarBase& base, int32_t type) {
    const std::vector<Building*>& list = base.getBuildings(type);
    return list.empty() ? nullptr : list.front();
}

int32_t levelIn(const ResearchBuilding* researcher, int32_t type) {
    const ResearchBuilding::Entry* entry = researcher ? researcher->find(type) : nullptr;
    return entry ? entry->level : -1;
}

}  // namespace

int32_t getCrystals(StarBase& base) {
    return base.getMode() == StarBase::modeAttack ? base.getAttackInfoPtr()->getAttackerInfo().getCrystals()
                                                  : base.getCrystals();
}

int32_t getMainHeadquartersLevel(StarBase& base) {
    const Building* hq = first(base, Building::btHeadquarters);
    return QUV_CHECK_AS(hq, "!\"Headquarters not found, wtf!?\"") ? hq->getLevel() : -1;
}

int32_t getSpaceHeadquartersLevel(StarBase& base) {
    const Building* hq = first(base, Building::btSpaceHeadquarters);
    return hq ? hq->getLevel() : 0;
}

Headquarters* getCurrentHQ(StarBase& base) {
    const bool space = base.getState() == StarBase::stateSpace;
    return dynamic_cast<Headquarters*>(first(base, space ? Building::btSpaceHeadquarters : Building::btHeadquarters));
}

int32_t getDecorationsCount(StarBase& base, int32_t decorationType) {
    if (!QUV_CHECK_AS(decorationType >= 0 && decorationType < Decoration::numDecorationTypes,
                      "decorationType < Decoration::numDecorationTypes"))
        return -1;
    return base.getDecorationsCount(decorationType);
}

int32_t convertToUnitsProductionTimeWithCommandCenter(StarBase& base, int32_t seconds) {
    const Building* cc = first(base, Building::btCommandCenter);
    float coef = cc ? CommandCenter::getInfo_productionSpeedCoef(cc->getLevel()) : 1.0f;
    if (!QUV_CHECK(coef > 0.0f)) coef = 1.0f;
    return static_cast<int32_t>(static_cast<float>(seconds) / coef);
}

BaseUnitResearch* getUnitResearcherByType(StarBase& base, int32_t buildingType) {
    return checkBuildingType(buildingType) ? dynamic_cast<BaseUnitResearch*>(first(base, buildingType)) : nullptr;
}

TechCenter* getTechResearcher(StarBase& base) { return dynamic_cast<TechCenter*>(first(base, Building::btTechCenter)); }

int32_t getMainUnitLevel(StarBase& base, int32_t unitType) {
    const int32_t researcher = units::getResearcherType(unitType, 0);
    if (!checkBuildingType(researcher)) return -1;
    return levelIn(dynamic_cast<ResearchBuilding*>(first(base, researcher)), unitType);
}

int32_t getAllUnitLevel(StarBase& base, int32_t unitType) {
    const AttackArmies& armies = base.getAttackInfoPtr()->getArmies();
    for (int32_t army : {AttackArmies::armyMain, AttackArmies::armyReinforcements, AttackArmies::armyDaily}) {
        const int32_t group = armies.getUnitGroupByType(army, unitType);
        if (group >= 0) return armies.getUnitGroupLevel(army, group);
    }
    return 1;
}

int32_t getMainTechLevel(StarBase& base, int32_t techType) {
    return levelIn(dynamic_cast<ResearchBuilding*>(first(base, Building::btTechCenter)), techType);
}

PremiumAdvisor* getActiveAdvisorWithMinTimeLeft(StarBase& base) {
    PremiumAdvisor& premium = base.getPremiumAdvisor();
    PremiumAdvisor& special = base.getSpecialAdvisor();
    if (premium.isActive() && special.isActive())
        return special.getTimeLeft() < premium.getTimeLeft() ? &special : &premium;
    if (premium.isActive()) return &premium;
    return special.isActive() ? &special : nullptr;
}

int32_t getBuildingRPH(StarBase& base, int32_t buildingType, int32_t level) {
    if (!checkBuildingType(buildingType)) return 0;
    int32_t rph = BaseMine::getInfo_rph(buildingType, level);
    if (buildingType == Building::btGenerator_TT_am)
        base.getVip().applyBonus(rph, Vip::vbGenerateAmFromTitan);
    else if (buildingType == Building::btGenerator_TE_am)
        base.getVip().applyBonus(rph, Vip::vbGenerateAmFromEnergy);
    return rph;
}

float getCorpBonusBuildingsDamageCoef(StarBase& base) { return base.getCorporationInfo()->getBuildsAttackCoef(); }

int32_t getBuildingUpgradeCostCards(const StarBase& base, int32_t buildingType, int32_t level) {
    if (!checkBuildingType(buildingType)) return 0;
    return Building::getLevelInfo(&base, buildingType, level).get("cards_required").getInt(0);
}

}  // namespace gameAPI::queries
