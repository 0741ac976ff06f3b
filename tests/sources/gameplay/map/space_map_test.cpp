// The space base's layout: hops between platforms and the platform of a cell.
#include "sources/gameplay/map/space_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace {

struct Tile {
    uint32_t uid;
    int32_t x, y;  // the record's position: the platform stands at x + 2, y + 2
};

class SpaceMapTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        space_map::clear();
    }
    void TearDown() override {
        mObjects.clear();
        pathfinder::destroy();
        space_map::clear();
        StarBaseTest::TearDown();
    }
    gameAPI::StarBase& loadSpace(const std::vector<Tile>& tiles, bool space = true) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.mutable_star_base()->set_is_space(space);
        for (const Tile& t : tiles) {
            auto* tile = profile.mutable_star_base()->add_space_tiles();
            tile->set_uid(t.uid);
            tile->mutable_position()->set_x(t.x);
            tile->mutable_position()->set_y(t.y);
        }
        return load(profile);
    }
    // A map object of a platform's building logic with its centre at (x, y).
    GameLuaObject* platformObject(int32_t uid, float x, float y, int32_t size) {
        auto object = std::make_unique<GameLuaObject>();
        object->getGamePosition().x = x;
        object->getGamePosition().y = y;
        object->getGamePosition().size = size;
        auto* logic = new BuildingUpdateLogic(&object->getGamePosition());
        object->setUpdateLogic(logic);
        logic->setBuildingUID(gameAPI::gStarBase, uid);
        mObjects.push_back(std::move(object));
        return mObjects.back().get();
    }

    std::vector<std::unique_ptr<GameLuaObject>> mObjects;
};

TEST_F(SpaceMapTest, HopsBetweenPlatformsFollowTheirNeighbours) {
    // 60 - 61 - 62 in a row; 63 below 60; 61 and 63 touch only at a corner; 64 stands apart.
    loadSpace({{60, 4, 4}, {61, 14, 4}, {62, 24, 4}, {63, 4, 14}, {64, 54, 54}, {65, 34, 6}});
    mLog->clear();
    const struct {
        int32_t from, to, hops;
    } cases[] = {
        {60, 60, 0}, {60, 61, 1}, {61, 60, 1}, {60, 62, 2}, {60, 63, 1}, {61, 63, 2}, {63, 62, 3},
        // 65 is 10 along and 2 across from 62: still a neighbour.
        {60, 65, 3},
        {64, 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(space_map::getDistance(c.from, c.to), c.hops);
    }
    EXPECT_TRUE(mLog->assertions().empty());

    // Unreachable and unknown platforms.
    EXPECT_EQ(space_map::getDistance(60, 64), -1);
    EXPECT_EQ(space_map::getDistance(999, 60), -1);
    ASSERT_EQ(mLog->assertions().size(), 2u);
    EXPECT_EQ(mLog->assertions()[1].expression, "false");
}

TEST_F(SpaceMapTest, TheLayoutIsKeptUntilClearedAndNeedsASpaceBaseWithPlatforms) {
    loadSpace({{60, 4, 4}, {61, 14, 4}});
    EXPECT_EQ(space_map::getDistance(60, 61), 1);
    // A new base is not seen until the layout is cleared.
    loadSpace({{60, 4, 4}, {61, 24, 4}});
    EXPECT_EQ(space_map::getDistance(60, 61), 1);
    space_map::clear();
    EXPECT_EQ(space_map::getDistance(60, 61), -1);

    // The grid's end clears it too.
    loadSpace({{60, 4, 4}, {61, 14, 4}});
    pathfinder::create(true);
    pathfinder::destroy();
    EXPECT_EQ(space_map::getDistance(60, 61), 1);

    space_map::clear();
    loadSpace({});
    mLog->clear();
    EXPECT_EQ(space_map::getDistance(60, 61), -1);
    EXPECT_TRUE(mLog->asserted("spacePlatforms.getNumPlatforms() > 0"));

    // A planet base has no layout.
    loadSpace({{60, 4, 4}, {61, 14, 4}}, false);
    EXPECT_EQ(space_map::getDistance(60, 60), -1);
}

TEST_F(SpaceMapTest, ACellBelongsToThePlatformUnderItElseToTheNearest) {
    loadSpace({{60, 4, 4}, {61, 14, 4}, {62, 24, 4}});
    pathfinder::create(true);
    EXPECT_EQ(space_map::getPlatformUIDAt(40, 40), -1);  // no platform logic yet

    // Platforms of 10 cells, their centres 4.5 cells from their corners.
    GameLuaObject* a = platformObject(60, 10.5f, 10.5f, 10);
    platformObject(61, 20.5f, 10.5f, 10);
    platformObject(62, 30.5f, 10.5f, 10);
    map::fillCellsWithSpacePlatform({6.f, 6.f}, 10, a);

    const struct {
        int32_t column, row, uid;
    } cases[] = {
        {6, 6, 60},     // under platform 60
        {15, 15, 60},   // its far corner
        {19, 12, 61},   // no object here: 61's centre is nearest
        {33, 40, 62},   // far below the row: 62 is nearest
        {-5, 10, 60},   // off the grid (logged), nearest by centre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(space_map::getPlatformUIDAt(c.column, c.row), c.uid);
    }

    // A platform object without a logic gives way to the nearest platform with one.
    GameLuaObject bare;
    map::fillCellsWithSpacePlatform({36.f, 6.f}, 10, &bare);
    EXPECT_EQ(space_map::getPlatformUIDAt(38, 8), 62);
    map::releaseCellsWithSpacePlatform({36.f, 6.f}, 10);
}

}  // namespace
