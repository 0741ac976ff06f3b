#include <gtest/gtest.h>

#include "media/music/music.h"
#include "tests/support/LogCapture.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

class MusicTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        writeSound("a.wav", toneWav(440, 1.0));
        writeSound("b.wav", toneWav(660, 1.0));
        writeSound("short.wav", toneWav(440, 0.05));
        music::init();
        activate();
    }
    void TearDown() override {
        music::shutdown();
        SoundFixture::TearDown();
    }
    static unsigned voices() { return SoundManager::instance()->getNumSources(); }
};

TEST_F(MusicTest, RequestingTheLoneCurrentTrackChangesNothing) {
    ASSERT_TRUE(music::play("a", true, 0));
    SoundSource* voice = music::_current().source;
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->getState(), SoundSource::sPlaying);
    EXPECT_FLOAT_EQ(voice->getGain(), 1.0f);
    EXPECT_TRUE(music::play("a", true, 2.0f));
    EXPECT_EQ(music::_current().source, voice);
    EXPECT_EQ(music::_next().source, nullptr);

    test::LogCapture cap;
    EXPECT_FALSE(music::play("", true, 0));
    EXPECT_TRUE(cap.contains("Fail to play music, invalid param!"));
}

TEST_F(MusicTest, ZeroFadeSwitchesAtOnce) {
    ASSERT_TRUE(music::play("a", true, 0));
    ASSERT_TRUE(music::play("b", false, 0));
    EXPECT_STREQ(music::_current().name.c_str(), "b");
    EXPECT_FLOAT_EQ(music::_current().volume, 1.0f);
    EXPECT_FALSE(music::_current().looping);
    EXPECT_EQ(music::_next().source, nullptr);
    EXPECT_EQ(voices(), 1u) << "the old voice is gone";
}

TEST_F(MusicTest, CrossFadeReversesWhenTheOutgoingTrackIsRequested) {
    ASSERT_TRUE(music::play("a", true, 0));
    ASSERT_TRUE(music::play("b", true, 1.0f));
    SoundSource* a = music::_current().source;
    SoundSource* b = music::_next().source;
    music::update(0.25f);
    EXPECT_NEAR(music::_current().volume, 0.75f, 1e-5f);
    EXPECT_NEAR(music::_next().volume, 0.25f, 1e-5f);
    EXPECT_NEAR(a->getGain(), 0.75f, 1e-5f);
    EXPECT_NEAR(b->getGain(), 0.25f, 1e-5f);

    ASSERT_TRUE(music::play("a", true, 1.0f));
    EXPECT_EQ(music::_current().source, b);
    EXPECT_EQ(music::_next().source, a);
    EXPECT_EQ(voices(), 2u) << "no voice restarted";
    music::update(0.75f);
    EXPECT_EQ(music::_current().source, a);
    EXPECT_EQ(music::_next().source, nullptr);
    EXPECT_FLOAT_EQ(music::_current().volume, 1.0f);
    EXPECT_EQ(voices(), 1u);
}

TEST_F(MusicTest, PauseAndInactivityFreezeTheFade) {
    ASSERT_TRUE(music::play("a", true, 0));
    ASSERT_TRUE(music::play("b", true, 1.0f));
    music::update(0.25f);
    music::setPaused(true);
    EXPECT_TRUE(music::isPaused());
    EXPECT_EQ(music::_current().source->getState(), SoundSource::sPaused);
    EXPECT_EQ(music::_next().source->getState(), SoundSource::sPaused);
    music::update(0.5f);
    EXPECT_NEAR(music::_next().volume, 0.25f, 1e-5f);
    music::setPaused(false);
    EXPECT_EQ(music::_next().source->getState(), SoundSource::sPlaying);

    deactivate();
    music::update(0.5f);
    EXPECT_NEAR(music::_next().volume, 0.25f, 1e-5f);
    activate();
    music::update(0.25f);
    EXPECT_NEAR(music::_next().volume, 0.5f, 1e-5f);
}

TEST_F(MusicTest, SilentMusicRemembersTracksAndReleasesVoices) {
    ASSERT_TRUE(music::play("a", true, 0));
    music::setVolume(0.0f);
    EXPECT_NE(music::_current().source, nullptr);
    music::update(4.0f);
    EXPECT_NE(music::_current().source, nullptr);
    music::update(1.5f);
    EXPECT_EQ(music::_current().source, nullptr) << "released after five silent seconds";
    EXPECT_STREQ(music::_current().name.c_str(), "a");
    EXPECT_EQ(voices(), 0u);

    EXPECT_TRUE(music::play("b", true, 0.5f));
    EXPECT_EQ(voices(), 0u) << "only remembered while silent";
    music::setVolume(0.8f);
    EXPECT_STREQ(music::_current().name.c_str(), "b");
    ASSERT_NE(music::_current().source, nullptr);
    EXPECT_NEAR(music::_current().source->getGain(), 0.8f, 1e-5f);
    EXPECT_EQ(music::_current().source->getState(), SoundSource::sPlaying);
    EXPECT_FLOAT_EQ(music::getVolume(), 0.8f);
}

struct TrackEnd : event::Listener {
    std::vector<std::string> names;
    void onEvent(uint8_t, void* data) override { names.push_back(static_cast<simple_string<256>*>(data)->c_str()); }
};

TEST_F(MusicTest, FinishedTrackIsAnnounced) {
    TrackEnd ends;
    EventManager::instance()->registerListener(EVENT_MUSIC_TRACK_FINISHED, &ends);
    ASSERT_TRUE(music::play("short", false, 0));
    ASSERT_TRUE(pumpUntil([&] { return !ends.names.empty(); }));
    EXPECT_EQ(ends.names, std::vector<std::string>{"short"});
    EXPECT_EQ(music::_current().source, nullptr);
    EXPECT_TRUE(music::_current().name.empty());
    EXPECT_EQ(voices(), 0u);
    EventManager::instance()->unregisterListener(EVENT_MUSIC_TRACK_FINISHED, &ends);
}

TEST_F(MusicTest, MissingTrackIsLogged) {
    test::LogCapture cap;
    EXPECT_FALSE(music::play("nothere", true, 0));
    EXPECT_TRUE(cap.contains("Couldn't play music track with name 'nothere'!!!"));
}

}  // namespace
