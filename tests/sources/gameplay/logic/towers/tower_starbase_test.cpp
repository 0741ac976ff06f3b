// Towers bound to a star base: the favourite unit and its damage factor from the "towers"
// document, the tower artifacts (critical hits, rampage, absorption, reflection and the
// quantum cancel) and a hacked tower's choice among the defending buildings.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "modules.pb.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/logic/bullet.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"
#include "tests/sources/gameplay/logic/towers/TowerFixture.h"

namespace tower_test {
namespace {

using gameAPI::Artifact;
using gameAPI::Building;
using namespace towers_logic;

constexpr uint32_t kTowerUid = 50;
constexpr uint32_t kWallUid = 51;
constexpr uint32_t kStorageUid = 3;
constexpr uint32_t kHeadquartersUid = 1;
constexpr int32_t kFavorite = 3;  // light_robot

// Every tower artifact level hits every time; its one key per type.
std::string modulesDocument() {
    const std::string level = "<dict><key>critCoef</key><integer>30</integer><key>coef</key><integer>70</integer>"
                              "<key>restore_coef</key><integer>50</integer><key>damage_coef</key><integer>20</integer>"
                              "<key>duration</key><integer>4</integer>"
                              "<key>probability</key><dict><key>attempts</key><integer>1</integer>"
                              "<key>actions</key><integer>1</integer><key>delay</key><real>0</real></dict></dict>";
    std::string artifacts;
    for (const char* name : {"towers_destruction", "towers_rampage", "towers_absorption", "towers_quantum",
                             "towers_reflection", "towers_durability"})
        artifacts += std::string("<key>") + name + "</key><dict><key>levels</key><array>" + level + level +
                     "</array></dict>";
    return "<plist version=\"1.0\"><dict><key>artifacts_max_level</key><integer>2</integer>"
           "<key>artifacts</key><dict>" +
           artifacts + "</dict></dict></plist>";
}

std::string towersDocument() {
    std::string level = std::string("<dict><key>dps</key><integer>30</integer><key>favorite_unit</key><string>") +
                        gameAPI::units::getName(kFavorite) +
                        "</string><key>favorite_dmg_coef</key><real>1.5</real></dict>";
    return "<plist version=\"1.0\"><dict><key>gattling_tower</key><array>" + level + level + level +
           "</array></dict></plist>";
}

const char* kAttackDocument =
    "<plist version=\"1.0\"><dict><key>mercenaries_cooldown</key><string>1h</string>"
    "<key>base_power_indicator</key><dict><key>art_power_rates</key><dict>"
    "<key>towers</key><array><integer>50</integer><integer>100</integer></array>"
    "<key>heroes</key><array><integer>20</integer></array></dict></dict></dict></plist>";

class TowerStarBaseTest : public starbase_test::FullBaseTest, public TowerWorld {
protected:
    void SetUp() override {
        FullBaseTest::SetUp();
        useDocumentText(34, modulesDocument());
        useDocumentText(11, towersDocument());
        useDocumentText(21, kAttackDocument);
        setUpWorld();
    }
    void TearDown() override {
        mBuildingLogics.clear();
        tearDownWorld();
        FullBaseTest::TearDown();
    }

    // The fixture's base with a gatling tower (and a wall) and the given tower artifacts on
    // gatling towers.
    gameAPI::StarBase& loadWithArtifacts(const std::vector<int32_t>& types) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* base = profile.mutable_star_base();
        starbase_test::addBuild(base, kTowerUid, Building::btGattlingTower, 1, 10, 10);
        starbase_test::addBuild(base, kWallUid, Building::btWall, 1, 11, 10);
        for (int32_t type : types) {
            auto* a = base->mutable_modules()->add_artifacts();
            a->set_type(static_cast<game_logic::modules::ArtifactType>(type + 1));
            a->set_level(1);
            a->set_upgrade_notification_shown(true);
            a->set_building_type(static_cast<game_logic::builds::BuildingType>(
                Building::getProtoBuildingTypeByBuildingType(Building::btGattlingTower)));
        }
        return loadBase(profile);
    }

    GatlingUpdateLogic* boundGatling() {
        auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f});
        tower->setBuildingUID(gameAPI::gStarBase, kTowerUid);
        tower->setGameAPIBaseObjectUniqueID(gameAPI::gStarBase, kTowerUid);
        return tower;
    }

    BuildingUpdateLogic* addBuildingLogic(uint32_t uid, glm::vec2 cell, int32_t ref) {
        mPositions.emplace_back();
        mPositions.back().x = cell.x;
        mPositions.back().y = cell.y;
        mBuildingLogics.push_back(std::make_unique<BuildingUpdateLogic>(&mPositions.back()));
        BuildingUpdateLogic* logic = mBuildingLogics.back().get();
        logic->setScriptRef(ref);
        logic->setBuildingUID(gameAPI::gStarBase, int32_t(uid));
        return logic;
    }

    std::vector<std::unique_ptr<BuildingUpdateLogic>> mBuildingLogics;
};

TEST_F(TowerStarBaseTest, TheFavouriteUnitTakesTheDocumentsFactor) {
    loadWithArtifacts({});
    GatlingUpdateLogic* tower = boundGatling();
    EXPECT_EQ(tower->getFavoriteUnit(), kFavorite);
    EXPECT_FLOAT_EQ(tower->getFavoriteDamageCoef(), 1.5f);
    struct Case {
        int32_t unitType;
        bool hacked;
        float expected;
    };
    for (const Case& c : {Case{0, false, 30.f}, Case{kFavorite, false, 45.f}, Case{kFavorite, true, 22.5f},
                          Case{9, true, 15.f}}) {
        tower->setHackTime(c.hacked ? 1.f : 0.f);
        tower->setHackDamageCoef(0.5f);
        EXPECT_FLOAT_EQ(tower->getShotDamage(c.unitType), c.expected) << c.unitType << c.hacked;
    }
    // A uid that is no tower: no favourite, factor 1.
    tower->setGameAPIBaseObjectUniqueID(gameAPI::gStarBase, kStorageUid);
    EXPECT_EQ(tower->getFavoriteUnit(), TowerLogicBase::kNoFavoriteUnit);
    EXPECT_FLOAT_EQ(tower->getFavoriteDamageCoef(), 1.f);
    EXPECT_EQ(TowerLogicBase::findTowerByBaseObjectUID(0), tower);
}

TEST_F(TowerStarBaseTest, CriticalHitsMultiplyByTheArtifactsCoefficient) {
    loadWithArtifacts({Artifact::tTowersDestruction});
    GatlingUpdateLogic* tower = boundGatling();
    EXPECT_EQ(TowerLogicBase::findTowerByBaseObjectUID(kTowerUid), tower);
    gRecording = true;
    UnitUpdateLogic* unit = addUnit({12.f, 10.f}, kFavorite);
    tower->update(battle::kStep);
    // 1 s x 30 DPS, x 1.5 for the favourite, x (1 + 30 x 0.01) for the critical hit.
    ASSERT_EQ(mScripts.damageTo(refOf(unit)).size(), 1u);
    EXPECT_FLOAT_EQ(float(mScripts.damageTo(refOf(unit))[0]), 45.f * 1.3f);
    ASSERT_EQ(mRecords.analytics.size(), 1u);
    EXPECT_FLOAT_EQ(mRecords.analytics[0], 45.f);
    EXPECT_EQ(mScripts.count(refOf(unit), "onCritDamage"), 1);
    ASSERT_EQ(mRecords.crits.size(), 1u);
    EXPECT_EQ(mRecords.crits[0], std::make_pair(uint16_t(kTowerUid), uint16_t(unit->getUID())));
    EXPECT_TRUE(tower->isUsingArtifact(Artifact::tTowersDestruction));

    // A bullet's critical hit on a unit: analytics before the factor, on a building after it.
    LogicalBullet onUnit(0.f, 10.f, unit, tower);
    onUnit.update(battle::kStep);
    EXPECT_FLOAT_EQ(float(mScripts.damageTo(refOf(unit)).back()), 13.f);
    EXPECT_FLOAT_EQ(mRecords.analytics.back(), 10.f);
    BuildingUpdateLogic* storage = addBuildingLogic(kStorageUid, {14.f, 10.f}, 300);
    LogicalBullet onBuilding(0.f, 10.f, storage, tower);
    onBuilding.update(battle::kStep);
    ASSERT_EQ(mScripts.damageTo(300).size(), 1u);
    EXPECT_FLOAT_EQ(float(mScripts.damageTo(300)[0]), 13.f);
    EXPECT_FLOAT_EQ(mRecords.analytics.back(), 13.f);
    EXPECT_EQ(mScripts.count(300, "onCritDamage"), 1);
}

TEST_F(TowerStarBaseTest, RampageRaisesHealthAndDamage) {
    gameAPI::StarBase& base = loadWithArtifacts({Artifact::tTowersRampage, Artifact::tTowersDurability});
    Building* building = nullptr;
    for (Building* b : base.getBuildings(Building::btGattlingTower))
        if (b->getUID() == int32_t(kTowerUid)) building = b;
    ASSERT_NE(building, nullptr);
    const double health = building->getHealth();
    GatlingUpdateLogic* tower = boundGatling();
    EXPECT_TRUE(tower->isRampageActive());
    EXPECT_FLOAT_EQ(tower->getRampageCoef(), 1.7f);
    EXPECT_TRUE(tower->isUsingArtifact(Artifact::tTowersRampage));
    EXPECT_EQ(building->getMaxHealth(), double(int32_t(health * 1.7f)));
    EXPECT_NEAR(building->getHealth(), building->getMaxHealth(), 1.0);
    EXPECT_FLOAT_EQ(tower->getShotDamage(0), 30.f * 1.7f);
    EXPECT_EQ(tower->getDurabilityDuration(), 4);
    EXPECT_TRUE(tower->canUseDurabilityArtifact());
}

TEST_F(TowerStarBaseTest, AQuantumCancelledHitStillAbsorbsAndReflects) {
    loadWithArtifacts({Artifact::tTowersAbsorption, Artifact::tTowersReflection, Artifact::tTowersQuantum});
    GatlingUpdateLogic* tower = boundGatling();
    EXPECT_TRUE(tower->isQuantumEnabled());
    gRecording = true;
    // Without artifacts enabled the hit goes to the script as it is.
    EXPECT_FALSE(tower->receiveDamage(10.0, 400));
    EXPECT_EQ(mScripts.damageTo(kTowerRef).size(), 1u);
    tower->setEnabledArtifacts(true);
    mScripts.calls.clear();
    EXPECT_FALSE(tower->receiveDamage(10.0, 400));
    EXPECT_TRUE(mScripts.damageTo(kTowerRef).empty());
    EXPECT_EQ(mScripts.count(kTowerRef, "startQuantumFX"), 1);
    ASSERT_EQ(mScripts.count(kTowerRef, "absorbDamageFromTarget"), 1);
    for (const Call& c : mScripts.calls) {
        if (c.method == "absorbDamageFromTarget") {
            EXPECT_EQ(c.args[0].scriptRef, 400);
            EXPECT_FLOAT_EQ(float(c.args[1].number), 50 * 0.01f * 30.f * 0.01f);
        }
        if (c.method == "tryToUseReflectionArtifact") EXPECT_FLOAT_EQ(float(c.args[1].number), 20 * 0.01f * 10.f);
    }
    EXPECT_EQ(mScripts.count(kTowerRef, "tryToUseReflectionArtifact"), 1);
    ASSERT_EQ(mRecords.quantums.size(), 1u);
    EXPECT_EQ(mRecords.quantums[0], kTowerUid);
    // Damage of 0.001 or less never reaches the script.
    mScripts.calls.clear();
    EXPECT_FALSE(tower->receiveDamage(0.0, -1));
    EXPECT_TRUE(mScripts.damageTo(kTowerRef).empty());
}

TEST_F(TowerStarBaseTest, AHackedTowerFiresAtTheNearestDefendingBuildingThenReturnsToUnits) {
    loadWithArtifacts({});
    GatlingUpdateLogic* tower = boundGatling();
    addBuildingLogic(kWallUid, {11.f, 10.f}, 301);                // walls are no targets
    BuildingUpdateLogic* storage = addBuildingLogic(kStorageUid, {14.f, 10.f}, 302);
    addBuildingLogic(kHeadquartersUid, {20.f, 20.f}, 303);
    UnitUpdateLogic* unit = addUnit({12.f, 10.f});
    tower->startHacking(0.5f, 2.f);
    tower->update(battle::kStep);
    EXPECT_EQ(tower->getTarget().getBuilding(), storage);
    ASSERT_EQ(mScripts.damageTo(302).size(), 1u);
    EXPECT_FLOAT_EQ(float(mScripts.damageTo(302)[0]), 60.f);
    EXPECT_TRUE(mScripts.damageTo(kTowerRef).empty());
    EXPECT_TRUE(mScripts.damageTo(301).empty());
    EXPECT_TRUE(mScripts.damageTo(refOf(unit)).empty());
    steps(*tower, 15);
    EXPECT_EQ(mScripts.count(kTowerRef, "removeHacking"), 1);
    EXPECT_EQ(tower->getTarget().getKind(), Target::kUnit);
    steps(*tower, 20);
    EXPECT_FALSE(mScripts.damageTo(refOf(unit)).empty());
}

// A hacking of no time (a technology document without a duration) is refused: the tower
// would otherwise never turn back, and its own building would be the nearest target.
TEST_F(TowerStarBaseTest, AHackingOfNoTimeLeavesTheTowerOnTheAttackers) {
    loadWithArtifacts({});
    GatlingUpdateLogic* tower = boundGatling();
    UnitUpdateLogic* unit = addUnit({12.f, 10.f});
    for (float time : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        tower->startHacking(time, 2.f);
        EXPECT_FALSE(tower->isHacking()) << time;
        EXPECT_EQ(tower->getTarget().getKind(), Target::kUnit) << time;
    }
    steps(*tower, 2);
    EXPECT_TRUE(mScripts.damageTo(kTowerRef).empty());
    EXPECT_FALSE(mScripts.damageTo(refOf(unit)).empty());
}

TEST_F(TowerStarBaseTest, ABattleOfTowersAndUnitsRepeatsStepForStep) {
    gameAPI::StarBase& base = loadWithArtifacts({Artifact::tTowersDestruction});
    auto run = [&](uint64_t seed) {
        battle::Runner runner(seed);
        runner.addStarBase(base, [](GameLuaObject& o, const gameAPI::Building& b) -> UpdateLogic* {
            if (b.getBuildingGroup() != Building::bgTower) return nullptr;
            auto* tower = new RocketLauncherUpdateLogic(&o.getGamePosition());
            tower->setBuildingUID(gameAPI::gStarBase, b.getUID());
            tower->setGameAPIBaseObjectUniqueID(gameAPI::gStarBase, b.getUID());
            tower->setDPS(20.f);
            tower->setAttackRange(15.f);
            tower->setAttackCycleTime(0.7f);
            tower->setBulletSpeed(4.f);
            return tower;
        });
        for (int i = 0; i < 3; ++i) {
            GameLuaObject* o = runner.addObject({5.f + 3.f * float(i), 6.f}, 1, nullptr);
            auto* unit = new UnitUpdateLogic(&o->getGamePosition(), nullptr, true);
            unit->setIsEnemy(true);
            o->setUpdateLogic(unit);
        }
        for (int i = 0; i < 150; ++i) runner.frame(1.f / 30.f);
        EXPECT_EQ(TowerLogicBase::getTowersCount(), 1);
        return runner.stepHashes();
    };
    mScripts.calls.clear();
    const std::vector<uint64_t> first = run(21);
    EXPECT_GE(mScripts.count("receiveDamage"), 4);
    EXPECT_EQ(first.size(), 150u);
    EXPECT_EQ(run(21), first);
    EXPECT_NE(run(22), first);
}

}  // namespace
}  // namespace tower_test
