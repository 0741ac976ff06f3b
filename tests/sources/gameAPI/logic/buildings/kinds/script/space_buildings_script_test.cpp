// The amplifying tower, helipad, space platform, space headquarters, antimatter storage
// and antimatter generator classes from scripts on a fixture base, and the class each
// building type is handed out as.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

using gameAPI::Building;
using gameAPI::makeBuilding;

std::string fixtureText(const char* name) {
    std::ifstream in(std::string(STARBASE_DATA_DIR) + "/full/" + name + ".plist");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The document with top-level entries (each an array) replaced or added.
std::string withEntries(std::string text, const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [key, value] : entries) {
        const std::string tag = "<key>" + key + "</key>";
        const size_t at = text.find(tag);
        if (at != std::string::npos) {
            const size_t end = text.find("</array>", at) + sizeof("</array>") - 1;
            text.replace(at, end - at, tag + value);
        } else {
            text.insert(text.rfind("</dict>"), tag + value);
        }
    }
    return text;
}

std::string level(const std::string& fields) { return "<dict>" + fields + "</dict>"; }
std::string integer(const char* key, int value) {
    return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
}
std::string text(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><string>" + value + "</string>";
}

class SpaceBuildingScript : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        const std::string built = integer("health", 300) + integer("cost", 100) + text("cost_resource", "titan") +
                                  text("build_time", "1h") + integer("hq_level", 1);
        const std::string generator =
            "<array>" + level(built) + level(built) + level(integer("health", 500)) + "</array>";
        // The storage's last level waits for an unlock that the space headquarters researches.
        useDocumentText(4, withEntries(fixtureText("buildings"),
                                       {{"space_sb_antimatter_generator_te", generator},
                                        {"space_sb_headquarters", generator},
                                        {"space_sb_antimatter_storage",
                                         "<array>" + level(built) + level(built) +
                                             level(integer("health", 500) + "<key>required_space_unlock</key><true/>") +
                                             "</array>"}}));
        const auto capacities = [](int first, int second) {
            return "<array>" + level(integer("capacity", 0)) + level(integer("capacity", first)) +
                   level(integer("capacity", second)) + "</array>";
        };
        useDocumentText(8, withEntries(fixtureText("mining"), {{"space_sb_headquarters", capacities(1000, 2000)},
                                                               {"space_sb_antimatter_storage", capacities(400, 800)}}));
        std::string unlocks = fixtureText("research_unlocks");
        unlocks.insert(
            unlocks.find("<key>academy</key>"),
            "<key>space_sb_headquarters</key><array><array/><array>" +
                level(text("research_type", "building") + text("target_type", "space_sb_antimatter_storage") +
                      integer("level", 2) + integer("resource_cost", 300) + text("resource_type", "titan") +
                      text("duration", "1h")) +
                "</array></array>");
        useDocumentText(50, unlocks);
    }

    // The building of that UID as a global handle of its own class.
    void bind(const char* global, int32_t uid) {
        Building* building = mBase->findBuilding(uid);
        ASSERT_NE(building, nullptr) << uid;
        ASSERT_TRUE(lua_support::pushBuildingAsItsClass(L, building));
        lua_setglobal(L, global);
    }
};

TEST_F(SpaceBuildingScript, EveryBuildingTypeIsHandedOutAsItsOwnClass) {
    struct Expect {
        int32_t type;
        const char* name;
    };
    const std::vector<Expect> table = {
        {Building::btHeadquarters, "Headquarters"},
        {Building::btDronPod, "DronPod"},
        {Building::btTitanMine, "TitanMine"},
        {Building::btEnergyGenerator, "EnergyGenerator"},
        {Building::btAtomicCavalry, "AtomicCavalry"},
        {Building::btTitanStorage, "TitanStorage"},
        {Building::btEnergyStorage, "EnergyStorage"},
        {Building::btShellSquadron, "ShellSquadron"},
        {Building::btCommandCenter, "CommandCenter"},
        {Building::btStarPort, "StarPort"},
        {Building::btAcademy, "Academy"},
        {Building::btMachineShop, "MachineShop"},
        {Building::btHeavyVehicleFactory, "HeavyVehicleFactory"},
        {Building::btScienceFacility, nullptr},
        {Building::btExperimentalLab, nullptr},
        {Building::btCorporateHQ, "CorporateHQ"},
        {Building::btGattlingTower, "GattlingTower"},
        {Building::btRocketLauncher, "RocketLauncher"},
        {Building::btMultiRocket, "MultiRocket"},
        {Building::btAntiAircraftTower, "AntiAircraftTower"},
        {Building::btTeslaTower, "TeslaTower"},
        {Building::btPlasmaTower, "PlasmaTower"},
        {Building::btWall, "Wall"},
        {Building::btTechForceZeta, "TechForceZeta"},
        {Building::btTitanMine_am, "TitanMine"},
        {Building::btEnergyGenerator_am, "EnergyGenerator"},
        {Building::btGattlingTower_am, "GattlingTower"},
        {Building::btRocketLauncher_am, "RocketLauncher"},
        {Building::btMultiRocket_am, "MultiRocket"},
        {Building::btAntiAircraftTower_am, "AntiAircraftTower"},
        {Building::btTeslaTower_am, "TeslaTower"},
        {Building::btPlasmaTower_am, "PlasmaTower"},
        {Building::btAmplifyingTower, "AmplifyingTower"},
        {Building::btHelicopterPlatform, "HelicopterPlatform"},
        {Building::btTechCenter, "TechCenter"},
        {Building::btHeroPad, "HeroPad"},
        {Building::btSpaceShuttle, "SpaceShuttle"},
        {Building::btSpacePlatform, "SpacePlatform"},
        {Building::btGenerator_TT_am, "SpaceAntimatterTitanGenerator"},
        {Building::btGenerator_TE_am, "SpaceAntimatterEnergyGenerator"},
        {Building::btAntimatterStorage, "AntimatterStorage"},
        {Building::btSpaceAcademy, "Academy"},
        {Building::btSpaceAntiAircraftTower, "AntiAircraftTower"},
        {Building::btSpaceCommandCenter, "CommandCenter"},
        {Building::btSpaceDronPod, "DronPod"},
        {Building::btSpaceGattlingTower, "GattlingTower"},
        {Building::btSpaceHeadquarters, "SpaceHeadquarters"},
        {Building::btSpaceHeavyVehicleFactory, "HeavyVehicleFactory"},
        {Building::btSpaceMachineShop, "MachineShop"},
        {Building::btSpaceMultiRocket, "MultiRocket"},
        {Building::btSpacePlasmaTower, "PlasmaTower"},
        {Building::btSpaceRocketLauncher, "RocketLauncher"},
        {Building::btSpaceTechCenter, "TechCenter"},
        {Building::btSpaceTeslaTower, "TeslaTower"},
        {Building::btSpaceWall, "Wall"},
        {Building::btSpaceHeroPad, "HeroPad"},
        {Building::btSpaceAmplifyingTower, "AmplifyingTower"},
        {Building::numBuildingTypes, nullptr},
        {-1, nullptr},
    };
    ASSERT_EQ(table.size(), static_cast<size_t>(Building::numBuildingTypes) + 2);
    loadBase(ownProfile());
    const int top = lua_gettop(L);
    for (size_t i = 0; i < table.size(); ++i) {
        const Expect& e = table[i];
        ASSERT_EQ(e.type, i < static_cast<size_t>(Building::numBuildingTypes) ? static_cast<int32_t>(i) : e.type);
        const lua::ClassInfo* info = lua_support::buildingClassOf(e.type);
        if (!e.name) {
            EXPECT_EQ(info, nullptr) << e.type;
            continue;
        }
        ASSERT_NE(info, nullptr) << e.type;
        EXPECT_STREQ(info->name, e.name) << e.type;

        // A building of the type, made by the factory, goes out as a handle of that class
        // that answers its own type.
        Building* building = makeBuilding(e.type, 900 + e.type, mBase.get());
        ASSERT_NE(building, nullptr) << e.type;
        mLog->clear();
        ASSERT_TRUE(lua_support::pushBuildingAsItsClass(L, building)) << e.type;
        lua_setglobal(L, "object");
        EXPECT_EQ(eval(std::string("getmetatable(object) == ") + e.name), "true") << e.name;
        EXPECT_EQ(eval(std::string(e.name) + ".getBuildingType(object)"), std::to_string(e.type)) << e.name;
        EXPECT_EQ(eval("Building.getUID(object:asBuilding())"), std::to_string(900 + e.type)) << e.name;
        EXPECT_TRUE(mLog->assertions().empty()) << e.name << ": " << mLog->text();
    }
    run("object = nil");
    EXPECT_EQ(lua_gettop(L), top);

    // A type without a class (no factory makes one): the assertion and nothing pushed.
    mLog->clear();
    gameAPI::PlainBuilding lab(950, nullptr, Building::btScienceFacility);
    EXPECT_FALSE(lua_support::pushBuildingAsItsClass(L, &lab));
    EXPECT_TRUE(mLog->asserted("!\"Unknown building type!\""));
    EXPECT_FALSE(lua_support::pushBuildingAsItsClass(L, nullptr));
    EXPECT_TRUE(mLog->contains("no building to hand to a script"));
    // An object that is not of its type's class goes out as nil, logged.
    gameAPI::PlainBuilding wall(951, nullptr, Building::btWall);
    ASSERT_TRUE(lua_support::pushBuildingAsItsClass(L, &wall));
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_TRUE(mLog->contains("building 951 of type 22 is no Wall object"));
    lua_settop(L, top);
}

TEST_F(SpaceBuildingScript, EachClassAcceptsOnlyItsOwnHandles) {
    loadBase(profileWith({{20, Building::btGenerator_TT_am, 1},
                          {21, Building::btGenerator_TE_am, 1},
                          {22, Building::btSpaceHeadquarters, 1},
                          {23, Building::btAmplifyingTower, 1}}));
    ASSERT_NE(makeBuilding(Building::btSpaceAmplifyingTower, 24, mBase.get()), nullptr);
    bind("tt", 20);
    bind("te", 21);
    bind("sh", 22);
    bind("amp", 23);
    bind("spaceAmp", 24);
    ASSERT_TRUE(run("hq = StarBaseHelper:getCurrentHQ()"));
    check({
        {"select(2, pcall(SpaceAntimatterEnergyGenerator.isConcentrating, tt)):find("
         "'luaL_SpaceAntimatterEnergyGenerator expected') ~= nil",
         "true", ""},
        {"select(2, pcall(SpaceHeadquarters.getResource, hq, 2)):find('luaL_SpaceHeadquarters expected') ~= nil",
         "true", ""},
        {"select(2, pcall(Headquarters.getResource, sh, 2)):find('luaL_Headquarters expected') ~= nil", "true", ""},
        {"select(2, pcall(Building.getLevel, amp)):find('luaL_Building expected') ~= nil", "true", ""},
        {"SpaceAntimatterEnergyGenerator.isConcentrating == SpaceAntimatterTitanGenerator.isConcentrating", "false",
         ""},
        {"AmplifyingTower.getUID == SpacePlatform.getUID", "false", ""},
        {"te:getBuildingType() .. ' ' .. tt:getBuildingType()", "39 38", ""},
        {"amp:getBuildingType() .. ' ' .. spaceAmp:getBuildingType()", "32 56", ""},
        {"amp:getBuildingGroup() .. ' ' .. spaceAmp:getBuildingGroup()", "4 4", ""},
        {"getmetatable(sh:asBuilding()) == Building", "true", ""},
        {"te:getResourceType()", "2", ""},
        // The class table is no building.
        {"select('#', SpaceHeadquarters.getLevel(SpaceHeadquarters))", "0",
         "needs an object and was called on the class table"},
        {"AntimatterStorage:asBuilding()", "nil", ""},
    });
}

TEST_F(SpaceBuildingScript, TheHelipadShowsTheHelicoptersBoost) {
    useDocumentText(41, R"(<plist><dict><key>boosts</key><dict>
        <key>UNITS_HELICOPTER</key><dict><key>duration</key><string>2h</string></dict>
        </dict></dict></plist>)");
    auto profile = profileWith({{20, Building::btHelicopterPlatform, 1}});
    auto* boost = profile.add_mini_boosts();
    boost->set_type(static_cast<game_logic::mini_boosts::MiniBoostType>(2));
    boost->set_level(0);
    boost->set_value(1);
    boost->set_end_timestamp(1700000100);
    loadBase(profile);
    bind("heli", 20);
    check({
        {"heli:getBoostLimitedTime()", "100", ""},
        {"heli:getBoostTotalTime()", "7200", ""},
        {"HelicopterPlatform:getBoostTotalTime()", "7200", ""},
        {"heli:getBuildingGroup()", "5", ""},
        {"select(2, pcall(HelicopterPlatform.getBoostLimitedTime, 7)):find('luaL_HelicopterPlatform expected') ~= nil",
         "true", ""},
    });
    mClock.advance(99);
    check({{"heli:getBoostLimitedTime()", "1", ""}});
    mClock.advance(1);
    check({{"heli:getBoostLimitedTime()", "0", ""}});
    mClock.advance(1000);
    check({{"heli:getBoostLimitedTime()", "0", ""}});
}

TEST_F(SpaceBuildingScript, AHelipadWithoutABoostHasNoTimeLeft) {
    loadBase(profileWith({{20, Building::btHelicopterPlatform, 1}}));
    bind("heli", 20);
    check({{"heli:getBoostLimitedTime()", "0", ""}});
}

// The helipad's removal ends the star ports' mercenary cooldowns after the building is
// gone: what it needs of the base is taken first, and its handles are refused after.
TEST_F(SpaceBuildingScript, RemovingTheLastHelipadEndsTheCooldownsAndItsHandlesAreRefused) {
    auto profile = profileWith({{20, Building::btStarPort, 1}, {30, Building::btHelicopterPlatform, 1}});
    profile.mutable_star_base()->mutable_builds(3)->set_mercenaries_cooldown_end_time(1700003000);
    loadBase(profile);
    auto* port = static_cast<gameAPI::StarPort*>(mBase->findBuilding(20));
    ASSERT_NE(port->getMercenariesProcess(), nullptr);
    bind("heli", 30);
    ASSERT_TRUE(run("heliB = heli:asBuilding()"));
    check({{"heli:removeSelf()", "true", ""}});
    EXPECT_EQ(mBase->findBuilding(30), nullptr);
    EXPECT_TRUE(mView.called("onBuildingExpired(30)"));
    EXPECT_TRUE(mView.called("onMercenariesCooldownExpired(20)"));
    EXPECT_EQ(port->getMercenariesProcess(), nullptr);
    check({
        {"select(2, pcall(heli.getBoostLimitedTime, heli)):find('object was already destroyed') ~= nil", "true",
         "HelicopterPlatform object used after it was destroyed"},
        {"select(2, pcall(heli.removeSelf, heli)):find('object was already destroyed') ~= nil", "true",
         "HelicopterPlatform object used after it was destroyed"},
        {"select(2, pcall(Building.getUID, heliB)):find('object was already destroyed') ~= nil", "true",
         "Building object used after it was destroyed"},
    });
}

TEST_F(SpaceBuildingScript, AConcentrationStartsRunsAndIsFinishedForCrystals) {
    loadBase(profileWith({{20, Building::btGenerator_TT_am, 1}}));
    mBase->getPlayerInfoPtr()->setCrystals(10000);
    bind("gen", 20);
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    takeActions();
    check({
        {"gen:isConcentrating()", "false", ""},
        {"gen:getConcentrationRemainedTime()", "0", ""},
        {"gen:getNumCrystalsForFinishConcentrating()", "-1", ""},
        {"gen:canFinishConcentrating()", "false", ""},
        {"gen:finishConcentratingProcess()", "false", ""},
        {"gen:getRPH()", "360", ""},
        {"gen:canStartConcentratingProcess()", "true", ""},
        {"gen:startConcentratingProcess()", "true", ""},
        {"gen:isConcentrating()", "true", ""},
        {"gen:getConcentrationRemainedTime()", "3600", ""},
        {"gen:canStartConcentratingProcess()", "false", ""},
        {"gen:startConcentratingProcess()", "false", "can"},
        {"gen:canConcentrateInstantly()", "false", ""},
        {"gen:concentrateInstantly()", "false", "can"},
    });
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan - 500);
    EXPECT_TRUE(mView.called("onMineAntimatterStart(20)"));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"start_generate_antimatter"});

    for (int i = 0; i < 1000; ++i) step(1.0f);
    const std::string price = eval("gen:getNumCrystalsForFinishConcentrating()");
    ASSERT_GT(std::stoi(price), 0);
    check({
        {"gen:getConcentrationRemainedTime()", "2600", ""},
        {"gen:getCollected()", "100", ""},
        {"gen:canFinishConcentrating()", "true", ""},
    });
    // Too few crystals: refused, and the concentration runs on.
    mBase->getPlayerInfoPtr()->setCrystals(std::stoi(price) - 1);
    check({
        {"gen:canFinishConcentrating()", "false", ""},
        {"gen:finishConcentratingProcess()", "false", ""},
        {"gen:isConcentrating()", "true", ""},
    });
    mBase->getPlayerInfoPtr()->setCrystals(10000);
    check({
        {"gen:finishConcentratingProcess()", "true", ""},
        {"gen:isConcentrating()", "false", ""},
        {"gen:getCollected()", "360", ""},
        {"gen:getNumCrystalsForFinishConcentrating()", "-1", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), 10000 - std::stoi(price));
    EXPECT_TRUE(mView.called("onMineAntimatterStop(20)"));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"generate_antimatter_finish_now"});
    check({{"gen:collectResources()", "true", ""}, {"gen:getCollected()", "0", ""}});
}

TEST_F(SpaceBuildingScript, AnInstantConcentrationPaysTheMissingFeedInCrystals) {
    useDocumentText(28, "<plist><dict><key>resource_crystals</key><array>" +
                            level(integer("resource_count", 0) + integer("crystal_cost", 0)) +
                            level(integer("resource_count", 1000) + integer("crystal_cost", 100)) +
                            "</array></dict></plist>");
    loadBase(profileWith({{20, Building::btGenerator_TT_am, 1}}));
    mBase->getPlayerInfoPtr()->setCrystals(10000);
    bind("gen", 20);
    // No titan at all: the whole feed is priced into the crystals.
    mBase->addResource(gameAPI::resources::rtTitan, -mBase->getResource(gameAPI::resources::rtTitan), false);
    ASSERT_EQ(mBase->getResource(gameAPI::resources::rtTitan), 0);
    const int32_t price = gameAPI::resources::getCrystalsForTime(3600) +
                          gameAPI::resources::getCrystalsForResources(gameAPI::resources::rtTitan, 500);
    ASSERT_GT(price, 0);
    takeActions();
    check({
        {"gen:canStartConcentratingProcess()", "false", ""},
        {"gen:getNumCrystalsForConcentrateInstantly()", std::to_string(price).c_str(), ""},
        {"gen:canConcentrateInstantly()", "true", ""},
        {"gen:concentrateInstantly()", "true", ""},
        {"gen:isConcentrating()", "false", ""},
        // An hour at 360 an hour, at once.
        {"gen:getCollected()", "360", ""},
    });
    EXPECT_EQ(mBase->getCrystals(), 10000 - price);
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), 0);
    EXPECT_EQ(actionNames(), std::vector<std::string>{"generate_antimatter_instantly"});
    // Without the crystals there is no instant concentration.
    mBase->getPlayerInfoPtr()->setCrystals(price - 1);
    check({{"gen:canConcentrateInstantly()", "false", ""}, {"gen:concentrateInstantly()", "false", "can"}});
}

TEST_F(SpaceBuildingScript, AnUpgradingGeneratorConcentratesNothing) {
    loadBase(profileWith({{20, Building::btGenerator_TT_am, 1}}));
    mBase->getPlayerInfoPtr()->setCrystals(10000);
    bind("gen", 20);
    check({
        {"gen:canConcentrateInstantly()", "true", ""},
        {"gen:startUpgrade()", "true", ""},
        {"gen:canStartConcentratingProcess()", "false", ""},
        {"gen:canConcentrateInstantly()", "false", ""},
        {"gen:startConcentratingProcess()", "false", "can"},
    });
}

TEST_F(SpaceBuildingScript, TheSpaceHeadquartersAndTheAntimatterStorageHoldAntimatterOnly) {
    loadBase(profileWith({{22, Building::btSpaceHeadquarters, 1}, {23, Building::btAntimatterStorage, 1}}));
    bind("sh", 22);
    bind("am", 23);
    check({
        {"sh:canStoreResource(resources.rtAntimatter)", "true", ""},
        {"sh:canStoreResource(resources.rtTitan) or sh:canStoreResource(resources.rtEnergy)", "false", ""},
        {"am:canStoreResource(resources.rtTitan) or am:canStoreResource(resources.rtEnergy)", "false", ""},
        {"sh:getResource(resources.rtTitan) .. ' ' .. am:getResource(resources.rtEnergy)", "-1 -1", ""},
        {"sh:getCapacity() .. ' ' .. am:getCapacity()", "1000 400", ""},
        {"sh:addResource(resources.rtAntimatter, 5000)", "true", ""},
        {"sh:getResource(resources.rtAntimatter)", "1000", ""},
        {"sh:getFreeSpace(resources.rtAntimatter)", "0", ""},
        {"am:addResource(resources.rtAntimatter, 150)", "true", ""},
        {"am:getFreeSpace(resources.rtAntimatter)", "250", ""},
        {"sh:canDecreaseLevel()", "false", ""},
        {"sh:getBuildingGroup() .. ' ' .. am:getBuildingGroup()", "1 1", ""},
        // A wrong argument type: the warning and resource type 0.
        {"am:getResource({})", "-1", "function must return a int"},
        {"sh:addResource(resources.rtAntimatter, 'x')", "true", "function must return a double"},
    });
    // A level change keeps the antimatter capacity equal to the storage capacity.
    check({{"sh:setLevel(2)", "true", ""}, {"sh:getCapacity()", "2000", ""}});
    auto* hq = dynamic_cast<gameAPI::SpaceHeadquarters*>(mBase->findBuilding(22));
    ASSERT_NE(hq, nullptr);
    EXPECT_EQ(hq->getCapacity(gameAPI::resources::rtAntimatter), 2000);
}

TEST_F(SpaceBuildingScript, TheSpaceHeadquartersResearchesBuildingUnlocks) {
    loadBase(profileWith({{22, Building::btSpaceHeadquarters, 1}, {23, Building::btAntimatterStorage, 1}}));
    ASSERT_EQ(mBase->getCosts().getBuildingMaxLevel(Building::btAntimatterStorage), 1);
    // The space headquarters' research takes a drone of the space side.
    ASSERT_NE(makeBuilding(Building::btSpaceDronPod, 24, mBase.get()), nullptr);
    bind("sh", 22);
    const int32_t titan = mBase->getResource(gameAPI::resources::rtTitan);
    takeActions();
    const std::string storage = std::to_string(Building::btAntimatterStorage);
    check({
        {"sh:isResearching()", "false", ""},
        {"sh:getResearchingUnlockType()", "5", ""},
        {"sh:getResearchingTargetType()", "-1", ""},
        {"sh:getNumCrystalsForFinishResearch()", "-1", ""},
        {"sh:getResearchRemainedTime()", "-1", "mProcess"},
        {"sh:isResearchAvailable(ResearchedUnlocks.tUnit, 0)", "false", ""},
        {"sh:hasDrone()", "false", ""},
        {("sh:canResearch(ResearchedUnlocks.tBuilding, " + storage + ")").c_str(), "true", ""},
        {("sh:startResearch(ResearchedUnlocks.tBuilding, " + storage + ")").c_str(), "true", ""},
        {"sh:isResearching()", "true", ""},
        {"sh:getResearchingUnlockType()", "1", ""},
        {"sh:getResearchingTargetType()", storage.c_str(), ""},
        {"sh:getResearchRemainedTime()", "3600", ""},
        // The research holds a drone while no upgrade runs.
        {"sh:isUpgrading()", "false", ""},
        {"sh:hasDrone()", "true", ""},
        {"sh:droneUID() >= 0", "true", ""},
        {"sh:asBuilding():hasDrone()", "true", ""},
    });
    EXPECT_EQ(mBase->getResource(gameAPI::resources::rtTitan), titan - 300);
    EXPECT_TRUE(mView.called("onUnlockResearchStarted(22)"));
    EXPECT_EQ(actionNames(), std::vector<std::string>{"unlock_research_start"});
    for (int i = 0; i < 36; ++i) step(100.0f);
    check({{"sh:isResearching()", "false", ""}});
    EXPECT_EQ(mBase->getCosts().getBuildingMaxLevel(Building::btAntimatterStorage), 2);
}

// A research that ran when the base was saved goes on after the load.
TEST_F(SpaceBuildingScript, TheSpaceHeadquartersResearchGoesOnAfterALoad) {
    auto profile = profileWith({{22, Building::btSpaceHeadquarters, 1}, {23, Building::btAntimatterStorage, 1}});
    auto* record = profile.mutable_star_base()->mutable_builds(3)->mutable_research_unlock_process();
    record->set_research_type(1);
    record->set_target_type(Building::btAntimatterStorage);
    record->set_level(2);
    record->mutable_data()->set_elapsed_time(600);
    record->mutable_data()->set_duration(3600);
    record->mutable_data()->set_value_4(0);
    loadBase(profile);
    bind("sh", 22);
    check({
        {"sh:isResearching()", "true", ""},
        {"sh:getResearchingUnlockType()", "1", ""},
        {"sh:getResearchingTargetType()", std::to_string(Building::btAntimatterStorage).c_str(), ""},
        {"sh:getResearchRemainedTime()", "3000", ""},
    });
    for (int i = 0; i < 30; ++i) step(100.0f);
    check({{"sh:isResearching()", "false", ""}});
    EXPECT_EQ(mBase->getCosts().getBuildingMaxLevel(Building::btAntimatterStorage), 2);
}

// A research record that cannot be resumed leaves the headquarters on the base.
TEST_F(SpaceBuildingScript, ABrokenResearchRecordKeepsTheHeadquarters) {
    auto profile = profileWith({{22, Building::btSpaceHeadquarters, 1}});
    auto* record = profile.mutable_star_base()->mutable_builds(3)->mutable_research_unlock_process();
    record->set_research_type(9);
    record->set_target_type(1);
    record->set_level(2);
    loadBase(profile);
    EXPECT_TRUE(mLog->asserted("res"));
    ASSERT_NE(mBase->findBuilding(22), nullptr);
    bind("sh", 22);
    check({{"sh:isResearching()", "false", ""}, {"sh:getLevel()", "1", ""}});
}

TEST_F(SpaceBuildingScript, ASpacePlatformHasOneHealthPoint) {
    auto profile = ownProfile();
    profile.mutable_star_base()->set_is_space(true);
    starbase_test::addBuild(profile.mutable_star_base(), 40, Building::btSpaceHeadquarters, 1);
    auto* tile = profile.mutable_star_base()->add_space_tiles();
    tile->set_uid(60);
    tile->mutable_position()->set_x(20);
    tile->mutable_position()->set_y(30);
    loadBase(profile);
    bind("tile", 60);
    check({
        {"tile:getHealth() .. ' ' .. tile:getMaxHealth()", "1 1", ""},
        {"tile:getBuildingType() .. ' ' .. tile:getBuildingGroup()", "37 6", ""},
        {"tile:setLevel(1)", "true", ""},
        {"tile:getHealth() .. ' ' .. tile:getMaxHealth()", "1 1", ""},
    });
}

}  // namespace
}  // namespace lua_support_test
