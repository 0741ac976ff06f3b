// The base power indicator: hit points weighted 2.0 and damage per second 10.0 by
// default, towers raised by the first amplifier in reach.
#include <gtest/gtest.h>

#include "modules.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/sources/gameAPI/logic/ModulesFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;

class PowerTest : public FullBaseTest {
protected:
    // The own profile with only a headquarters of 1500 health (uid 1) and a wall of 200 (uid 2).
    static game_logic::profile_data::ProfileData baseProfile() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* record = profile.mutable_star_base();
        record->clear_builds();
        addBuild(record, 1, Building::btHeadquarters, 2, 10, 10);
        addBuild(record, 2, Building::btWall, 1, 60, 60);
        return profile;
    }

    // baseProfile's base plus the records given.
    gameAPI::StarBase& loadWith(const std::vector<std::tuple<uint32_t, int32_t, uint32_t, int32_t>>& more) {
        game_logic::profile_data::ProfileData profile = baseProfile();
        for (const auto& [uid, type, level, x] : more) addBuild(profile.mutable_star_base(), uid, type, level, x, x);
        return loadBase(profile);
    }
};

TEST_F(PowerTest, BuildingsAndWallsWithTheDefaultWeights) {
    gameAPI::StarBase& base = loadWith({});
    gameAPI::StarBasePower& power = base.getPower();
    EXPECT_EQ(power.getValue(""), 3400u);
    EXPECT_EQ(power.getValue("buildings_hp"), 1500u);
    EXPECT_EQ(power.getValue("walls_hp"), 200u);
    EXPECT_EQ(power.getValue("base_total_hp"), 1700u);
    EXPECT_EQ(power.getValue("heroes_hp"), 3400u);  // not a key: the power itself
    EXPECT_EQ(power.getBuildingPower(2), 400u);
    EXPECT_EQ(power.getBuildingPower(99), 0u);
}

TEST_F(PowerTest, ATowerInReachOfAnAmplifierCountsItsFirstAmplifierOnly) {
    // Tower at (40,40), size 4; amplifiers (health 0) right beside it, level 1 (25 %)
    // first and level 2 (50 %) second.
    gameAPI::StarBase& base = loadWith({{10, Building::btGattlingTower, 1, 40},
                                        {11, Building::btAmplifyingTower, 1, 42},
                                        {12, Building::btAmplifyingTower, 2, 41}});
    gameAPI::StarBasePower& power = base.getPower();
    EXPECT_EQ(power.getValue("towers_hp"), 800u);
    EXPECT_EQ(power.getValue("towers_dps"), 50u);
    EXPECT_EQ(power.getValue(""), 5500u);
    EXPECT_EQ(power.getBuildingPower(10), 500u + 1600u);

    // Without the first amplifier the second one counts.
    base.removeBuilding(base.findBuilding(11));
    power.recalculate(false, "towers");
    EXPECT_EQ(power.getValue(""), 5600u);
    // A recalculation for space leaves the planet's buildings out.
    power.recalculate(true, "");
    EXPECT_EQ(power.getValue(""), 0u);
}

TEST_F(PowerTest, ATowerOutOfReachIsNotRaised) {
    gameAPI::StarBase& base = loadWith({{10, Building::btGattlingTower, 1, 40}, {11, Building::btAmplifyingTower, 1, 50}});
    EXPECT_EQ(base.getPower().getValue(""), 5400u);
}

// The buildings' health bonus is the inventory's: the active modules of the tower types
// standing in the base's state, whichever state the power is recalculated for.
TEST_F(PowerTest, BuildingsAndWallsTakeTheInventorysHealthBonus) {
    useDocument(34, "army/modules");
    std::string levels = "<plist version=\"1.0\"><dict>";
    for (const char* name : {"headquarters", "wall", "gattling_tower", "space_sb_headquarters", "space_sb_tesla_tower"})
        levels += std::string("<key>") + name +
                  "</key><array><dict><key>health</key><integer>100</integer></dict>"
                  "<dict><key>health</key><integer>200</integer></dict>"
                  "<dict><key>health</key><integer>1500</integer></dict></array>";
    useDocumentText(4, levels + "</dict></plist>");
    game_logic::profile_data::ProfileData profile = baseProfile();
    auto* planet = profile.mutable_star_base();
    addBuild(planet, 3, Building::btGattlingTower, 1, 40, 40);
    auto* space = profile.mutable_space_star_base();
    addBuild(space, 20, Building::btSpaceHeadquarters, 1, 10, 10);
    addBuild(space, 21, Building::btSpaceTeslaTower, 1, 30, 30);
    // health_buildings: 1021 % for the gatling module, 1011 % for the tesla one.
    addWireModule(planet->mutable_modules(), {gameAPI::Module::tTowerGatling, gameAPI::Module::tSimple, 1, true});
    addWireModule(planet->mutable_modules(), {gameAPI::Module::tTowerTesla, gameAPI::Module::tSimple, 0, true});
    gameAPI::StarBase& base = loadBase(profile);
    gameAPI::StarBasePower& power = base.getPower();
    gameAPI::Inventory& inventory = base.getInventory();
    ASSERT_EQ(base.getState(), gameAPI::StarBase::stateOwn);
    ASSERT_EQ(inventory.getHealthBuildingsBonus(), 1021);
    const auto raised = [](double hp, double weight = 1.0) {
        return static_cast<uint64_t>(hp * (1021 * 0.01 + 1.0) * weight);
    };

    EXPECT_EQ(power.getValue("buildings_hp"), raised(1500));
    EXPECT_EQ(power.getValue("walls_hp"), raised(200));
    EXPECT_EQ(power.getBuildingPower(2), raised(200, 2.0));
    // Recalculated for space while the base stands on the planet, the space buildings
    // still take the bonus of the planet's towers.
    power.recalculate(true, "buildings");
    EXPECT_EQ(power.getValue("buildings_hp"), raised(200));
    EXPECT_EQ(power.getBuildingPower(20), raised(200, 2.0));

    // Taking the gatling module off reaches the power through the inventory.
    ASSERT_TRUE(inventory.deactivateModule(inventory.getActiveModuleByType(gameAPI::Module::tTowerGatling)));
    EXPECT_EQ(inventory.getHealthBuildingsBonus(), 0);
    EXPECT_EQ(power.getValue("buildings_hp"), 1500u);
    EXPECT_EQ(power.getBuildingPower(1), 3000u);
}

// Artifacts on a tower type raise every tower of it, its variants too, by their levels'
// rates; an artifact on another tower type raises none.
TEST_F(PowerTest, ArtifactsOnATowerTypeRaiseItsTowersByTheirLevelsRates) {
    useDocumentText(21,
                    "<plist version=\"1.0\"><dict><key>base_power_indicator</key><dict><key>art_power_rates</key>"
                    "<dict><key>towers</key><array><integer>25</integer><integer>50</integer></array></dict>"
                    "</dict></dict></plist>");
    useDocumentText(34, "<plist version=\"1.0\"><dict><key>artifacts_max_level</key><integer>2</integer></dict></plist>");
    game_logic::profile_data::ProfileData profile = baseProfile();
    auto* record = profile.mutable_star_base();
    addBuild(record, 10, Building::btGattlingTower, 1, 40, 40);
    const struct {
        int32_t type;
        uint32_t level;
        int32_t tower;
    } artifacts[] = {{gameAPI::Artifact::tTowersDestruction, 1, Building::btGattlingTower},
                     {gameAPI::Artifact::tTowersRampage, 0, Building::btGattlingTower},
                     {gameAPI::Artifact::tTowersQuantum, 1, Building::btPlasmaTower}};
    for (const auto& a : artifacts) {
        auto* artifact = record->mutable_modules()->add_artifacts();
        artifact->set_type(static_cast<game_logic::modules::ArtifactType>(a.type + 1));
        artifact->set_level(a.level);
        artifact->set_building_type(
            static_cast<game_logic::builds::BuildingType>(Building::getProtoBuildingTypeByBuildingType(a.tower)));
    }
    gameAPI::StarBasePower& power = loadBase(profile).getPower();
    // 800 hit points and 40 damage per second, both by (1 + 0.5 + 0.25).
    EXPECT_EQ(power.getValue("towers_hp"), 1400u);
    EXPECT_EQ(power.getValue("towers_dps"), 70u);
    EXPECT_EQ(power.getValue(""), 2u * (1500 + 200 + 1400) + 10u * 70);
    EXPECT_EQ(power.getBuildingPower(10), 10u * 70 + 2u * 1400);
    EXPECT_EQ(power.getBuildingPower(2), 400u);  // walls are not towers
}

// Each protection held raises the hit points by its level's rate; damage is not raised.
TEST_F(PowerTest, ArtifactProtectionsRaiseTheHitPointsByTheirLevelsRates) {
    useDocumentText(21,
                    "<plist version=\"1.0\"><dict><key>base_power_indicator</key><dict><key>anti_artifact_rates</key>"
                    "<array><real>0</real><real>10</real><real>20</real></array></dict></dict></plist>");
    game_logic::profile_data::ProfileData profile = baseProfile();
    auto* record = profile.mutable_star_base();
    auto* protections = record->mutable_artifact_protections();
    const uint32_t levels[][2] = {{1, 1}, {5, 2}, {9, 0}};  // wire type, level
    for (const auto& [type, level] : levels) {
        auto* protection = protections->add_protections();
        protection->set_artifact_type(static_cast<game_logic::modules::ArtifactType>(type));
        protection->set_protect_level(level);
    }
    gameAPI::StarBase& base = loadBase(profile);
    EXPECT_EQ(base.getArtifactProtections().getLevel(4), 2);
    // (1500 + 200) x 2.0 x (1 + 0.10 + 0.20)
    EXPECT_EQ(base.getPower().getValue(""), 4420u);
    EXPECT_EQ(base.getPower().getBuildingPower(2), 400u);
}

// A defending hero's hit points and damage are raised by the statistic of every module
// in its type's slots and by the artifacts on its type.
TEST_F(PowerTest, AHerosModulesAndArtifactsRaiseItsPower) {
    useDocument(34, "army/modules");
    useDocumentText(21,
                    "<plist version=\"1.0\"><dict><key>base_power_indicator</key><dict><key>art_power_rates</key>"
                    "<dict><key>heroes</key><array><integer>20</integer></array></dict></dict></dict></plist>");
    game_logic::profile_data::ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    record->clear_builds();
    addBuild(record, 1, Building::btHeadquarters, 2, 10, 10);
    addBuild(record, 35, Building::btHeroPad, 1, 40, 40)->mutable_hero_defender()->set_hero_type(
        game_logic::heroes::HERO_TANK);
    auto* hero = record->mutable_builds(0)->add_heroes();
    hero->set_hero_type(game_logic::heroes::HERO_TANK);
    hero->set_level(2);
    hero->set_grade(1);
    hero->add_clones()->set_clone_number(0);
    // An attack module of the tank's, tier 1 at level 1: 1510 % more damage.
    addWireModule(record->mutable_modules(), {gameAPI::Module::tHeroTank_attack, 0, 1, true});
    auto* artifact = record->mutable_modules()->add_artifacts();
    artifact->set_type(static_cast<game_logic::modules::ArtifactType>(gameAPI::Artifact::tHeroesBerserk + 1));
    artifact->set_hero_type(game_logic::heroes::HERO_TANK);
    gameAPI::StarBasePower& power = loadBase(profile).getPower();
    // Level 2 and grade 1: 200 + 10 hit points and 20 + 1 damage.
    EXPECT_EQ(power.getValue("heroes_dps"), static_cast<uint64_t>(21 * 16.1 * 1.2));
    const uint64_t heroesHp = power.getValue("base_total_hp") - power.getValue("buildings_hp") -
                              power.getValue("towers_hp") - power.getValue("walls_hp");
    EXPECT_EQ(heroesHp, static_cast<uint64_t>(210 * 1.2));  // no health module

    // Taken off, the artifact no longer counts.
    mBase->getArtifactList().deactivateArtifact(mBase->getArtifactList().getArtifactByIndex(0));
    EXPECT_EQ(power.getValue("heroes_dps"), static_cast<uint64_t>(21 * 16.1));
}

}  // namespace
}  // namespace starbase_test
