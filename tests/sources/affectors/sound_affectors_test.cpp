// Volume and speed affectors on real game sounds.
#include <gtest/gtest.h>

#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "sources/affectors/SoundAffectors.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

class SoundAffectorTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GameSoundTemplate::reg();
        ASSERT_TRUE(preload("tone", toneWav(440, 0.5)));
        auto* t = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", "beep"));
        ASSERT_NE(t, nullptr);
        t->setFileName("tone");
        mSound = t->createSound(nullptr);
        ASSERT_NE(mSound, nullptr);
    }
    void TearDown() override {
        if (mSound) mSound->release();
        GameSoundTemplate::unreg();
        SoundFixture::TearDown();
    }
    GameSound* mSound = nullptr;
};

TEST_F(SoundAffectorTest, VolumeAndSpeedTweens) {
    VolumeAffector volume(0.f, 2.f, 1.f, 0.f);
    EXPECT_TRUE(volume.update(mSound, 1.f));
    EXPECT_EQ(mSound->getVolume(), 0.5f);
    EXPECT_FALSE(volume.update(mSound, 1.5f));
    EXPECT_EQ(mSound->getVolume(), 0.f);

    // Nothing before the start; the final value when start and end coincide.
    SpeedAffector speed(1.f, 1.f, 0.5f, 2.f);
    EXPECT_TRUE(speed.update(mSound, 0.9f));
    EXPECT_EQ(mSound->getSpeed(), 1.f);
    EXPECT_FALSE(speed.update(mSound, 0.1f));
    EXPECT_EQ(mSound->getSpeed(), 2.f);

    // A copy goes on from the same elapsed time.
    SpeedAffector slide(0.f, 4.f, 1.f, 3.f);
    slide.update(mSound, 1.f);
    GameSound::Affector* copy = slide.clone();
    EXPECT_EQ(static_cast<SpeedAffector*>(copy)->getElapsed(), 1.f);
    EXPECT_EQ(copy->getRefCount(), 1);
    copy->update(mSound, 1.f);
    EXPECT_EQ(mSound->getSpeed(), 2.f);
    copy->release();
}

TEST_F(SoundAffectorTest, ASoundHoldsAtMostFourAndLetsGoOfFinishedOnes) {
    GameSound::Affector* affectors[5];
    for (auto*& a : affectors) a = new VolumeAffector(0.f, 0.1f, 1.f, 0.25f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(mSound->addAffector(affectors[i]));
    EXPECT_FALSE(mSound->addAffector(affectors[4]));
    EXPECT_EQ(affectors[0]->getRefCount(), 2);
    for (auto* a : affectors) a->release();  // the creators' references
    mSound->update(0.2f);
    EXPECT_EQ(mSound->getNumAffectors(), 0u);
    EXPECT_EQ(mSound->getVolume(), 0.25f);
}

}  // namespace
