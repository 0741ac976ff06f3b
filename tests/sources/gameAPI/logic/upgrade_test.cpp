// Building construction and upgrade on the fixture's own base: the round trip of an
// upgrade, cancels, finishing for crystals and the checks that come before anything is
// queued or paid.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::buildNewBuilding;
using gameAPI::resources::rtTitan;

class UpgradeTest : public StarBaseTest {
protected:
    Building* storage() { return mBase->findBuilding(3); }
    int freeDrones() { return mBase->getCurrentDrones().getNumFreeDrones(); }
};

TEST_F(UpgradeTest, FixtureLoadsItsBuildingsAndResources) {
    gameAPI::StarBase& base = load(ownProfile());
    EXPECT_EQ(base.getMode(), gameAPI::StarBase::modeOwn);
    EXPECT_EQ(base.getHeadquartersLevel(), 3);
    EXPECT_EQ(base.getResource(rtTitan), 7000);
    EXPECT_EQ(base.getResourceCapacity(rtTitan), 8000);
    EXPECT_EQ(base.getCurrentDrones().getDronsCount(), 1);
    ASSERT_NE(storage(), nullptr);
    EXPECT_EQ(storage()->getLevel(), 1);
    EXPECT_EQ(storage()->getPosition().x, 32.0f);
    EXPECT_EQ(storage()->getMaxHealth(), 400.0);
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->assertions().front().expression;
}

TEST_F(UpgradeTest, UpgradeRoundTripPaysTakesADroneAndCompletesAfterItsTime) {
    gameAPI::StarBase& base = load(ownProfile());
    ASSERT_TRUE(storage()->canUpgrade(false, false));
    ASSERT_TRUE(storage()->startUpgrade(false));

    EXPECT_EQ(base.getResource(rtTitan), 6000);
    EXPECT_EQ(freeDrones(), 0);
    EXPECT_EQ(storage()->droneUID(), 2);
    EXPECT_TRUE(storage()->hasDrone());
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "building_upgrade_start");
    EXPECT_EQ(actions[0].ints["objUID"], 3);
    EXPECT_EQ(storage()->getUpgradeTime(), 3600.0f);

    step(1.0f);
    EXPECT_EQ(storage()->getLevel(), 1);
    EXPECT_FLOAT_EQ(storage()->getUpgradeRemainedTime(), 3599.0f);
    for (int i = 0; i < 3599; ++i) step(1.0f);

    EXPECT_EQ(storage()->getLevel(), 2);
    EXPECT_EQ(storage()->getUpgradeProcess(), nullptr);
    EXPECT_EQ(base.getExp(), 60);
    EXPECT_EQ(freeDrones(), 1);
    EXPECT_EQ(base.getNumProcesses(), 0);
    EXPECT_TRUE(mView.called("onUpgradeComplete(3)"));
    EXPECT_EQ(storage()->asStorage()->getCapacity(rtTitan), 6000);
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(UpgradeTest, CancelRefundsTheConfiguredShareAndFreesTheDrone) {
    gameAPI::StarBase& base = load(ownProfile());
    ASSERT_TRUE(storage()->startUpgrade(false));
    takeActions();
    ASSERT_TRUE(storage()->cancelUpgrade());

    EXPECT_EQ(base.getResource(rtTitan), 6500);
    EXPECT_EQ(freeDrones(), 1);
    EXPECT_EQ(storage()->getLevel(), 1);
    EXPECT_TRUE(mView.called("onUpgradeCancel(3)"));
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "building_upgrade_cancel");
    // The cancelled process goes with the next update.
    EXPECT_EQ(base.getNumProcesses(), 1);
    step(1.0f);
    EXPECT_EQ(base.getNumProcesses(), 0);
}

// The titan storage's upgrade from level 1 asks for cards of its kind as well.
TEST_F(UpgradeTest, CardsOfTheBuildingsKindAreCheckedPaidAndGivenBackOnACancel) {
    std::ifstream in(std::string(STARBASE_DATA_DIR) + "/buildings.plist");
    std::stringstream text;
    text << in.rdbuf();
    std::string document = text.str();
    const std::string levelTwo = "<integer>400</integer>";
    const size_t at = document.find(levelTwo, document.find("<key>titan_storage</key>"));
    ASSERT_NE(at, std::string::npos);
    document.insert(at + levelTwo.size(), "<key>cards_required</key><integer>3</integer>");
    useDocumentText(gameAPI::cfg::docBuildings, document);

    constexpr int32_t card = gameAPI::ResourceWS::TITAN_STORAGE_CARD;
    auto profile = ownProfile();
    auto* held = profile.add_resources_without_storage();
    held->set_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(card + 1));
    held->set_count(2);
    gameAPI::StarBase& base = load(profile);
    const gameAPI::ResourceWS& cards = base.getResourceWS();
    EXPECT_FALSE(storage()->canUpgrade(false, false));

    base.getResourceWS().grant(card, 2);
    ASSERT_TRUE(storage()->startUpgrade(false));
    EXPECT_EQ(cards.getCount(card), 1);
    ASSERT_TRUE(storage()->cancelUpgrade());
    EXPECT_EQ(cards.getCount(card), 4);
}

TEST_F(UpgradeTest, ADroneFreedByACancelStaysWithTheJobThatTookItNext) {
    gameAPI::StarBase& base = load(ownProfile());
    Building* hq = base.getBuildingOfType(Building::btHeadquarters, 0);
    ASSERT_TRUE(storage()->startUpgrade(false));
    ASSERT_TRUE(storage()->cancelUpgrade());
    ASSERT_TRUE(hq->startUpgrade(false));
    EXPECT_EQ(hq->droneUID(), 2);
    step(1.0f);  // deletes the cancelled process
    EXPECT_EQ(freeDrones(), 0);
    EXPECT_TRUE(hq->hasDrone());
}

TEST_F(UpgradeTest, FinishingForCrystalsIsFreeUpToThirtyMinutesAndPricedBeyond) {
    gameAPI::StarBase& base = load(ownProfile());
    Building* hq = base.getBuildingOfType(Building::btHeadquarters, 0);
    ASSERT_TRUE(hq->startUpgrade(false));  // 2 days
    const int32_t price = hq->getNumCrystalsForFinishUpgrade();
    EXPECT_GT(price, 100);
    EXPECT_FALSE(hq->canFinishUpgrade());
    EXPECT_FALSE(hq->finishUpgrade());
    EXPECT_TRUE(mLog->asserted("canFinish"));
    EXPECT_EQ(hq->getLevel(), 3);

    ASSERT_TRUE(hq->cancelUpgrade());
    step(1.0f);
    Building* wall = buildNewBuilding(Building::btTitanMine, &base, {40.0f, 40.0f}, Building::baAddBuilding);
    ASSERT_NE(wall, nullptr);
    // A titan mine's construction takes no time: it is done inside buildNew.
    EXPECT_EQ(wall->getLevel(), 1);
    ASSERT_TRUE(wall->startUpgrade(false));  // 20 minutes
    takeActions();
    EXPECT_EQ(wall->getNumCrystalsForFinishUpgrade(), 0);
    ASSERT_TRUE(wall->finishUpgrade());
    EXPECT_EQ(wall->getLevel(), 2);
    EXPECT_EQ(base.getCrystals(), 100);
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "building_upgrade_finish_now");
}

TEST_F(UpgradeTest, BuildNewQueuesItsActionOnlyOnceEveryCheckPassed) {
    gameAPI::StarBase& base = load(ownProfile());
    ASSERT_TRUE(storage()->startUpgrade(false));  // the only drone is busy
    takeActions();
    const int32_t titan = base.getResource(rtTitan);

    // An academy needs a drone for its 30 minutes: refused before anything is sent.
    EXPECT_EQ(buildNewBuilding(Building::btAcademy, &base, {50.0f, 50.0f}, Building::baAddBuilding), nullptr);
    EXPECT_TRUE(mLog->asserted("!\"Fail to upgrade building to level 1!\""));
    EXPECT_TRUE(takeActions().empty());
    EXPECT_EQ(base.getResource(rtTitan), titan);
    EXPECT_EQ(base.getBuildingsCount(Building::btAcademy), 0);
}

TEST_F(UpgradeTest, BuildNewSendsPositionsAsCellsMinusTwoAndCreatesTheMapObject) {
    gameAPI::StarBase& base = load(ownProfile());
    Building* mine = base.createBuilding(Building::btTitanMine, {12.9f, 7.2f}, false);
    ASSERT_NE(mine, nullptr);
    auto actions = takeActions();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "add_building");
    EXPECT_EQ(actions[0].ints["objUID"], 11);
    EXPECT_EQ(actions[0].ints["type"], 3);
    EXPECT_EQ(actions[0].ints["x"], 10);
    EXPECT_EQ(actions[0].ints["y"], 5);
    EXPECT_EQ(actions[1].name, "building_upgrade_start");
    EXPECT_TRUE(mView.called("object:building(11)"));
    EXPECT_TRUE(mView.called("onBuildingCreated(11)"));
    EXPECT_TRUE(mView.called("onUpdatePower()"));
    EXPECT_EQ(base.getResource(rtTitan), 6900);
}

TEST_F(UpgradeTest, AFullProcessListRefusesANewBuildingBeforeItIsSentOrPaid) {
    gameAPI::StarBase& base = load(ownProfile());
    Building* hq = base.getBuildingOfType(Building::btHeadquarters, 0);
    while (base.processList().canAdd()) gameAPI::Process::create(gameAPI::Process::MercTime, &base, hq);
    const int32_t titan = base.getResource(rtTitan);
    mLog->clear();

    EXPECT_EQ(base.createBuilding(Building::btTitanMine, {40.0f, 40.0f}, false), nullptr);
    EXPECT_TRUE(takeActions().empty());
    EXPECT_EQ(base.getResource(rtTitan), titan);
    EXPECT_EQ(base.getBuildingsCount(Building::btTitanMine), 0);

    // An upgrade is refused the same way: no process, no action, no payment.
    EXPECT_FALSE(storage()->startUpgrade(false));
    EXPECT_TRUE(mLog->asserted("mUpgradeProcess"));
    EXPECT_TRUE(takeActions().empty());
    EXPECT_EQ(base.getResource(rtTitan), titan);
    EXPECT_EQ(freeDrones(), 1);
}

TEST_F(UpgradeTest, CancelledCrystalConstructionRefundsAShareOfTheFullPrice) {
    useDocumentText(27, R"(<plist><dict><key>academy</key><array>
        <dict><key>crystal_cost</key><integer>80</integer><key>crystal_discount_cost</key><integer>40</integer></dict>
        </array></dict></plist>)");
    gameAPI::StarBase& base = load(ownProfile());
    Building* academy = base.createBuilding(Building::btAcademy, {40.0f, 40.0f}, true);
    ASSERT_NE(academy, nullptr);
    EXPECT_EQ(base.getCrystals(), 60);
    EXPECT_EQ(base.getResource(rtTitan), 7000);
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "add_building_with_discount");
    EXPECT_TRUE(mView.called("onCrystalsChange(-40,building for crystals)"));

    ASSERT_TRUE(academy->cancelUpgrade());
    // Half of the full price of 80, though the discount price of 40 was paid: the same
    // as a cancel after a reload, which no longer knows what was paid.
    EXPECT_EQ(base.getCrystals(), 100);
    EXPECT_TRUE(mView.called("onCrystalsChange(40,building for crystals cancel)"));
    EXPECT_EQ(base.getBuildingsCount(Building::btAcademy), 0);
    actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "building_upgrade_cancel");
}

TEST_F(UpgradeTest, InstantUpgradeWithinTheFreeTimeCostsOnlyMissingResources) {
    useDocumentText(28, R"(<plist><dict><key>resource_crystals</key><array>
        <dict><key>resource_count</key><integer>100</integer><key>crystal_cost</key><integer>1</integer></dict>
        <dict><key>resource_count</key><integer>1000</integer><key>crystal_cost</key><integer>5</integer></dict>
        <dict><key>resource_count</key><integer>10000</integer><key>crystal_cost</key><integer>30</integer></dict>
        </array></dict></plist>)");
    gameAPI::StarBase& base = load(ownProfile());
    Building* mine = base.createBuilding(Building::btTitanMine, {40.0f, 40.0f}, false);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(base.takeResourceFromStorages(rtTitan, base.getResource(rtTitan) - 100));
    // Level 1 to 2: 300 titan over 20 minutes (free time); the 200 missing titan cost 1.
    EXPECT_EQ(mine->getNumCrystalsForUpgradeInstantly(), 1);
    takeActions();
    ASSERT_TRUE(mine->upgradeInstantly(true));
    EXPECT_EQ(mine->getLevel(), 2);
    EXPECT_EQ(base.getResource(rtTitan), 0);
    EXPECT_EQ(base.getCrystals(), 99);
    EXPECT_EQ(base.getExp(), 34);  // (int)sqrt(1200)
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, "building_upgrade_instantly");
    EXPECT_EQ(actions[0].ints["crystals"], 1);
}

TEST_F(UpgradeTest, WallWithoutBuildTimeStillNeedsAFreeDrone) {
    gameAPI::StarBase& base = load(ownProfile());
    ASSERT_TRUE(storage()->startUpgrade(false));
    EXPECT_EQ(buildNewBuilding(Building::btWall, &base, {60.0f, 60.0f}, Building::baAddBuilding), nullptr);
    ASSERT_TRUE(storage()->cancelUpgrade());
    step(1.0f);
    Building* wall = buildNewBuilding(Building::btWall, &base, {60.0f, 60.0f}, Building::baAddBuilding);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getLevel(), 1);
    EXPECT_EQ(freeDrones(), 1);
}

TEST_F(UpgradeTest, NothingIsQueuedOutsideTheOwnMode) {
    auto profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_GUEST);
    profile.mutable_guest_mode_data()->mutable_player_info()->CopyFrom(profile.player_info());
    gameAPI::StarBase& base = load(profile);
    EXPECT_EQ(base.getMode(), gameAPI::StarBase::modeGuest);
    EXPECT_EQ(base.createBuilding(Building::btTitanMine, {40.0f, 40.0f}, false), nullptr);
    EXPECT_TRUE(mLog->asserted("canChange()"));
    EXPECT_FALSE(base.addResource(rtTitan, 10, false));
    storage()->setPosition({40.0f, 40.0f});
    EXPECT_TRUE(takeActions().empty());
}

}  // namespace
}  // namespace starbase_test
