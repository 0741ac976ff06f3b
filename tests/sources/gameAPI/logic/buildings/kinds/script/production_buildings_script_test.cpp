// The production buildings from scripts on a fixture base: the star port's unit queue,
// merged unit orders and ports taking turns, its ships (a ship index outside the ships
// at either end is a logged fallback), its mercenaries cooldown, the space shuttle's
// two producers, the three unit research buildings, and handles of removed buildings.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/TechCenter.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

QUV_LUA_DECLARE_CLASS(gameAPI::StarPort);
QUV_LUA_DECLARE_CLASS(gameAPI::SpaceShuttle);
QUV_LUA_DECLARE_CLASS(gameAPI::Academy);
QUV_LUA_DECLARE_CLASS(gameAPI::HeavyVehicleFactory);
QUV_LUA_DECLARE_CLASS(gameAPI::MachineShop);

namespace lua_support_test {
namespace {

using gameAPI::Building;
using gameAPI::resources::rtTitan;

// The fixture's marine at level 1: 20 titan, 10 seconds, one place.
constexpr int32_t kMarineCost = 20;

const char* const kShuttleDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>shuttle</key><array>"
    "<dict><key>units_capacity</key><integer>5</integer><key>attack_hero_slots_count</key><integer>0</integer>"
    "<key>technology_info</key><dict><key>capacity</key><integer>2</integer><key>speed</key><real>1</real></dict>"
    "</dict>"
    "<dict><key>units_capacity</key><integer>30</integer><key>attack_hero_slots_count</key><integer>1</integer>"
    "<key>technology_info</key><dict><key>capacity</key><integer>8</integer><key>speed</key><real>1.5</real></dict>"
    "</dict><dict><key>units_capacity</key><integer>50</integer><key>attack_hero_slots_count</key><integer>2</integer>"
    "</dict></array></dict></plist>\n";

// A document of the full fixture in which the machine shop and the heavy vehicle
// factory, on the planet and in space, copy the academy's entries.
std::string withResearchTwins(const char* fileName) {
    std::ifstream in(std::string(STARBASE_DATA_DIR) + "/full/" + fileName + ".plist");
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const auto block = [&](const std::string& from, const std::string& to) {
        const size_t at = doc.find("<key>" + from + "</key>");
        const size_t end = doc.find("<key>" + to + "</key>", at);
        return at == std::string::npos || end == std::string::npos ? std::string() : doc.substr(at, end - at);
    };
    const std::string planet = block("academy", "space_sb_academy");
    const std::string space = block("space_sb_academy", "star_port");
    EXPECT_FALSE(planet.empty() || space.empty()) << fileName;
    std::string twins;
    for (const char* name : {"machine_shop", "heavy_vehicle_factory"}) {
        twins += "<key>" + std::string(name) + "</key>" + planet.substr(planet.find("</key>") + 6);
        twins += "<key>space_sb_" + std::string(name) + "</key>" + space.substr(space.find("</key>") + 6);
    }
    doc.insert(doc.find("<key>star_port</key>"), twins);
    return doc;
}

class ProductionScript : public ScriptTest {
protected:
    // A star port record of that UID and level with ships of the given levels.
    static void addPort(game_logic::profile_data::ProfileData& profile, uint32_t uid, uint32_t level,
                        const std::vector<uint32_t>& ships) {
        game_logic::builds::Build* port =
            starbase_test::addBuild(profile.mutable_star_base(), uid, Building::btStarPort, level, 40 + 10 * uid, 60);
        for (size_t i = 0; i < ships.size(); ++i) {
            auto* ship = port->add_star_ships();
            ship->set_id(static_cast<uint32_t>(i + 1));
            ship->set_level(ships[i]);
        }
    }
};

TEST_F(ProductionScript, TheTablesHoldTheirOwnRunsAndReadInformationOnTheClassTables) {
    useDocumentText(51, kShuttleDocument);
    check({
        {"type(StarPort.getStartTime)", "function", ""},
        {"SpaceShuttle.getStartTime", "nil", ""},
        {"type(TechCenter.techs_removeFromStore)", "function", ""},
        {"SpaceShuttle.techs_removeFromStore", "nil", ""},
        {"SpaceShuttle.techs_cancelProduction", "nil", ""},
        {"TechCenter.units_hasProduction", "nil", ""},
        {"StarPort.units_hasProduction == SpaceShuttle.units_hasProduction", "false", ""},
        {"Academy.getResearchRemainedTime == MachineShop.getResearchRemainedTime", "false", ""},
        {"HeavyVehicleFactory.startUnitUpgrade == BaseUnitResearch.startUnitUpgrade", "false", ""},
        // Ship levels of the fixture: 0 to 3, capacities 0, 20, 40 and 60.
        {"StarPort:getInfo_shipMaxLevel()", "3", ""},
        {"StarPort:getInfo_shipMaxLevelForUI()", "3", ""},
        {"StarPort:getInfo_shipsMaxCount(3)", "4", ""},
        {"StarPort:getInfo_shipCapacity(2)", "40", ""},
        {"StarPort:getInfo_shipUpgradeMinStarPortLevel(3)", "3", ""},
        {"StarPort:getInfo_shipUpgradeResourceType(1) == resources.rtTitan", "true", ""},
        {"StarPort:getInfo_shipCapacity(9)", "0", "attr.isValid()"},
        {"StarPort:getInfo_shipCapacity({})", "0", "function must return a int"},
        {"SpaceShuttle:getInfo_unitsCapacity(1)", "30", ""},
        {"SpaceShuttle:getInfo_techsCapacity(1)", "8", ""},
        {"SpaceShuttle:getInfo_productionTechSpeedCoef(1)", "1.5", ""},
        {"SpaceShuttle:getInfo_heroesCapacity(2)", "2", ""},
        {"SpaceShuttle:getInfo_heroesCapacity(9)", "1", "params.isValid()"},
        {"SpaceShuttle:getInfo_productionTechSpeedCoef(2)", "1", "valueAttr.isValid()"},
        {"SpaceShuttle:getInfo_heroesSlotRequirementLevel(1)", "1", ""},
        {"SpaceShuttle:getInfo_heroesSlotRequirementLevel(7)", "3", ""},
    });
}

TEST_F(ProductionScript, AnEmptyQueueAnswersItsFallbacksAndWrongArgumentsAreRefused) {
    auto profile = profileWith({{12, Building::btAcademy, 1}});
    addPort(profile, 20, 1, {1});
    loadBase(profile);
    bind<gameAPI::StarPort>("port", 20);
    // A loaded port keeps an empty queue until the base's first update drops it.
    step(1.0f);
    takeActions();
    check({
        {"port:units_hasProduction()", "false", ""},
        {"port:units_isProductionInProgress()", "false", ""},
        {"port:getStartTime()", "0", ""},
        {"port:units_getProductionTotalTime()", "0", ""},
        {"port:units_getProductionRemainedTime()", "0", "mProcess != NULL"},
        {"port:units_getProductionCurrentRemainedTime()", "0", "mProcess"},
        {"port:units_getProductionCurrentType()", "10", ""},
        {"port:units_getProductionNumGroups()", "0", ""},
        {"port:units_getProductionType(0)", "10", ""},
        {"port:units_getProductionCount(0)", "0", ""},
        {"port:units_getNumCrystalsForFinishProduction()", "-1", ""},
        {"port:units_canFinishProduction()", "false", ""},
        {"port:units_finishProduction()", "false", "canFinish"},
        {"port:units_removeFromProduction(units.utMarine, 1)", "false", "mProcess"},
        {"port:units_getTotalCapacity()", "20", ""},
        {"port:units_getTotalFreeSpace()", "20", ""},
        {"port:units_getStoredIndex(units.utMarine)", "-1", ""},
        {"port:units_getStoredIndex(10)", "-1", "unitType < units::numUnitTypes"},
        {"port:units_getStoredCount(0)", "0", "index >= 0 && index < (int)mStoredUnits.size()"},
        {"port:units_getStoredCount(-1)", "0", "index >= 0 && index < (int)mStoredUnits.size()"},
        {"port:units_removeFromStore(units.utMarine, 0)", "false", ""},
        {"port:units_canAddToProduction(units.utMarine, 0)", "false", "unitType < units::numUnitTypes && count > 0"},
        {"port:units_addToProduction(units.utMarine, {})", "false", "function must return a int"},
        {"port:units_addToProduction(12, 1)", "false", "unitType < units::numUnitTypes && count > 0"},
        // The grenadier is not researched without its academy level.
        {"port:units_canAddToProduction(units.utGrenadier, 1)", "false", ""},
        {"port:getTotalMercenariesProcessTime()", "-1", ""},
        {"port:getRemainedMercenariesProcessTime()", "-1", ""},
        // Only the developer's base sets stored units.
        {"port:dev_setUnits(units.utMarine, 3)", "false", "getStarBase()->isDeveloper()"},
        {"select(2, pcall(StarPort.getNumShips, 5)):find('luaL_StarPort expected') ~= nil", "true", ""},
    });
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(ProductionScript, UnitOrdersMergeIntoOneActionAndTwoStarPortsTakeTurns) {
    auto profile = profileWith({{12, Building::btAcademy, 1}});
    addPort(profile, 20, 1, {1});
    addPort(profile, 21, 1, {1});
    loadBase(profile);
    bind<gameAPI::StarPort>("a", 20);
    bind<gameAPI::StarPort>("b", 21);
    const int32_t titan = mBase->getResource(rtTitan);
    takeActions();
    check({
        {"a:units_canAddToProduction(units.utMarine, 3)", "true", ""},
        {"a:units_addToProduction(units.utMarine, 3)", "true", ""},
        {"a:units_addToProduction(units.utMarine, 2)", "true", ""},
        {"a:units_getProductionNumGroups()", "1", ""},
        {"a:units_getProductionType(0) .. ',' .. a:units_getProductionCount(0)", "0,5", ""},
        {"a:units_getProductionTotalTime()", "1", ""},
        {"a:units_getProductionRemainedTime()", "50", ""},
        {"a:getStartTime()", "1700000000", ""},
        {"a:units_getProductionType(1)", "10", "index >= 0 && index < mProductionQueue.size()"},
    });
    // Both additions are still one pending order.
    EXPECT_TRUE(takeActions().empty());
    EXPECT_TRUE(mView.called("onUnitAddedToProduction(20,0,2)"));
    EXPECT_EQ(mBase->getResource(rtTitan), titan - 5 * kMarineCost);
    check({{"b:units_addToProduction(units.utMarine, 10)", "true", ""}});
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "star_port_production_add_unit");
    EXPECT_EQ(actions[0].ints["objUID"], 20);
    EXPECT_EQ(actions[0].ints["type"], 1);
    EXPECT_EQ(actions[0].ints["value"], 5);

    step(1.0f);
    check({
        {"a:units_isProductionInProgress()", "true", ""},
        {"b:units_isProductionInProgress()", "false", ""},
        {"a:units_getProductionCurrentType()", "0", ""},
        {"a:units_getProductionCurrentRemainedTime()", "9", ""},
        {"a:units_getProductionCurrentPercent()", "10", ""},
        // The queue does not count against the store.
        {"a:units_getTotalFreeSpace()", "20", ""},
        {"b:units_getProductionRemainedTime()", "100", ""},
    });
    step(9.0f);
    check({
        {"a:units_getTotalFreeSpace()", "19", ""},
        {"a:units_getStoredSpaceSize()", "1", ""},
        {"a:units_getNumStoredGroups()", "1", ""},
        {"a:units_getStoredCount(a:units_getStoredIndex(units.utMarine))", "1", ""},
    });
    step(40.0f);
    check({
        {"a:units_hasProduction()", "false", ""},
        {"a:units_getStoredCount(0)", "5", ""},
        {"b:units_isProductionInProgress()", "true", ""},
        {"b:units_removeFromProduction(units.utMarine, 4)", "true", ""},
        {"b:units_removeFromProduction(units.utGrenadier, 1)", "false", "There is no unit to remove!"},
        {"a:units_removeFromStore(units.utMarine, 6)", "false", "mStoredUnits[i].count >= count"},
        {"a:units_removeFromStore(units.utMarine, 2)", "true", ""},
        {"a:units_getStoredCount(0)", "3", ""},
    });
    EXPECT_TRUE(mView.called("onProductionTroopsFinish(20)"));
    EXPECT_TRUE(mView.called("onProductionTroopsStart(21)"));
    EXPECT_EQ(mBase->getResource(rtTitan), titan - 15 * kMarineCost + 4 * kMarineCost);
    actions = takeActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "star_port_production_add_unit");
    EXPECT_EQ(actions[0].ints["objUID"], 21);
    EXPECT_EQ(actions[0].ints["value"], 10);
    EXPECT_EQ(actions[1].name, "star_port_production_remove_unit");
    EXPECT_EQ(actions[1].ints["value"], 4);

    // Finishing for crystals stores the rest at once.
    mBase->getPlayerInfoPtr()->setCrystals(10000);
    const std::string price = eval("b:units_getNumCrystalsForFinishProduction()");
    check({
        {"b:units_canFinishProduction()", "true", ""},
        {"b:units_finishProduction()", "true", ""},
        {"b:units_getStoredCount(0)", "6", ""},
        {"b:units_hasProduction()", "false", ""},
        {("StarBaseHelper:getStarBase():getCrystals() == 10000 - " + price).c_str(), "true", ""},
    });
    EXPECT_EQ(actionNames(), std::vector<std::string>{"star_port_production_finish_now"});
}

TEST_F(ProductionScript, AShipIsBuiltCancelledAndFinishedAndEveryIndexIsChecked) {
    auto profile = profileWith({{12, Building::btAcademy, 1}});
    addPort(profile, 20, 3, {1});
    loadBase(profile);
    bind<gameAPI::StarPort>("port", 20);
    const int32_t titan = mBase->getResource(rtTitan);
    const std::string buildTime = std::to_string(mBase->getCosts().getStarPortShipUpgradeTime(0));
    takeActions();
    check({
        {"port:getNumShips()", "1", ""},
        {"port:getShipLevel(0)", "1", ""},
        {"port:isShipUpgrading(0)", "false", ""},
        {"port:getShipUpgradeTime(0)", "-1", ""},
        {"port:getShipUpgradeRemainedTime(0)", "-1", ""},
        {"port:getUpgradingShipIndex()", "-1", ""},
        {"port:getAnyShipUpgradeRemainedTime()", "0", ""},
        {"port:getAnyShipUpgradePercent()", "0", ""},
        {"port:getNumCrystalsForFinishShipUpgrade(0)", "-1", ""},
        {"port:canFinishShipUpgrade(0)", "false", ""},
        {"port:canShipBuild()", "true", ""},
        {"port:units_getTotalCapacity()", "20", ""},
        // A negative index builds a ship: level 0 until its upgrade completes.
        {"port:startShipUpgrade(-1)", "true", ""},
        {"port:getNumShips()", "2", ""},
        {"port:getShipLevel(1)", "0", ""},
        {"port:isShipUpgrading(1)", "true", ""},
        {"port:isAnyShipUpgrading()", "true", ""},
        {"port:getUpgradingShipIndex()", "1", ""},
        {"port:getShipUpgradeTime(1)", buildTime.c_str(), ""},
        {"port:getShipUpgradeRemainedTime(1)", buildTime.c_str(), ""},
        {"port:getAnyShipUpgradeRemainedTime()", buildTime.c_str(), ""},
        {"port:hasDrone()", "true", ""},
        {"port:canShipBuild()", "false", ""},
        {"port:canShipUpgrade(0)", "false", ""},
        // Cancelled while it is being built, the ship goes.
        {"port:cancelShipUpgrade(1)", "true", ""},
        {"port:getNumShips()", "1", ""},
        {"port:hasDrone()", "false", ""},
    });
    EXPECT_TRUE(mView.called("onStarshipUpgradeStart(20,1)"));
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "star_ship_upgrade_start");
    EXPECT_EQ(actions[0].ints["type"], 2);
    EXPECT_EQ(actions[1].name, "star_ship_upgrade_cancel");
    EXPECT_EQ(actions[1].ints["type"], 2);

    // A cancelled upgrade of a built ship keeps its level; a build within the free
    // time is finished for nothing and adds its places.
    check({
        {"port:startShipUpgrade(0)", "true", ""},
        {"port:cancelShipUpgrade(0)", "true", ""},
        {"port:getShipLevel(0)", "1", ""},
        {"port:cancelShipUpgrade(0)", "false", "mShips[index].upgradeProcess != NULL"},
        {"port:startShipUpgrade(-1)", "true", ""},
        {"port:getNumCrystalsForFinishShipUpgrade(1)", "0", ""},
        {"port:canFinishShipUpgrade(1)", "true", ""},
        {"port:finishShipUpgrade(1)", "true", ""},
        {"port:getShipLevel(1)", "1", ""},
        {"port:units_getTotalCapacity()", "40", ""},
    });
    EXPECT_TRUE(mView.called("onStarshipUpgradeComplete(20,1)"));
    EXPECT_LT(mBase->getResource(rtTitan), titan);

    // Every index outside the ships, below as above, is its fallback with the assertion
    // and reads nothing.
    takeActions();
    const int32_t titanBefore = mBase->getResource(rtTitan);
    for (const char* index : {"-1", "-7", "2", "4"}) {
        const std::string i = index;
        check({
            {("port:getShipLevel(" + i + ")").c_str(), "-1", "index >= 0 && index < (int)mShips.size()"},
            {("port:isShipUpgrading(" + i + ")").c_str(), "false", "index < (int)mShips.size()"},
            {("port:getShipUpgradeTime(" + i + ")").c_str(), "-1", "index < (int)mShips.size()"},
            {("port:getShipUpgradeRemainedTime(" + i + ")").c_str(), "-1", "index < (int)mShips.size()"},
            {("port:canShipUpgrade(" + i + ")").c_str(), "false", "(uint)index < mShips.size()"},
            {("port:canFinishShipUpgrade(" + i + ")").c_str(), "false", "(uint)index < mShips.size()"},
            {("port:getNumCrystalsForFinishShipUpgrade(" + i + ")").c_str(), "-1", "(uint)index < mShips.size()"},
            {("port:finishShipUpgrade(" + i + ")").c_str(), "false", "(uint)index < mShips.size()"},
            {("port:cancelShipUpgrade(" + i + ")").c_str(), "false", "(uint)index < mShips.size()"},
        });
    }
    check({{"port:startShipUpgrade(2)", "false", "(uint)index < mShips.size()"}, {"port:getNumShips()", "2", ""}});
    EXPECT_TRUE(takeActions().empty());
    EXPECT_EQ(mBase->getResource(rtTitan), titanBefore);
}

// A port built to level 1 gets its first ship for nothing; on the developer's base the
// store is set directly, up to the places that are free.
TEST_F(ProductionScript, ABuiltPortGetsItsFirstShipAndTheDeveloperSetsItsStore) {
    loadBase(profileWith({{12, Building::btAcademy, 1}}));
    ASSERT_TRUE(run("fresh = StarBaseHelper:createBuilding(Building.btStarPort, Vec2(60, 60), false)"));
    check({
        {"fresh:finishUpgrade()", "true", ""},
        {"StarBaseHelper:getStarportAtIndex(0):getNumShips()", "1", ""},
        {"StarBaseHelper:getStarportAtIndex(0):getShipLevel(0)", "1", ""},
        {"StarBaseHelper:getStarportAtIndex(0):units_getTotalCapacity()", "20", ""},
    });

    auto profile = profileWith({{12, Building::btAcademy, 1}});
    profile.set_mode(game_logic::profile_data::MODE_DEVELOPER);
    addPort(profile, 20, 1, {1});
    loadBase(profile);
    bind<gameAPI::StarPort>("port", 20);
    check({
        {"port:dev_setUnits(units.utMarine, 5)", "true", ""},
        {"port:units_getStoredCount(0)", "5", ""},
        {"port:dev_setUnits(units.utMarine, 50)", "true", ""},
        {"port:units_getStoredCount(0)", "20", ""},
        {"port:dev_setUnits(units.utMarine, 25)", "false", ""},
        {"port:dev_setUnits(units.utMarine, 2)", "true", ""},
        {"port:units_getStoredCount(0)", "2", ""},
        {"port:dev_setUnits(10, 1)", "false", "getStarBase()->isDeveloper()"},
        {"port:dev_setUnits(units.utMarine, -1)", "false", "getStarBase()->isDeveloper()"},
    });
}

TEST_F(ProductionScript, NoShipIsBuiltWithoutAFreeDrone) {
    auto profile = profileWith({{12, Building::btAcademy, 1}});
    addPort(profile, 20, 3, {1});
    loadBase(profile);
    bind<gameAPI::StarPort>("port", 20);
    bind<gameAPI::Academy>("ac", 12);
    // The academy's unit upgrade holds the base's only drone.
    check({{"ac:startUnitUpgrade(units.utMarine)", "true", ""}});
    ASSERT_EQ(mBase->getCurrentDrones().getNumFreeDrones(), 0);
    takeActions();
    check({
        {"port:canShipBuild()", "false", ""},
        {"port:startShipUpgrade(-1)", "false", "canShipBuild()"},
        {"port:getNumShips()", "1", ""},
    });
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(ProductionScript, TheMercenariesCooldownCountsDownAndEnds) {
    auto profile = profileWith({});
    addPort(profile, 20, 1, {1});
    profile.mutable_star_base()->mutable_builds(3)->set_mercenaries_cooldown_end_time(1700000000 + 100);
    loadBase(profile);
    bind<gameAPI::StarPort>("port", 20);
    check({
        {"port:getTotalMercenariesProcessTime()", "3600", ""},
        {"port:getRemainedMercenariesProcessTime()", "100", ""},
    });
    step(60.0f);
    check({{"port:getRemainedMercenariesProcessTime()", "40", ""}});
    step(40.0f);
    check({
        {"port:getTotalMercenariesProcessTime()", "-1", ""},
        {"port:getRemainedMercenariesProcessTime()", "-1", ""},
    });
    EXPECT_TRUE(mView.called("onMercenariesCooldownExpired(20)"));
}

TEST_F(ProductionScript, TheShuttleProducesUnitsAndTechnologiesWithoutWaitingForAStarPort) {
    useDocumentText(51, kShuttleDocument);
    auto profile =
        profileWith({{10, Building::btTechCenter, 1}, {12, Building::btAcademy, 1}, {30, Building::btSpaceShuttle, 1}});
    addPort(profile, 20, 1, {1});
    loadBase(profile);
    bind<gameAPI::StarPort>("port", 20);
    bind<gameAPI::SpaceShuttle>("shuttle", 30);
    step(1.0f);
    takeActions();
    check({
        {"shuttle:getBuildingType()", "36", ""},
        {"shuttle:units_getTotalCapacity()", "30", ""},
        {"shuttle:techs_getTotalCapacity()", "8", ""},
        {"shuttle:techs_hasProduction()", "false", ""},
        {"shuttle:techs_getProductionRemainedTime()", "0", "mProcess != NULL"},
        {"shuttle:techs_getNumCrystalsForFinishProduction()", "-1", ""},
        {"port:units_addToProduction(units.utMarine, 2)", "true", ""},
        {"shuttle:units_addToProduction(units.utMarine, 3)", "true", ""},
        {"shuttle:techs_addToProduction(0, 1)", "true", ""},
        {"shuttle:techs_getProductionNumGroups()", "1", ""},
        {"shuttle:techs_getProductionType(0)", "0", ""},
        {"shuttle:units_getProductionCount(0)", "3", ""},
    });
    // Each producer's unit order goes out when the next one begins or another action
    // follows.
    std::vector<starbase_test::Action> actions = takeActions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "star_port_production_add_unit");
    EXPECT_EQ(actions[0].ints["objUID"], 20);
    EXPECT_EQ(actions[1].name, "star_port_production_add_unit");
    EXPECT_EQ(actions[1].ints["objUID"], 30);
    EXPECT_EQ(actions[1].ints["value"], 3);
    EXPECT_EQ(actions[2].name, "technology_production_add");
    EXPECT_EQ(actions[2].ints["objUID"], 30);
    step(1.0f);
    check({
        {"port:units_isProductionInProgress()", "true", ""},
        {"shuttle:units_isProductionInProgress()", "true", ""},
    });
    step(30.0f);
    check({
        {"shuttle:units_getStoredCount(shuttle:units_getStoredIndex(units.utMarine))", "3", ""},
        {"shuttle:units_getTotalFreeSpace()", "27", ""},
        {"shuttle:techs_getStoredCount(shuttle:techs_getStoredIndex(0))", "1", ""},
        {"shuttle:techs_getTotalFreeSpace() < 8", "true", ""},
    });
}

TEST_F(ProductionScript, TheUnitResearchBuildingsResearchTheirOwnUnitsAndUnlocks) {
    useDocumentText(4, withResearchTwins("buildings"));
    useDocumentText(7, withResearchTwins("limits"));
    auto profile = profileWith({{12, Building::btAcademy, 1}, {13, Building::btMachineShop, 1},
                                {14, Building::btHeavyVehicleFactory, 1}, {15, Building::btSpaceAcademy, 1},
                                {16, Building::btSpaceMachineShop, 1}, {17, Building::btSpaceHeavyVehicleFactory, 1}});
    loadBase(profile);
    bind<gameAPI::Academy>("ac", 12);
    bind<gameAPI::MachineShop>("ms", 13);
    bind<gameAPI::HeavyVehicleFactory>("hvf", 14);
    bind<gameAPI::Academy>("sac", 15);
    bind<gameAPI::MachineShop>("sms", 16);
    bind<gameAPI::HeavyVehicleFactory>("shvf", 17);
    ASSERT_TRUE(run("researcher = StarBaseHelper:getUnitResearcherByType(Building.btAcademy)"));
    takeActions();
    check({
        {"ac:getBuildingType() .. ms:getBuildingType() .. hvf:getBuildingType()", "101112", ""},
        {"sac:getBuildingType() .. ',' .. sms:getBuildingType() .. ',' .. shvf:getBuildingType()", "41,48,47", ""},
        {"ac:getBuildingGroup() .. ms:getBuildingGroup() .. hvf:getBuildingGroup()", "000", ""},
        {"getmetatable(ms:asBuilding()) == Building", "true", ""},
        {"ac:getResearchRemainedTime()", "-1", "mProcess"},
        {"ms:getResearchRemainedTime()", "-1", "mProcess"},
        {"hvf:getResearchRemainedTime()", "-1", "mProcess"},
        {"ac:getResearchPercent()", "-1", "mProcess"},
        {"ac:isResearching()", "false", ""},
        {"ac:getResearchingUnlockType()", "5", ""},
        {"ac:isResearchAvailable(ResearchedUnlocks.tTech, 0)", "false", ""},
        {"ac:isResearchAvailable(ResearchedUnlocks.tUnit, units.utRider)", "false", ""},
        {"ms:isResearchAvailable(ResearchedUnlocks.tUnit, units.utMarine)", "false", ""},
        {"ac:isResearchAvailable({}, units.utMarine)", "false", "function must return a int"},
        {"ms:isUnitAvailable(units.utRider)", "true", ""},
        {"ac:isUnitAvailable(units.utMarine)", "true", ""},
        {"hvf:getUnitLevel(units.utMarine)", "-1", "Unknown unit type!"},
        {"ms:canUnitUpgrade(units.utRider)", "true", ""},
        // Each class takes only its own handles: not another's, nor the base class's.
        {"select(2, pcall(Academy.getLevel, ms)):find('luaL_Academy expected') ~= nil", "true", ""},
        {"select(2, pcall(MachineShop.startResearch, researcher, 2, 0)):find('luaL_MachineShop expected') ~= nil",
         "true", ""},
        {"select(2, pcall(HeavyVehicleFactory.getUID, ms:asBuilding()))"
         ":find('luaL_HeavyVehicleFactory expected') ~= nil",
         "true", ""},
    });

    // An unlock research runs on the academy's own researcher; then, with the drone
    // free again, a unit upgrade on the machine shop's list.
    check({
        {"ac:isResearchAvailable(ResearchedUnlocks.tUnit, units.utMarine)", "true", ""},
        {"ac:canResearch(ResearchedUnlocks.tUnit, units.utMarine)", "true", ""},
        {"ac:startResearch(ResearchedUnlocks.tUnit, units.utMarine)", "true", ""},
        {"ac:isResearching()", "true", ""},
        {"ac:getResearchingUnlockType()", "2", ""},
        {"ac:getResearchingTargetType()", "0", ""},
        {"ac:getResearchRemainedTime()", "3600", ""},
        {"ac:hasDrone() == (ac:droneUID() >= 0)", "true", ""},
    });
    step(600.0f);
    check({
        {"ac:getResearchRemainedTime()", "3000", ""},
        {"ac:getResearchPercent() > 0", "true", ""},
        {"ac:cancelResearch()", "true", ""},
        {"ac:getResearchRemainedTime()", "-1", "mProcess"},
        {"ms:startUnitUpgrade(units.utRider)", "true", ""},
        {"ms:getUpgradingUnitType()", "2", ""},
        {"ms:isUnitUpgrading()", "true", ""},
        {"ms:hasDrone()", "true", ""},
        {"ms:isResearching()", "false", ""},
    });
    EXPECT_EQ(actionNames(),
              (std::vector<std::string>{"unlock_research_start", "unlock_research_cancel", "unit_research_start"}));
}

// removeSelf takes the building off the base; its handles are refused afterwards.
TEST_F(ProductionScript, HandlesOfRemovedProductionBuildingsAreRefused) {
    useDocumentText(51, kShuttleDocument);
    useDocumentText(4, withResearchTwins("buildings"));
    useDocumentText(7, withResearchTwins("limits"));
    auto profile = profileWith({{12, Building::btAcademy, 1}, {13, Building::btMachineShop, 1},
                                {14, Building::btHeavyVehicleFactory, 1}, {30, Building::btSpaceShuttle, 1}});
    addPort(profile, 20, 1, {1});
    loadBase(profile);
    bind<gameAPI::StarPort>("port", 20);
    bind<gameAPI::SpaceShuttle>("shuttle", 30);
    bind<gameAPI::Academy>("ac", 12);
    bind<gameAPI::MachineShop>("ms", 13);
    bind<gameAPI::HeavyVehicleFactory>("hvf", 14);
    check({
        {"port:units_addToProduction(units.utMarine, 2)", "true", ""},
        {"port:removeSelf()", "true", ""},
        {"shuttle:removeSelf()", "true", ""},
        {"ac:removeSelf()", "true", ""},
        {"ms:removeSelf()", "true", ""},
        {"hvf:removeSelf()", "true", ""},
    });
    check({
        {"select(2, pcall(port.units_hasProduction, port)):find('object was already destroyed') ~= nil", "true",
         "StarPort object used after it was destroyed"},
        {"select(2, pcall(port.getShipLevel, port, -1)):find('object was already destroyed') ~= nil", "true",
         "StarPort object used after it was destroyed"},
        {"select(2, pcall(shuttle.techs_hasProduction, shuttle)):find('object was already destroyed') ~= nil", "true",
         "SpaceShuttle object used after it was destroyed"},
        {"select(2, pcall(ac.getResearchRemainedTime, ac)):find('object was already destroyed') ~= nil", "true",
         "Academy object used after it was destroyed"},
        {"select(2, pcall(ms.getUID, ms)):find('object was already destroyed') ~= nil", "true",
         "MachineShop object used after it was destroyed"},
        {"select(2, pcall(hvf.startUnitUpgrade, hvf, 0)):find('object was already destroyed') ~= nil", "true",
         "HeavyVehicleFactory object used after it was destroyed"},
        // The class tables still read their information.
        {"StarPort:getInfo_shipMaxLevel()", "3", ""},
    });
    step(60.0f);
}

}  // namespace
}  // namespace lua_support_test
