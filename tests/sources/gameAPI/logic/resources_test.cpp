// Resources, crystals and experience of the fixture's own base: how amounts are shared
// among storages, the headquarters' antimatter excess, buying for crystals, the two
// crystal prices, the resource of a pack and ranks.
#include "sources/gameAPI/logic/resources.h"

#include <gtest/gtest.h>

#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/civil/Headquarters.h"
#include "sources/gameAPI/logic/configs.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using game_logic::profile_data::ProfileData;
using gameAPI::Building;
using gameAPI::StarBase;
using gameAPI::resources::rtAntimatter;
using gameAPI::resources::rtEnergy;
using gameAPI::resources::rtTitan;

constexpr const char* kResourceCrystals = R"(<plist><dict>
    <key>resource_crystals</key><array>
      <dict><key>resource_count</key><integer>100</integer><key>crystal_cost</key><integer>1</integer></dict>
      <dict><key>resource_count</key><integer>1000</integer><key>crystal_cost</key><integer>5</integer></dict>
      <dict><key>resource_count</key><integer>10000</integer><key>crystal_cost</key><integer>30</integer></dict>
    </array>
    <key>antimatter_crystals</key><array>
      <dict><key>resource_count</key><integer>10</integer><key>crystal_cost</key><integer>7</integer></dict>
    </array></dict></plist>)";

class ResourcesTest : public StarBaseTest {
protected:
    // The fixture's headquarters (capacity 5000) and titan storage 3 (capacity 3000)
    // holding the given titan, and a second level-1 titan storage 4 when `second` >= 0.
    StarBase& loadTitan(int32_t headquarters, int32_t storage, int32_t second) {
        ProfileData profile = ownProfile();
        auto* record = profile.mutable_star_base();
        record->mutable_builds(0)->mutable_resources(0)->set_count(static_cast<uint32_t>(headquarters));
        record->mutable_builds(2)->mutable_resources(0)->set_count(static_cast<uint32_t>(storage));
        if (second >= 0) {
            auto* resource = addBuild(record, 4, Building::btTitanStorage, 1, 40, 10)->add_resources();
            resource->set_type(game_logic::resources::RESOURCE_TITAN);
            resource->set_count(static_cast<uint32_t>(second));
        }
        return load(profile);
    }

    double held(int32_t uid, int32_t type = rtTitan) {
        return mBase->findBuilding(uid)->asStorage()->getResource(type);
    }

    // What the storages hold must be what the base counts.
    void expectCountMatchesStorages(int32_t type) {
        double sum = 0;
        for (int32_t buildingType : {Building::btHeadquarters, Building::btTitanStorage, Building::btEnergyStorage})
            for (Building* b : mBase->getBuildings(buildingType))
                if (b->asStorage()->canStoreResource(type)) sum += b->asStorage()->getResource(type);
        EXPECT_EQ(static_cast<int32_t>(sum), mBase->getResource(type));
    }
};

TEST_F(ResourcesTest, AdditionsAreSharedWithinEveryStoragesFreeSpace) {
    struct Case {
        const char* name;
        int32_t hq, s3, s4;  // titan held; capacities 5000, 3000, 3000
        int32_t add;
        bool result;
        int32_t hqAfter, s3After, s4After;
    };
    const Case cases[] = {
        // A share of 0 becomes the whole amount: the first storage takes only its free
        // unit, the one moved into its place the rest.
        {"free 1, 50, 50; add 2", 4999, 2950, 2950, 2, true, 5000, 2950, 2951},
        {"free 10 and 100; add 50", 4990, 2900, 3000, 50, true, 5000, 2940, 3000},
        {"free 5, 5, 20; add 100", 4995, 2995, 2980, 100, true, 5000, 3000, 3000},
        {"all full", 5000, 3000, 3000, 100, false, 5000, 3000, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarBase& base = loadTitan(c.hq, c.s3, c.s4);
        const int32_t before = base.getResource(rtTitan);
        mView.calls.clear();
        EXPECT_EQ(base.addResource(rtTitan, c.add, false), c.result);
        EXPECT_EQ(held(1), c.hqAfter);
        EXPECT_EQ(held(3), c.s3After);
        EXPECT_EQ(held(4), c.s4After);
        EXPECT_EQ(base.getResource(rtTitan), before + (c.hqAfter - c.hq) + (c.s3After - c.s3) + (c.s4After - c.s4));
        expectCountMatchesStorages(rtTitan);
        EXPECT_TRUE(mView.called("onChangeResourcesCount()"));
    }
}

TEST_F(ResourcesTest, SpendingTakesEvenSharesAndNeverMoreThanIsCounted) {
    StarBase& base = loadTitan(100, 1000, 10);
    EXPECT_TRUE(base.addResource(rtTitan, -60, false));
    // 60 / 3 = 20 is more than the smallest holding: shares of 10, then of 30 / 2.
    EXPECT_EQ(held(1), 75);
    EXPECT_EQ(held(3), 975);
    EXPECT_EQ(held(4), 0);
    expectCountMatchesStorages(rtTitan);

    mLog->clear();
    EXPECT_FALSE(base.addResource(rtTitan, -2000, false));
    EXPECT_TRUE(mLog->asserted("mResources[resourceType] >= count"));
    EXPECT_EQ(base.getResource(rtTitan), 1050);
    EXPECT_FALSE(base.addResource(rtTitan, 0, false));
    EXPECT_EQ(base.getResource(gameAPI::resources::numResourceTypes), 0);
    EXPECT_TRUE(mLog->asserted("resourceType < numResourceTypes"));
}

TEST_F(ResourcesTest, HeadquartersKeepsForcedAntimatterBeyondItsCapacityAsExcess) {
    ProfileData profile = ownProfile();
    profile.mutable_player_info()->set_antimatter(900);  // capacity 1000 at level 3
    StarBase& base = load(profile);
    auto* hq = static_cast<gameAPI::Headquarters*>(base.getBuildingOfType(Building::btHeadquarters, 0));
    ASSERT_EQ(base.getResource(rtAntimatter), 900);
    EXPECT_EQ(base.getResourceFreeSpace(rtAntimatter), 100);

    // Unforced, an addition is cut to the free space.
    EXPECT_TRUE(base.addResource(rtAntimatter, 300, false));
    EXPECT_EQ(base.getResource(rtAntimatter), 1000);
    EXPECT_EQ(hq->getAntimatterExcess(), 0.0);
    EXPECT_FALSE(base.addResource(rtAntimatter, 300, false));

    // Forced, the headquarters fills up and keeps the rest as its excess.
    ASSERT_TRUE(base.takeResourceFromStorages(rtAntimatter, 100));
    ASSERT_TRUE(base.addResource(rtAntimatter, 300, true));
    EXPECT_EQ(base.getResource(rtAntimatter), 1200);
    EXPECT_EQ(hq->getAntimatterExcess(), 200.0);
    EXPECT_EQ(hq->getResource(rtAntimatter), 1200.0);
    EXPECT_EQ(hq->getFreeSpace(rtAntimatter), 0);

    // Spending takes the excess first.
    ASSERT_TRUE(base.addResource(rtAntimatter, -150, false));
    EXPECT_EQ(hq->getAntimatterExcess(), 50.0);
    ASSERT_TRUE(base.addResource(rtAntimatter, -80, false));
    EXPECT_EQ(hq->getAntimatterExcess(), 0.0);
    EXPECT_EQ(base.getResource(rtAntimatter), 970);
    EXPECT_EQ(hq->getResource(rtAntimatter), 970.0);
}

// A second headquarters still under construction, listed first, takes none of the
// forced excess: the totals count only built storages.
TEST_F(ResourcesTest, ForcedAntimatterExcessGoesToABuiltHeadquarters) {
    ProfileData profile = ownProfile();
    profile.mutable_player_info()->set_antimatter(900);
    auto* record = profile.mutable_star_base();
    record->clear_builds();
    addBuild(record, 1, Building::btHeadquarters, 0, 10, 10);
    addBuild(record, 2, Building::btHeadquarters, 3, 30, 30);  // capacity 1000
    StarBase& base = load(profile);
    ASSERT_EQ(base.getBuildingOfType(Building::btHeadquarters, 0)->getLevel(), 0);
    ASSERT_TRUE(base.addResource(rtAntimatter, 300, true));
    EXPECT_EQ(base.getResource(rtAntimatter), 1200);
    EXPECT_EQ(held(2, rtAntimatter), 1200.0);
    EXPECT_EQ(held(1, rtAntimatter), 0.0);
    expectCountMatchesStorages(rtAntimatter);
}

TEST_F(ResourcesTest, AStorageUnderConstructionHoldsNothingUntilItIsBuilt) {
    // Energy storages 4 (level 0, its construction under way) and 5 (built), each
    // recorded with 700 energy.
    ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    for (uint32_t uid : {4u, 5u}) {
        game_logic::builds::Build* build = addBuild(record, uid, Building::btEnergyStorage, uid == 4 ? 0 : 1, 40, 10 * uid);
        auto* resource = build->add_resources();
        resource->set_type(game_logic::resources::RESOURCE_ENERGY);
        resource->set_count(700);
    }
    auto* upgrade = record->mutable_builds(3)->mutable_upgrade_process()->mutable_data();
    upgrade->set_elapsed_time(0);
    upgrade->set_duration(600);
    upgrade->set_value_4(0);
    upgrade->set_drone_uid(2);
    StarBase& base = load(profile);
    EXPECT_TRUE(mLog->contains("storage 4 under construction holds no resources"));
    EXPECT_EQ(held(4, rtEnergy), 0.0);
    EXPECT_EQ(held(5, rtEnergy), 700.0);
    EXPECT_EQ(base.getResource(rtEnergy), 700);

    step(601.0f);
    ASSERT_EQ(base.findBuilding(4)->getLevel(), 1);
    EXPECT_EQ(held(4, rtEnergy), 0.0);
    EXPECT_EQ(base.getResource(rtEnergy), 700);
    expectCountMatchesStorages(rtEnergy);
    EXPECT_TRUE(base.addResource(rtEnergy, 100, false));
    expectCountMatchesStorages(rtEnergy);
}

TEST_F(ResourcesTest, BuyingPaysOnlyForADeliveredResourceAndSendsWireNumbers) {
    useDocumentText(28, kResourceCrystals);
    StarBase& base = load(ownProfile());

    ASSERT_TRUE(base.buyResource(rtTitan, 550));
    EXPECT_EQ(base.getCrystals(), 97);
    EXPECT_EQ(base.getResource(rtTitan), 7550);
    EXPECT_TRUE(mView.called("onCrystalsChange(-3,buy titan)"));
    ASSERT_TRUE(base.buyResource(rtAntimatter, 20));
    EXPECT_EQ(base.getCrystals(), 90);
    auto actions = takeActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].name, "resource_buy_v2");
    EXPECT_EQ(actions[0].ints["resource_type"], 1);
    EXPECT_EQ(actions[0].ints["resource_count"], 550);
    EXPECT_EQ(actions[0].ints["crystals_count"], 3);
    EXPECT_EQ(actions[1].ints["resource_type"], 4);

    // Every titan storage full: the purchase fails and keeps the crystals.
    ASSERT_TRUE(base.addResource(rtTitan, base.getResourceCapacity(rtTitan) - base.getResource(rtTitan), false));
    mView.calls.clear();
    EXPECT_FALSE(base.buyResource(rtTitan, 100));
    EXPECT_EQ(base.getCrystals(), 90);
    EXPECT_EQ(mView.count("onCrystalsChange"), 0);
    EXPECT_TRUE(takeActions().empty());

    // Nothing to buy has no price.
    mLog->clear();
    EXPECT_FALSE(base.buyResource(rtEnergy, 0));
    EXPECT_TRUE(mLog->asserted("can"));
}

TEST_F(ResourcesTest, CrystalPricesOfTimeAndOfResources) {
    useDocumentText(28, kResourceCrystals);
    const std::pair<int32_t, int32_t> times[] = {
        {0, 0},       {1, 1},       {60, 1},       {61, 1},        {120, 1},        {1800, 10},           {3600, 20},
        {43200, 134}, {86400, 260}, {172800, 383}, {604800, 1000}, {1209600, 1863}, {2147483647, 3065603}};
    for (const auto& [seconds, crystals] : times)
        EXPECT_EQ(gameAPI::resources::getCrystalsForTime(seconds), crystals) << seconds;
    EXPECT_EQ(gameAPI::resources::getCrystalsForTime(-5), 1);
    EXPECT_TRUE(mLog->asserted("seconds >= 0"));

    const std::pair<int32_t, int32_t> amounts[] = {{0, 0},    {50, 1},    {100, 1},    {550, 3},   {999, 5},
                                                   {1000, 5}, {5500, 18}, {10000, 30}, {20000, 30}};
    for (const auto& [count, crystals] : amounts) {
        EXPECT_EQ(gameAPI::resources::getCrystalsForResources(rtTitan, count), crystals) << count;
        EXPECT_EQ(gameAPI::resources::getCrystalsForResources(rtEnergy, count), crystals) << count;
    }
    EXPECT_EQ(gameAPI::resources::getCrystalsForResources(rtAntimatter, 5000), 7);
    EXPECT_EQ(gameAPI::resources::getCrystalsForResources(rtTitan, -1), -1);
    EXPECT_EQ(gameAPI::resources::getCrystalsForResources(3, 10), -1);

    useDocumentText(28, R"(<plist><dict><key>resource_crystals</key><array>
        <dict><key>resource_count</key><integer>100</integer><key>crystal_cost</key><integer>4</integer></dict>
        <dict><key>resource_count</key><integer>200</integer><key>crystal_cost</key><integer>4</integer></dict>
        </array></dict></plist>)");
    EXPECT_EQ(gameAPI::resources::getCrystalsForResources(rtTitan, 150), -1);
    EXPECT_TRUE(mLog->asserted("crysMax > crysMin"));
}

TEST_F(ResourcesTest, APacksResourceIsNamedByTheShopDocument) {
    useDocumentText(gameAPI::cfg::docResourcePackShop, R"(<plist><dict>
        <key>pack_small</key><dict><key>resource</key><string>energy</string><key>size</key><integer>10</integer></dict>
        </dict></plist>)");
    EXPECT_EQ(gameAPI::resources::getResourcePackResourceType("pack_small"), rtEnergy);
    EXPECT_FALSE(mLog->asserted("attr.isValid()"));
    for (const char* missing : {"pack_huge", static_cast<const char*>(nullptr)}) {
        mLog->clear();
        EXPECT_EQ(gameAPI::resources::getResourcePackResourceType(missing), gameAPI::resources::numResourceTypes);
        EXPECT_TRUE(mLog->asserted("attr.isValid()"));
        EXPECT_TRUE(mLog->asserted("name && *name"));
    }
}

TEST_F(ResourcesTest, ExperienceRaisesTheRankByEachRanksShare) {
    ProfileData profile = ownProfile();
    profile.mutable_player_info()->set_rank(2);
    profile.mutable_player_info()->set_exp(150);
    StarBase& base = load(profile);
    mView.calls.clear();
    ASSERT_TRUE(base.addExp(300));
    EXPECT_EQ(base.getRank(), 3);
    EXPECT_EQ(base.getExp(), 250);
    EXPECT_EQ(base.getExpForRankUp(), 300);
    ASSERT_EQ(mView.calls.size(), 2u);
    EXPECT_EQ(mView.calls[0], "onRankChanged()");
    EXPECT_EQ(mView.calls[1], "onExpChanged()");
    EXPECT_FALSE(base.addExp(-1));
    EXPECT_FALSE(base.addCrystals(-101, "x"));
    EXPECT_TRUE(mLog->asserted("newCrystals >= 0"));
    EXPECT_EQ(base.getCrystals(), 100);
}

TEST_F(ResourcesTest, TheDeveloperModeAnswersYesAndChangesNothing) {
    ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_DEVELOPER);
    StarBase& base = load(profile);
    mView.calls.clear();
    EXPECT_TRUE(base.hasResource(rtTitan, 1000000));
    EXPECT_TRUE(base.hasCrystals(1000000));
    EXPECT_TRUE(base.addResource(rtTitan, 500, false));
    EXPECT_TRUE(base.addCrystals(-1000, "x"));
    EXPECT_TRUE(base.addExp(500));
    EXPECT_EQ(base.getResource(rtTitan), 7000);
    EXPECT_EQ(base.getCrystals(), 100);
    EXPECT_EQ(base.getExp(), 0);
    EXPECT_TRUE(mView.calls.empty());
}

}  // namespace
}  // namespace starbase_test
