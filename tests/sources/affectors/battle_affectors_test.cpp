// Trajectory, follow, stretch and shade affectors between battle map objects and sprites,
// and what they do when the battle destroys their targets mid-flight (run under ASan).
#include <cmath>
#include <limits>

#include "sources/affectors/FollowAffectors.h"
#include "sources/affectors/FollowShadeAffector.h"
#include "sources/affectors/TrajectoryAffectors.h"
#include "sources/affectors/TransformAffectors.h"
#include "tests/sources/affectors/AffectorFixture.h"

using namespace test;
using affector_buffer::make;

namespace {

constexpr float kEndless = std::numeric_limits<float>::infinity();

void expectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// ---- trajectories ----

TEST_F(AffectorTest, AGrenadeArcsBetweenItsEnds) {
    GameLuaObject* from = objectAt(0, 0);
    GameLuaObject* to = objectAt(0, 0);
    const glm::vec2 origin = screenOf(from);
    GameSprite* gs = watchedAt(0, 0);
    Sprite* s = gs->getSprite();
    gs->addAffector(make<GrenadeTrajectoryAffector>(0.f, 1.f, -100.f, from, -origin, to, glm::vec2(200, 0) - origin));
    step(0.5f);
    expectNear(s->getCenter(), {100, -100});
    step(0.5f);
    expectNear(s->getCenter(), {200, 0});
}

TEST_F(AffectorTest, RocketsFollowTheirObjects) {
    // Coinciding objects: the curve is a point and only the offset tween moves.
    GameLuaObject* a = objectAt(3, 4);
    GameSprite* still = watchedAt(0, 0);
    still->addAffector(make<AdvancedRocketTrajectoryAffector>(0.f, 1.f, 45.f, a, glm::vec2(0, 0), a, glm::vec2(10, 0)));
    step(0.5f);
    expectNear(still->getSprite()->getCenter(), screenOf(a) + glm::vec2(5, 0));

    // Starting at 0.5 s: the update that first passes the start uses progress 0.
    GameLuaObject* b = objectAt(0, 0);
    GameLuaObject* c = objectAt(10, 0);
    GameSprite* late = watchedAt(0, 0);
    Sprite* s = late->getSprite();
    late->addAffector(make<AdvancedRocketTrajectoryAffector>(0.5f, 1.5f, 0.f, b, glm::vec2(0, 0), c, glm::vec2(0, 0)));
    step(0.75f);
    expectNear(s->getCenter(), screenOf(b));
    step(0.25f);  // t = 0.5 on the straight curve (angle 0 toward the target)
    expectNear(s->getCenter(), map::toScreen(5, 0));
    c->getGamePosition().y = 4;  // the target moves: the curve follows it
    step(0.5f);
    expectNear(s->getCenter(), screenOf(c));

    GameSprite* multi = watchedAt(0, 0);
    multi->addAffector(make<MultiRocketTrajectoryAffector>(0.f, 1.f, -50.f, b, glm::vec2(0, 0), c, glm::vec2(0, 0)));
    expectNear(multi->getSprite()->getCenter(), screenOf(b));
    step(0.5f);  // the middle of the cubic: the mid point raised by 3/4 of the height
    expectNear(multi->getSprite()->getCenter(), (screenOf(b) + screenOf(c)) * 0.5f + glm::vec2(0, -37.5f));
}

TEST_F(AffectorTest, MovingBetweenPositions) {
    GameLuaObject* from = objectAt(0, 0);
    GameLuaObject* to = objectAt(8, 0);
    for (bool accelerate : {false, true}) {
        GameSprite* gs = watchedAt(0, 0);
        auto* move = make<MoveFromObjectToObjectAffector>(0.f, 1.f, &from->getGamePosition(), glm::vec2(0, 0),
                                                          &to->getGamePosition(), glm::vec2(0, 0), accelerate);
        gs->addAffector(move);
        step(0.5f);
        expectNear(gs->getSprite()->getCenter(), map::toScreen(accelerate ? 2.f : 4.f, 0));
        // A clone starts from the beginning.
        GameSprite::Affector* copy = move->clone();
        GameSprite* other = watchedAt(0, 0);
        other->addAffector(copy);
        expectNear(other->getSprite()->getCenter(), screenOf(from));
    }
}

TEST_F(AffectorTest, RotateOnTrajectoryTurnsAlongTheMovement) {
    // The movement made by the affectors before it in the list, plus the angle offset.
    const struct {
        glm::vec2 to;
        float rotation;
    } cases[] = {{{100, 0}, 30.f}, {{0, 100}, 120.f}, {{-100, 0}, 210.f}};
    for (const auto& c : cases) {
        GameSprite* gs = watchedAt(0, 0);
        gs->addAffector(make<PositionAffector>(0.f, 1.f, glm::vec2(0, 0), c.to));
        gs->addAffector(make<RotateOnTrajectoryAffector>(0.f, 1.f, 30.f, glm::vec2(0, 0)));
        EXPECT_FLOAT_EQ(gs->getSprite()->getRotation(), 30.f);  // not moved yet
        step(0.25f);
        EXPECT_NEAR(gs->getSprite()->getRotation(), c.rotation, 1e-3) << c.to.x << "," << c.to.y;
        gs->remove();
    }
}

// The target of a projectile is destroyed mid-flight: the projectile flies on to where the
// target was last seen and ends at its end time; nothing reads the freed object.
TEST_F(AffectorTest, ProjectilesWhoseTargetIsDestroyedFlyToItsLastPlace) {
    GameLuaObject* shooter = objectAt(0, 0);
    GameLuaObject* rocketTarget = objectAt(10, 0);
    GameLuaObject* multiTarget = objectAt(10, 0);
    GameLuaObject* moveTarget = objectAt(10, 0);
    const glm::vec2 last = screenOf(rocketTarget);
    FinishListener done;
    GameSprite* rocket = watchedAt(0, 0);
    GameSprite* multi = watchedAt(0, 0);
    GameSprite* move = watchedAt(0, 0);
    Sprite* sprites[] = {rocket->getSprite(), multi->getSprite(), move->getSprite()};
    for (GameSprite* gs : {rocket, multi, move}) gs->setListener(&done);
    rocket->addAffector(make<AdvancedRocketTrajectoryAffector>(0.f, 1.f, 0.f, shooter, glm::vec2(0, 0), rocketTarget,
                                                               glm::vec2(0, 0)));
    multi->addAffector(make<MultiRocketTrajectoryAffector>(0.f, 1.f, -40.f, shooter, glm::vec2(0, 0), multiTarget,
                                                            glm::vec2(0, 0)));
    move->addAffector(make<MoveFromObjectToObjectAffector>(0.f, 1.f, &shooter->getGamePosition(), glm::vec2(0, 0),
                                                           &moveTarget->getGamePosition(), glm::vec2(0, 0), false));
    step(0.25f);
    destroy(rocketTarget);
    destroy(multiTarget);
    destroy(moveTarget);
    step(0.25f);
    step(0.25f);
    EXPECT_EQ(done.calls, 0);
    step(0.25f);
    EXPECT_EQ(done.calls, 3);
    for (Sprite* s : sprites) expectNear(s->getCenter(), last);
}

// ---- follow and stretch ----

TEST_F(AffectorTest, FollowingASpriteWithItsRotation) {
    Sprite* target = spriteAt(100, 50);
    mKept.emplace_back(target);
    target->setRotation(90.f);
    GameSprite* plain = watchedAt(0, 0);
    GameSprite* turning = watchedAt(0, 0);
    plain->addAffector(make<FollowSpriteAffector>(0.f, kEndless, target, glm::vec2(10, 0), false));
    turning->addAffector(make<FollowSpriteAffector>(0.f, kEndless, target, glm::vec2(10, 0), true));
    EXPECT_EQ(plain->getSprite()->getCenter(), glm::vec2(110, 50));
    expectNear(turning->getSprite()->getCenter(), {100, 60});
    EXPECT_EQ(turning->getSprite()->getRotation(), 90.f);
    for (int i = 0; i < 10; ++i) step(100.f);  // endless: they run while their game sprites live
    EXPECT_EQ(plain->getNumAffectors(), 1u);
}

TEST_F(AffectorTest, FollowingAMapObjectAndItsLayer) {
    GameLuaObject* o = objectAt(10, 20, 3);
    GameSprite* withLayer = watchedAt(0, 0);
    GameSprite* without = watchedAt(0, 0);
    without->getSprite()->setLayer(77);
    withLayer->addAffector(make<FollowPositionAffector>(0.f, kEndless, o, glm::vec2(1, 2), 0));
    without->addAffector(make<FollowPositionAffector>(0.f, kEndless, o, glm::vec2(1, 2), -1));
    EXPECT_EQ(withLayer->getSprite()->getCenter(), screenOf(o) + glm::vec2(1, 2));
    EXPECT_EQ(withLayer->getSprite()->getLayer(), 2989);
    EXPECT_EQ(without->getSprite()->getLayer(), 77);

    GameSprite* layered = watchedAt(0, 0);
    layered->addAffector(make<FollowLayerAffector>(0.f, kEndless, o, 5));
    EXPECT_EQ(layered->getSprite()->getLayer(), 2994);
    GameSprite* onSprite = watchedAt(0, 0);
    onSprite->addAffector(make<FollowLayerAffector>(0.f, kEndless, without->getSprite(), -2));
    EXPECT_EQ(onSprite->getSprite()->getLayer(), 75);
}

TEST_F(AffectorTest, StretchingBetweenTwoPoints) {
    Sprite* a = spriteAt(0, 0);
    Sprite* b = spriteAt(100, 0);
    mKept.emplace_back(a);
    mKept.emplace_back(b);
    GameSprite* beam = watchedAt(0, 0, 50, 10);
    Sprite* s = beam->getSprite();
    s->setScale(1.f, 3.f);
    beam->addAffector(make<StretchSpriteBetweenSpritesAffector>(0.f, kEndless, a, glm::vec2(0, 0), b, glm::vec2(0, 0)));
    EXPECT_EQ(s->getScale()[0], 2.f);
    EXPECT_EQ(s->getScale()[1], 3.f);
    EXPECT_NEAR(s->getRotation(), 180.f, 1e-3);
    EXPECT_EQ(s->getCenter(), glm::vec2(50, 0));

    // Overlaps push each end outward along the line.
    GameLuaObject* from = objectAt(0, 0);
    GameLuaObject* to = objectAt(0, 0);
    const glm::vec2 origin = screenOf(from);
    GameSprite* laser = watchedAt(0, 0, 50, 10);
    laser->addAffector(make<StretchSpriteBetweenPointsWithOverlapAffector>(
        0.f, kEndless, from, -origin, glm::vec2(10, 0), to, glm::vec2(100, 0) - origin, glm::vec2(15, 0)));
    EXPECT_NEAR(laser->getSprite()->getScale()[0], 125.f / 50.f, 1e-4);
    expectNear(laser->getSprite()->getCenter(), {52.5f, 0});

    // An object at one end and a sprite at the other.
    GameSprite* rope = watchedAt(0, 0, 10, 10);
    rope->addAffector(make<StretchSpriteBetweenSpritesAffector>(0.f, kEndless, from, -origin, b, glm::vec2(0, 0)));
    expectNear(rope->getSprite()->getCenter(), {50, 0});
}

// A followed sprite or object is destroyed: the follower is no longer moved; an endless
// one finishes at once, a timed one at its end.
TEST_F(AffectorTest, FollowersOfADestroyedTargetStop) {
    GameLuaObject* unit = objectAt(2, 2);
    GameLuaObject* other = objectAt(4, 4);
    Sprite* leader = spriteAt(10, 10);
    FinishListener done;
    GameSprite* spriteFollower = watchedAt(0, 0);
    GameSprite* objectFollower = watchedAt(0, 0);
    GameSprite* layerFollower = watchedAt(0, 0);
    GameSprite* beam = watchedAt(0, 0);
    GameSprite* laser = watchedAt(0, 0);
    GameSprite* timed = watchedAt(0, 0);
    for (GameSprite* gs : {spriteFollower, objectFollower, layerFollower, beam, laser, timed}) gs->setListener(&done);
    spriteFollower->addAffector(make<FollowSpriteAffector>(0.f, kEndless, leader, glm::vec2(1, 1), true));
    objectFollower->addAffector(make<FollowPositionAffector>(0.f, kEndless, unit, glm::vec2(0, 0), 0));
    layerFollower->addAffector(make<FollowLayerAffector>(0.f, kEndless, unit, 0));
    beam->addAffector(make<StretchSpriteBetweenSpritesAffector>(0.f, kEndless, unit, glm::vec2(0, 0), leader,
                                                               glm::vec2(0, 0)));
    laser->addAffector(make<StretchSpriteBetweenPointsWithOverlapAffector>(0.f, kEndless, other, glm::vec2(0, 0),
                                                                          glm::vec2(0, 0), unit, glm::vec2(0, 0),
                                                                          glm::vec2(0, 0)));
    timed->addAffector(make<FollowPositionAffector>(0.f, 2.f, unit, glm::vec2(0, 0), -1));
    const glm::vec2 seen = timed->getSprite()->getCenter();
    step(0.5f);
    EXPECT_EQ(done.calls, 0);

    destroy(unit);
    Sprite::destroy(leader);
    step(0.5f);
    EXPECT_EQ(done.calls, 5);
    EXPECT_EQ(timed->getSprite()->getCenter(), seen);
    step(1.f);
    EXPECT_EQ(done.calls, 6);
}

// ---- the shade trail ----

TEST_F(AffectorTest, AShadeWalksTheRecordedPathOfItsUnit) {
    Material* frames[2] = {solid("a0", 255, 0, 0, 8, 8), solid("a1", 0, 255, 0, 8, 8)};
    const int32_t storage = AnimSprite::addFramesStorage(frames, 2);
    AnimSprite* unitSprite = AnimSprite::create(storage, 500);
    mKept.emplace_back(unitSprite);
    UnitLogic* logic = nullptr;
    GameLuaObject* unit = unitAt(5, 5, &logic);
    AnimSprite* shadeSprite = AnimSprite::create(storage, 0);
    GameSprite* gs = GameSprite::create(shadeSprite, gsfOwnsSprite, nullptr, -1);
    auto* shade = make<FollowShadeAffector>(0.f, kEndless, unitSprite, glm::vec2(100, 100), unit, glm::vec2(0, 0));
    gs->addAffector(shade);
    EXPECT_EQ(shadeSprite->getLayer(), 499);
    EXPECT_EQ(shadeSprite->getCenter(), screenOf(unit));
    ASSERT_EQ(shade->getRecords().size(), 1u);

    // Standing still: the shade reaches the first record and stays there.
    for (int i = 0; i < 5; ++i) step(0.05f);
    EXPECT_EQ(shadeSprite->getCenter(), screenOf(unit));
    // Records every 0.1 s of the affector's time, at most one per update.
    EXPECT_EQ(shade->getRecords().size(), 3u);
    step(1.f);
    EXPECT_EQ(shade->getRecords().size(), 4u);

    // The unit walks away; the shade follows the path at its speed.
    const glm::vec2 start = screenOf(unit);
    unit->getGamePosition().x += 2.f;
    step(0.1f);  // recorded there; the shade, at its last record, sets out in the next update
    const glm::vec2 end = screenOf(unit);
    EXPECT_EQ(shade->getRecords().back().position, end);
    EXPECT_EQ(shadeSprite->getCenter(), start);
    step(0.1f);
    const float moved = glm::length(shadeSprite->getCenter() - start);
    EXPECT_GT(moved, 0.f);
    EXPECT_LT(moved, glm::length(end - start));

    // The unit dies: no more records; the shade plays the path out and waits at its end.
    health()[unit->getScriptRef()] = 0.001f;
    step(0.1f);
    EXPECT_FALSE(shade->isRecording());
    const size_t records = shade->getRecords().size();
    for (int i = 0; i < 20; ++i) step(0.1f);
    EXPECT_EQ(shade->getRecords().size(), records);
    EXPECT_EQ(shadeSprite->getCenter(), end);
    (void)logic;
    gs->remove();
    AnimSprite::removeFramesStorage(storage);
}

TEST_F(AffectorTest, AShadeStopsRecordingForEachSignOfAGoneUnit) {
    Material* frames[1] = {solid("a0", 255, 0, 0, 8, 8)};
    const int32_t storage = AnimSprite::addFramesStorage(frames, 1);
    enum Sign { dead, gone, pictureDestroyed, unitDestroyed };
    for (Sign sign : {dead, gone, pictureDestroyed, unitDestroyed}) {
        AnimSprite* unitSprite = AnimSprite::create(storage, 10);
        LiveRef<Sprite> unitSpriteRef(unitSprite);
        UnitLogic* logic = nullptr;
        GameLuaObject* unit = unitAt(1, 1, &logic);
        GameSprite* gs = GameSprite::create(AnimSprite::create(storage, 0), gsfOwnsSprite, nullptr, -1);
        auto* shade = make<FollowShadeAffector>(0.f, kEndless, unitSprite, glm::vec2(50, 50), unit, glm::vec2(0, 0));
        gs->addAffector(shade);
        step(0.1f);
        switch (sign) {
            case dead: logic->state = UpdateLogic::stateDead; break;
            case gone: logic->presence = 0; break;
            case pictureDestroyed: Sprite::destroy(unitSprite); break;
            case unitDestroyed: destroy(unit); break;
        }
        step(0.1f);
        EXPECT_FALSE(shade->isRecording()) << sign;
        const size_t records = shade->getRecords().size();
        step(0.2f);
        EXPECT_EQ(shade->getRecords().size(), records) << sign;
        gs->remove();
        Sprite::destroy(unitSpriteRef.get());
    }
    AnimSprite::removeFramesStorage(storage);
}

TEST_F(AffectorTest, AShadeNeedsItsTargetAndAnAnimatedSpriteAndCannotBeCopied) {
    LogCapture cap;
    Material* frames[1] = {solid("a0", 255, 0, 0, 8, 8)};
    const int32_t storage = AnimSprite::addFramesStorage(frames, 1);
    GameLuaObject* unit = unitAt(1, 1);
    GameSprite* noTarget = GameSprite::create(AnimSprite::create(storage, 0), gsfOwnsSprite, nullptr, -1);
    noTarget->addAffector(make<FollowShadeAffector>(0.f, kEndless, nullptr, glm::vec2(1, 1), unit, glm::vec2(0, 0)));
    EXPECT_TRUE(cap.asserted("mTargetAnimSprite"));
    EXPECT_EQ(noTarget->getNumAffectors(), 0u);

    AnimSprite* unitSprite = AnimSprite::create(storage, 0);
    mKept.emplace_back(unitSprite);
    GameSprite* plain = gameSpriteAt(0, 0);
    plain->addAffector(make<FollowShadeAffector>(0.f, kEndless, unitSprite, glm::vec2(1, 1), unit, glm::vec2(0, 0)));
    EXPECT_TRUE(cap.asserted("dynamic_cast<AnimSprite*>(target->getSprite()) && \"Sprite must be anim!\""));
    EXPECT_EQ(plain->getNumAffectors(), 0u);

    auto* shade = make<FollowShadeAffector>(0.f, kEndless, unitSprite, glm::vec2(1, 1), objectAt(0, 0), glm::vec2(0, 0));
    EXPECT_TRUE(cap.asserted("mOwner->getUpdateLogic()"));
    EXPECT_EQ(shade->clone(), nullptr);
    EXPECT_TRUE(cap.asserted("!\"Clone not implemented!\""));
    shade->release();
    auto* noOwner = make<FollowShadeAffector>(0.f, kEndless, unitSprite, glm::vec2(1, 1), nullptr, glm::vec2(0, 0));
    EXPECT_TRUE(cap.asserted("mOwner"));
    noOwner->release();
    AnimSprite::removeFramesStorage(storage);
}

}  // namespace
