// The building classes from scripts on a fixture base: which class table holds which
// key, strict selves per class, the upgrade lifecycle, storages, mines, the
// headquarters' level bounds, unit and unlock research, the technology queue, and
// handles of removed buildings.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/BaseMine.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

QUV_LUA_DECLARE_CLASS(gameAPI::TitanStorage);
QUV_LUA_DECLARE_CLASS(gameAPI::EnergyGenerator);
QUV_LUA_DECLARE_CLASS(gameAPI::Headquarters);
QUV_LUA_DECLARE_CLASS(gameAPI::HeroPad);
QUV_LUA_DECLARE_CLASS(gameAPI::CommandCenter);
QUV_LUA_DECLARE_CLASS(gameAPI::TechCenter);

namespace lua_support_test {
namespace {

using gameAPI::Building;

class BuildingScript : public ScriptTest {};

TEST_F(BuildingScript, EachClassTableHoldsItsOwnKeys) {
    check({
        {"type(Building.getInfo_health)", "function", ""},
        {"TitanMine.getInfo_health", "nil", ""},
        {"type(EnergyGenerator.getCollected)", "function", ""},
        {"TitanStorage.getCollected", "nil", ""},
        {"type(TechCenter.getInfo_capacity)", "function", ""},
        {"CommandCenter.getInfo_capacity", "nil", ""},
        {"type(HeroPad.getHero)", "function", ""},
        {"HeroPad.heroPad_getdetectionRadius", "nil", ""},
        {"type(heroPad_getdetectionRadius)", "function", ""},
        {"type(CommandCenter.startResearch) .. type(TechCenter.startResearch)", "functionfunction", ""},
        // Every class binds functions of its own.
        {"CommandCenter.getInfo_productionSpeedCoef == TechCenter.getInfo_productionSpeedCoef", "false", ""},
        {"Building.getLevel == DronPod.getLevel", "false", ""},
        {"TitanMine.getResource == EnergyGenerator.getResource", "false", ""},
    });
}

TEST_F(BuildingScript, InformationIsReadOnTheClassTables) {
    useDocumentText(26, std::string(kPlistHead) +
                            "<dict><key>energy_generator</key><array><dict/><dict><key>crystal_cost</key>"
                            "<integer>10</integer><key>time</key><string>1h</string></dict></array></dict></plist>\n");
    const std::string health = std::to_string(Building::getInfo_health(Building::btTitanStorage, 1));
    const std::string capacity = std::to_string(gameAPI::BaseStorage::getInfo_capacity(Building::btTitanStorage, 1));
    check({
        {"Building:getInfo_health(Building.btTitanStorage, 1)", health.c_str(), ""},
        {"Building:getInfo_health(Building.btSpacePlatform, 1)", "1",
         "You should not request health for space platform!"},
        {"Building:getInfo_hqMinLevel(Building.btSpacePlatform, 1)", "1", ""},
        {"Building:getInfo_healthWithBonuses(Building.btWall, 1) == Building:getInfo_health(Building.btWall, 1)",
         "true", ""},
        {"Building:getInfo_healthWithBonuses(Building.btGattlingTower, 1)",
         std::to_string(Building::getInfo_health(Building::btGattlingTower, 1)).c_str(), "gStarBase != nullptr"},
        {"Building:getTypeName(Building.btWall)", "wall", ""},
        {"Building:getTypeName(57)", "", "type < numBuildingTypes"},
        {"Building:getTypeByName('helipad')", "33", ""},
        {"Building:getTypeByName('nothing')", "57", "Unknown building type name!"},
        {"Building:getGroupByBuildingType(Building.btSpaceTeslaTower)", "2", ""},
        {"Building:getInfo_sizeOnMap(Building.btHeadquarters)", "8", ""},
        {"BaseStorage:getInfo_capacity(Building.btTitanStorage, 1)", capacity.c_str(), ""},
        {"MineBoostHelper:getInfo_crystalCost(Building.btEnergyGenerator, 1)", "10", ""},
        {"MineBoostHelper:getInfo_crystalCost(Building.btEnergyGenerator, 0)", "0", ""},
        {"TechCenter:getInfo_capacity(1)", "10", ""},
        {"heroPad_getdetectionRadius(Building.btHeroPad, 0)", "50", "speedAttr.isValid()"},
        {"heroPad_getdetectionRadius(Building.btHeroPad, 9)", "50", "params.isValid()"},
        // A wrong argument type is a warning and its fallback, never an error.
        {"Building:getTypeName({})", "headquarters", "function must return a int"},
        // The instance methods need an object; asBuilding answers nil.
        {"Building:asBuilding()", "nil", ""},
    });
}

TEST_F(BuildingScript, EveryClassAcceptsOnlyItsOwnHandles) {
    loadBase(profileWith({{20, Building::btEnergyGenerator, 1}}));
    bind<gameAPI::EnergyGenerator>("eg", 20);
    ASSERT_TRUE(run("hq = StarBaseHelper:getCurrentHQ() b = StarBaseHelper:getBuildingByUID(20)"));
    check({
        {"select(2, pcall(Building.getLevel, hq)):find('luaL_Building expected') ~= nil", "true", ""},
        {"select(2, pcall(EnergyGenerator.getLevel, b)):find('luaL_EnergyGenerator expected') ~= nil", "true", ""},
        {"select(2, pcall(TitanMine.getCollected, eg)):find('luaL_TitanMine expected') ~= nil", "true", ""},
        {"select(2, pcall(Headquarters.getResource, 5)):find('luaL_Headquarters expected') ~= nil", "true", ""},
        {"Building.getLevel(hq:asBuilding())", "3", ""},
        {"getmetatable(eg:asBuilding()) == Building", "true", ""},
        {"eg:asBuilding():getUID()", "20", ""},
        {"eg:getBuildingType()", "3", ""},
        {"b:getBuildingGroup()", "1", ""},
        {"hq:getMaxLevel()", std::to_string(Building::getMaxLevel(Building::btHeadquarters, false)).c_str(), ""},
        // The class table is no building: a logged error, nothing done.
        {"select('#', Building.getLevel(Building))", "0", "needs an object and was called on the class table"},
    });
}

TEST_F(BuildingScript, AnUpgradeStartsFinishesForFreeAndACancelledConstructionGoes) {
    loadBase(profileWith({{20, Building::btEnergyGenerator, 1}}));
    bind<gameAPI::EnergyGenerator>("eg", 20);
    check({
        {"eg:isUpgrading()", "false", ""},
        {"eg:getUpgradeRemainedTime()", "-1", "mUpgradeProcess"},
        {"eg:getNumCrystalsForFinishUpgrade()", "-1", ""},
        {"eg:canUpgrade()", "true", ""},
    });
    takeActions();
    check({{"eg:startUpgrade()", "true", ""}});
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "building_upgrade_start");
    EXPECT_EQ(actions[0].ints["objUID"], 20);
    const std::string seconds =
        std::to_string(mBase->getCosts().getBuildingUpgradeTime(Building::btEnergyGenerator, 1));
    check({
        {"eg:isUpgrading()", "true", ""},
        {"eg:getUpgradeRemainedTime()", seconds.c_str(), ""},
        {"eg:getUpgradeTime()", seconds.c_str(), ""},
        {"eg:hasDrone()", "true", ""},
        {"eg:droneUID() >= 0", "true", ""},
        {"eg:asBuilding():droneUID() == eg:droneUID()", "true", ""},
        // Within the free time: nothing to pay.
        {"eg:getNumCrystalsForFinishUpgrade()", "0", ""},
        {"eg:canFinishUpgrade()", "true", ""},
        {"eg:startUpgrade()", "false", "can"},
        {"eg:finishUpgrade()", "true", ""},
        {"eg:getLevel()", "2", ""},
        {"eg:hasDrone()", "false", ""},
        {"eg:droneUID()", "-1", ""},
    });
    EXPECT_TRUE(mView.called("onUpgradeComplete(20)"));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"building_upgrade_finish_now"});

    // A building still at level 0 leaves the base when its construction is cancelled.
    const int32_t storages = mBase->getBuildingsCount(Building::btTitanStorage);
    ASSERT_TRUE(run("fresh = StarBaseHelper:createBuilding(Building.btTitanStorage, Vec2(60, 60), false)"));
    const std::string uid = eval("fresh:getUID()");
    check({
        {"fresh:getLevel()", "0", ""},
        {"fresh:isUpgrading()", "true", ""},
        {"fresh:cancelUpgrade()", "true", ""},
    });
    EXPECT_TRUE(mView.called("onUpgradeCancel(" + uid + ")"));
    EXPECT_EQ(mBase->getBuildingsCount(Building::btTitanStorage), storages);
}

// A handle of a building the base removed (removeSelf, onDelete, a cancelled
// construction) is refused with a logged error; its memory is never read.
TEST_F(BuildingScript, HandlesOfRemovedBuildingsAreRefused) {
    loadBase(profileWith({{20, Building::btEnergyGenerator, 1}, {21, Building::btGattlingTower, 1}}));
    bind<gameAPI::EnergyGenerator>("eg", 20);
    ASSERT_TRUE(run("egB = eg:asBuilding() tower = StarBaseHelper:getBuildingByUID(21)"
                    " fresh = StarBaseHelper:createBuilding(Building.btTitanStorage, Vec2(60, 60), false)"));
    check({
        // A ground tower is no space tower: it stays.
        {"tower:onDelete()", "false", ""},
        {"tower:getUID()", "21", ""},
        {"eg:removeSelf()", "true", ""},
        {"fresh:cancelUpgrade()", "true", ""},
    });
    EXPECT_TRUE(mView.called("onBuildingExpired(20)"));
    check({
        {"select(2, pcall(eg.getCollected, eg)):find('object was already destroyed') ~= nil", "true",
         "EnergyGenerator object used after it was destroyed"},
        {"select(2, pcall(Building.getUID, egB)):find('object was already destroyed') ~= nil", "true",
         "Building object used after it was destroyed"},
        {"select(2, pcall(Building.cancelUpgrade, fresh)):find('object was already destroyed') ~= nil", "true",
         "Building object used after it was destroyed"},
        // An argument naming a removed building is refused the same way.
        {"StarBaseHelper:getStarBase():dev_buildingRemove(egB)", "false", "object used after it was destroyed"},
        {"tower:getUID()", "21", ""},
    });
}

TEST_F(BuildingScript, StoragesKeepTheirResourcesAndTheHeadquartersItsAntimatterExcess) {
    loadBase(ownProfile());
    bind<gameAPI::TitanStorage>("ts", 3);
    bind<gameAPI::Headquarters>("hq", 1);
    auto* hq = dynamic_cast<gameAPI::Headquarters*>(mBase->getBuildings(Building::btHeadquarters).front());
    const std::string capacity = std::to_string(hq->getCapacity(gameAPI::resources::rtTitan));
    const int32_t am = hq->getCapacity(gameAPI::resources::rtAntimatter);
    const std::string tsCapacity = std::to_string(gameAPI::BaseStorage::getInfo_capacity(Building::btTitanStorage, 1));
    check({
        {"ts:canStoreResource(resources.rtTitan)", "true", ""},
        {"ts:canStoreResource(resources.rtEnergy)", "false", ""},
        {"ts:getResource(resources.rtEnergy)", "-1", ""},
        {"ts:getFreeSpace(resources.rtEnergy)", "-1", "canStoreResource(resourceType)"},
        {"ts:getResourceAvailableForLoot(resources.rtEnergy)", "-1", "canStore"},
        {"ts:getResource(resources.rtTitan)", "2000", ""},
        {"ts:getCapacity()", tsCapacity.c_str(), ""},
        {"ts:addResource(resources.rtTitan, -5000)", "false", ""},
        {"ts:addResource(resources.rtTitan, 1e6)", "true", ""},
        {"ts:getResource(resources.rtTitan) == ts:getCapacity()", "true", ""},
        {"ts:getFreeSpace(resources.rtTitan)", "0", ""},
        {"ts:addResource(resources.rtEnergy, 5)", "false", "canStoreResource(resourceType)"},
        {"hq:canStoreResource(resources.rtAntimatter)", "true", ""},
        {"hq:getCapacity()", capacity.c_str(), ""},
        {("hq:addResource(resources.rtAntimatter, " + std::to_string(am + 50) + ")").c_str(), "true", ""},
        {"hq:getResource(resources.rtAntimatter)", std::to_string(am + 50).c_str(), ""},
        {"hq:getFreeSpace(resources.rtAntimatter)", "0", ""},
    });
}

TEST_F(BuildingScript, AMineIsCollectedFilledAndBoosted) {
    useDocumentText(26, std::string(kPlistHead) +
                            "<dict><key>energy_generator</key><array><dict/><dict><key>crystal_cost</key>"
                            "<integer>10</integer><key>time</key><string>1h</string></dict></array></dict></plist>\n");
    loadBase(profileWith({{20, Building::btEnergyGenerator, 1}}));
    bind<gameAPI::EnergyGenerator>("eg", 20);
    const std::string crystals = std::to_string(mBase->getCrystals() - 10);
    takeActions();
    check({
        {"eg:getResourceType()", "1", ""},
        {"eg:getRPH()", std::to_string(gameAPI::BaseMine::getInfo_rph(Building::btEnergyGenerator, 1)).c_str(), ""},
        {"eg:addResource(resources.rtEnergy, 12.7)", "true", ""},
        {"eg:getCollected()", "12", ""},
        {"eg:collectResources()", "true", ""},
        {"eg:getCollected()", "0", ""},
        {"eg:fillResources()", "true", ""},
        {"eg:getCollected() == eg:getCapacity()", "true", ""},
        {"eg:isBoosting()", "false", ""},
        {"eg:getBoostTimeRemained()", "0", "isBoosting()"},
        {"eg:isBoostAvailable()", "true", ""},
        {"eg:canBoost()", "true", ""},
        {"eg:boost()", "true", ""},
        {"eg:isBoosting()", "true", ""},
        {"eg:canBoost()", "false", ""},
        {"eg:getBoostTimeRemained()", "3600", ""},
        {"StarBaseHelper:getStarBase():getCrystals()", crystals.c_str(), ""},
    });
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"mine_collect_resources", "fill_generator", "enable_boost"}));
    EXPECT_TRUE(mView.called("onMineBoostStarted(20)"));
}

// Headquarters level bounds: a base whose largest requirement is 7.
TEST_F(BuildingScript, TheHeadquartersLowestLevelIsTheBasesLargestRequirement) {
    std::string levels;
    for (int i = 0; i < 11; ++i)
        levels += "<dict><key>hq_level</key><integer>0</integer><key>health</key><integer>1000</integer></dict>";
    const std::string level =
        "<dict><key>hq_level</key><integer>%d</integer><key>health</key><integer>100</integer>"
        "<key>cost</key><integer>10</integer><key>cost_resource</key><string>titan</string></dict>";
    const auto entry = [&](int hq) {
        std::string e = level;
        e.replace(e.find("%d"), 2, std::to_string(hq));
        return e;
    };
    useDocumentText(4, std::string(kPlistHead) + "<dict><key>headquarters</key><array>" + levels +
                           "</array><key>dron_pod</key><array>" + entry(1) + entry(1) +
                           "</array><key>titan_storage</key><array>" + entry(1) + entry(7) + entry(9) +
                           "</array></dict></plist>\n");
    for (const auto& [hqLevel, expected, decrease] : std::vector<std::tuple<uint32_t, const char*, const char*>>{
             {9, "7", "true"}, {5, "5", "false"}, {1, "1", "false"}}) {
        auto profile = ownProfile();
        profile.mutable_star_base()->mutable_builds(0)->set_level(hqLevel);
        profile.mutable_star_base()->mutable_builds(2)->set_level(hqLevel == 1 ? 1 : 2);
        loadBase(profile);
        bind<gameAPI::Headquarters>("hq", 1);
        mLog->clear();
        EXPECT_EQ(eval("hq:getMinLevelWithCurrentStarbase()"), expected) << hqLevel;
        EXPECT_EQ(eval("hq:canDecreaseLevel()"), decrease) << hqLevel;
    }
}

TEST_F(BuildingScript, UnitResearchIdlesStartsAndRefundsItsCancel) {
    loadBase(ownProfile());
    check({
        // No academy: the marine is known at level 1, every other unit at 0.
        {"BaseUnitResearch:getUnitCurrentLevel(units.utMarine, StarBaseHelper:getStarBase())", "1", ""},
        {"BaseUnitResearch:getUnitCurrentLevel(units.utGrenadier, StarBaseHelper:getStarBase())", "0", ""},
        {"BaseUnitResearch:getUnitCurrentLevel(units.utMarine, nil)", "0", "starBase"},
    });
    loadBase(profileWith({{20, Building::btAcademy, 1}}));
    ASSERT_TRUE(run("ac = StarBaseHelper:getUnitResearcherByType(Building.btAcademy)"));
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    check({
        {"BaseUnitResearch:getUnitCurrentLevel(units.utMarine, StarBaseHelper:getStarBase())", "1", ""},
        {"ac:isUnitAvailable(units.utMarine)", "true", ""},
        {"ac:isUnitAvailable(units.utGrenadier)", "false", ""},
        {"ac:getUnitLevel(units.utGrenadier)", "0", ""},
        {"ac:getUnitLevel(units.utRider)", "-1", "Unknown unit type!"},
        {"ac:isUnitUpgrading()", "false", ""},
        {"ac:getUpgradingUnitType()", "10", ""},
        {"ac:getNumCrystalsForFinishUnitUpgrade()", "-1", ""},
        {"ac:getUnitUpgradeRemainedTime()", "-1", "mUpgradeUnitProcess"},
        {"ac:getUnitUpgradePercent()", "-1", "mUpgradeUnitProcess"},
        {"ac:canUnitUpgrade(units.utMarine)", "true", ""},
        {"ac:startUnitUpgrade(units.utMarine)", "true", ""},
        {"ac:isUnitUpgrading()", "true", ""},
        {"ac:getUpgradingUnitType()", "0", ""},
        {"ac:getUnitUpgradePercent()", "0", ""},
        // The research building's drone is its unit upgrade's.
        {"ac:hasDrone()", "true", ""},
        {"ac:droneUID() >= 0", "true", ""},
        {"ac:canAnyUnitUpgrade()", "false", ""},
    });
    EXPECT_TRUE(mView.called("onUnitUpgradeStarted(20,0)"));
    const int32_t cost = titan - mBase->getResource(gameAPI::resources::rtTitan);
    ASSERT_GT(cost, 0);
    takeActions();
    check({{"ac:cancelUnitUpgrade()", "true", ""}, {"ac:hasDrone()", "false", ""}});
    EXPECT_EQ(actionNames(), std::vector<std::string>{"unit_research_cancel"});
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan - cost + cost * 50 / 100);
}

TEST_F(BuildingScript, UnlockResearchRunsOnTheSpaceTechCenterAndIdlesOnTheGroundOne) {
    // The rocket strike's last level waits for an unlock.
    std::string level = "<dict><key>researcher_level</key><integer>1</integer><key>research_cost</key>"
                        "<integer>200</integer><key>research_cost_resource</key><string>titan</string>"
                        "<key>research_time</key><string>10m</string><key>prod_time</key><real>10</real>"
                        "<key>prod_cost</key><integer>50</integer><key>prod_cost_resource</key><string>titan</string>"
                        "<key>places_count</key><integer>2</integer>";
    useDocumentText(14, std::string(kPlistHead) + "<dict><key>rocket_strike</key><array>" + level + "</dict>" + level +
                            "</dict>" + level +
                            "<key>required_space_unlock</key><true/></dict></array></dict></plist>\n");
    useDocumentText(50, std::string(kPlistHead) +
                            "<dict><key>unlocks_info</key><dict><key>space_sb_tech_facility</key><array><array/>"
                            "<array><dict><key>research_type</key><string>tech</string><key>target_type</key>"
                            "<string>rocket_strike</string><key>level</key><integer>2</integer>"
                            "<key>resource_cost</key><integer>300</integer><key>resource_type</key>"
                            "<string>titan</string><key>duration</key><string>1h</string></dict></array></array>"
                            "</dict></dict></plist>\n");
    loadBase(profileWith({{20, Building::btTechCenter, 1}, {21, Building::btSpaceTechCenter, 1}}));
    ASSERT_EQ(mBase->getCosts().getTechMaxLevel(0), 1);
    bind<gameAPI::TechCenter>("ground", 20);
    bind<gameAPI::TechCenter>("space", 21);
    // The ground center has no unlock researcher: it answers as one with nothing running.
    check({
        {"ground:isResearching()", "false", ""},
        {"ground:getResearchingUnlockType()", "5", ""},
        {"ground:getResearchingTargetType()", "-1", ""},
        {"ground:getNumCrystalsForFinishResearch()", "-1", ""},
        {"ground:isResearchAvailable(ResearchedUnlocks.tTech, 0)", "false", ""},
        {"ground:startResearch(ResearchedUnlocks.tTech, 0)", "false", ""},
        {"ground:cancelResearch()", "false", ""},
        {"ground:getResearchRemainedTime()", "-1", "mProcess"},
        {"ground:getResearchPercent()", "-1", "mProcess"},
        {"space:getResearchingUnlockType()", "5", ""},
        {"space:getResearchRemainedTime()", "-1", "mProcess"},
        {"space:isResearchAvailable(ResearchedUnlocks.tUnit, 0)", "false", ""},
    });
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    takeActions();
    check({
        {"space:canResearch(ResearchedUnlocks.tTech, 0)", "true", ""},
        {"space:startResearch(ResearchedUnlocks.tTech, 0)", "true", ""},
        {"space:isResearching()", "true", ""},
        {"space:getResearchingUnlockType()", "4", ""},
        {"space:getResearchingTargetType()", "0", ""},
        {"space:getResearchRemainedTime()", "3600", ""},
        {"space:hasDrone() == (space:droneUID() >= 0)", "true", ""},
        {"space:cancelResearch()", "true", ""},
        {"space:isResearching()", "false", ""},
    });
    EXPECT_EQ(actionNames(), (std::vector<std::string>{"unlock_research_start", "unlock_research_cancel"}));
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan - 300 + 150);
}

TEST_F(BuildingScript, TheTechCenterQueuesTwoTypesAndCancelsThemWithTwoRefunds) {
    loadBase(profileWith({{20, Building::btTechCenter, 1}, {21, Building::btSpaceTechCenter, 1}}));
    bind<gameAPI::TechCenter>("tc", 20);
    bind<gameAPI::TechCenter>("space", 21);
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    check({
        // A type the center does not list is asserted before anything is asked of it.
        {"tc:isTechAvailable(0)", "true", ""},
        {"tc:getTechLevel(0)", "1", ""},
        {"tc:isTechAvailable(10)", "false", "Unknown tech type!"},
        {"tc:getTechLevel(10)", "-1", "Unknown tech type!"},
        {"tc:isTechUpgradeAvailable(10)", "false", "Unknown tech type!"},
        {"tc:canTechUpgrade(10)", "false", "Unknown tech type!"},
        {"tc:getUpgradingTechType()", "10", ""},
        {"tc:getNumCrystalsForFinishTechUpgrade()", "-1", ""},
        {"tc:getTechUpgradeRemainedTime()", "-1", "mUpgradeTechProcess"},
        {"tc:getTechUpgradePercent()", "-1", "mUpgradeTechProcess"},
        {"tc:techs_hasProduction()", "false", ""},
        {"tc:techs_getNumCrystalsForFinishProduction()", "-1", ""},
        {"tc:techs_getTotalCapacity()", "10", ""},
        {"tc:techs_hasInStore(0, 0)", "false", ""},
        // The space center produces nothing.
        {"space:techs_hasProduction()", "false", ""},
        {"space:techs_getProductionCurrentType()", "10", ""},
        {"space:techs_getStoredType(0)", "10", ""},
        {"space:techs_getStoredIndex(0)", "0", ""},
        {"space:techs_addToProduction(0, 1)", "false", ""},
    });
    takeActions();
    check({
        {"tc:techs_addToProduction(0, 2)", "true", ""},
        {"tc:techs_addToProduction(2, 1)", "true", ""},
        {"tc:techs_getProductionNumGroups()", "2", ""},
        {"tc:techs_getProductionType(0) .. ',' .. tc:techs_getProductionType(1)", "0,2", ""},
        {"tc:techs_getProductionCountMax(0)", "2", ""},
        {"tc:techs_getProductionCount(1)", "1", ""},
        {"tc:techs_getProductionTotalTime()", "1", ""},
        {"tc:techs_getProductionCurrentType()", "0", ""},
        {"tc:techs_cancelProduction()", "true", ""},
        {"tc:techs_getProductionNumGroups()", "0", ""},
        {"tc:techs_hasProduction()", "false", ""},
    });
    std::vector<starbase_test::Action> actions = takeActions();
    int removed = 0;
    for (const starbase_test::Action& a : actions) removed += a.name == "technology_production_remove";
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan);

    // A technology upgrade takes a drone, which the center reports first.
    check({
        {"tc:startTechUpgrade(0)", "true", ""},
        {"tc:isTechUpgrading()", "true", ""},
        {"tc:getUpgradingTechType()", "0", ""},
        {"tc:hasDrone()", "true", ""},
        {"tc:asBuilding():droneUID() == tc:droneUID()", "true", ""},
        {"tc:getTechUpgradePercent()", "0", ""},
    });
}

TEST_F(BuildingScript, AnEmptyHeroPadHasNoHeroToShowOrRemove) {
    loadBase(profileWith({{20, Building::btHeroPad, 1}}));
    bind<gameAPI::HeroPad>("pad", 20);
    takeActions();
    check({
        {"pad:getHeroesSize()", "0", ""},
        {"pad:getHeroType()", "3", ""},
        {"pad:getHeroLevel() .. pad:getHeroGrade()", "00", ""},
        {"pad:getHero()", "nil", ""},
        {"pad:removeHero()", "false", ""},
        {"pad:setHero(heroes.killer)", "true", "set hero to HeroPad( type = 1)"},
        {"pad:getHeroesSize()", "0", ""},
    });
    EXPECT_TRUE(actionNames().empty());
}

}  // namespace
}  // namespace lua_support_test
