// An attacking unit's choice among the base's buildings by its priority group, and the
// shield of a unit in a replay.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/space_map.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameplay/logic/units/FakeScripts.h"

namespace units_test {
namespace {

using gameAPI::Building;
using gameAPI::makeBuilding;

constexpr int32_t kUnit = 1;
constexpr int32_t kHero = 2;
constexpr int32_t kStorage = 10;
constexpr int32_t kTower = 11;
constexpr int32_t kWall = 12;
constexpr int32_t kPlasma = 13;

class HiddenTower : public BuildingUpdateLogic {
public:
    using BuildingUpdateLogic::BuildingUpdateLogic;
    bool hasAppeared() const override { return mAppeared; }
    bool mAppeared = false;
};

class HeroLogic : public UnitUpdateLogic {
public:
    using UnitUpdateLogic::UnitUpdateLogic;
    bool isHero() const override { return true; }
};

class UnitTargets : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        mScripts = std::make_unique<FakeScripts>();
        mRunner = std::make_unique<battle::Runner>(11);
    }
    void TearDown() override {
        mRunner.reset();
        mScripts.reset();
        StarBaseTest::TearDown();
    }

    // The fixture's base attacked, with a storage, a tower, a wall and a plasma tower.
    void loadBase(int32_t mode = game_logic::profile_data::MODE_ATTACK) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(mode));
        if (mode == game_logic::profile_data::MODE_REPLAY)
            profile.mutable_replay_mode_data();
        else
            profile.mutable_attack_mode_data();
        gameAPI::StarBase& base = load(profile);
        // Buildings of the battle only: their levels and documents play no part.
        makeBuilding(Building::btTitanStorage, 901, &base);
        makeBuilding(Building::btGattlingTower, 902, &base);
        makeBuilding(Building::btWall, 903, &base);
        makeBuilding(Building::btPlasmaTower, 904, &base);
    }

    template <class Logic = BuildingUpdateLogic>
    Logic* building(int32_t ref, int32_t uid, glm::vec2 centre, int32_t size) {
        GameLuaObject* object = mRunner->addObject(centre, size, nullptr);
        object->setScriptRef(ref);
        auto* logic = new Logic(&object->getGamePosition());
        object->setUpdateLogic(logic);
        logic->setBuildingUID(gameAPI::gStarBase, uid);
        // Whole, whatever the test documents say of its level.
        if (Building* b = logic->getBuildingApi()) b->setHealth(100.f);
        EXPECT_NE(logic->getBuildingApi(), nullptr);
        return logic;
    }

    template <class Logic = UnitUpdateLogic>
    Logic* unit(int32_t ref, glm::vec2 centre, bool enemy) {
        GameLuaObject* object = mRunner->addObject(centre, 1, nullptr);
        object->setScriptRef(ref);
        auto* logic = new Logic(&object->getGamePosition(), nullptr, true);
        object->setUpdateLogic(logic);
        logic->setIsEnemy(enemy);
        return logic;
    }

    std::unique_ptr<FakeScripts> mScripts;
    std::unique_ptr<battle::Runner> mRunner;
};

TEST_F(UnitTargets, ThePriorityGroupDecidesBeforeTheDistance) {
    loadBase();
    building(kStorage, 901, {26.f, 20.f}, 3);
    BuildingUpdateLogic* tower = building(kTower, 902, {45.f, 20.f}, 3);
    building(kWall, 903, {21.f, 20.f}, 1);
    HiddenTower* plasma = building<HiddenTower>(kPlasma, 904, {22.f, 22.f}, 2);

    struct Case {
        int32_t group;
        int32_t expected;
    };
    // Walls only for the wall group, the hidden plasma tower never.
    const Case cases[] = {{Building::bgTower, kTower}, {Building::bgResource, kStorage},
                          {Building::bgWall, kWall},   {Building::bgNone, kStorage},
                          {Building::bgTotem, kStorage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        mScripts->answerNumber(kUnit, "getPriorityBuildingGroup", c.group);
        UnitUpdateLogic* attacker = unit(kUnit, {20.f, 20.f}, true);
        EXPECT_EQ(attacker->findClosestTarget(5.f), c.expected);
        attacker->setState(UnitUpdateLogic::stateDead);
    }

    // Once it has appeared the plasma tower is a tower like any.
    plasma->mAppeared = true;
    mScripts->answerNumber(kUnit, "getPriorityBuildingGroup", Building::bgTower);
    EXPECT_EQ(unit(kUnit, {20.f, 20.f}, true)->findClosestTarget(5.f), kPlasma);

    // No tower left standing: a foe hero in range first, else the nearest other building.
    plasma->getBuildingApi()->setHealth(0.f);
    tower->getBuildingApi()->setHealth(0.0005f);
    UnitUpdateLogic* attacker = unit(kUnit, {20.f, 20.f}, true);
    EXPECT_EQ(attacker->findClosestTarget(5.f), kStorage);
    unit<HeroLogic>(kHero, {23.f, 23.f}, false);
    EXPECT_EQ(attacker->findClosestTarget(5.f), kHero);
    EXPECT_EQ(attacker->findClosestTarget(2.f), kStorage);
}

TEST_F(UnitTargets, PriorityGroupZeroTakesAFoeHeroInRangeBeforeAnyBuilding) {
    loadBase();
    building(kStorage, 901, {21.f, 20.f}, 3);
    mScripts->answerNumber(kUnit, "getPriorityBuildingGroup", Building::bgNone);
    UnitUpdateLogic* attacker = unit(kUnit, {20.f, 20.f}, true);
    unit<HeroLogic>(kHero, {24.f, 20.f}, false);
    EXPECT_EQ(attacker->findClosestTarget(5.f), kHero);
    EXPECT_EQ(attacker->findClosestTarget(3.f), kStorage);
}

TEST_F(UnitTargets, OnASpaceBaseAWayOfFewerHopsWinsOverAShorterDistance) {
    loadBase();
    // Platforms A (10, 10), B (20, 10), C (20, 20), D (20, 30), E (10, 30): a chain of hops
    // from A to E, though A and E lie close.
    struct Platform {
        int32_t uid;
        float x, y;
    };
    const Platform platforms[] = {{801, 10.f, 10.f}, {802, 20.f, 10.f}, {803, 20.f, 20.f}, {804, 20.f, 30.f},
                                  {805, 10.f, 30.f}};
    for (const Platform& p : platforms) {
        Building* b = makeBuilding(Building::btSpacePlatform, p.uid, mBase.get());
        b->setPosition({p.x, p.y});
        building(p.uid, p.uid, {p.x + 5.f, p.y + 5.f}, 10);
    }
    mScripts->answerNumber(kUnit, "getPriorityBuildingGroup", Building::bgResource);
    UnitUpdateLogic* defender = unit(kUnit, {15.f, 15.f}, false);
    unit(21, {29.f, 39.f}, true);  // on D: 3 hops, farthest
    unit(22, {28.f, 28.f}, true);  // on C: 2 hops
    unit(23, {14.f, 30.f}, true);  // on E: 4 hops, nearest
    EXPECT_EQ(defender->findClosestTarget(0.f), 23);
    space_map::clear();
    mBase->setSpaceState(true);
    EXPECT_EQ(defender->findClosestTarget(0.f), 22);
    mBase->setSpaceState(false);
    space_map::clear();
}

TEST_F(UnitTargets, InAReplayTheShieldWaitsForTheRecording) {
    loadBase(game_logic::profile_data::MODE_REPLAY);
    ASSERT_EQ(gameAPI::gStarBase->getMode(), gameAPI::StarBase::modeReplay);
    mScripts->answerNumber(kUnit, "getUnitCType", 0);
    UnitUpdateLogic* replayed = unit(kUnit, {20.f, 20.f}, true);
    EXPECT_TRUE(replayed->isReplay());
    replayed->setupShield(1.f);
    for (int i = 0; i < 60; ++i) mRunner->frame(1.f / 30.f);
    replayed->receiveDamage(5.f, -1);
    EXPECT_FALSE(replayed->isShieldActive());
    EXPECT_EQ(mScripts->count(kUnit, "onShieldActivated"), 0);
    replayed->setShieldActive(true);
    for (int i = 0; i < 60; ++i) mRunner->frame(1.f / 30.f);
    EXPECT_TRUE(replayed->isShieldActive());
    EXPECT_EQ(replayed->getShieldTime(), 1.f);
    replayed->setShieldActive(false);
    EXPECT_FALSE(replayed->isShieldSetUp());
    EXPECT_EQ(mScripts->count(kUnit, "onShieldIsOver"), 1);
}

}  // namespace
}  // namespace units_test
