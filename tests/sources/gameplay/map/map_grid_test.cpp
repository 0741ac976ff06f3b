// The battle map grid: cell conversions, the placement checks of buildings and space
// platforms, and the fixed-rate stepping of a map object's logic.
#include "sources/gameplay/map/map_grid.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/Vary.h"
#include "core/file/file.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/support/LogCapture.h"

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override { pathfinder::create(false); }
    void TearDown() override { pathfinder::destroy(); }
    map::GridNode* node(int x, int y) { return pathfinder::getGrid()->node(x, y); }
};

TEST(MapCells, CellsToMapPointsAndBack) {
    const struct {
        glm::vec2 cell, point;
    } cases[] = {
        {{0.f, 0.f}, {177.8868f, 1784.0251f}},
        {{83.f, 0.f}, {3122.0376f, 82.26404f}},
        {{0.f, 83.f}, {3122.0376f, 3485.786f}},
        {{83.f, 83.f}, {6066.1885f, 1784.025f}},
    };
    for (const auto& c : cases) {
        const glm::vec2 p = map::cellToPos(c.cell);
        EXPECT_NEAR(p.x, c.point.x, 1e-3f) << c.cell.x << "," << c.cell.y;
        EXPECT_NEAR(p.y, c.point.y, 1e-3f) << c.cell.x << "," << c.cell.y;
        const glm::vec2 back = map::posToCell(p);
        EXPECT_NEAR(back.x, c.cell.x, 1e-3f);
        EXPECT_NEAR(back.y, c.cell.y, 1e-3f);
    }
}

TEST_F(GridTest, BuildingFootprintMustLieWithinTheBordersOnFreeCells) {
    const struct {
        glm::vec2 corner;
        glm::vec2 size;
        bool ok;
    } cases[] = {
        {{6.f, 6.f}, {3.f, 3.f}, true},   {{5.f, 6.f}, {3.f, 3.f}, false},   {{6.f, 5.9f}, {3.f, 3.f}, false},
        {{75.f, 75.f}, {3.f, 3.f}, true}, {{76.f, 76.f}, {3.f, 3.f}, false}, {{77.f, 6.f}, {1.f, 1.f}, true},
        {{78.f, 6.f}, {1.f, 1.f}, false}, {{6.9f, 6.9f}, {3.f, 3.f}, true},  {{70.f, 6.f}, {8.f, 2.f}, true},
        {{70.f, 6.f}, {9.f, 2.f}, false}, {{-3.f, 10.f}, {2.f, 2.f}, false}, {{10.f, 10.f}, {0.f, 0.f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map::checkEstablishHere(c.corner, c.size), c.ok)
            << c.corner.x << "," << c.corner.y << " " << c.size.x;
}

TEST_F(GridTest, TakenOrClosedCellsRefuseABuilding) {
    GameLuaObject other;
    node(12, 11)->object = &other;
    node(12, 11)->buildable = false;
    EXPECT_FALSE(map::checkEstablishHere({10.f, 10.f}, {3.f, 3.f}));  // covers (12, 11)
    EXPECT_TRUE(map::checkEstablishHere({13.f, 10.f}, {3.f, 3.f}));   // right beside it
    node(20, 20)->walkable = false;
    EXPECT_FALSE(map::checkEstablishHere({19.f, 19.f}, {2.f, 2.f}));
    map::releaseCellsWithObject({12.f, 11.f}, 1);
    map::releaseCellsWithObject({20.f, 20.f}, 1);
    EXPECT_TRUE(map::checkEstablishHere({10.f, 10.f}, {3.f, 3.f}));
    EXPECT_TRUE(map::checkEstablishHere({19.f, 19.f}, {2.f, 2.f}));
    EXPECT_EQ(map::getObjectAt({12.f, 11.f}), nullptr);
}

TEST(MapGridLifetime, NoGridRefusesEveryPlacementAndSpaceCellsStartClosed) {
    pathfinder::destroy();
    EXPECT_FALSE(map::checkEstablishHere({10.f, 10.f}, {2.f, 2.f}));
    EXPECT_FALSE(map::checkEstablishPlatformHere({10.f, 10.f}, 10, true));
    pathfinder::create(true);
    ASSERT_NE(pathfinder::getGrid(), nullptr);
    EXPECT_TRUE(pathfinder::getGrid()->isSpace());
    EXPECT_FALSE(map::checkEstablishHere({10.f, 10.f}, {2.f, 2.f}));
    map::releaseCellsWithObject({10.f, 10.f}, 2);  // opens the cells also on a space map
    EXPECT_TRUE(map::checkEstablishHere({10.f, 10.f}, {2.f, 2.f}));
    pathfinder::destroy();
    EXPECT_EQ(pathfinder::getGrid(), nullptr);
}

TEST_F(GridTest, PlatformsJoinOnlyEdgeToEdge) {
    // The placement check reads the grid only: one platform of size 10 at corner (6, 6).
    GameLuaObject platform;
    platform.getGamePosition().size = 10;
    platform.getGamePosition().x = 6.f + 4.5f;
    platform.getGamePosition().y = 6.f + 4.5f;
    EXPECT_TRUE(map::checkEstablishPlatformHere({26.f, 6.f}, 10, true));  // none placed yet
    for (int x = 6; x < 16; ++x)
        for (int y = 6; y < 16; ++y) node(x, y)->platform = &platform;
    const struct {
        glm::vec2 corner;
        bool connect;
        bool ok;
    } cases[] = {
        {{16.f, 6.f}, true, true},   {{6.f, 16.f}, true, true},  {{26.f, 6.f}, true, false},
        {{16.f, 16.f}, true, false}, {{26.f, 6.f}, false, true}, {{10.f, 10.f}, false, false},
        {{5.f, 16.f}, false, false}, {{68.f, 6.f}, false, true}, {{69.f, 6.f}, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map::checkEstablishPlatformHere(c.corner, 10, c.connect), c.ok) << c.corner.x << "," << c.corner.y;
    const std::vector<glm::vec2> listed = map::getSpacePlatformPositions();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], glm::vec2(6.f, 6.f));
    for (int x = 6; x < 16; ++x)
        for (int y = 6; y < 16; ++y) node(x, y)->platform = nullptr;
}

TEST_F(GridTest, OutsideTheGridNothingIsWrittenAndItIsAsserted) {
    test::LogCapture log;
    map::releaseCellsWithObject({82.f, 82.f}, 3);
    EXPECT_TRUE(log.asserted("Try to set object from invalid coords!"));
    EXPECT_TRUE(node(83, 83)->walkable);
    EXPECT_EQ(pathfinder::getSpacePlatformAt(84, 0), nullptr);
    EXPECT_TRUE(log.asserted("Try to get space platform from invalid coords!"));
}

// ---- the map description ----

TEST(MapDescription, LoadsOnceAndLeavesNothingForAMissingOrBrokenFile) {
    file::Roots roots;
    roots.data = ".";
    file::init(roots);
    vary::init();
    std::ofstream("map_good.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                       "<dict><key>idles</key><array><dict/><dict/></array></dict></plist>\n";
    std::ofstream("map_broken.plist") << "<plist><dict><key>idles";
    test::LogCapture log;

    map::loadFromPlist("map_none.plist");
    EXPECT_FALSE(map::isLoaded());
    EXPECT_TRUE(log.contains("file not found (map_none.plist)"));
    EXPECT_TRUE(map::getLoadedInfo().isNull());

    map::loadFromPlist("map_good.plist");
    ASSERT_TRUE(map::isLoaded());
    EXPECT_EQ(map::getLoadedInfo().get("idles").getNumElems(), 2);
    EXPECT_FALSE(log.asserted("!gLoadedInfo.isValid()"));
    map::loadFromPlist("map_broken.plist");  // a second load is a fault of the caller
    EXPECT_TRUE(log.asserted("!gLoadedInfo.isValid()"));
    EXPECT_FALSE(map::isLoaded());

    map::loadFromPlist("map_good.plist");
    map::unload();
    EXPECT_FALSE(map::isLoaded());
    vary::shutdown();
    file::shutdown();
}

// ---- fixed-rate stepping ----

class RecordingLogic : public UpdateLogic {
public:
    explicit RecordingLogic(int failAt = -1) : mFailAt(failAt) {}
    bool update(float dt) override {
        steps.push_back(dt);
        return int(steps.size()) != mFailAt;
    }
    std::vector<float> steps;

private:
    int mFailAt;
};

TEST(MapObjectUpdate, StepsAtThirtyPerSecondWithAtMostSevenFixedSteps) {
    const float step = 1.f / 30.f;
    const struct {
        float dt;
        int fixed;  // steps of exactly 1/30 s before the remainder step
        float remainder;
        bool single;  // one step of dt, no split
    } cases[] = {
        {0.016f, 0, 0.016f, true},           {step, 0, step, true},
        {0.05f, 1, 0.05f - step, false},     {2.f / 30.f, 2, 2.f / 30.f - 2.f * step, false},
        {0.1f, 3, 0.1f - 3.f * step, false}, {0.5f, 7, 0.5f - 7.f * step, false},
        {10.f, 7, 10.f - 7.f * step, false},
    };
    for (const auto& c : cases) {
        GameLuaObject o;
        auto* logic = new RecordingLogic();
        o.setUpdateLogic(logic);
        EXPECT_TRUE(o.update(c.dt)) << c.dt;
        if (c.single) {
            ASSERT_EQ(logic->steps.size(), 1u) << c.dt;
            EXPECT_EQ(logic->steps[0], c.dt);
            continue;
        }
        ASSERT_EQ(logic->steps.size(), size_t(c.fixed + 1)) << c.dt;
        for (int i = 0; i < c.fixed; ++i) EXPECT_EQ(logic->steps[i], step) << c.dt;
        EXPECT_EQ(logic->steps.back(), c.remainder) << c.dt;
    }
}

TEST(MapObjectUpdate, TheFirstRefusingStepEndsTheUpdateAndNoLogicKeepsTheObject) {
    GameLuaObject o;
    EXPECT_TRUE(o.update(0.5f));  // no logic: kept, nothing done
    auto* logic = new RecordingLogic(2);
    o.setUpdateLogic(logic);
    EXPECT_FALSE(o.update(0.1f));
    EXPECT_EQ(logic->steps.size(), 2u);  // neither the third step nor the remainder
}

// A step that deletes its own map object (a script's removeSelf) ends the update there.
class SelfRemovingLogic : public UpdateLogic {
public:
    explicit SelfRemovingLogic(GameLuaObject* owner) : mOwner(owner) {}
    bool update(float) override {
        delete mOwner;  // deletes this logic too
        return true;
    }

private:
    GameLuaObject* mOwner;
};

TEST(MapObjectUpdate, AStepThatRemovesItsObjectEndsTheUpdate) {
    for (float dt : {0.01f, 0.5f}) {
        auto* o = new GameLuaObject();
        o->setUpdateLogic(new SelfRemovingLogic(o));
        EXPECT_FALSE(o->update(dt)) << dt;
    }
}

}  // namespace
