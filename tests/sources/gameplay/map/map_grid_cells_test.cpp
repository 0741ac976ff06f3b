// The grid's per-cell tables as scripts change them: weights and type tags, space
// platforms, wall targets and occupancy, and the outside-space test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Restore.h"

namespace {

class BuildingLogic : public UpdateLogic {
public:
    bool update(float) override { return true; }
    LogicType getType() const override { return LogicType::ltBuilding; }
};

// Script objects 7 and 8 are space platforms; every other object is a plain building.
bool answer(int32_t ref, const char* method, const gameAPI::ScriptArg*, int32_t, gameAPI::ScriptResult* out) {
    if (!out) return true;
    const std::string m = method;
    if (m == "isProxy") {
        out->kind = gameAPI::ScriptResult::kBool;
        out->boolean = ref == 7 || ref == 8;
    } else if (m == "getType") {
        out->kind = gameAPI::ScriptResult::kString;
        out->text = (ref == 7 || ref == 8) ? "space_platform" : "wall";
    }
    return true;
}

class GridCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameplay::ScriptHooks hooks;
        hooks.call = &answer;
        gameplay::setScriptHooks(hooks);
        pathfinder::create(false);
        for (int i = 0; i < 3; ++i) objects[i].setUpdateLogic(new BuildingLogic);
        objects[0].setScriptRef(7);
        objects[1].setScriptRef(8);
        objects[2].setScriptRef(3);
    }
    void TearDown() override {
        base_border::destroy();
        pathfinder::destroy();
        gameplay::setScriptHooks({});
    }
    map::Grid& grid() { return *pathfinder::getGrid(); }
    map::GridNode& cell(int c, int r) { return *grid().node(c, r); }

    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    GameLuaObject objects[3];
    GameLuaObject& platform = objects[0];
    GameLuaObject& otherPlatform = objects[1];
    GameLuaObject& wall = objects[2];
};

TEST_F(GridCellsTest, WeightsMarkCellsWithoutTouchingWalkable) {
    cell(11, 11).walkable = false;
    map::fillCellsWithWeight({10.7f, 10.2f}, 2, 5, &wall);
    for (int c = 10; c <= 11; ++c)
        for (int r = 10; r <= 11; ++r) {
            EXPECT_EQ(grid().getWeight(c, r), 5.f);
            EXPECT_EQ(cell(c, r).object, &wall);
            EXPECT_FALSE(cell(c, r).buildable);
        }
    EXPECT_TRUE(cell(10, 10).walkable);
    EXPECT_FALSE(cell(11, 11).walkable);
    EXPECT_EQ(grid().getWeight(12, 10), 0.f);

    map::releaseCellsWithWeight({10.f, 10.f}, 2);
    EXPECT_EQ(grid().getWeight(11, 10), 0.f);
    EXPECT_EQ(cell(11, 10).object, nullptr);
    EXPECT_TRUE(cell(11, 10).buildable);
    EXPECT_FALSE(cell(11, 11).walkable);

    // A space platform is never put on cells by weight, and nil clears the object.
    map::fillCellsWithWeight({20.f, 20.f}, 1, 2, &wall);
    map::fillCellsWithWeight({20.f, 20.f}, 1, 3, &platform);
    EXPECT_EQ(cell(20, 20).object, &wall);
    EXPECT_EQ(grid().getWeight(20, 20), 3.f);
    map::fillCellsWithWeight({20.f, 20.f}, 1, 1, nullptr);
    EXPECT_EQ(cell(20, 20).object, nullptr);

    // Footprints over the edge write the cells on the grid and nothing else, silently.
    test::LogCapture log;
    map::fillCellsWithWeight({83.f, 83.f}, 3, 4, &wall);
    map::fillCellsWithObjectType({82.f, 83.f}, 3, 300);
    map::releaseCellsWithWeight({-1.f, -1.f}, 2);
    EXPECT_TRUE(log.assertions().empty());
    EXPECT_EQ(grid().getWeight(83, 83), 4.f);
    EXPECT_EQ(cell(82, 83).objectType, 300 % 256);
    EXPECT_EQ(cell(83, 83).objectType, 300 % 256);
    EXPECT_EQ(cell(0, 0).object, nullptr);
    EXPECT_EQ(grid().getWeight(0, 0), 0.f);
}

TEST_F(GridCellsTest, SpacePlatformsHoldTheirCellsAndRefuseOthers) {
    pathfinder::create(true);
    EXPECT_FALSE(cell(6, 6).walkable);
    map::fillCellsWithSpacePlatform({6.f, 6.f}, 10, &platform);
    for (const auto& [c, r] : {std::pair{6, 6}, {15, 15}, {6, 15}}) {
        EXPECT_EQ(pathfinder::getSpacePlatformAt(c, r), &platform);
        EXPECT_TRUE(cell(c, r).walkable);
        EXPECT_TRUE(cell(c, r).buildable);
    }
    EXPECT_EQ(pathfinder::getSpacePlatformAt(16, 6), nullptr);

    test::LogCapture log;
    // Overlapping cells keep the platform already there.
    map::fillCellsWithSpacePlatform({15.f, 6.f}, 10, &otherPlatform);
    EXPECT_TRUE(log.asserted("Try to move space platform to seized cell!"));
    EXPECT_EQ(pathfinder::getSpacePlatformAt(15, 6), &platform);
    EXPECT_EQ(pathfinder::getSpacePlatformAt(16, 6), &otherPlatform);
    // A plain object is no platform, and a platform is no object.
    map::fillCellsWithSpacePlatform({40.f, 40.f}, 2, &wall);
    EXPECT_TRUE(log.asserted("Try to fill cells with object!"));
    EXPECT_EQ(pathfinder::getSpacePlatformAt(40, 40), nullptr);
    map::fillCellsWithObject({40.f, 40.f}, 2, &platform);
    EXPECT_TRUE(log.asserted("Try to fill cells with space platform!"));
    EXPECT_EQ(cell(40, 40).object, nullptr);
    // Off the grid: asserted, nothing written there, the cells on it are.
    map::fillCellsWithSpacePlatform({82.f, 82.f}, 3, &otherPlatform);
    EXPECT_TRUE(log.asserted("Try to set space platform from invalid coords!"));
    EXPECT_EQ(pathfinder::getSpacePlatformAt(83, 83), &otherPlatform);
    EXPECT_EQ(pathfinder::getSpacePlatformAt(84, 83), nullptr);
    EXPECT_TRUE(log.asserted("Try to get space platform from invalid coords!"));

    map::releaseCellsWithSpacePlatform({6.f, 6.f}, 10);
    EXPECT_EQ(pathfinder::getSpacePlatformAt(6, 6), nullptr);
    EXPECT_FALSE(cell(6, 6).walkable);
    EXPECT_FALSE(cell(6, 6).buildable);
    // Releasing an object opens the cells even on space with no platform under them.
    map::releaseCellsWithObject({50.f, 50.f}, 1);
    EXPECT_TRUE(cell(50, 50).walkable);
    EXPECT_TRUE(cell(50, 50).buildable);
}

TEST_F(GridCellsTest, WallTargetsAndOccupancyCountWithoutWrapping) {
    for (int i = 0; i < 300; ++i) grid().addOccupancy(30, 30, 1);
    EXPECT_EQ(grid().getOccupancy(30, 30), 300);
    for (int i = 0; i < 200; ++i) grid().addOccupancy(31, 30, -1);
    EXPECT_EQ(grid().getOccupancy(31, 30), -200);
    grid().addOccupancy(84, 0, 5);
    EXPECT_EQ(grid().getOccupancy(84, 0), 0);
    grid().setWallTargets(12, 40, 3);
    EXPECT_EQ(grid().getWallTargets(12, 40), 3);
    EXPECT_EQ(grid().getWallTargets(40, 12), 0);
    grid().setWallTargets(-1, 40, 3);
    EXPECT_EQ(grid().getWallTargets(-1, 40), 0);
    // A new map starts from nothing.
    pathfinder::create(false);
    EXPECT_EQ(grid().getOccupancy(30, 30), 0);
    EXPECT_EQ(grid().getWallTargets(12, 40), 0);
}

TEST_F(GridCellsTest, CellsOffTheGridOrUnderNoPlatformAreOutOfSpace) {
    const glm::vec2 off[] = {{-0.5f, 3.f}, {3.f, -1.f}, {84.f, 3.f}, {3.f, 84.f}};
    for (const glm::vec2 c : off) EXPECT_TRUE(map::isCellOutOfSpace(c)) << c.x << "," << c.y;
    EXPECT_FALSE(map::isCellOutOfSpace({10.f, 10.f}));  // no border
    base_border::create(false);
    EXPECT_FALSE(map::isCellOutOfSpace({10.f, 10.f}));
    pathfinder::create(true);
    base_border::create(true);
    map::fillCellsWithSpacePlatform({6.f, 6.f}, 10, &platform);
    auto* space = static_cast<base_border::StarBaseBorderVisualizatorSpace*>(base_border::get());
    space->fillOutside();
    space->addPlatform({6.f, 6.f}, true);
    EXPECT_FALSE(map::isCellOutOfSpace({10.f, 10.f}));
    EXPECT_TRUE(map::isCellOutOfSpace({30.f, 10.f}));
}

// A building of one cell at (30, 30) makes blocks 14..15 the base: cells 28..31.
void addBaseBuilding(glm::vec2 centre) {
    base_border::create(false);
    static_cast<base_border::StarBaseBorderVisualizator*>(base_border::get())->addBuilding(centre, 1);
}

TEST_F(GridCellsTest, BaseCellsFollowTheBorder) {
    EXPECT_FALSE(map::isBaseCell({30.f, 30.f}, 0));  // no border
    addBaseBuilding({30.f, 30.f});
    EXPECT_TRUE(map::isBaseCell({30.f, 30.f}, 0));
    EXPECT_TRUE(map::isBaseCell({31.9f, 28.f}, 3));
    EXPECT_FALSE(map::isBaseCell({32.f, 30.f}, 0));
    EXPECT_FALSE(map::isBaseCell({-1.f, 30.f}, 0));
}

TEST_F(GridCellsTest, TeleportsNeedFreeGroundAndTheBaseWithinTheirRadius) {
    cell(40, 40).object = &wall;
    EXPECT_FALSE(map::isCanPlaceTeleportHere({38.f, 40.f}, 3.f));  // no border
    addBaseBuilding({40.f, 40.f});  // the base: cells 38..41
    const struct {
        glm::vec2 cell;
        float r;
        bool ok;
    } cases[] = {
        {{38.f, 40.f}, 3.f, true},
        {{30.f, 30.f}, 3.f, false},   // the base is out of reach
        {{40.f, 43.5f}, 3.f, false},  // 3.5 away
        {{43.9f, 40.f}, 3.f, false},  // 2.9 away, but the scan starts half a radius before
        {{38.f, 40.f}, 1e30f, true},  // no overflow for any radius
        {{38.f, 40.f}, std::nanf(""), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map::isCanPlaceTeleportHere(c.cell, c.r), c.ok) << c.cell.x << "," << c.cell.y << " r " << c.r;
    for (int r = 30; r < 50; ++r)
        for (int c = 30; c < 50; ++c) cell(c, r).walkable = false;
    EXPECT_FALSE(map::isCanPlaceTeleportHere({38.f, 40.f}, 3.f));  // no free ground
}

TEST_F(GridCellsTest, LastJourneyLeadsToAMapEdgeOrAPlatformFromTheBattleGenerator) {
    const auto journeys = [](uint64_t seed) {
        battle::Battle b;
        b.begin(seed);
        std::vector<glm::vec2> out;
        for (int i = 0; i < 40; ++i) out.push_back(map::getUnitLastJorneyDestination());
        b.end();
        return out;
    };
    const std::vector<glm::vec2> ground = journeys(42);
    EXPECT_EQ(ground, journeys(42));
    EXPECT_NE(ground, journeys(43));
    for (const glm::vec2 p : ground) {
        const bool edge = p.x == 0.f || p.y == 0.f || p.x == 83.f || p.y == 83.f;
        EXPECT_TRUE(edge && p.x >= 0.f && p.x <= 83.f && p.y >= 0.f && p.y <= 83.f) << p.x << "," << p.y;
    }

    pathfinder::create(true);
    EXPECT_EQ(journeys(42).front(), glm::vec2(0.f, 0.f));  // no platform yet
    map::fillCellsWithSpacePlatform({16.f, 6.f}, 10, &platform);
    platform.getGamePosition().x = 20.5f;
    platform.getGamePosition().y = 10.5f;
    platform.getGamePosition().size = 10;
    for (const glm::vec2 p : journeys(7)) {
        EXPECT_TRUE(p.x >= 16.5f && p.x <= 25.5f && p.y >= 6.5f && p.y <= 15.5f) << p.x << "," << p.y;
        EXPECT_EQ(p.x - std::floor(p.x), 0.5f);
    }
}

TEST_F(GridCellsTest, StepHashFollowsEveryMarkAndCount) {
    const auto hashNow = [] {
        battle::StepHash h;
        pathfinder::hashGrid(h);
        return h.value();
    };
    const uint64_t empty = hashNow();
    EXPECT_EQ(hashNow(), empty);
    const std::function<void()> changes[] = {
        [this] { grid().addOccupancy(5, 5, 1); },
        [this] { grid().setWallTargets(5, 5, 1); },
        [this] { grid().setWeight(5, 5, 1.f); },
        [this] { cell(5, 5).walkable = false; },
        [] {
            map::fillCellsWithObjectType({5.f, 5.f}, 1, 1);
        },
        [this] { cell(5, 5).object = &wall; },
    };
    for (const auto& change : changes) {
        pathfinder::create(false);
        change();
        EXPECT_NE(hashNow(), empty);
    }
}

}  // namespace
