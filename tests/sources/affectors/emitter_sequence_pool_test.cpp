// Emitters, random placement, sequences and loops, the copy rules of the kinds, and the
// affector pools with their heap fall-back.
#include <limits>

#include "sources/affectors/ColorAffectors.h"
#include "sources/affectors/EmitterAffectors.h"
#include "sources/affectors/SequenceAffectors.h"
#include "sources/affectors/TransformAffectors.h"
#include "tests/sources/affectors/AffectorFixture.h"

using namespace test;
using affector_buffer::make;

namespace {

constexpr float kEndlessLife = std::numeric_limits<float>::infinity();

class EmitterTest : public AffectorTest {
protected:
    // A template of one 4 x 4 picture on the particles queue.
    GameSpriteTemplate* particles(const char* name = "particle") {
        GameSpriteTemplate* t = GameSpriteTemplate::create(name, 3, VARY_PARTICLES_QUEUE);
        t->addMaterial(solid("particle", 255, 255, 0, 4, 4));
        return t;
    }
    // The game sprites of the particles queue.
    static std::vector<GameSprite*> emitted() {
        std::vector<GameSprite*> out;
        const VaryManager::Queue* q = gDefaultManager->getQueue(VARY_PARTICLES_QUEUE);
        for (int i = 0; i < q->numObjects; ++i) out.push_back(static_cast<GameSprite*>(q->objects[i]));
        return out;
    }
};

TEST_F(EmitterTest, APointEmitterSpreadsItsParticlesAlongItsWay) {
    GameSpriteTemplate* t = particles();
    t->addAffector(make<SetVisibleAffector>(100.f, true));  // particles stay
    GameSprite* gs = watchedAt(0, 0);
    gs->addAffector(make<EmitterAffector>(0.f, kEndlessLife, t, 0.1f, 0.f, int16_t(-2)));
    gs->getSprite()->setPosFromCenter({35, 0});
    step(0.35f);
    const std::vector<GameSprite*> made = emitted();
    ASSERT_EQ(made.size(), 3u);
    const float fractions[] = {0.1f / 0.35f, 0.1f / 0.25f, 0.1f / 0.15f};
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec2 c = made[i]->getSprite()->getCenter();
        EXPECT_NEAR(c.x, 35.f * fractions[i], 1e-3) << i;
        EXPECT_EQ(made[i]->getSprite()->getLayer(), int32_t(c.y) - 2 + 1000);
    }
    // 0.05 s is kept: one more particle after another 0.05 s, from the last point.
    step(0.04f);
    EXPECT_EQ(emitted().size(), 3u);
    step(0.01f);
    EXPECT_EQ(emitted().size(), 4u);
    EXPECT_NEAR(emitted()[3]->getSprite()->getCenter().x, 35.f, 1e-3);
    // Standing still, every particle comes at the centre; ten per second.
    step(1.05f);
    EXPECT_EQ(emitted().size(), 14u);
    for (size_t i = 4; i < 14; ++i) EXPECT_EQ(emitted()[i]->getSprite()->getCenter(), glm::vec2(35, 0));
}

TEST_F(EmitterTest, AnEmitterWithoutParticlesKeepsItsTiming) {
    GameSpriteTemplate* empty = GameSpriteTemplate::create("empty", 0, VARY_PARTICLES_QUEUE);
    empty->addAffector(make<SetVisibleAffector>(100.f, true));
    GameSprite* gs = watchedAt(0, 0);
    auto* emitter = make<EmitterAffector>(0.f, 1.f, empty, 0.1f, 0.f, int16_t(0));
    gs->addAffector(emitter);
    step(0.25f);
    EXPECT_TRUE(emitted().empty());
    empty->addMaterial(solid("late", 0, 0, 255, 4, 4));
    step(0.05f);  // due at 0.3 s
    EXPECT_EQ(emitted().size(), 1u);
    // A removed template is no template: nothing is read from it.
    GameSpriteTemplate::remove(empty);
    step(0.2f);
    EXPECT_EQ(emitted().size(), 1u);
}

// A zero interval would emit without end within one update.
TEST_F(EmitterTest, AZeroIntervalIsBoundedPerUpdate) {
    GameSpriteTemplate* t = particles();
    t->addAffector(make<SetVisibleAffector>(100.f, true));
    GameSprite* gs = watchedAt(0, 0);
    gs->addAffector(make<EmitterAffector>(0.f, kEndlessLife, t, 0.f, 0.f, int16_t(0)));
    gs->addAffector(make<RectEmitterAffector>(0.f, kEndlessLife, t, 0.f, 0.f, glm::vec2(0, 0), glm::vec2(0, 0), 0,
                                              int16_t(0), 0.f, 0.f));
    step(0.1f);
    EXPECT_EQ(emitted().size(), 256u);  // the particles queue is full; the rest are skipped
}

TEST_F(EmitterTest, RectEmitters) {
    GameSpriteTemplate* t = particles();
    t->addAffector(make<SetVisibleAffector>(100.f, true));
    // Plain: a random point of the rectangle, the layer base plus 0 and the rotation. The
    // draws: the first interval, the point, the rotation, the layer, the next interval.
    scriptRandoms({0, 5000, 10000, 10000, 2500, 0});
    GameSprite* gs = watchedAt(50, 50);
    gs->addAffector(make<RectEmitterAffector>(0.f, 1.f, t, 0.5f, 0.f, glm::vec2(10, 0), glm::vec2(20, 40), 100,
                                              int16_t(0), 15.f, 10.f));
    step(0.5f);
    ASSERT_EQ(emitted().size(), 1u);
    Sprite* p = emitted()[0]->getSprite();
    EXPECT_EQ(p->getCenter(), glm::vec2(50 + 10 + 0, 50 + 20));
    EXPECT_EQ(p->getLayer(), 100);
    EXPECT_FLOAT_EQ(p->getRotation(), 15.f + 10.f);
    gs->remove();

    // Followed sprite: particles keep their place and layer relative to the moving emitter.
    GameSprite* mover = watchedAt(0, 0);
    Sprite* moverSprite = mover->getSprite();
    moverSprite->setLayer(40);
    mover->addAffector(make<RectEmitterAffector>(0.f, 0.15f, t, 0.1f, 0.f, 7, 0.f, 1.f));
    step(0.1f);
    ASSERT_EQ(emitted().size(), 2u);
    GameSprite* follower = emitted()[1];
    moverSprite->setPosFromCenter({30, 20});
    moverSprite->setLayer(60);
    step(0.5f);
    EXPECT_EQ(follower->getSprite()->getCenter(), glm::vec2(30, 20));
    EXPECT_EQ(follower->getSprite()->getLayer(), 67);
    step(0.5f);  // past followEnd
    moverSprite->setPosFromCenter({0, 0});
    step(0.1f);
    EXPECT_EQ(follower->getSprite()->getCenter(), glm::vec2(30, 20));

    // Followed object: around its screen place, with a follow-position affector.
    GameLuaObject* o = objectAt(3, 3);
    GameSprite* aura = watchedAt(0, 0);
    FinishListener done;
    aura->setListener(&done);
    aura->addAffector(make<RectEmitterAffector>(0.f, kEndlessLife, t, 0.1f, 0.f, glm::vec2(0, 0), glm::vec2(0, 0), 2, o,
                                                0.f, kEndlessLife));
    const size_t before = emitted().size();
    step(0.1f);
    ASSERT_EQ(emitted().size(), before + 1);
    EXPECT_EQ(emitted().back()->getSprite()->getCenter(), screenOf(o));
    EXPECT_EQ(emitted().back()->getSprite()->getLayer(), map::layerOf(o->getGamePosition()) + 2);
    // The object leaves the battle: the endless emitter ends.
    destroy(o);
    step(0.1f);
    EXPECT_EQ(emitted().size(), before + 1);
    EXPECT_EQ(done.calls, 1);
}

TEST_F(EmitterTest, RandomPlacements) {
    scriptRandoms({32767, 0, 32767, 0});
    GameSprite* gs = watchedAt(10, 10);
    gs->getSprite()->setPosFromCenter({500, 500});  // its game-sprite position stays (10, 10)
    gs->addAffector(make<RandomPositionAffector>(0.f, glm::vec2(1, 2), glm::vec2(4, 8)));
    EXPECT_EQ(gs->getSprite()->getCenter(), glm::vec2(10 + 1 + 4, 10 + 2 + 0));
    gs->addAffector(make<RandomPositionOffsetAffector>(0.f, glm::vec2(1, 1), glm::vec2(4, 8)));
    EXPECT_EQ(gs->getSprite()->getCenter(), glm::vec2(15 + 1 + 2, 12 + 1 - 4));
}

TEST_F(EmitterTest, ASequenceAddsItsTwoCopiesAndEnds) {
    GameSprite* gs = watchedAt(0, 0);
    Sprite* s = gs->getSprite();
    auto* first = make<SetColorAffector>(0.f, 0xFF0000FFu);
    auto* second = make<SetColorAffector>(0.f, 0xFF00FF00u);
    gs->addAffector(make<SequenceAffector>(0.5f, first, 1.f, second));
    gs->addAffector(make<SetVisibleAffector>(100.f, true));
    step(0.25f);
    EXPECT_EQ(s->getColorARGB(), 0xFFFFFFFFu);
    step(0.25f);
    EXPECT_EQ(s->getColorARGB(), 0xFF0000FFu);
    step(0.5f);
    EXPECT_EQ(s->getColorARGB(), 0xFF0000FFu);
    step(0.5f);
    EXPECT_EQ(s->getColorARGB(), 0xFF00FF00u);
    EXPECT_EQ(gs->getNumAffectors(), 1u);

    // With no first delay the first copy comes in the start pass.
    GameSprite* now = watchedAt(0, 0);
    now->addAffector(make<SequenceAffector>(0.f, make<SetColorAffector>(0.f, 0xFF123456u), 0.f, nullptr));
    EXPECT_EQ(now->getSprite()->getColorARGB(), 0xFF123456u);
    EXPECT_EQ(now->getNumAffectors(), 1u);
    FinishListener done;
    now->setListener(&done);
    step(0.01f);  // no second prototype: the sequence ends, and with it the game sprite
    EXPECT_EQ(done.calls, 1);
}

TEST_F(EmitterTest, ALoopAddsCopiesUntilItsOwnerEnds) {
    GameSprite* gs = watchedAt(0, 0);
    auto* mover = make<VelocityAffector>(0.f, kEndlessLife, glm::vec2(0, 0), glm::vec2(0, 0), 0.f, 0.f, false);
    gs->addAffector(make<LoopAnotherAffector>(0.f, 0.2f, 0.f, mover));
    EXPECT_EQ(gs->getNumAffectors(), 2u);  // the first copy in the start pass
    for (int i = 0; i < 5; ++i) step(0.1f);
    EXPECT_EQ(gs->getNumAffectors(), 4u);  // and then every 0.2 s

    LogCapture cap;
    GameSprite* busy = watchedAt(0, 0);
    busy->addAffector(make<LoopAnotherAffector>(
        0.f, 0.f, 0.f, make<VelocityAffector>(0.f, kEndlessLife, glm::vec2(0, 0), glm::vec2(0, 0), 0.f, 0.f, false)));
    EXPECT_TRUE(cap.asserted("time > 0 || mDellay > 0 || mRandomDellay > 0"));
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(busy->getNumAffectors(), 4u);  // one copy per update

    // Removing the owners gives every affector and prototype back (the leak check sees it).
    gs->remove();
    busy->remove();
}

TEST_F(EmitterTest, CopiesCarryTheProgressSaveForTheListedKinds) {
    GameSprite* gs = watchedAt(0, 0);
    auto* position = make<PositionAffector>(0.f, 1.f, glm::vec2(0, 0), glm::vec2(100, 0));
    gs->addAffector(position);
    step(0.5f);
    GameSprite* other = watchedAt(0, 0);
    other->addAffector(position->clone());
    EXPECT_EQ(other->getSprite()->getCenter(), glm::vec2(50, 0));  // the same progress

    // The random scale is drawn anew; the random rotation keeps its angle.
    scriptRandoms({0, 0, 5000, 32767, 32767});
    auto* scale = make<RandomScaleAffector>(0.f, 1.f, glm::vec2(1, 1), glm::vec2(2, 2), glm::vec2(1, 1), false);
    auto* rotate = make<RandomRotateAffector>(0.f, 1.f, 0.f, 2.f);
    auto* scaleCopy = scale->clone();
    auto* rotateCopy = static_cast<RandomRotateAffector*>(rotate->clone());
    EXPECT_EQ(rotateCopy->getAngle(), rotate->getAngle());
    GameSprite* a = watchedAt(0, 0);
    GameSprite* b = watchedAt(0, 0);
    a->addAffector(scale);
    b->addAffector(scaleCopy);
    EXPECT_EQ(a->getSprite()->getScale()[0], 1.f);
    EXPECT_EQ(b->getSprite()->getScale()[0], 2.f);
    for (GameSprite::Affector* x : {static_cast<GameSprite::Affector*>(rotate), static_cast<GameSprite::Affector*>(rotateCopy)})
        x->release();
}

TEST_F(EmitterTest, PoolsFallBackToTheHeapAndAreFullAgainAtTheEnd) {
    LogCapture cap;
    affector_buffer::registerCreators();
    ASSERT_EQ(affector_buffer::getCreators().size(), 35u);
    for (auto* c : affector_buffer::getCreators()) c->createBuffer();
    auto& pool = affector_buffer::gPositionAffectorPool;
    ASSERT_EQ(pool.getNumFree(), 4096u);
    std::vector<PositionAffector*> live;
    for (int i = 0; i < 4096; ++i) live.push_back(make<PositionAffector>(0.f, 1.f, glm::vec2(0), glm::vec2(0)));
    EXPECT_EQ(pool.getNumFree(), 0u);
    PositionAffector* extra = make<PositionAffector>(0.f, 1.f, glm::vec2(0), glm::vec2(0));
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(pool.own(extra));
    extra->release();  // back to the heap (ASan checks it was heap memory)
    EXPECT_EQ(pool.getNumFree(), 0u);
    for (PositionAffector* p : live) p->release();
    EXPECT_EQ(pool.getNumFree(), 4096u);

    // Game sprites and templates made and gone: every pool is full again.
    GameSpriteTemplate* t = particles();
    t->addAffector(make<AlphaAffector>(0.f, 0.2f, 1.f, 0.f));
    t->addAffector(make<LoopAnotherAffector>(0.f, 0.05f, 0.f, make<ScaleAffector>(0.f, 0.1f, glm::vec2(1), glm::vec2(2))));
    GameSprite* gs = watchedAt(0, 0);
    gs->addAffector(make<EmitterAffector>(0.f, 0.5f, t, 0.05f, 0.f, int16_t(0)));
    gs->addAffector(make<SequenceAffector>(0.1f, make<PositionAffector>(0.f, 1.f, glm::vec2(0), glm::vec2(5)), 0.f,
                                           make<RotateAffector>(0.f, 1.f, 0.f, 9.f)));
    for (int i = 0; i < 10; ++i) step(0.1f);
    EXPECT_FALSE(emitted().empty());
    gDefaultManager->clearQueue(VARY_PARTICLES_QUEUE);
    gDefaultManager->clearQueue(VARY_GAME_EFFECTS_QUEUE);
    GameSpriteTemplate::removeAll();
    for (auto* c : affector_buffer::getCreators()) c->releaseBuffer();
    EXPECT_TRUE(cap.assertions().empty()) << cap.text();
}

}  // namespace
