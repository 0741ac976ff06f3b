// The base power indicator: hit points weighted 2.0 and damage per second 10.0 by
// default, towers raised by the first amplifier in reach.
#include <gtest/gtest.h>

#include "modules.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;

class PowerTest : public FullBaseTest {
protected:
    // A headquarters of 1500 health and a wall of 200, plus the records given.
    gameAPI::StarBase& loadWith(const std::vector<std::tuple<uint32_t, int32_t, uint32_t, int32_t>>& more) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* record = profile.mutable_star_base();
        record->clear_builds();
        addBuild(record, 1, Building::btHeadquarters, 2, 10, 10);
        addBuild(record, 2, Building::btWall, 1, 60, 60);
        for (const auto& [uid, type, level, x] : more) addBuild(record, uid, type, level, x, x);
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

// Artifacts on a tower type raise every tower of it, its variants too, by their levels'
// rates; an artifact on another tower type raises none.
TEST_F(PowerTest, ArtifactsOnATowerTypeRaiseItsTowersByTheirLevelsRates) {
    useDocumentText(21,
                    "<plist version=\"1.0\"><dict><key>base_power_indicator</key><dict><key>art_power_rates</key>"
                    "<dict><key>towers</key><array><integer>25</integer><integer>50</integer></array></dict>"
                    "</dict></dict></plist>");
    useDocumentText(34, "<plist version=\"1.0\"><dict><key>artifacts_max_level</key><integer>2</integer></dict></plist>");
    game_logic::profile_data::ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    record->clear_builds();
    addBuild(record, 1, Building::btHeadquarters, 2, 10, 10);
    addBuild(record, 2, Building::btWall, 1, 60, 60);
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

}  // namespace
}  // namespace starbase_test
