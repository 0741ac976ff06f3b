// Artifacts and the artifact list: the catalogue of owner kinds, the "modules" document's
// owner exclusions and levels, loading from the profile, equipping, upgrades, parts,
// compensation, the reset answer, the tower artifacts' chance, and the actions queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modules.pb.h"
#include "resources.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/tools/GameRandom.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Artifact;
using gameAPI::ArtifactList;
using gameAPI::Building;
using gameAPI::resources::rtTitan;

// Five levels; raider barred from destruction; heroes_berserk barred from healers;
// towers_destruction barred from rocket launchers; clonning without exclusions;
// reflection without an entry.
std::string modulesDocument(int titanPrice = 300,
                            const char* maxLevel = "<key>artifacts_max_level</key><integer>5</integer>") {
    const std::string level = "<dict><key>critCoef</key><integer>30</integer><key>coef</key><integer>70</integer>"
                              "<key>probability</key><dict><key>attempts</key><integer>4</integer>"
                              "<key>actions</key><integer>1</integer><key>delay</key><real>0</real></dict></dict>";
    std::string levels;
    for (int i = 0; i < 5; ++i) levels += level;
    std::string steps;
    for (int i = 0; i < 5; ++i)
        steps += "<dict><key>resource_amount</key><integer>" + std::to_string(titanPrice) +
                 "</integer><key>duration</key><string>1h</string>"
                 "<key>sell_cost_resource_type</key><string>titan</string>"
                 "<key>sell_cost_resource_amount</key><integer>10</integer></dict>";
    return "<plist version=\"1.0\"><dict>" + std::string(maxLevel) +
           "<key>artifacts</key><dict>"
           "<key>destruction</key><dict><key>disabled_for_units</key><dict><key>raider</key><true/>"
           "<key>grenadier</key><false/><key>buggy</key><string>yes</string></dict></dict>"
           "<key>clonning</key><dict/>"
           "<key>heroes_berserk</key><dict><key>disabled_for_heroes</key><dict><key>healer</key><true/></dict></dict>"
           "<key>heroes_quantum</key><dict/>"
           "<key>towers_destruction</key><dict><key>levels</key><array>" +
           levels +
           "</array><key>disabled_for_towers</key><dict><key>rocket_launcher</key><true/></dict></dict>"
           "<key>towers_rampage</key><dict><key>levels</key><array>" +
           levels +
           "</array></dict>"
           "</dict>"
           "<key>upgrade</key><dict><key>artifact_upgrade</key><array>" +
           steps +
           "</array><key>artifact_level_to_count</key><array><integer>0</integer><integer>2</integer>"
           "<integer>5</integer><integer>9</integer><integer>14</integer></array>"
           "<key>time_for_reset_artifacts</key><string>2d</string></dict>"
           "</dict></plist>";
}

// The full base's attack document with the artifacts' power rates by level.
const char* kAttackDocument =
    "<plist version=\"1.0\"><dict><key>mercenaries_cooldown</key><string>1h</string>"
    "<key>base_power_indicator</key><dict><key>art_power_rates</key><dict>"
    "<key>towers</key><array><integer>50</integer><integer>100</integer></array>"
    "<key>heroes</key><array><integer>20</integer></array></dict></dict></dict></plist>";

struct Record {
    int32_t type;  // program value
    uint32_t level = 0;
    uint32_t parts = 0;
    int32_t unitType = -1, heroProto = -1, towerType = -1;
    uint32_t upgradeEnd = 0;
    uint32_t notSeen = 0;
};

void fill(game_logic::modules::Artifact* a, const Record& r) {
    a->set_type(static_cast<game_logic::modules::ArtifactType>(r.type + 1));
    a->set_level(r.level);
    a->set_parts_count(r.parts);
    a->set_upgrade_end_time(r.upgradeEnd);
    a->set_not_seen_count(r.notSeen);
    a->set_upgrade_notification_shown(true);
    if (r.unitType >= 0) a->set_unit_type(static_cast<game_logic::units::UnitType>(r.unitType + 1));
    if (r.heroProto >= 0) a->set_hero_type(static_cast<game_logic::heroes::HeroType>(r.heroProto));
    if (r.towerType >= 0)
        a->set_building_type(
            static_cast<game_logic::builds::BuildingType>(Building::getProtoBuildingTypeByBuildingType(r.towerType)));
}

class ArtifactsTest : public FullBaseTest {
protected:
    void SetUp() override {
        FullBaseTest::SetUp();
        useDocumentText(34, modulesDocument());
        useDocumentText(21, kAttackDocument);
    }

    gameAPI::StarBase& loadWith(const std::vector<Record>& records,
                                game_logic::profile_data::StarBaseEnterMode mode = game_logic::profile_data::MODE_OWN) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(mode);
        auto* modules = profile.mutable_star_base()->mutable_modules();
        for (const Record& r : records) fill(modules->add_artifacts(), r);
        modules->set_duplicate_artifacts_sum_level(3);
        return loadBase(profile);
    }

    ArtifactList& list() { return mBase->getArtifactList(); }
    static std::string action(const std::string& name, int32_t type) {
        return wireAction(name, {{"artifact_type", type + 1}});
    }
};

TEST(ArtifactCatalogue, OwnerKindsNamesAndTowerFolding) {
    test::LogCapture log;
    const struct {
        int32_t type;
        bool unit, hero, tower;
    } kinds[] = {{0, true, false, false},  {7, true, false, false},  {8, false, true, false},
                 {9, true, false, false},  {10, false, true, false}, {11, true, false, false},
                 {15, false, true, false}, {16, false, false, true}, {21, false, false, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.type);
        EXPECT_EQ(Artifact::isForUnit(k.type), k.unit);
        EXPECT_EQ(Artifact::isForHero(k.type), k.hero);
        EXPECT_EQ(Artifact::isForTower(k.type), k.tower);
        EXPECT_EQ(Artifact::getArtifactTypeByName(Artifact::getArtifactTypeName(k.type)), k.type);
    }
    EXPECT_TRUE(log.assertions().empty());

    // No type and types beyond it: false with the check's assertions, never an index.
    for (int32_t bad : {22, 23, -1}) {
        log.clear();
        EXPECT_FALSE(Artifact::isForUnit(bad));
        EXPECT_FALSE(Artifact::isForHero(bad));
        EXPECT_FALSE(Artifact::isForTower(bad));
        EXPECT_EQ(log.asserted("Artifact::isForUnit(). Wrong artifact type"), bad == 22);
        EXPECT_TRUE(log.asserted("Artifact::isForUnit(). Unknown artifact type"));
        EXPECT_TRUE(log.asserted("Artifact::isForHero(). Unknown artifact type"));
        EXPECT_STREQ(Artifact::getArtifactTypeName(bad), "");
        EXPECT_TRUE(log.asserted("artifactType < numTypes"));
    }

    EXPECT_STREQ(Artifact::getArtifactTypeName(Artifact::tTowersQuantum), "towers_quantum");
    EXPECT_EQ(Artifact::getArtifactTypeByName("towers_quantum"), 20);
    log.clear();
    EXPECT_EQ(Artifact::getArtifactTypeByName("Towers_quantum"), 22);
    EXPECT_EQ(Artifact::getArtifactTypeByName(nullptr), 22);
    EXPECT_EQ(log.count("Unknown artifact type name!"), 2);

    const std::pair<int32_t, int32_t> folds[] = {{45, 16}, {26, 16}, {16, 16}, {27, 17}, {51, 17}, {49, 18},
                                                 {42, 19}, {53, 20}, {31, 21}, {50, 21}, {32, 32}, {0, 0}};
    for (const auto& [in, out] : folds) EXPECT_EQ(Artifact::getTowerTypeByType(in), out) << in;
}

TEST_F(ArtifactsTest, TheDocumentDecidesOwnersAndTheHighestLevel) {
    EXPECT_EQ(Artifact::getMaxLevel(), 4);
    useDocumentText(34, modulesDocument(300, "<key>artifacts_max_level</key><integer>1</integer>"));
    EXPECT_EQ(Artifact::getMaxLevel(), 0);
    useDocumentText(34, modulesDocument(300, ""));
    EXPECT_EQ(Artifact::getMaxLevel(), 0);
    useDocumentText(34, modulesDocument());

    // A boolean bars or allows; a missing dictionary, key or a value of another kind
    // allows; a type without an entry fits no owner.
    EXPECT_FALSE(Artifact::isAvailableForUnit(Artifact::tDestruction, 2));  // raider
    EXPECT_TRUE(Artifact::isAvailableForUnit(Artifact::tDestruction, 1));   // grenadier: false
    EXPECT_TRUE(Artifact::isAvailableForUnit(Artifact::tDestruction, 6));   // buggy: a text
    EXPECT_TRUE(Artifact::isAvailableForUnit(Artifact::tDestruction, 0));
    for (int32_t unit = 0; unit < 10; ++unit) EXPECT_TRUE(Artifact::isAvailableForUnit(Artifact::tClonning, unit));
    for (int32_t unit = 0; unit < 10; ++unit) EXPECT_FALSE(Artifact::isAvailableForUnit(Artifact::tReflection, unit));
    EXPECT_FALSE(Artifact::isAvailableForHero(Artifact::tHeroesBerserk, 2));
    EXPECT_FALSE(Artifact::isAvailableForTower(Artifact::tTowersDestruction, Building::btRocketLauncher));
    EXPECT_FALSE(Artifact::isAvailableForTower(Artifact::tTowersDestruction, Building::btSpaceRocketLauncher));
    EXPECT_TRUE(Artifact::isAvailableForTower(Artifact::tTowersDestruction, Building::btGattlingTower));
}

TEST_F(ArtifactsTest, LoadingKeepsOwnersAndRefusesALevelAboveTheHighest) {
    loadWith({{Artifact::tDestruction, 4, 0, 3},
              {Artifact::tClonning, 5},
              {Artifact::tHeroesQuantum, 0, 0, -1, 2},
              {Artifact::tHeroesBerserk, 0, 0, -1, 7},
              {Artifact::tTowersDestruction, 1, 0, -1, -1, Building::btGattlingTower},
              {Artifact::tTowersRampage, 0, 0, 4}});  // a unit owner on a tower kind is not read
    EXPECT_TRUE(mLog->asserted("Artifact level is too high!"));
    EXPECT_TRUE(mLog->asserted("Unknown hero type from proto!"));
    ASSERT_EQ(list().getArtifactsCount(), 5);
    EXPECT_FALSE(list().hasArtifact(Artifact::tClonning));

    Artifact* destruction = list().getArtifactByType(Artifact::tDestruction);
    EXPECT_EQ(destruction->getUnitsType(), 3);
    EXPECT_EQ(destruction->getLevel(), 4);
    EXPECT_TRUE(destruction->isActive());
    EXPECT_TRUE(destruction->isNeedUpgradeNotification() == false);
    EXPECT_EQ(list().getArtifactByType(Artifact::tHeroesQuantum)->getHeroType(), 1);
    EXPECT_FALSE(list().getArtifactByType(Artifact::tHeroesBerserk)->isActive());
    EXPECT_FALSE(list().getArtifactByType(Artifact::tTowersRampage)->isActive());

    Artifact* tower = list().getArtifactByType(Artifact::tTowersDestruction);
    EXPECT_EQ(tower->getTowerType(), Building::btGattlingTower);
    EXPECT_TRUE(tower->hasProbability());
    EXPECT_EQ(tower->getRandom().getNumAttempts(), 4u);
    EXPECT_EQ(tower->getRandom().getNumActions(), 1u);
    // One parameter per artifact: the key asked first.
    EXPECT_EQ(tower->getTowerLevelParam("critCoef"), 30);
    EXPECT_EQ(tower->getTowerLevelParam("coef"), 30);
    EXPECT_EQ(destruction->getTowerLevelParam("critCoef"), 0);

    EXPECT_EQ(list().getArtifactCountByOwnerType(Building::btSpaceGattlingTower), 1);
    EXPECT_EQ(list().getArtifactsForOwnerType(Building::btGattlingTower_am).size(), 1u);
    // No tower, but put on a unit or a hero.
    EXPECT_EQ(list().getArtifactCountByOwnerType(Artifact::kNoTower), 2);

    mLog->clear();
    EXPECT_EQ(list().getArtifactByIndex(-1), nullptr);
    EXPECT_EQ(list().getArtifactByIndex(5), nullptr);
    EXPECT_EQ(list().getDuplicateArtifactByIndex(0), nullptr);
    EXPECT_EQ(mLog->count("Artifact index invalid!"), 3);
}

TEST_F(ArtifactsTest, ATowerArtifactDealsTheSameChancesFromTheSameSeedsAndClock) {
    loadWith({{Artifact::tTowersDestruction, 0, 0, -1, -1, Building::btGattlingTower}});
    Artifact* tower = list().getArtifactByType(Artifact::tTowersDestruction);
    struct StillClock : GameRandomClock {
        double now() override { return 7.0; }
    } clock;
    GameRandomClock* previousClock = game_random::setClockSource(&clock);
    std::string runs[2];
    for (std::string& run : runs) {
        quv_random::Generator generator(42);
        GeneratorSeeds seeds(generator);
        GameRandomSeeds* previous = game_random::setSeedSource(&seeds);
        GameRandom random = tower->getRandom();  // a fresh deck each run
        for (int i = 0; i < 12; ++i) run += random.getRandomValue() ? '1' : '0';
        game_random::setSeedSource(previous);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(std::count(runs[0].begin(), runs[0].end(), '1'), 3);  // one in every four

    // Successes are spaced by the installed clock, not the game tools' one.
    struct SteppedClock : GameRandomClock {
        double now() override { return seconds; }
        double seconds = 0.0;
    } stepped;
    game_random::setClockSource(&stepped);
    GameRandom always;
    ASSERT_TRUE(always.init(1, 1, 10.0));
    std::string spaced;
    for (double at : {0.0, 5.0, 10.0, 19.0, 20.0}) {
        stepped.seconds = at;
        spaced += always.getRandomValue() ? '1' : '0';
    }
    game_random::setClockSource(previousClock);
    EXPECT_EQ(spaced, "10101");
}

TEST_F(ArtifactsTest, EquippingAndTakingOffQueueTheirActionsAndMoveThePower) {
    game_logic::profile_data::ProfileData profile = ownProfile();
    addBuild(profile.mutable_star_base(), 10, Building::btGattlingTower, 1, 40, 40);
    auto* modules = profile.mutable_star_base()->mutable_modules();
    fill(modules->add_artifacts(), {Artifact::tDestruction});
    fill(modules->add_artifacts(), {Artifact::tHeroesBerserk});
    fill(modules->add_artifacts(), {Artifact::tTowersDestruction, 1});
    loadBase(profile);
    const uint64_t before = mBase->getPower().getValue("towers_dps");
    mView.calls.clear();

    Artifact* unit = list().getArtifactByType(Artifact::tDestruction);
    Artifact* hero = list().getArtifactByType(Artifact::tHeroesBerserk);
    Artifact* tower = list().getArtifactByType(Artifact::tTowersDestruction);
    EXPECT_FALSE(list().activateArtifactForUnit(unit, 2));  // barred for raiders
    EXPECT_TRUE(mLog->asserted("Fail to activate artifact for unit."));
    EXPECT_FALSE(list().activateArtifactForHero(hero, 2));  // barred for healers
    EXPECT_TRUE(mLog->asserted("can"));
    EXPECT_FALSE(list().activateArtifactForUnit(unit, 10));
    EXPECT_TRUE(mLog->asserted("unitType < units::numUnitTypes"));
    EXPECT_TRUE(queued().empty());

    EXPECT_TRUE(list().activateArtifactForUnit(unit, 1));
    EXPECT_TRUE(list().activateArtifactForHero(hero, 0));
    EXPECT_TRUE(list().activateArtifactForTower(tower, Building::btGattlingTower));
    EXPECT_EQ(queued(),
              (std::vector<std::string>{
                  wireAction("set_artifact_to_units", {{"artifact_type", 3}, {"units_type", 2}}),
                  wireAction("set_artifact_to_hero", {{"artifact_type", 16}, {"hero_type", 1}}),
                  wireAction("set_artifact_to_tower",
                             {{"artifact_type", 18},
                              {"tower_type", Building::getProtoBuildingTypeByBuildingType(Building::btGattlingTower)}})}));
    EXPECT_EQ(mView.count("onUpdatePower"), 2);  // heroes and towers, not units
    // Level 1 on the tower: 100 % more damage per second.
    EXPECT_EQ(mBase->getPower().getValue("towers_dps"), 2 * before);

    // An equipped artifact fits no other owner, without an assertion.
    mLog->clear();
    for (int32_t u = 0; u < 10; ++u) EXPECT_FALSE(hero->canActivateForUnit(u));
    EXPECT_TRUE(mLog->assertions().empty());

    EXPECT_TRUE(list().deactivateArtifact(tower));
    EXPECT_FALSE(list().deactivateArtifact(tower));  // no longer on anything
    EXPECT_EQ(queued(), std::vector<std::string>{action("takeoff_artifact", Artifact::tTowersDestruction)});
    EXPECT_EQ(mBase->getPower().getValue("towers_dps"), before);
    EXPECT_EQ(tower->getTowerType(), Artifact::kNoTower);
}

TEST_F(ArtifactsTest, UpgradesPayTitanAndPartsAndFinishOnlyWhileTheyRun) {
    loadWith({{Artifact::tDestruction, 0, 2}, {Artifact::tClonning, 4, 0}});
    const int32_t titan = mBase->getResource(rtTitan);
    useDocumentText(34, modulesDocument(titan));
    Artifact* artifact = list().getArtifactByType(Artifact::tDestruction);
    EXPECT_EQ(artifact->getUpgradeTime(), 0);  // no upgrade: not minus the server time

    // Nothing runs: finishing is refused and costs nothing.
    EXPECT_FALSE(list().finishNowUpgrade(Artifact::tDestruction));
    EXPECT_EQ(artifact->getLevel(), 0);
    EXPECT_TRUE(queued().empty());

    // The price just equal to the titan and the parts just equal to the need.
    EXPECT_TRUE(list().startUpgrade(Artifact::tDestruction));
    EXPECT_EQ(artifact->getPartsCount(), 0);
    EXPECT_EQ(mBase->getResource(rtTitan), 0);
    EXPECT_EQ(artifact->getUpgradeTimestamp(), 1700000000 + 3600);
    EXPECT_EQ(artifact->getUpgradeTime(), 3600);
    EXPECT_EQ(artifact->getLevel(), 0);
    EXPECT_EQ(queued(), std::vector<std::string>{action("start_upgrade_artifact", Artifact::tDestruction)});
    EXPECT_FALSE(list().startUpgrade(Artifact::tClonning));  // no titan left

    // Past its end it costs nothing and is still reported.
    mClock.setServerTime(1700000000 + 4000);
    EXPECT_EQ(artifact->getUpgradeTime(), -400);
    const int32_t crystals = mBase->getCrystals();
    EXPECT_TRUE(list().finishNowUpgrade(Artifact::tDestruction));
    EXPECT_EQ(artifact->getLevel(), 1);
    EXPECT_EQ(artifact->getUpgradeTimestamp(), 0);
    EXPECT_EQ(mBase->getCrystals(), crystals);
    EXPECT_TRUE(mView.called("onArtifactUpgradeFinished(2)"));
    EXPECT_EQ(queued(), std::vector<std::string>{action("finish_now_upgrade_artifact", Artifact::tDestruction)});
    EXPECT_FALSE(list().finishNowUpgrade(Artifact::tDestruction));  // once only
    EXPECT_EQ(artifact->getLevel(), 1);
}

TEST_F(ArtifactsTest, NoUpgradeFinishesPastTheHighestLevel) {
    // An upgrade that runs at the highest level (the profile's or one started there).
    loadWith({{Artifact::tDestruction, 4, 0, -1, -1, -1, 1700000100}, {Artifact::tClonning, 4, 0, -1, -1, -1, 1700000100}});
    EXPECT_FALSE(list().finishNowUpgrade(Artifact::tDestruction));
    EXPECT_TRUE(mLog->contains("highest level"));
    EXPECT_EQ(list().getArtifactByType(Artifact::tDestruction)->getLevel(), 4);
    step(200.0f);
    EXPECT_EQ(list().getArtifactByType(Artifact::tClonning)->getLevel(), 4);
    EXPECT_EQ(list().getArtifactByType(Artifact::tClonning)->getUpgradeTimestamp(), 0);
    EXPECT_TRUE(queued().empty());
}

TEST_F(ArtifactsTest, ElapsedUpgradesFinishByTheLocalClockWithoutServerTime) {
    loadWith({{Artifact::tDestruction, 0, 0, -1, -1, -1, 1700000500}, {Artifact::tClonning, 1}});
    mClock.forgetServerTime();
    mClock.setLocalTime(1700000499);
    list().finishElapsedUpgrades();
    EXPECT_EQ(list().getArtifactByType(Artifact::tDestruction)->getLevel(), 0);
    mClock.setLocalTime(1700000500);
    list().finishElapsedUpgrades();
    EXPECT_EQ(list().getArtifactByType(Artifact::tDestruction)->getLevel(), 1);
    EXPECT_EQ(list().getArtifactByType(Artifact::tClonning)->getLevel(), 1);  // timestamp 0: never
    EXPECT_EQ(mView.count("onArtifactUpgradeFinished"), 1);
    EXPECT_TRUE(queued().empty());
}

TEST_F(ArtifactsTest, PartsRewardsSalesAndSeenMarks) {
    loadWith({{Artifact::tDestruction, 0, 0, -1, -1, -1, 0, 1}});
    // A new type with three copies: level 0 with two parts, not seen once, notified.
    EXPECT_TRUE(list().addArtifacts(Artifact::tClonning, 3));
    Artifact* clonning = list().getArtifactByType(Artifact::tClonning);
    EXPECT_EQ(clonning->getLevel(), 0);
    EXPECT_EQ(clonning->getPartsCount(), 2);
    EXPECT_EQ(clonning->countPlayerNotSeen(), 1);
    EXPECT_TRUE(clonning->isNeedUpgradeNotification());
    EXPECT_TRUE(list().hasNewArtifactParts());
    EXPECT_TRUE(list().addArtifacts(Artifact::tBerserk, 1));
    EXPECT_EQ(list().getArtifactByType(Artifact::tBerserk)->getPartsCount(), 0);
    EXPECT_FALSE(list().getArtifactByType(Artifact::tBerserk)->isNeedUpgradeNotification());
    EXPECT_FALSE(list().addArtifacts(22, 1));
    EXPECT_TRUE(queued().empty());
    // Every copy of destruction is unseen: its not-seen count is its parts + 1.
    EXPECT_TRUE(list().isNeedHUDNotification());

    const int32_t titan = mBase->getResource(rtTitan);
    EXPECT_TRUE(list().sellArtifactParts(Artifact::tClonning));
    EXPECT_EQ(clonning->getPartsCount(), 0);
    EXPECT_EQ(mBase->getResource(rtTitan), titan + 20);
    EXPECT_TRUE(list().setArtifactPlayerSeen(Artifact::tClonning));
    EXPECT_TRUE(list().setArtifactPlayerSeen(Artifact::tClonning));  // nothing left to mark
    EXPECT_FALSE(list().setArtifactPlayerSeen(Artifact::tQuantum));
    EXPECT_EQ(queued(), (std::vector<std::string>{action("sell_excess_artifact_parts", Artifact::tClonning),
                                                  action("artifacts_set_player_see_setup", Artifact::tClonning)}));
}

TEST_F(ArtifactsTest, CompensationTakesLevelsFromThePool) {
    loadWith({{Artifact::tDestruction, 4}, {Artifact::tClonning, 1}});
    // At the highest level nothing changes and the pool stays.
    list().addCompensationArtifacts(Artifact::tDestruction, 2);
    EXPECT_TRUE(mLog->asserted("ok"));
    EXPECT_EQ(list().getDuplicateArtifactsSumLevel(), 3u);
    list().addCompensationArtifacts(Artifact::tClonning, 4);
    EXPECT_TRUE(mLog->asserted("(int)mDuplicateArtifactsSumLevel >= count"));
    EXPECT_TRUE(queued().empty());

    list().addCompensationArtifacts(Artifact::tClonning, 2);
    list().addCompensationArtifacts(Artifact::tQuantum, 1);  // a new one at level 0
    EXPECT_EQ(list().getArtifactByType(Artifact::tClonning)->getLevel(), 3);
    EXPECT_EQ(list().getArtifactByType(Artifact::tQuantum)->getLevel(), 0);
    EXPECT_EQ(list().getDuplicateArtifactsSumLevel(), 0u);
    EXPECT_EQ(list().getExpiringResetTimestamp(), 1700000000u + 2 * 86400);
    EXPECT_EQ(queued(),
              (std::vector<std::string>{
                  wireAction("add_compensation_artifacts", {{"artifact_type", 2}, {"count", 2}}),
                  wireAction("add_compensation_artifacts", {{"artifact_type", 5}, {"count", 1}})}));
}

TEST_F(ArtifactsTest, OutsideTheOwnModeChangesApplyWithoutActions) {
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_GUEST);
    profile.mutable_guest_mode_data();
    fill(profile.mutable_star_base()->mutable_modules()->add_artifacts(), {Artifact::tDestruction, 0, 5});
    loadBase(profile);
    Artifact* artifact = list().getArtifactByType(Artifact::tDestruction);
    EXPECT_TRUE(list().activateArtifactForUnit(artifact, 0));
    EXPECT_TRUE(list().setArtifactPlayerSeen(Artifact::tDestruction));
    EXPECT_EQ(artifact->getUnitsType(), 0);
    EXPECT_TRUE(queued().empty());
}

TEST_F(ArtifactsTest, EquippingInTheEventModeClearsTheListAndItsHandles) {
    loadWith({{Artifact::tDestruction}}, game_logic::profile_data::MODE_EVENT);
    Artifact* artifact = list().getArtifactByType(Artifact::tDestruction);
    const uint32_t slot = artifact->liveSlot(), generation = artifact->liveGeneration();
    EXPECT_TRUE(list().activateArtifactForUnit(artifact, 0));
    EXPECT_EQ(list().getArtifactsCount(), 0);
    EXPECT_FALSE(live_object::isLive(slot, generation));
}

TEST_F(ArtifactsTest, TheResetAnswerReturnsResourcesAndReloadsTheList) {
    loadWith({{Artifact::tDestruction, 2}});
    const uint32_t slot = list().getArtifactByIndex(0)->liveSlot();
    const uint32_t generation = list().getArtifactByIndex(0)->liveGeneration();

    // An answer that does not parse leaves everything as it was.
    EXPECT_FALSE(list().applyResetAnswer("\xff\xff\xff", 3));
    EXPECT_EQ(list().getArtifactsCount(), 1);
    EXPECT_TRUE(live_object::isLive(slot, generation));

    game_logic::modules::ResetArtifacts answer;
    auto* titan = answer.add_resources();
    titan->set_type(game_logic::resources::RESOURCE_TITAN);
    titan->set_count(100);
    auto* modules = answer.mutable_player_modules();
    fill(modules->add_artifacts(), {Artifact::tQuantum, 1});
    fill(modules->add_duplicate_artifacts(), {Artifact::tDestruction, 2});
    modules->set_reset_counter(4);
    modules->set_duplicate_artifacts_sum_level(2);
    const std::string bytes = answer.SerializeAsString();
    const int32_t before = mBase->getResource(rtTitan);
    EXPECT_TRUE(list().applyResetAnswer(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(mBase->getResource(rtTitan), before + 100);
    EXPECT_FALSE(live_object::isLive(slot, generation));
    ASSERT_EQ(list().getArtifactsCount(), 1);
    EXPECT_EQ(list().getArtifactByIndex(0)->getType(), Artifact::tQuantum);
    EXPECT_EQ(list().getDuplicateArtifactsCount(), 1);
    EXPECT_EQ(list().getResetCounter(), 4u);
    EXPECT_EQ(list().getDuplicateArtifactsSumLevel(), 2u);
}

}  // namespace
}  // namespace starbase_test
