// The technologies' sounds through the engine's view: one-shots, the shared loop and its
// fade-out, on real game sounds.
#include <gtest/gtest.h>

#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "sources/gameplay/view/sprite_view.h"
#include "tests/support/audio/SoundFixture.h"

namespace {

class TechSoundViewTest : public test::audio::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GameSoundTemplate::reg();
        ASSERT_TRUE(preload("tone", toneWav(440, 0.5)));
        for (const char* name : {"tech_emp_loop", "tech_emp_hit"}) {
            auto* t = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", name));
            ASSERT_NE(t, nullptr);
            t->setFileName("tone");
        }
    }
    void TearDown() override {
        GameSound::removeAll();
        GameSoundTemplate::unreg();
        SoundFixture::TearDown();
    }
    battle::SpriteView mView;
};

TEST_F(TechSoundViewTest, OneLoopPerTemplateAndAFadingCopyAtItsEnd) {
    mView.playSound("tech_emp_hit");
    mView.playSound("no_such_sound");
    EXPECT_EQ(GameSound::getNumActive(), 1u);
    GameSound::removeAll();

    mView.startLoopSound("tech_emp_loop");
    mView.startLoopSound("tech_emp_loop");  // the same loop, not a second one
    ASSERT_EQ(GameSound::getNumActive(), 1u);
    EXPECT_TRUE(GameSound::getActiveAt(0)->isLoop());

    mView.stopLoopSound("tech_emp_loop", 0.4f);
    ASSERT_EQ(GameSound::getNumActive(), 1u);
    GameSound* fading = GameSound::getActiveAt(0);
    fading->addRef();  // the test's own look, past the sound's end
    EXPECT_EQ(fading->getNumAffectors(), 1u);
    EXPECT_TRUE(fading->hasFlag(GameSound::fEndsWithAffectors));
    GameSound::updateAll(0.2f);
    EXPECT_NEAR(fading->getVolume(), 0.5f, 1e-5f);
    fading->release();
    GameSound::removeAll();

    // Stopped at once: nothing stays; a loop the sound system let go of is still stopped.
    mView.startLoopSound("tech_emp_loop");
    mView.stopLoopSound("tech_emp_loop", 0.f);
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    mView.startLoopSound("tech_emp_loop");
    GameSound::removeAll();
    mView.stopLoopSound("tech_emp_loop", 0.f);
    mView.stopLoopSound("never_started", 0.4f);
    EXPECT_EQ(GameSound::getNumActive(), 0u);
}

}  // namespace
