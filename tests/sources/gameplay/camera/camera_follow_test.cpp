// The battle camera following the attacking army: it drifts toward the midpoint of the
// headquarters and the living attackers' centre, and stays put without a headquarters.
#include <gtest/gtest.h>

#include <memory>

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/CurrentBase.h"

namespace {

using gameAPI::Building;

class CameraFollow : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        mRunner = std::make_unique<battle::Runner>(11);
        camerakrv::init();
    }
    void TearDown() override {
        camerakrv::shutdown();
        mRunner.reset();
        StarBaseTest::TearDown();
    }
    UnitUpdateLogic* unit(glm::vec2 cell, bool enemy) {
        GameLuaObject* object = mRunner->addObject(cell, 1, nullptr);
        auto* logic = new UnitUpdateLogic(&object->getGamePosition(), nullptr, true);
        object->setUpdateLogic(logic);
        logic->setIsEnemy(enemy);
        return logic;
    }

    std::unique_ptr<battle::Runner> mRunner;
};

TEST_F(CameraFollow, DriftsTowardTheHeadquartersAndTheLivingAttackers) {
    game_logic::profile_data::ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_ATTACK);
    profile.mutable_attack_mode_data();
    gameAPI::StarBase& base = load(profile);
    ASSERT_FALSE(base.getBuildings(Building::btHeadquarters).empty());
    const auto& corner = base.getBuildings(Building::btHeadquarters).front()->getPosition();

    unit({30.f, 50.f}, true);
    unit({50.f, 70.f}, true);
    unit({80.f, 10.f}, false);                               // a defender
    unit({0.f, 0.f}, true)->setState(UpdateLogic::stateDead);  // a fallen attacker

    camerakrv::setPos(100.f, 100.f, camerakrv::aForce);
    camerakrv::update(1.f / 60.f);
    EXPECT_EQ(camerakrv::getPos(), glm::vec2(100.f, 100.f));  // not following yet

    camerakrv::setFollowingArmy(true);
    const float s = camerakrv::getScale();
    const glm::vec2 h = map::cellToPos({corner.x + 1.5f, corner.y + 1.5f});
    const glm::vec2 a = map::cellToPos({40.f, 60.f});
    const glm::vec2 goal = (h + a) * 0.5f * s;
    glm::vec2 expected{100.f, 100.f};
    for (int frame = 0; frame < 3; ++frame) {
        camerakrv::update(1.f / 60.f);
        expected += (goal - expected) * 0.04f;
        EXPECT_NEAR(camerakrv::getPos().x, expected.x, 1e-2f) << frame;
        EXPECT_NEAR(camerakrv::getPos().y, expected.y, 1e-2f) << frame;
    }
}

TEST_F(CameraFollow, WithoutAHeadquartersTheCameraStaysAndSaysWhy) {
    unit({30.f, 50.f}, true);
    test::setCurrentBase(nullptr);
    camerakrv::setFollowingArmy(true);
    camerakrv::setPos(100.f, 100.f, camerakrv::aForce);
    camerakrv::update(1.f / 60.f);
    EXPECT_TRUE(mLog->asserted("hqBuilding"));
    EXPECT_EQ(camerakrv::getPos(), glm::vec2(100.f, 100.f));
}

}  // namespace
