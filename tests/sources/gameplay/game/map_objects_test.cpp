// The star base's map objects: one scripted twin per building, garbage heap and
// decoration, placed on the grid; the event handler, drones, mine boosts and the seasonal
// objects of the own base; a space base's own types only; refused placements.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/Vary.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/game/map_objects.h"
#include "sources/gameplay/map/map_grid.h"
#include "tests/sources/gameplay/game/SessionFixture.h"
#include "tests/support/BattleMap.h"

namespace session_test {
namespace {

using Calls = std::vector<std::string>;
using gameAPI::Building;

class MapObjectsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_TRUE(test::makeMapObjectQueue());
        pathfinder::create(false);
    }
    void TearDown() override {
        pathfinder::destroy();
        test::dropMapObjectQueue();
        SessionTest::TearDown();
    }

    static std::vector<int32_t> uidsOf(const gameAPI::StarBase& base, int32_t type) {
        std::vector<int32_t> out;
        for (const Building* b : base.getBuildings(type)) out.push_back(b->getUID());
        return out;
    }

    static int count(const Calls& calls, const std::string& prefix) {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind(prefix, 0) == 0;
        }));
    }

    static int twins() {
        int n = 0;
        vary::getLuaObjects(&n);
        return n;
    }

    // The fixture's base with a garbage heap and a decoration on free cells.
    static game_logic::profile_data::ProfileData withGarbageAndDecoration(game_logic::profile_data::ProfileData p) {
        auto* garbage = p.mutable_star_base()->add_garbages();
        garbage->set_uid(40);
        garbage->mutable_position()->set_x(50);
        garbage->mutable_position()->set_y(50);
        garbage->set_type(static_cast<game_logic::garbage::GarbageType>(1));
        garbage->set_sprite(0);
        garbage->set_decal(0);
        garbage->set_fallen(false);
        garbage->set_crystals(0);
        auto* decoration = p.mutable_star_base()->add_decorations();
        decoration->set_uid(41);
        decoration->mutable_position()->set_x(60);
        decoration->mutable_position()->set_y(60);
        decoration->set_type(static_cast<game_logic::decorations::DecorationType>(21));
        return p;
    }
};

TEST_F(MapObjectsTest, EveryObjectGetsItsTwinBoundToItsClass) {
    gameAPI::StarBase& base = loadSessionBase(withGarbageAndDecoration(ownProfile()));
    game::createStarBaseObjects(gameAPI::gStarBase);
    const Calls calls = takeCalls();
    EXPECT_EQ(calls.front(), "handler");
    EXPECT_EQ(calls, (Calls{"handler", "create:headquarters", "bind:headquarters:1", "placed:headquarters",
                            "create:dron_pod", "bind:dron_pod:2", "placed:dron_pod", "create:titan_storage",
                            "bind:titan_storage:3", "placed:titan_storage", "create:asteroid1", "bind:asteroid1:40",
                            "placed:asteroid1", "create:dec_ancient_idol_1", "bind:dec_ancient_idol_1:41",
                            "placed:dec_ancient_idol_1"}));
    EXPECT_EQ(twins(), 5);
    EXPECT_EQ(base.getGarbageCount(), 1);
    EXPECT_EQ(base.getNumDecorations(), 1);
}

TEST_F(MapObjectsTest, ARefusedPlacementRemovesThatBuildingAndTheNextIsStillCreated) {
    auto profile = ownProfile();
    starbase_test::addBuild(profile.mutable_star_base(), 10, Building::btTitanStorage, 1, 0, 0);  // cell 2: off the map
    starbase_test::addBuild(profile.mutable_star_base(), 11, Building::btTitanStorage, 1, 50, 20);
    gameAPI::StarBase& base = loadSessionBase(profile);
    ASSERT_EQ(uidsOf(base, Building::btTitanStorage), (std::vector<int32_t>{3, 10, 11}));
    game::createStarBaseObjects(gameAPI::gStarBase);
    EXPECT_EQ(uidsOf(base, Building::btTitanStorage), (std::vector<int32_t>{3, 11}));
    EXPECT_TRUE(mLog->contains("titan_storage cannot establish (2:2, 1)"));
    const Calls calls = takeCalls();
    EXPECT_EQ(count(calls, "placed:titan_storage"), 2);
    EXPECT_EQ(count(calls, "bind:titan_storage:11"), 1);
    EXPECT_EQ(twins(), 4);  // headquarters, drone pod, two storages
}

TEST_F(MapObjectsTest, AGarbageHeapOrDecorationThatCannotStandIsDestroyedAndTheRestGoesOn) {
    auto profile = withGarbageAndDecoration(ownProfile());
    profile.mutable_star_base()->mutable_garbages(0)->mutable_position()->set_x(0);
    profile.mutable_star_base()->mutable_decorations(0)->mutable_position()->set_y(90);
    gameAPI::StarBase& base = loadSessionBase(profile);
    game::createStarBaseObjects(gameAPI::gStarBase);
    EXPECT_EQ(base.getGarbageCount(), 0);
    EXPECT_EQ(base.getNumDecorations(), 0);
    EXPECT_TRUE(mLog->contains("asteroid1 cannot establish"));
    EXPECT_TRUE(mLog->contains("dec_ancient_idol_1 cannot establish"));
    EXPECT_EQ(twins(), 3);
}

TEST_F(MapObjectsTest, OwnBaseHearsOfDronesAndGetsSeasonalObjectsAGuestBaseDoesNot) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        auto profile = ownProfile();
        profile.set_is_new_year(true);
        gameAPI::StarBase& base = loadSessionBase(profile, mode);
        ASSERT_TRUE(base.getDrones(false).addProfileDrone(-2, 77));
        base.getFlags().setEventShip(0, 0, true);
        takeCalls();
        game::createStarBaseObjects(gameAPI::gStarBase);
        const Calls calls = takeCalls();
        const bool own = mode == 1;
        EXPECT_EQ(count(calls, "drone:77"), own ? 1 : 0);
        EXPECT_EQ(count(calls, "create:event_ship"), own ? 1 : 0);
        EXPECT_EQ(count(calls, "create:christmas_tree"), own ? 1 : 0);
        EXPECT_EQ(count(calls, "placed:"), 3);  // the buildings either way
        // The seasonal objects are made without placement.
        EXPECT_EQ(count(calls, "placed:event_ship"), 0);
        if (gameAPI::gStarBase) game::getHooks().releaseEventHandler();
        gDefaultManager->clearQueue(GAME_LUA_OBJECTS_VARY_QUEUE);
    }
}

TEST_F(MapObjectsTest, TheEventShipComesOnlyStrictlyInsideItsVisitUnlessFlagged) {
    const int64_t now = 1700000000;  // the fixture's server clock
    struct Case {
        int64_t start;
        int64_t end;
        bool flag;
        bool ship;
    };
    for (const Case c : {Case{now - 10, now + 10, false, true}, Case{now, now + 10, false, false},
                         Case{now - 10, now, false, false}, Case{now, now, true, true},
                         Case{now + 1, now + 10, false, false}}) {
        SCOPED_TRACE(std::to_string(c.start - now) + ".." + std::to_string(c.end - now));
        gameAPI::StarBase& base = loadSessionBase(ownProfile());
        base.getFlags().setEventShip(c.start, c.end, c.flag);
        takeCalls();
        game::createStarBaseObjects(gameAPI::gStarBase);
        EXPECT_EQ(noted("create:event_ship"), c.ship);
        takeCalls();
        game::getHooks().releaseEventHandler();
        gDefaultManager->clearQueue(GAME_LUA_OBJECTS_VARY_QUEUE);
    }
}

TEST_F(MapObjectsTest, ASpaceBaseCreatesOnlyItsOwnTypes) {
    useDocument(4, "full/buildings");
    useDocument(7, "full/limits");
    useDocument(8, "full/mining");
    useDocument(48, "full/level_limits");
    useDocument(49, "full/space_star_base");
    auto profile = withGarbageAndDecoration(ownProfile());
    profile.set_is_new_year(true);
    auto* space = profile.mutable_space_star_base();
    space->set_last_uid(100);
    starbase_test::addBuild(space, 60, Building::btSpaceHeadquarters, 1, 30, 30);
    gameAPI::StarBase& base = loadSessionBase(profile);
    ASSERT_EQ(base.getBuildingsCount(Building::btSpaceHeadquarters), 1);
    ASSERT_TRUE(base.getDrones(false).addProfileDrone(-2, 77));
    base.setSpaceState(true);
    takeCalls();
    game::createStarBaseObjects(gameAPI::gStarBase);
    EXPECT_EQ(takeCalls(), (Calls{"handler", "create:space_sb_headquarters", "bind:space_sb_headquarters:60",
                                  "placed:space_sb_headquarters"}));
    EXPECT_EQ(twins(), 1);
}

TEST_F(MapObjectsTest, ARunningMineBoostIsAnnouncedRightAfterItsMinesTwin) {
    useDocumentText(26, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n") +
                            "<dict><key>titan_mine</key><array><dict/><dict><key>crystal_cost</key><integer>5</integer>"
                            "<key>time</key><string>1h</string></dict></array></dict></plist>\n");
    auto profile = ownProfile();
    auto* boosting = starbase_test::addBuild(profile.mutable_star_base(), 20, Building::btTitanMine, 1, 40, 40);
    auto* boost = boosting->mutable_boost();
    boost->set_value_1(0);
    boost->set_value_2(3600);
    boost->set_value_3(100);
    boost->set_coef(2.0f);
    starbase_test::addBuild(profile.mutable_star_base(), 21, Building::btTitanMine, 1, 50, 40);
    loadSessionBase(profile);
    takeCalls();
    game::createStarBaseObjects(gameAPI::gStarBase);
    const Calls calls = takeCalls();
    const auto boosted = std::find(calls.begin(), calls.end(), "boost:20");
    ASSERT_NE(boosted, calls.end());
    EXPECT_EQ(*(boosted - 1), "placed:titan_mine");
    EXPECT_EQ(*(boosted - 2), "bind:titan_mine:20");
    EXPECT_EQ(count(calls, "boost:"), 1);
}

TEST_F(MapObjectsTest, AnOwnBaseWithoutMercenaryBuildingsEndsItsStarPortsCooldown) {
    const std::pair<uint32_t, const char*> documents[] = {
        {4, "full/buildings"}, {5, "full/limited_time"}, {6, "full/mercenary"}, {7, "full/limits"},
        {8, "full/mining"},    {9, "full/star_port"},    {10, "full/star_port_ship"}, {12, "full/units"},
        {48, "full/level_limits"}};
    for (const auto& [index, name] : documents) useDocument(index, name);
    for (bool mercenaries : {true, false}) {
        SCOPED_TRACE(mercenaries);
        auto profile = ownProfile();
        auto* port = starbase_test::addBuild(profile.mutable_star_base(), 20, Building::btStarPort, 1, 40, 40);
        port->set_mercenaries_cooldown_end_time(1700003000);
        if (mercenaries) starbase_test::addBuild(profile.mutable_star_base(), 30, Building::btShellSquadron, 1, 50, 50);
        gameAPI::StarBase& base = loadSessionBase(profile);
        auto* starPort = static_cast<gameAPI::StarPort*>(base.findBuilding(20));
        ASSERT_NE(starPort, nullptr);
        ASSERT_NE(starPort->getMercenariesProcess(), nullptr);
        game::createStarBaseObjects(gameAPI::gStarBase);
        EXPECT_EQ(starPort->getMercenariesProcess() != nullptr, mercenaries);
        game::getHooks().releaseEventHandler();
        gDefaultManager->clearQueue(GAME_LUA_OBJECTS_VARY_QUEUE);
    }
}

TEST_F(MapObjectsTest, ClassNamesOutsideTheTablesAreEmpty) {
    EXPECT_STREQ(game::buildingClassName(Building::btHeadquarters), "headquarters");
    EXPECT_STREQ(game::buildingClassName(56), "space_sb_amplifying_tower");
    EXPECT_STREQ(game::garbageClassName(25), "phantom_dron_pod");
    EXPECT_STREQ(game::decorationClassName(27), "dec_old_spaceship");
    EXPECT_STREQ(game::buildingClassName(57), "");
    EXPECT_TRUE(mLog->asserted("type < numBuildingTypes"));
    EXPECT_STREQ(game::garbageClassName(26), "");
    EXPECT_TRUE(mLog->asserted("type < numGarbageTypes"));
    EXPECT_STREQ(game::decorationClassName(-1), "");
    EXPECT_TRUE(mLog->asserted("type < numDecorationTypes"));
}

TEST_F(MapObjectsTest, ABuildingAddedDuringPlayGetsItsTwinThroughTheBasesView) {
    gameAPI::StarBase& base = loadSessionBase(ownProfile());
    game::createStarBaseObjects(gameAPI::gStarBase);
    takeCalls();
    // The view the model reaches now is the scripts' handler, whose map calls come here.
    base.getView().createBuildingObject(*base.getBuildings(Building::btTitanStorage).front());
    EXPECT_EQ(takeCalls(), (Calls{"create:titan_storage", "bind:titan_storage:3", "placed:titan_storage"}));

    // A new building that cannot stand where it was asked for leaves the base again.
    const int32_t before = base.getBuildingsCount(Building::btTitanStorage);
    EXPECT_EQ(base.createBuilding(Building::btTitanStorage, gameAPI::vec2{2.0f, 2.0f}, false), nullptr);
    EXPECT_EQ(base.getBuildingsCount(Building::btTitanStorage), before);
    EXPECT_TRUE(mLog->contains("titan_storage cannot establish (2:2, 1)"));
    EXPECT_FALSE(noted("placed:titan_storage"));
    Building* built = base.createBuilding(Building::btTitanStorage, gameAPI::vec2{44.0f, 44.0f}, false);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(base.getBuildingsCount(Building::btTitanStorage), before + 1);
    EXPECT_TRUE(noted("placed:titan_storage"));
}

// A building of a type that has no script class (no factory makes one, a server could
// still name it) gets its twin but no "setStarbaseObjectAPI" call, with the assertion.
TEST_F(MapObjectsTest, ABuildingTypeWithoutAScriptClassIsNotHandedToItsTwin) {
    loadSessionBase(ownProfile());
    takeCalls();
    auto* lab = new gameAPI::PlainBuilding(950, nullptr, Building::btScienceFacility);
    lab->setPosition(gameAPI::vec2{44.0f, 44.0f});
    const bool kept = game::createBuildingObject(lab);
    const Calls calls = takeCalls();
    EXPECT_EQ(count(calls, "create:science_facility"), 1);
    EXPECT_EQ(count(calls, "bind:"), 0);
    EXPECT_TRUE(mLog->asserted("!\"Unknown building type!\""));
    if (kept) delete lab;  // no base owns it
}

}  // namespace
}  // namespace session_test
