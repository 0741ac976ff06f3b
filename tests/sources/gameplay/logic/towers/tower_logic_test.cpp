// Towers without a star base: targets, the attack cycle, the damage of one shot, bullets
// and their flight, the six kinds' firing rules, EMP and the script patterns of sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sources/gameplay/logic/bullet.h"
#include "tests/sources/gameplay/logic/towers/TowerFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Restore.h"

namespace tower_test {
namespace {

using namespace towers_logic;

TEST_F(TowerTest, ShotDamageIsCycleTimesDpsScaledWhileHacked) {
    struct Case {
        float cycle, dps, hackCoef;  // hackCoef 0: not hacked
        float expected;
    };
    const Case cases[] = {
        {1.0f, 30.f, 0.f, 30.f},
        {1.5f, 40.f, 0.f, 60.f},
        {0.25f, 100.f, 0.f, 25.f},
        {1.5f, 40.f, 0.5f, 30.f},
        {2.0f, 10.f, 3.0f, 60.f},
    };
    for (const Case& c : cases) {
        auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f}, c.dps, c.cycle);
        if (c.hackCoef > 0.f) tower->startHacking(5.f, c.hackCoef);
        EXPECT_FLOAT_EQ(tower->getShotDamage(0), c.expected) << c.cycle << " " << c.dps << " " << c.hackCoef;
        EXPECT_FLOAT_EQ(tower->getBuildingShotDamage(), c.expected);
        // No favourite unit is bound: every unit type takes the same.
        EXPECT_FLOAT_EQ(tower->getShotDamage(9), c.expected);
    }
}

TEST_F(TowerTest, GatlingFiresInItsFirstStepAndThenOncePerCycle) {
    UnitUpdateLogic* unit = addUnit({13.f, 10.f});
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f}, 30.f, 1.f);
    gRecording = true;
    const int32_t first = steps(*tower, 5, [&] { return !mScripts.damageTo(refOf(unit)).empty(); });
    EXPECT_EQ(first, 1);
    steps(*tower, 80 - first);
    const std::vector<double> hits = mScripts.damageTo(refOf(unit));
    ASSERT_EQ(hits.size(), 3u);
    for (double d : hits) EXPECT_FLOAT_EQ(float(d), 30.f);
    EXPECT_EQ(mScripts.count(kTowerRef, "startHitAnimation"), 3);
    EXPECT_EQ(mRecords.attacks.size(), 3u);
    EXPECT_EQ(mRecords.analytics.size(), 3u);
    // The target change was recorded once: no target -> the unit.
    ASSERT_EQ(mRecords.targets.size(), 1u);
    EXPECT_EQ(mRecords.targets[0], std::make_pair(unit->getUID(), true));
}

TEST_F(TowerTest, ACycleShorterThanAStepFiresSeveralTimesOnlyWhileTheTargetStaysValid) {
    UnitUpdateLogic* unit = addUnit({12.f, 10.f});
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f}, 30.f, 0.01f);
    tower->update(battle::kStep);
    EXPECT_EQ(mScripts.damageTo(refOf(unit)).size(), 4u);
    // The unit dies on the first hit of the next step: the loop ends there.
    mScripts.calls.clear();
    unit->setState(UpdateLogic::stateDead);
    tower->update(battle::kStep);
    EXPECT_TRUE(mScripts.damageTo(refOf(unit)).empty());
}

TEST_F(TowerTest, TargetsAreTheNearestValidUnitKeptWhileValid) {
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f}, 30.f, 100.f, 6.f);
    tower->setDeadZone(2.f);
    UnitUpdateLogic* tooClose = addUnit({11.f, 10.f});
    UnitUpdateLogic* farther = addUnit({10.f, 15.f});
    UnitUpdateLogic* tieFirst = addUnit({13.f, 10.f});
    UnitUpdateLogic* tieSecond = addUnit({7.f, 10.f});
    UnitUpdateLogic* outOfRange = addUnit({17.f, 10.f});
    (void)tooClose;
    (void)outOfRange;
    tower->update(battle::kStep);
    EXPECT_EQ(tower->getTarget().getUnit(), tieFirst);
    // Sticky: a nearer unit does not take over.
    addUnit({10.f, 12.5f});
    tower->update(battle::kStep);
    EXPECT_EQ(tower->getTarget().getUnit(), tieFirst);
    // The target walks into the dead zone: the nearest other valid one in the same step.
    tieFirst->getPosition()->x = 11.f;
    tower->update(battle::kStep);
    EXPECT_EQ(tower->getTarget().getUnit(), mUnits.back().get());
    // Hacked heroes, defenders and dead units are no targets.
    for (auto& u : mUnits) u->setIsEnemy(false);
    farther->setIsEnemy(true);
    farther->setState(UpdateLogic::stateDead);
    tieSecond->setIsEnemy(true);
    tower->update(battle::kStep);
    EXPECT_EQ(tower->getTarget().getUnit(), tieSecond);
}

TEST_F(TowerTest, TargetTypeFiltersFlyingUnits) {
    UnitUpdateLogic* ground = addUnit({12.f, 10.f});
    UnitUpdateLogic* air = addUnit({13.f, 10.f}, 0, true);
    struct Case {
        int32_t type;
        UnitUpdateLogic* expected;
    };
    for (const Case& c : {Case{UnitUpdateLogic::ttGround, ground}, Case{UnitUpdateLogic::ttAir, air},
                          Case{UnitUpdateLogic::ttAll, ground}}) {
        auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f});
        tower->setTargetType(c.type);
        tower->update(battle::kStep);
        EXPECT_EQ(tower->getTarget().getUnit(), c.expected) << c.type;
    }
}

// An anti-air tower walks the flying units alone: that list follows every change of a
// unit's flight, its end and a new battle that drops the units without destroying them,
// and keeps the registry's order, which breaks ties between equally near units.
TEST_F(TowerTest, AntiAirTowersFollowTheFlyingUnitsThroughEveryChange) {
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f});
    tower->setTargetType(UnitUpdateLogic::ttAir);
    const auto target = [&] {
        tower->clearTarget();
        tower->update(battle::kStep);
        return tower->getTarget().getUnit();
    };
    const auto flying = [] { return UnitUpdateLogic::flyingUnits(); };
    using List = std::vector<UnitUpdateLogic*>;
    UnitUpdateLogic* early = addUnit({12.f, 10.f});
    UnitUpdateLogic* late = addUnit({8.f, 10.f}, 0, true);
    EXPECT_EQ(flying(), List{late});
    EXPECT_EQ(target(), late);
    // The earlier unit takes off (twice: listed once) and wins the tie by its place.
    early->setIsFlying(true);
    early->setIsFlying(true);
    EXPECT_EQ(flying(), (List{early, late}));
    EXPECT_EQ(target(), early);
    early->setIsFlying(false);
    EXPECT_EQ(flying(), List{late});
    EXPECT_EQ(target(), late);
    destroyUnit(late);
    EXPECT_TRUE(flying().empty());
    EXPECT_EQ(target(), nullptr);
    // Left over from an old battle: in no list, whatever it does.
    early->setIsFlying(true);
    mBattle.begin(8);
    EXPECT_TRUE(flying().empty());
    early->setIsFlying(false);
    early->setIsFlying(true);
    UnitUpdateLogic* fresh = addUnit({12.5f, 10.f}, 0, true);
    destroyUnit(early);
    EXPECT_EQ(flying(), List{fresh});
    EXPECT_EQ(target(), fresh);
}

TEST_F(TowerTest, NoTargetLeftStopsTheLoopingAttackSound) {
    struct SoundView : battle::View {
        bool hasSoundTemplate(const char*) const override { return true; }
        battle::ViewSound* startSoundInstance(const char*, glm::vec2) override {
            ++started;
            return reinterpret_cast<battle::ViewSound*>(&started);
        }
        void stopSoundInstance(battle::ViewSound*) override { ++stopped; }
        int started = 0, stopped = 0;
    } view;
    const test::Restore restoreView{battle::installedView(), battle::setView};
    battle::setView(&view);
    UnitUpdateLogic* unit = addUnit({12.f, 10.f});
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f});
    tower->configureAttackSound("gun", true);
    tower->update(battle::kStep);
    EXPECT_TRUE(tower->isAttackSoundPlaying());
    destroyUnit(unit);
    tower->update(battle::kStep);
    EXPECT_FALSE(tower->isAttackSoundPlaying());
    EXPECT_EQ(view.started, 1);
    EXPECT_EQ(view.stopped, 1);
    {
        test::LogCapture log;
        tower->configureAttackSound(nullptr, true);
        EXPECT_TRUE(log.contains("NULL passed as soundTemplName!"));
        EXPECT_TRUE(log.asserted("soundTemplName"));
    }
    mTowers.clear();
    battle::setView(nullptr);
}

TEST_F(TowerTest, RocketLandsAfterDistanceOverSpeed) {
    struct Case {
        float distance, speed, flight;
    };
    for (const Case& c : {Case{5.f, 2.f, 2.5f}, Case{3.f, 1.f, 3.f}, Case{4.f, 8.f, 0.5f}}) {
        mScripts.calls.clear();
        UnitUpdateLogic* unit = addUnit({20.f + c.distance, 20.f});
        auto* tower = addTower<RocketLauncherUpdateLogic>({20.f, 20.f}, 30.f, 100.f);
        tower->setBulletSpeed(c.speed);
        tower->update(battle::kStep);
        ASSERT_EQ(tower->getBulletsCount(), 1);
        EXPECT_FLOAT_EQ(tower->getBullet(0)->getTimeToHit(), c.flight);
        EXPECT_EQ(mScripts.count(kTowerRef, "spawnBulletEffects"), 1);
        const int32_t landed = steps(*tower, 200, [&] { return !mScripts.damageTo(refOf(unit)).empty(); });
        // Whole steps of 1/30 s: the hit comes in the step that uses up the flight time.
        EXPECT_NEAR(float(landed) * battle::kStep, c.flight, battle::kStep * 1.01f) << c.distance;
        EXPECT_EQ(tower->getBulletsCount(), 0);
        mTowers.clear();
        destroyUnit(unit);
    }
}

TEST_F(TowerTest, BulletSpeedAndTimesThatWouldNeverLandAreRefused) {
    test::LogCapture log;
    auto* rocket = addTower<RocketLauncherUpdateLogic>({20.f, 20.f});
    for (float bad : {0.f, -2.f, std::nanf(""), INFINITY}) {
        rocket->setBulletSpeed(bad);
        EXPECT_FLOAT_EQ(rocket->getBulletSpeed(), 1.f) << bad;
    }
    EXPECT_TRUE(log.contains("bullet speed"));
    auto* multi = addTower<MultiRocketUpdateLogic>({30.f, 20.f});
    multi->setTimeToTarget(INFINITY);
    EXPECT_FLOAT_EQ(multi->getTimeToTarget(), 1.f);
    auto* tesla = addTower<TeslaUpdateLogic>({40.f, 20.f});
    tesla->setLightningsDelays(std::nanf(""), 1.f);
    EXPECT_FLOAT_EQ(tesla->getChildLightningDelay(), 1.f);
    // The flight itself never divides by a speed of 0.
    EXPECT_EQ(flightTime(5.f, 0.f), 0.f);
    EXPECT_EQ(flightTime(0.f, 0.f), 0.f);
    EXPECT_EQ(flightTime(5.f, std::nanf("")), 0.f);
    // A bullet given a flight time of no end lands in its first step.
    UnitUpdateLogic* unit = addUnit({21.f, 20.f});
    LogicalBullet bullet(INFINITY, 10.f, unit, rocket);
    EXPECT_FALSE(bullet.update(battle::kStep));
    EXPECT_EQ(mScripts.damageTo(refOf(unit)).size(), 1u);
    EXPECT_TRUE(std::isfinite(float(mScripts.damageTo(refOf(unit))[0])));
}

TEST_F(TowerTest, ABulletWhoseTargetGoesDoesNoDamageAndLands) {
    struct Case {
        bool destroy;  // else the unit dies
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        UnitUpdateLogic* unit = addUnit({15.f, 10.f});
        const int32_t ref = refOf(unit);
        auto* tower = addTower<RocketLauncherUpdateLogic>({10.f, 10.f}, 30.f, 100.f);
        tower->update(battle::kStep);
        ASSERT_EQ(tower->getBulletsCount(), 1);
        if (c.destroy)
            destroyUnit(unit);
        else
            unit->setState(UpdateLogic::stateDead);
        steps(*tower, 200);
        EXPECT_EQ(tower->getBulletsCount(), 0);
        EXPECT_TRUE(mScripts.damageTo(ref).empty());
        mTowers.clear();
    }
}

TEST_F(TowerTest, ABulletTowardsNothingIsLoggedAndAFullArrayDropsTheShot) {
    test::LogCapture log;
    auto* tower = addTower<RocketLauncherUpdateLogic>({10.f, 10.f});
    LogicalBullet nothing(1.f, 5.f, static_cast<UnitUpdateLogic*>(nullptr), tower);
    EXPECT_TRUE(log.contains("created bullet with target unit == NULL!"));
    EXPECT_FALSE(nothing.update(2.f));
    tower->addBullet(nullptr);
    EXPECT_TRUE(log.contains("tried to add bullet == NULL!"));
    UnitUpdateLogic* unit = addUnit({11.f, 10.f});
    for (int i = 0; i < TowerLogicBase::kMaxBullets; ++i) tower->addBullet(new LogicalBullet(10.f, 1.f, unit, tower));
    tower->addBullet(new LogicalBullet(10.f, 1.f, unit, tower));
    EXPECT_EQ(tower->getBulletsCount(), TowerLogicBase::kMaxBullets);
    EXPECT_TRUE(log.contains("trying to add bullet, but no space left in bullet array!"));
    EXPECT_TRUE(log.asserted("mBullets.canAdd()"));
}

TEST_F(TowerTest, MultiRocketFiresOnlyOncePreparedAndItsRocketsTakeTheirTime) {
    UnitUpdateLogic* unit = addUnit({18.f, 10.f});
    UnitUpdateLogic* beside = addUnit({18.f, 11.f});
    addUnit({18.f, 14.f});  // outside the splash
    auto* tower = addTower<MultiRocketUpdateLogic>({10.f, 10.f}, 30.f, 1.f);
    tower->setTimeToTarget(0.5f);
    tower->setSplashRange(1.5f);
    steps(*tower, 10);
    EXPECT_EQ(tower->getBulletsCount(), 0);
    EXPECT_GE(mScripts.count(kTowerRef, "prepareForAttack"), 9);
    tower->setPrepareForAttackState(MultiRocketUpdateLogic::psChanging);
    tower->setPrepareForAttackState(MultiRocketUpdateLogic::psPrepared);
    tower->update(battle::kStep);
    ASSERT_EQ(tower->getBulletsCount(), 1);
    EXPECT_FLOAT_EQ(tower->getBullet(0)->getTimeToHit(), 0.5f);
    steps(*tower, 16);
    EXPECT_EQ(mScripts.damageTo(refOf(unit)).size(), 1u);
    EXPECT_EQ(mScripts.damageTo(refOf(beside)).size(), 1u);
    EXPECT_EQ(mScripts.damageTo(kFirstUnitRef + 2).size(), 0u);
    EXPECT_FLOAT_EQ(tower->getTargetsAvg(), 2.f);
    {
        test::LogCapture log;
        tower->setPrepareForAttackState(MultiRocketUpdateLogic::psIdle);
        EXPECT_EQ(log.assertions().size(), 1u);
        EXPECT_EQ(tower->getPrepareForAttackState(), MultiRocketUpdateLogic::psIdle);
    }
}

TEST_F(TowerTest, AntiAirFiresThreeTenthsAfterTheCycleAndWaitsForAValidTarget) {
    UnitUpdateLogic* unit = addUnit({12.f, 10.f}, 0, true);
    auto* tower = addTower<AntiAirUpdateLogic>({10.f, 10.f}, 30.f, 1.f);
    tower->setBulletSpeed(100.f);
    tower->update(battle::kStep);
    EXPECT_GT(tower->getShotDelay(), 0.f);
    const int32_t fired = steps(*tower, 30, [&] { return tower->getBulletsCount() > 0; });
    EXPECT_NEAR(float(fired) * battle::kStep, AntiAirUpdateLogic::kShotDelay, battle::kStep * 1.01f);
    steps(*tower, 25);
    // The unit dies while the next shot is armed: nothing fires until a target turns up.
    unit->setState(UpdateLogic::stateDead);
    steps(*tower, 20);
    EXPECT_EQ(tower->getBulletsCount(), 0);
    EXPECT_EQ(mScripts.damageTo(refOf(unit)).size(), 1u);
    UnitUpdateLogic* next = addUnit({13.f, 10.f});
    steps(*tower, 2);
    EXPECT_EQ(tower->getBulletsCount(), 1);
    steps(*tower, 3);
    EXPECT_EQ(mScripts.damageTo(refOf(next)).size(), 1u);
}

TEST_F(TowerTest, AntiAirSplashGivesEveryNearUnitItsOwnBullet) {
    struct Case {
        float splash;
        int32_t bullets;
    };
    for (const Case& c : {Case{0.f, 1}, Case{0.001f, 1}, Case{2.f, 2}}) {
        addUnit({14.f, 10.f});
        addUnit({15.f, 11.f});
        addUnit({14.f, 11.f}, 0, true);  // not a ground unit
        addUnit({20.f, 10.f});           // outside the splash
        auto* tower = addTower<AntiAirUpdateLogic>({10.f, 10.f}, 30.f, 1.f);
        tower->setTargetType(UnitUpdateLogic::ttGround);
        tower->setSplashRange(c.splash);
        steps(*tower, 11);
        EXPECT_EQ(tower->getBulletsCount(), c.bullets) << c.splash;
        for (int32_t i = 1; i < tower->getBulletsCount(); ++i)
            EXPECT_EQ(tower->getBullet(i)->getTimeToHit(), tower->getBullet(0)->getTimeToHit());
        mTowers.clear();
        mUnits.clear();
    }
}

TEST_F(TowerTest, TeslaChainsToEveryNearUnitWithTheMainUnitsDamage) {
    UnitUpdateLogic* main = addUnit({14.f, 10.f}, 2);
    UnitUpdateLogic* a = addUnit({15.f, 10.f}, 5);
    UnitUpdateLogic* b = addUnit({14.f, 11.f}, 6);
    UnitUpdateLogic* far = addUnit({20.f, 10.f});
    auto* tower = addTower<TeslaUpdateLogic>({10.f, 10.f}, 30.f, 10.f);
    tower->setLightningsDelays(0.2f, 0.1f);
    tower->setAdditionalAttackRange(1.5f);
    tower->update(battle::kStep);
    EXPECT_EQ(mScripts.count(kTowerRef, "startedAttack"), 1);
    steps(*tower, 7);
    EXPECT_EQ(mScripts.count(kTowerRef, "startFirstLightningFx"), 1);
    EXPECT_EQ(tower->getBulletsCount(), 2);
    // A chained unit destroyed on the way takes nothing; the other lands.
    destroyUnit(b);
    steps(*tower, 5);
    EXPECT_EQ(tower->getBulletsCount(), 0);
    EXPECT_EQ(mScripts.count(kTowerRef, "startSmallChildLightningFx"), 2);
    ASSERT_EQ(mScripts.damageTo(refOf(main)).size(), 1u);
    ASSERT_EQ(mScripts.damageTo(refOf(a)).size(), 1u);
    EXPECT_EQ(mScripts.damageTo(refOf(a))[0], mScripts.damageTo(refOf(main))[0]);
    EXPECT_TRUE(mScripts.damageTo(refOf(far)).empty());
}

TEST_F(TowerTest, PlasmaAppearsOnATargetOrAtHalfTheBaseDestroyed) {
    UnitUpdateLogic* unit = addUnit({12.f, 10.f});
    auto* tower = addTower<PlasmaUpdateLogic>({10.f, 10.f}, 30.f, 1.f);
    tower->setAppearDelay(2.f);
    EXPECT_FALSE(tower->hasAppeared());
    tower->update(battle::kStep);
    EXPECT_TRUE(tower->isAppearing());
    EXPECT_EQ(mScripts.count(kTowerRef, "startAppearAnimation"), 1);
    const int32_t appeared = steps(*tower, 100, [&] { return tower->hasAppeared(); });
    EXPECT_NEAR(float(appeared + 1) * battle::kStep, 2.f, battle::kStep * 1.01f);
    EXPECT_EQ(tower->getBulletsCount(), 0);
    tower->update(battle::kStep);
    EXPECT_EQ(tower->getBulletsCount(), 1);
    destroyUnit(unit);

    // Without a target: only once the destruction reaches 51 %.
    auto* hidden = addTower<PlasmaUpdateLogic>({30.f, 30.f});
    hidden->setAppearDelay(1.f);
    gDestructionPercent = 50;
    steps(*hidden, 3);
    EXPECT_FALSE(hidden->isAppearing());
    gDestructionPercent = 51;
    hidden->update(battle::kStep);
    EXPECT_TRUE(hidden->isAppearing());
}

TEST_F(TowerTest, EmpKeepsTheTowerFromTargetingAndItsEndIsToldOnce) {
    UnitUpdateLogic* unit = addUnit({12.f, 10.f});
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f});
    tower->setEmpTime(0.5f);
    steps(*tower, 14);
    EXPECT_FALSE(tower->getTarget().hasTarget());
    EXPECT_TRUE(mScripts.damageTo(refOf(unit)).empty());
    steps(*tower, 2);
    EXPECT_EQ(mScripts.count(kTowerRef, "removeEmpBlock"), 1);
    steps(*tower, 10);
    EXPECT_EQ(mScripts.count(kTowerRef, "removeEmpBlock"), 1);
    EXPECT_FALSE(mScripts.damageTo(refOf(unit)).empty());
}

TEST_F(TowerTest, PausedOrDestroyedTowersDoNothing) {
    UnitUpdateLogic* unit = addUnit({12.f, 10.f});
    auto* paused = addTower<TeslaUpdateLogic>({10.f, 10.f});
    paused->pause();
    EXPECT_FALSE(paused->isActive());
    auto* destroyed = addTower<GatlingUpdateLogic>({10.f, 11.f});
    destroyed->setDestroyed();
    for (int i = 0; i < 40; ++i) {
        paused->update(battle::kStep);
        destroyed->update(battle::kStep);
    }
    EXPECT_TRUE(mScripts.damageTo(refOf(unit)).empty());
    EXPECT_FALSE(paused->getTarget().hasTarget());
}

TEST_F(TowerTest, ThePlateIsPlacedAgainOnlyOnceTheTowerHasMoved) {
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f});
    steps(*tower, 20);
    EXPECT_EQ(mScripts.count(kTowerRef, "updatePlatePosition"), 1);
    mPositions.back().x = 11.f;
    steps(*tower, 20);
    EXPECT_EQ(mScripts.count(kTowerRef, "updatePlatePosition"), 2);
}

TEST_F(TowerTest, DirectionsAndIdleTurns) {
    struct Case {
        float rotation;
        int32_t direction;
    };
    for (const Case& c : {Case{0.f, 4}, Case{1.5707964f, 6}, Case{3.1415927f, 0}, Case{4.712389f, 2},
                          Case{0.7853982f, 5}, Case{6.2f, 4}}) {
        EXPECT_EQ(directionOf(c.rotation), c.direction) << c.rotation;
    }
    EXPECT_FLOAT_EQ(wrapToRange(-1.f, 6.2831855f), 6.2831855f - 1.f);
    {
        test::LogCapture log;
        EXPECT_EQ(wrapToRange(3.f, 0.f), 0.f);
        EXPECT_TRUE(log.asserted("end != start"));
    }
    {
        // A tower made outside a battle (a base on show) draws nothing and logs nothing.
        mBattle.end();
        test::LogCapture log;
        GamePosition p;
        GatlingUpdateLogic shown(&p);
        EXPECT_EQ(shown.getRotation(), 0.f);
        EXPECT_EQ(log.text(), "");
        mBattle.begin(7);
    }
    auto* tower = addTower<GatlingUpdateLogic>({10.f, 10.f});
    EXPECT_GE(tower->getRotation(), 0.f);
    EXPECT_LT(tower->getRotation(), 6.2831855f);
    EXPECT_EQ(tower->getTargetsAvg(), 0.f);
    const float before = tower->getRotation();
    steps(*tower, 320);
    EXPECT_NE(tower->getRotation(), before);
}

TEST(TowerPatterns, OnlyIntegerConversionsAreFilledIn) {
    struct Case {
        const char* pattern;
        int32_t count;
        const char* expected;  // null: refused
    };
    const Case cases[] = {
        {"gatling_%d_%d", 2, "gatling_3_7"},
        {"gatling_%02d_dir%i_%%04d", 2, "gatling_03_dir7_%04d"},
        {"head_%d", 2, "head_3"},
        {"plain", 2, "plain"},
        {"tower_%x_%o", 2, "tower_3_7"},
        {"%s", 2, nullptr},
        {"%n", 2, nullptr},
        {"%d_%d", 1, nullptr},
        {"%d%d%d", 2, nullptr},
        {"%*d", 2, nullptr},
        {"%ld", 2, nullptr},
        {"%f", 2, nullptr},
        {"tail%", 2, nullptr},
        {"%.3d", 2, "003"},
    };
    const int32_t values[] = {3, 7};
    for (const Case& c : cases) {
        test::LogCapture log;
        char out[64] = "x";
        const bool ok = formatFramePattern(c.pattern, values, c.count, out, sizeof(out));
        EXPECT_EQ(ok, c.expected != nullptr) << c.pattern;
        if (c.expected)
            EXPECT_STREQ(out, c.expected) << c.pattern;
        else
            EXPECT_STREQ(out, "");
        EXPECT_EQ(log.contains("refused"), c.expected == nullptr) << c.pattern;
    }
    char small[4];
    EXPECT_FALSE(formatFramePattern("long_name_%d", values, 1, small, sizeof(small)));
    EXPECT_FALSE(formatFramePattern(nullptr, values, 1, small, sizeof(small)));
}

TEST_F(TowerTest, SpritePatternsReachTheViewOnlyFilledWithIntegers) {
    struct PatternView : battle::View {
        int32_t loadAnimFrames(const char* pattern, int32_t lastFrame) override {
            loads.push_back(pattern);
            last = lastFrame;
            return int32_t(loads.size());
        }
        battle::ViewSprite* createSprite(const char* name, int32_t layer) override {
            heads.push_back(name);
            headLayer = layer;
            return nullptr;
        }
        std::vector<std::string> loads, heads;
        int32_t last = -1, headLayer = -1;
    } view;
    const test::Restore restoreView{battle::installedView(), battle::setView};
    battle::setView(&view);
    mScripts.answers[{kTowerRef, "getVisualLevel"}] = {gameAPI::ScriptResult::kNumber, false, 2.0, {}};
    auto* tower = addTower<RocketLauncherUpdateLogic>({10.f, 10.f});
    tower->configureAnimation("rocket_%d_%d_%%04d", "rocket_head_%d_%d", {0.f, 0.f}, 24.f, 11, 0.5f);
    tower->setCanRotate(true);
    tower->createSprites();
    ASSERT_EQ(view.loads.size(), 8u);
    EXPECT_EQ(view.loads[0], "rocket_2_1_%04d");
    EXPECT_EQ(view.loads[7], "rocket_2_8_%04d");
    EXPECT_EQ(view.last, 11);
    ASSERT_EQ(view.heads.size(), 1u);
    EXPECT_EQ(view.heads[0], "rocket_head_2_" + std::to_string(tower->getDirection() + 1));
    EXPECT_EQ(view.headLayer, 1010);
    EXPECT_EQ(mScripts.count(kTowerRef, "createPlateIfEmpty"), 1);

    // Patterns that would hand the view anything but integers are refused, logged.
    struct Case {
        const char* body;
        bool canRotate;
    };
    for (const Case& c : {Case{"body_%s", false}, Case{"body_%d_%%s", false}, Case{"body_%d_%d_%d", true},
                          Case{"body_%d_%%d%%d", false}}) {
        view.loads.clear();
        test::LogCapture log;
        tower->setSpriteNames(c.body, "head");
        tower->setCanRotate(c.canRotate);
        tower->createSprites();
        EXPECT_TRUE(view.loads.empty()) << c.body;
        EXPECT_TRUE(log.contains("refused")) << c.body;
    }
    mTowers.clear();
    battle::setView(nullptr);
}

TEST_F(TowerTest, TheSameBattleStepsToTheSameHash) {
    auto run = [&](uint64_t seed) {
        mBattle.begin(seed);
        addUnit({14.f, 10.f});
        addUnit({15.f, 12.f});
        auto* rocket = addTower<RocketLauncherUpdateLogic>({10.f, 10.f}, 30.f, 0.7f);
        auto* tesla = addTower<TeslaUpdateLogic>({11.f, 14.f}, 20.f, 0.9f);
        battle::StepHash h;
        for (int i = 0; i < 120; ++i) {
            rocket->update(battle::kStep);
            tesla->update(battle::kStep);
            rocket->hash(h);
            tesla->hash(h);
            mBattle.hash(h);
        }
        mTowers.clear();
        mUnits.clear();
        return h.value();
    };
    const uint64_t first = run(5);
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
}

}  // namespace
}  // namespace tower_test
