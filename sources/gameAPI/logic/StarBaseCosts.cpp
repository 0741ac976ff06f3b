// Prices and durations of the base, with the player's reductions in their fixed order:
// builder drones, advisors, the command center or technology building, a mini boost
// and the VIP level.
#include <cmath>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBaseCosts.h"

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

namespace gameAPI {

namespace {

using units::numUnitTypes;

plist::Elem unitLevel(int32_t unitType, int32_t level) {
    return cfg::get(cfg::docUnits).get(units::getName(unitType)).getAt(level);
}

plist::Elem techLevel(int32_t techType, int32_t level) {
    return cfg::get(cfg::docTechnologies).get(techs::getName(techType)).getAt(level);
}

plist::Elem droneRow(int32_t drones) { return cfg::get(cfg::docAdvisorPremium).get("drones").getAt(drones); }

bool validShipLevel(int32_t level) {
    return QUV_CHECK_AS(level >= 0 && level <= StarPort::getInfo_shipMaxLevel(),
                        "level >= 0 && level <= StarPort::getInfo_shipMaxLevel()");
}

plist::Elem shipLevel(int32_t level) { return cfg::get(cfg::docStarPortShip).get("star_port_ship").getAt(level); }

int32_t reduced(int32_t value, int32_t percent) {
    return static_cast<int32_t>(value * (1.0 - percent * 0.01));
}

}  // namespace

bool checkBuildingType(int32_t buildingType) {
    return QUV_CHECK_AS(buildingType >= 0 && buildingType < Building::numBuildingTypes,
                        "buildingType < Building::numBuildingTypes");
}

int32_t StarBaseCosts::getBuildingUpgradeCost(int32_t buildingType, int32_t level) const {
    if (!checkBuildingType(buildingType)) return 0;
    plist::Elem info = Building::getLevelInfo(&mBase, buildingType, level);
    const bool platform = buildingType == Building::btSpacePlatform;
    const int32_t cost = info.get(platform ? "resource_count" : "cost").getInt(0);
    if (mBase.getState() == BaseContext::stateSpace ||
        Building::getInfo_upgradeCostResource(&mBase, buildingType, level) == resources::rtAntimatter)
        return cost;
    const int32_t drones = mBase.getDrones(false).getDronsCount();
    return reduced(cost, droneRow(drones).get("build_cost_decrease_percent").getInt(0));
}

int32_t StarBaseCosts::getBuildingUpgradeTime(int32_t buildingType, int32_t level) const {
    if (!checkBuildingType(buildingType)) return 0;
    int32_t time = Building::getInfo_buildTime(&mBase, buildingType, level);
    if (mBase.getState() != BaseContext::stateSpace)
        time =
            reduced(time, droneRow(mBase.getDrones(false).getDronsCount()).get("build_time_speedup_percent").getInt(0));
    mBase.getVip().applyBonus(time, Building::getGroupByBuildingType(buildingType) == Building::bgTower
                                        ? Vip::vbBuildingTowers
                                        : Vip::vbBuildingBuilds);
    return time;
}

int32_t StarBaseCosts::getStarPortShipUpgradeCost(int32_t level) const {
    if (!validShipLevel(level)) return -1;
    plist::Elem attr = shipLevel(level);
    const int32_t cost = attr.get("cost").getInt(0);
    if (resources::getResourceTypeByName(attr.get("cost_resource").getString("titan")) == resources::rtAntimatter)
        return cost;
    return reduced(cost,
                   droneRow(mBase.getCurrentDrones().getDronsCount()).get("build_cost_decrease_percent").getInt(0));
}

int32_t StarBaseCosts::getStarPortShipUpgradeTime(int32_t level) const {
    if (!validShipLevel(level)) return -1;
    plist::Elem attr = shipLevel(level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    const int32_t percent =
        droneRow(mBase.getCurrentDrones().getDronsCount()).get("build_time_speedup_percent").getInt(0);
    int32_t time = static_cast<int32_t>(cfg::getDuration(attr.get("build_time")) * (1.0 - percent * 0.01));
    mBase.getVip().applyBonus(time, Vip::vbBuildingBuilds);
    return time;
}

int32_t StarBaseCosts::getUnitResearchCost(int32_t unitType, int32_t level) const {
    const int32_t cost = unitLevel(unitType, level).get("research_cost").getInt(0);
    if (mBase.getState() == BaseContext::stateSpace) return cost;
    return reduced(
        cost, droneRow(mBase.getDrones(false).getDronsCount()).get("units_upgrade_cost_decrease_percent").getInt(0));
}

int32_t StarBaseCosts::getUnitResearchTime(int32_t unitType, int32_t level) const {
    QUV_ASSERT(unitType < numUnitTypes);
    plist::Elem attr = unitLevel(unitType, level);
    CFG_CHECK_VALID(attr, "attr.isValid()");
    int32_t time = cfg::getDuration(attr.get("research_time"));
    if (mBase.getState() != BaseContext::stateSpace)
        time = reduced(
            time, droneRow(mBase.getDrones(false).getDronsCount()).get("units_upgrade_time_speedup_percent").getInt(0));
    mBase.getVip().applyBonus(time, Vip::vbUnitsUpgrade);
    return time;
}

int32_t StarBaseCosts::getTechResearchCost(int32_t techType, int32_t level) const {
    const int32_t cost = techLevel(techType, level).get("research_cost").getInt(0);
    if (mBase.getState() == BaseContext::stateSpace) return cost;
    return reduced(
        cost, droneRow(mBase.getDrones(false).getDronsCount()).get("units_upgrade_cost_decrease_percent").getInt(0));
}

int32_t StarBaseCosts::getTechResearchTime(int32_t techType, int32_t level) const {
    int32_t time = cfg::getDuration(techLevel(techType, level).get("research_time"));
    if (mBase.getState() != BaseContext::stateSpace)
        time = reduced(
            time, droneRow(mBase.getDrones(false).getDronsCount()).get("units_upgrade_time_speedup_percent").getInt(0));
    mBase.getVip().applyBonus(time, Vip::vbTechnologiesUpgrade);
    return time;
}

int32_t StarBaseCosts::getHeroLevelUpCost(int32_t, int32_t level) const {
    const int32_t cost = Hero::getResearchPrice(level).get("cost").getInt(0);
    if (mBase.getState() == BaseContext::stateSpace) return cost;
    return reduced(
        cost, droneRow(mBase.getDrones(false).getDronsCount()).get("units_upgrade_cost_decrease_percent").getInt(0));
}

int32_t StarBaseCosts::getHeroLevelUpTime(int32_t, int32_t level) const {
    int32_t time = cfg::getDuration(Hero::getResearchPrice(level).get("research_duration"));
    if (mBase.getState() != BaseContext::stateSpace)
        time = reduced(
            time, droneRow(mBase.getDrones(false).getDronsCount()).get("units_upgrade_time_speedup_percent").getInt(0));
    mBase.getVip().applyBonus(time, Vip::vbHeroesUpgrade);
    return time;
}

int32_t StarBaseCosts::getResearchUnlockCost(int32_t unlockType, int32_t target, int32_t level) const {
    plist::Elem info = ResearchedUnlocks::getUnlockInfo(unlockType, target, level);
    return info.isNull() ? 0 : info.get("resource_cost").getInt(0);
}

int32_t StarBaseCosts::getResearchUnlockTime(int32_t unlockType, int32_t target, int32_t level) const {
    plist::Elem info = ResearchedUnlocks::getUnlockInfo(unlockType, target, level);
    int32_t time = info.isNull() ? 0 : cfg::getDuration(info.get("duration"));
    mBase.getVip().applyBonus(time, Vip::vbResearching);
    return time;
}

int32_t StarBaseCosts::getConcentrateAMDuration(int32_t buildingType, int32_t level) const {
    if (!checkBuildingType(buildingType)) return 0;
    plist::Elem param = cfg::get(cfg::docSpaceStarBase)
                            .get("am_generating_info")
                            .get(Building::getTypeName(buildingType))
                            .getAt(level);
    CFG_CHECK_VALID(param, "param.isValid()");
    const int32_t time = cfg::getDuration(param.get("duration"));
    if (buildingType != Building::btGenerator_TT_am && buildingType != Building::btGenerator_TE_am) return time;
    const int32_t rph = BaseMine::getInfo_rph(buildingType, level);
    if (rph <= 0) return time;
    int32_t boosted = rph;
    // The event base takes no VIP bonus here, the generation ones included.
    if (!mBase.isEventOwnMode())
        mBase.getVip().applyBonus(boosted, buildingType == Building::btGenerator_TT_am ? Vip::vbGenerateAmFromTitan
                                                                             : Vip::vbGenerateAmFromEnergy);
    if (boosted <= 0) return time;
    return static_cast<int32_t>(static_cast<double>(rph) / boosted * time);
}

namespace {

// The "speed" of the first building of a type, from the level list under `key` of its
// document; 1 without such a building.
float firstLevelSpeed(const BaseContext& base, int32_t buildingType, cfg::Document document, const char* key) {
    const auto& list = base.getBuildings(buildingType);
    if (list.empty()) return 1.0f;
    return cfg::get(document).get(key).getAt(list.front()->getLevel()).get("speed").getFloat(1.0f);
}

float commandCenterSpeed(const BaseContext& base) {
    return firstLevelSpeed(base, Building::btCommandCenter, cfg::docCommandCenter, "command_center");
}

float advisorFactor(const PremiumAdvisor& advisor) {
    return advisor.isActive() ? static_cast<float>(1.0 + advisor.getUnitsSpeedup()) : 1.0f;
}

}  // namespace

int32_t StarBaseCosts::getUnitProductionTime(int32_t unitType, int32_t level) const {
    const float commandCenter = commandCenterSpeed(mBase);
    float timeCoef = (advisorFactor(mBase.getSpecialAdvisor()) - 1.0f) +
                     ((advisorFactor(mBase.getPremiumAdvisor()) - 1.0f) + commandCenter);
    if (!QUV_CHECK(timeCoef > 0)) timeCoef = 1.0f;
    if (const MiniBoosts::Entry* boost = mBase.getMiniBoosts().find({6, -1})) timeCoef *= 1.0f + boost->value * 0.01f;
    const float prodTime = unitLevel(unitType, level).get("prod_time").getFloat(0.0f);
    return static_cast<int32_t>(prodTime / timeCoef);
}

int32_t StarBaseCosts::getUnitProductionTimeForCrystalsCost(int32_t time) const {
    if (mBase.getPlayerInfo().getFreeProductionFinishes() > 0) return 0;
    return static_cast<int32_t>(time * commandCenterSpeed(mBase));
}

int32_t StarBaseCosts::getTechProductionTime(int32_t techType, int32_t level, bool space) const {
    float speed = 1.0f;
    if (space) {
        const auto& list = mBase.getBuildings(Building::btSpaceShuttle);
        if (!list.empty())
            speed = cfg::get(cfg::docSpaceShuttle)
                        .get("shuttle")
                        .getAt(list.front()->getLevel())
                        .getByPath("technology_info.speed")
                        .getFloat(1.0f);
    } else {
        speed = firstLevelSpeed(mBase, Building::btTechCenter, cfg::docTechFacility, "tech_facility");
    }
    // A building configured with no speed (or a negative one) works at normal speed
    // instead of taking forever.
    if (speed <= 0) speed = 1.0f;
    float timeCoef = (advisorFactor(mBase.getSpecialAdvisor()) - 1.0f) +
                     ((advisorFactor(mBase.getPremiumAdvisor()) - 1.0f) + speed);
    if (!QUV_CHECK(timeCoef > 0)) timeCoef = 1.0f;
    const float prodTime = techLevel(techType, level).get("prod_time").getFloat(0.0f);
    return static_cast<int32_t>(prodTime / timeCoef);
}

int32_t StarBaseCosts::getTechProductionTimeForCrystalsCost(int32_t techType, int32_t level, bool space) const {
    if (mBase.getPlayerInfo().getFreeProductionFinishes() > 0) return 0;
    return getTechProductionTime(techType, level, space);
}

int32_t StarBaseCosts::getBuildingMaxLevel(int32_t buildingType) const {
    if (!checkBuildingType(buildingType)) return 0;
    const int32_t byDefault = Building::getMaxLevel(buildingType, true);
    const int32_t researched = mBase.getResearchedUnlocks().getLevel(ResearchedUnlocks::tBuilding,
                                                                     Building::getBaseBuildingType(buildingType));
    const int32_t level = researched >= 1 ? researched : byDefault;
    const int32_t limit = Building::getInfo_maxLevelWithLimits(buildingType);
    return level < limit ? level : limit;
}

int32_t StarBaseCosts::getUnitMaxLevel(int32_t unitType) const {
    const int32_t byDefault = units::getMaxLevel(unitType, true);
    const int32_t researched = mBase.getResearchedUnlocks().getLevel(ResearchedUnlocks::tUnit, unitType);
    const int32_t level = researched >= 1 ? researched : byDefault;
    const int32_t limit = units::getMaxLevelLimit(unitType);
    return level < limit ? level : limit;
}

int32_t StarBaseCosts::getTechMaxLevel(int32_t techType) const {
    const int32_t researched = mBase.getResearchedUnlocks().getLevel(ResearchedUnlocks::tTech, techType);
    return researched >= 1 ? researched : techs::getMaxLevel(techType, true);
}

int32_t StarBaseCosts::getHeroMaxGrade(int32_t heroType) const {
    const int32_t researched = mBase.getResearchedUnlocks().getLevel(ResearchedUnlocks::tHero, heroType);
    return researched >= 1 ? researched : heroes::getMaxGrade(heroType, true);
}

}  // namespace gameAPI
