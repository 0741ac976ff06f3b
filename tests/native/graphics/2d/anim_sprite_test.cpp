// Animated sprites and the frames storage on a real renderer.
#include "graphics/2d/AnimSprite.h"
#include "tests/native/graphics/2d/SpriteFixture.h"

using namespace test;

namespace {

class AnimSpriteTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        Material* frames[4] = {solid("f0", 255, 0, 0, 8, 8), solid("f1", 0, 255, 0, 16, 16),
                               solid("f2", 0, 0, 255, 32, 32), solid("f3", 255, 255, 255, 64, 64)};
        mFour = AnimSprite::addFramesStorage(frames, 4);
        mTwo = AnimSprite::addFramesStorage(frames, 2);
        ASSERT_GE(mFour, 0);
        ASSERT_GE(mTwo, 0);
    }
    int32_t mFour = -1, mTwo = -1;
};

TEST_F(AnimSpriteTest, StartsOnTheFirstFrameAtThirtyTwoFramesPerSecond) {
    AnimSprite* s = AnimSprite::create(mFour, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getCurFrame(), 0);
    EXPECT_EQ(s->getFrameRate(), 32.f);
    EXPECT_EQ(s->getTime(), 0.f);
    EXPECT_EQ(s->getSize()[0], 8.f);
    EXPECT_EQ(s->getNumFrames(), 4);
    EXPECT_EQ(s->getFrameStorageId(), mFour);
    EXPECT_EQ(s->getType(), Sprite::stSprite);
    s->release();
    LogCapture cap;
    EXPECT_EQ(AnimSprite::create(2047, 0), nullptr);
    EXPECT_EQ(AnimSprite::create(5000, 0), nullptr);
}

TEST_F(AnimSpriteTest, SteppingLoopingAndHolding) {
    AnimSprite* s = AnimSprite::create(mTwo, 0);
    s->addFlags(SPRITE_FLAG_ANIM_LOOP);
    EXPECT_TRUE(s->update(0.03125f));  // equal to the period: no step
    EXPECT_EQ(s->getCurFrame(), 0);
    EXPECT_TRUE(s->update(0.001f));
    EXPECT_EQ(s->getCurFrame(), 1);
    EXPECT_EQ(s->getSize()[0], 16.f);
    s->setFrame(0);
    EXPECT_TRUE(s->update(0.1f));  // 0 -> 1 -> 0 -> 1
    EXPECT_EQ(s->getCurFrame(), 1);
    EXPECT_NEAR(s->getTime(), 0.00625f, 1e-6);
    s->release();

    AnimSprite* once = AnimSprite::create(mFour, 0);
    once->setFrame(3);
    EXPECT_FALSE(once->isFinished());
    EXPECT_FALSE(once->update(0.05f));
    once->setFrame(3);
    once->addFlags(SPRITE_FLAG_ANIM_HOLD);
    EXPECT_TRUE(once->update(0.05f));
    EXPECT_TRUE(once->isFinished());
    EXPECT_EQ(once->getCurFrame(), 3);
    once->release();
}

TEST_F(AnimSpriteTest, NegativeOrZeroFrameRatesStopTheAnimation) {
    AnimSprite* s = AnimSprite::create(mFour, 0);
    s->addFlags(SPRITE_FLAG_ANIM_LOOP);
    s->setFrameRate(-5.f);
    EXPECT_EQ(s->getFrameRate(), 0.f);
    EXPECT_TRUE(s->update(1.f));
    EXPECT_EQ(s->getCurFrame(), 0);
    s->release();
}

TEST_F(AnimSpriteTest, FramesKeepSizeAndChangeSlots) {
    AnimSprite* s = AnimSprite::create(mFour, 0);
    s->setFrame(3);
    EXPECT_EQ(s->getSize()[0], 64.f);
    s->addFlags(SPRITE_FLAG_ANIM_KEEP_SIZE);
    s->setFrame(1);
    EXPECT_EQ(s->getSize()[0], 64.f);
    s->update(0.01f);
    s->setFrame(4);
    s->setFrame(-1);
    EXPECT_EQ(s->getCurFrame(), 1);
    EXPECT_EQ(s->getTime(), 0.f);
    s->changeFrames(mFour, false);
    EXPECT_EQ(s->getCurFrame(), 1);
    s->changeFrames(mFour, true);
    EXPECT_EQ(s->getCurFrame(), 0);
    s->changeFrames(mTwo, false);
    EXPECT_EQ(s->getFrameStorageId(), mTwo);
    Material* shown = s->getMaterial();
    AnimSprite::removeFramesStorage(mTwo);
    EXPECT_EQ(s->getNumFrames(), 0);
    s->update(1.f);
    EXPECT_EQ(s->getMaterial(), shown);
    s->release();
}

TEST_F(AnimSpriteTest, StorageLimitsAndLookups) {
    Material* m = solid("x", 1, 2, 3);
    LogCapture cap;
    Material* withNull[2] = {m, nullptr};
    EXPECT_EQ(AnimSprite::addFramesStorage(withNull, 2), -1);
    EXPECT_TRUE(cap.contains("Coudnt't add frames to storage, because frame 1 is null!"));
    EXPECT_EQ(AnimSprite::addFramesStorage(&m, 0), -1);
    int32_t last = 0;
    for (int i = 2; i < AnimSprite::kStorageSize; ++i) last = AnimSprite::addFramesStorage(&m, 1);
    EXPECT_EQ(last, 2047);
    EXPECT_EQ(AnimSprite::addFramesStorage(&m, 1), -1);
    EXPECT_TRUE(cap.contains("Coudnt't add frames to storage, limit is reached!"));
    EXPECT_EQ(AnimSprite::getStorageFrame(2048, 0), nullptr);
    EXPECT_EQ(AnimSprite::getStorageFrame(5, -1), nullptr);
    EXPECT_EQ(AnimSprite::getStorageFrame(5, 0), m);
    EXPECT_EQ(AnimSprite::getStorageFrame(mFour, 4), nullptr);
}

TEST_F(AnimSpriteTest, DrawsTheFrameItHasReached) {
    AnimSprite* s = AnimSprite::create(mFour, 0);
    s->addFlags(SPRITE_FLAG_ANIM_KEEP_SIZE);
    s->setSize(64, 64);
    frame();
    EXPECT_EQ(mainPixel(32, 32), kRed);
    s->update(2.5f / 32.f);  // two whole frames
    EXPECT_EQ(s->getCurFrame(), 2);
    frame();
    EXPECT_EQ(mainPixel(32, 32), kBlue);
    s->release();
}

}  // namespace
