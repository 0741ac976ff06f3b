// Transform, colour, frame and layer affectors on the sprites of real game sprites.
#include <cmath>

#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "sources/affectors/ColorAffectors.h"
#include "sources/affectors/TransformAffectors.h"
#include "tests/sources/affectors/AffectorFixture.h"

using namespace test;
using affector_buffer::make;

namespace {

TEST_F(AffectorTest, PositionTweenEndsOnItsTarget) {
    FinishListener done;
    GameSprite* gs = GameSprite::create(spriteAt(0, 0), gsfOwnsSprite, &done, -1);
    Sprite* s = gs->getSprite();
    gs->addAffector(make<PositionAffector>(0.f, 1.f, glm::vec2(0, 0), glm::vec2(100, 0)));
    step(0.5f);
    EXPECT_EQ(s->getCenter(), glm::vec2(50, 0));
    EXPECT_EQ(done.calls, 0);
    s->setPosFromCenter({-7, 3});  // something else moved it: the tween places it again
    step(0.5f);
    EXPECT_EQ(done.calls, 1);  // reached 1 s: at (100, 0) and finished, and the game sprite with it
}

// On screen: half-way through, the sprite is half-way along its path and half-way faded.
TEST_F(AffectorTest, AFadedMovedGameSpriteIsDrawnWhereItIsAtThatTime) {
    Sprite* s = new Sprite(solid("red", 255, 0, 0, 16, 16), 0);
    s->setSize(16, 16);
    s->setPosFromCenter({20, 20});
    GameSprite* gs = GameSprite::create(s, gsfOwnsSprite, nullptr, -1);
    gs->addAffector(make<PositionAffector>(0.f, 1.f, glm::vec2(20, 20), glm::vec2(100, 60)));
    gs->addAffector(make<AlphaAffector>(0.f, 1.f, 1.f, 0.5f));
    frame();
    EXPECT_TRUE(near(mainPixel(20, 20), {255, 0, 0, 255}));
    step(0.5f);
    frame();
    const Rgba clear = mainPixel(120, 120);
    EXPECT_TRUE(near(mainPixel(20, 20), clear)) << int(mainPixel(20, 20).r);
    const Rgba faded = mainPixel(60, 40);
    EXPECT_NEAR(faded.r, 0.75 * 255, 2);
    EXPECT_EQ(faded.g, 0);
    EXPECT_TRUE(near(mainPixel(60 + 9, 40), clear));  // its right edge is at x 68
}

TEST_F(AffectorTest, ScaleRotateAndTheirRandomKinds) {
    GameSprite* gs = watchedAt(0, 0);
    Sprite* s = gs->getSprite();
    gs->addAffector(make<ScaleAffector>(0.f, 2.f, glm::vec2(1, 1), glm::vec2(3, 5)));
    gs->addAffector(make<RotateAffector>(0.f, 1.f, 0.f, 90.f));
    step(0.5f);
    EXPECT_EQ(s->getScale()[0], 1.5f);
    EXPECT_EQ(s->getScale()[1], 2.f);
    EXPECT_EQ(s->getRotation(), 45.f);
    step(5.f);  // a long last step still leaves the final values
    EXPECT_EQ(s->getRotation(), 90.f);
    EXPECT_EQ(s->getScale()[0], 3.f);

    // min 1, spread 0: from 0 to one radian, and 0 before the start.
    GameSprite* r = watchedAt(0, 0);
    Sprite* turned = r->getSprite();
    r->addAffector(make<RandomRotateAffector>(1.f, 2.f, 1.f, 0.f));
    turned->setRotation(33.f);
    step(0.5f);
    EXPECT_EQ(turned->getRotation(), 0.f);
    step(1.f);
    EXPECT_FLOAT_EQ(turned->getRotation(), 0.5f * 57.295826f);
    step(0.5f);
    EXPECT_FLOAT_EQ(turned->getRotation(), 57.295826f);

    // Random scale: y drawn first; the proportional kind uses one factor for both axes.
    scriptRandoms({32767, 0, 32767, 0});
    auto* rs = make<RandomScaleAffector>(0.f, 1.f, glm::vec2(1, 2), glm::vec2(3, 4), glm::vec2(2, 3), false);
    auto* rp = make<RandomScaleAffector>(0.f, 1.f, glm::vec2(2, 1), glm::vec2(6, 1), glm::vec2(0.5f, 1), true);
    GameSprite* a = watchedAt(0, 0);
    GameSprite* b = watchedAt(0, 0);
    a->addAffector(rs);
    b->addAffector(rp);
    EXPECT_EQ(a->getSprite()->getScale()[0], 1.f);
    EXPECT_EQ(a->getSprite()->getScale()[1], 4.f);
    EXPECT_EQ(b->getSprite()->getScale()[0], 2.f);
    EXPECT_EQ(b->getSprite()->getScale()[1], 2.f);
}

TEST_F(AffectorTest, PulseFloatAndVelocity) {
    GameSprite* pulse = gameSpriteAt(0, 0);
    pulse->addAffector(make<ScalePulseAffector>(0.f, 10.f, glm::vec2(1, 1), glm::vec2(2, 2), 1.f));
    EXPECT_EQ(pulse->getSprite()->getScale()[0], 2.f);  // phase 0
    step(0.5f);
    EXPECT_NEAR(pulse->getSprite()->getScale()[0], 0.f, 1e-5);
    step(0.75f);  // the phase wraps to 0.25
    EXPECT_NEAR(pulse->getSprite()->getScale()[0], 1.f, 1e-5);

    GameSprite* drift = gameSpriteAt(0, 0);
    drift->addAffector(make<FloatAffector>(0.f, 10.f, 4.f, 0.f, 2.f));  // the start pass adds cos 0
    EXPECT_EQ(drift->getSprite()->getCenter().y, 1.f);
    step(1.f);
    EXPECT_NEAR(drift->getSprite()->getCenter().y, 1.f + std::cos(6.28318f / 4.f), 1e-5);
    GameSprite* both = gameSpriteAt(0, 0);
    both->addAffector(make<FloatVecAffector>(0.f, 10.f, 1.f, 1.f, 2.f, -1.f, 0.f));
    EXPECT_EQ(both->getSprite()->getCenter(), glm::vec2(2, -1));

    GameSprite* plain = gameSpriteAt(0, 0);
    plain->addAffector(make<VelocityAffector>(0.f, 10.f, glm::vec2(10, 0), glm::vec2(0, 0), 0.f, 10.f, false));
    GameSprite* summed = gameSpriteAt(0, 0);
    summed->addAffector(make<VelocityAffector>(0.f, 10.f, glm::vec2(10, 0), glm::vec2(0, 0), 0.f, 10.f, true));
    GameSprite* faster = gameSpriteAt(0, 0);
    faster->addAffector(make<VelocityAffector>(0.f, 10.f, glm::vec2(0, 0), glm::vec2(0, 4), 1.f, 2.f, false));
    const float xs[] = {10.f, 20.f, 30.f};
    const float summedXs[] = {10.f, 30.f, 60.f};
    for (int i = 0; i < 3; ++i) {
        step(1.f);
        EXPECT_EQ(plain->getSprite()->getCenter().x, xs[i]);
        EXPECT_EQ(summed->getSprite()->getCenter().x, summedXs[i]);
    }
    // Acceleration from 1 s on, and still after the window's end at 2 s.
    EXPECT_EQ(faster->getSprite()->getCenter().y, 4.f + 8.f + 12.f - 0.f);

    scriptRandoms({5000, 10000});
    GameSprite* random = gameSpriteAt(0, 0);
    auto* v = make<VelocityAffector>(0.f, 10.f, glm::vec2(1, 1), glm::vec2(2, 4), glm::vec2(0, 0), glm::vec2(1, 1),
                                     0.f, 10.f);
    random->addAffector(v);
    EXPECT_EQ(v->getVelocity(), glm::vec2(2, 3));  // plus half the velocity spread
    step(1.f);
    EXPECT_EQ(v->getVelocity(), glm::vec2(3, 4));  // the whole acceleration spread
}

TEST_F(AffectorTest, AlphaSineAndBlink) {
    GameSprite* fade = watchedAt(0, 0);
    Sprite* kept = fade->getSprite();
    FinishListener done;
    fade->setListener(&done);
    fade->addAffector(make<AlphaAffector>(0.f, 0.5f, 1.f, 0.f));
    step(0.25f);
    EXPECT_EQ(kept->getColor()[3], 0.5f);
    step(1.f);
    EXPECT_EQ(kept->getColor()[3], 0.f);
    EXPECT_EQ(done.calls, 1);

    GameSprite* sine = GameSprite::create(kept, 0, nullptr, -1);
    sine->addAffector(make<AlphaAffectorSineStyle>(0.f, 2.f, 0.2f, 0.7f, 3.14159265f));
    EXPECT_FLOAT_EQ(kept->getColor()[3], 0.5f);
    step(0.5f);
    EXPECT_FLOAT_EQ(kept->getColor()[3], 1.f);
    sine->remove();

    GameSprite* blink = GameSprite::create(kept, 0, nullptr, -1);
    blink->addAffector(make<BlinkAffector>(0.f, 1.f, 0.25f, 0.75f, 0.2f));
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        step(0.25f);
        seen.push_back(kept->getColor()[3]);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 0.25f, 0.75f, 0.75f}));
}

TEST_F(AffectorTest, BrightnessAndHueShareTheColourMatrix) {
    GameSprite* gs = gameSpriteAt(0, 0);
    Sprite* s = gs->getSprite();
    gs->addAffector(make<SetVisibleAffector>(100.f, true));  // keeps the game sprite
    gs->addAffector(make<BrightnessAffector>(0.f, 1.f, 0.f, 0.5f));
    ASSERT_EQ(s->getShaderInfo()->getKind(), SpriteShaderInfo::kColorMatrix);
    auto* matrix = static_cast<SSISpriteColorMatrix*>(s->getShaderInfo());
    step(0.5f);
    EXPECT_FLOAT_EQ(matrix->getMatrix()[12], 0.25f);
    step(0.5f);
    EXPECT_FLOAT_EQ(matrix->getMatrix()[12], 0.5f);
    gs->addAffector(make<SetHueAffector>(0.f, 1.f));
    EXPECT_EQ(matrix->getMatrix()[12], 0.f);
    EXPECT_NE(matrix->getMatrix()[0], 1.f);
}

TEST_F(AffectorTest, SetValueKindsApplyAfterTheirDelay) {
    GameSprite* gs = gameSpriteAt(0, 0);
    Sprite* s = gs->getSprite();
    gs->addAffector(make<SetColorAffector>(0.5f, 0x80FF0000u));
    gs->addAffector(make<SetVisibleAffector>(0.5f, false));
    gs->addAffector(make<SetVisibleAffector>(100.f, true));
    step(0.25f);
    EXPECT_EQ(s->getColorARGB(), 0xFFFFFFFFu);
    EXPECT_TRUE(s->isVisible());
    step(0.25f);
    EXPECT_EQ(s->getColorARGB(), 0x80FF0000u);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(gs->getNumAffectors(), 1u);
}

TEST_F(AffectorTest, SetFrameShowsAnExistingFrameAndAlwaysRestartsTheFrameTime) {
    Material* frames[5] = {solid("f0", 255, 0, 0, 8, 8), solid("f1", 0, 255, 0, 16, 16), solid("f2", 0, 0, 255),
                           solid("f3", 9, 9, 9), solid("f4", 1, 1, 1)};
    const int32_t storage = AnimSprite::addFramesStorage(frames, 5);
    AnimSprite* anim = AnimSprite::create(storage, 0);
    GameSprite* gs = GameSprite::create(anim, gsfOwnsSprite, nullptr, -1);
    anim->update(0.01f);
    gs->addAffector(make<SetFrameAffector>(0.f, int16_t(7)));
    EXPECT_EQ(anim->getCurFrame(), 0);
    EXPECT_EQ(anim->getTime(), 0.f);
    gs->addAffector(make<SetFrameAffector>(0.f, int16_t(1)));
    EXPECT_EQ(anim->getCurFrame(), 1);
    EXPECT_EQ(anim->getMaterial(), frames[1]);
    EXPECT_EQ(anim->getSize()[0], 16.f);
    // A plain sprite is left alone.
    GameSprite* plain = gameSpriteAt(0, 0);
    plain->addAffector(make<SetFrameAffector>(0.f, int16_t(1)));
    gs->remove();
    AnimSprite::removeFramesStorage(storage);
}

TEST_F(AffectorTest, UpdateLayerFollowsTheScreenHeightAtStartAndHalfTime) {
    GameSprite* gs = gameSpriteAt(0, 300.7f);
    Sprite* s = gs->getSprite();
    gs->addAffector(make<UpdateLayerAffector>(0.f, 2.f, -5));
    EXPECT_EQ(s->getLayer(), 1295);
    s->setPosFromCenter({0, 400.2f});
    step(0.5f);
    EXPECT_EQ(s->getLayer(), 1295);
    step(0.5f);
    EXPECT_EQ(s->getLayer(), 1395);
    s->setPosFromCenter({0, -10.5f});
    step(0.9f);
    EXPECT_EQ(s->getLayer(), 1395);
    FinishListener done;
    gs->setListener(&done);
    step(0.1f);
    EXPECT_EQ(done.calls, 1);
}

}  // namespace
