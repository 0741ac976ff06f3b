// pathFinder_isCellAttackable on a star base: a blocked cell may be attacked only when it
// is heavy or belongs to a standing hero pad.
#include <gtest/gtest.h>

#include <string>

#include "core/Vary.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/ScriptRunner.h"

namespace {

class AttackableCellsTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        registerGameplayExports();
        load(ownProfile());
        pathfinder::create(false);
        ASSERT_TRUE(mScript.start());
    }
    void TearDown() override {
        for (GameLuaObject* o : mObjects) delete o;
        mScript.stop();
        pathfinder::destroy();
        StarBaseTest::TearDown();
    }

    // A map object on the blocked cell (column, 40) with a building logic bound to a new
    // building of `type`.
    gameAPI::Building* blockedBuilding(int column, int32_t type, int32_t uid) {
        gameAPI::Building* building = gameAPI::makeBuilding(type, uid, mBase.get());
        auto* object = new GameLuaObject();
        mObjects.push_back(object);
        auto* logic = new BuildingUpdateLogic(&object->getGamePosition());
        object->setUpdateLogic(logic);
        logic->setBuildingUID(gameAPI::gStarBase, uid);
        map::GridNode* node = pathfinder::getGrid()->node(column, 40);
        node->object = object;
        node->walkable = false;
        return building;
    }
    std::string attackable(int column) {
        return mScript.eval("pathFinder_isCellAttackable(" + std::to_string(column) + ", 40)");
    }

    test::ScriptRunner mScript;
    std::vector<GameLuaObject*> mObjects;
};

TEST_F(AttackableCellsTest, BlockedCellsOfStandingHeroPadsOnly) {
    using B = gameAPI::Building;
    B* pad = blockedBuilding(10, B::btHeroPad, 90001);
    B* spacePad = blockedBuilding(12, B::btSpaceHeroPad, 90002);
    blockedBuilding(14, B::btHeadquarters, 90003);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(spacePad, nullptr);
    pad->setHealth(50.f);
    spacePad->setHealth(0.002f);
    EXPECT_EQ(attackable(10), "true");
    EXPECT_EQ(attackable(12), "true");
    EXPECT_EQ(attackable(14), "false");
    // A pad at no health is a blocked cell like any other, unless the cell is heavy.
    pad->setHealth(0.0005f);
    EXPECT_EQ(attackable(10), "false");
    pathfinder::getGrid()->setWeight(10, 40, 1.5f);
    EXPECT_EQ(attackable(10), "true");
}

}  // namespace
