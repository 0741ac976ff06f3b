// SoundManagerHelper and MusicManager from scripts on the real sound stack (OpenAL Soft's
// wave-file device): the mute switch silences new game sounds of every template kind, and
// the temporary music track starts once, again after it ended, and not when refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "game/script/sound_manager_exports.h"
#include "media/music/music.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

class SoundBindingsTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GameSoundTemplate::reg();
        GameSound::setMute(false);
        mkdir((dataRoot() + "/media").c_str(), 0755);
        mkdir((dataRoot() + "/media/music").c_str(), 0755);
        writeSound("media/music/theme.wav", toneWav(440, 2.0));
        writeSound("media/music/battle.wav", toneWav(660, 2.0));
        music::init();
        activate();
        registerSoundManagerExports();
        ASSERT_TRUE(mScript.start());
    }
    void TearDown() override {
        mScript.stop();
        music::shutdown();
        GameSound::setMute(false);
        GameSoundTemplate::unreg();
        SoundFixture::TearDown();
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    // Runs the player through the half-second fade in of the requested track.
    static bool faded() {
        music::update(0.5f);
        return music::_next().source == nullptr && music::_current().source != nullptr;
    }

    test::LogCapture mLog;
    test::ScriptRunner mScript;
};

TEST_F(SoundBindingsTest, MutingStopsEveryTemplateKindFromMakingSounds) {
    ASSERT_TRUE(preload("tone", toneWav(440, 0.5)));
    auto* single = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", "beep"));
    single->setFileName("tone");
    static_cast<GameSoundContainerTemplate*>(GameSoundTemplate::create("random", "pick"))->addEntry("tone");
    static_cast<GameSoundContainerTemplate*>(GameSoundTemplate::create("sequence", "two"))->addEntry("tone");
    ASSERT_TRUE(GameSound::play("beep"));

    EXPECT_EQ(eval("select('#', SoundManagerHelper:mute())"), "0");
    EXPECT_EQ(eval("SoundManagerHelper:isMute()"), "true");
    for (const char* name : {"beep", "pick", "two"}) {
        GameSoundTemplate* t = GameSoundTemplate::getAt(GameSoundTemplate::findIndex(name));
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->createSound(nullptr), nullptr) << name;
        EXPECT_FALSE(GameSound::play(name)) << name;
    }
    // The sound already playing goes on.
    GameSound::updateAll(0.01f);
    ASSERT_EQ(GameSound::getNumActive(), 1u);
    EXPECT_TRUE(GameSound::getActiveAt(0)->isPlaying());

    mScript.run("SoundManagerHelper:unmute()");
    EXPECT_EQ(eval("SoundManagerHelper:isMute()"), "false");
    for (const char* name : {"beep", "pick", "two"}) {
        GameSound* s = GameSoundTemplate::getAt(GameSoundTemplate::findIndex(name))->createSound(nullptr);
        EXPECT_NE(s, nullptr) << name;
        if (s) s->release();
    }
    GameSound::removeAll();
}

TEST_F(SoundBindingsTest, ATemporaryTrackStartsOnceAndAgainAfterItEnded) {
    EXPECT_EQ(eval("MusicManager:playTemp('theme', false)"), "0");
    EXPECT_STREQ(music_manager::getTempTrack(), "media/music/theme");
    ASSERT_TRUE(faded());
    SoundSource* first = music::_current().source;
    EXPECT_EQ(music::_current().name, simple_string<256>("media/music/theme"));
    // Already playing: nothing starts.
    EXPECT_EQ(eval("MusicManager:playTemp('theme', false)"), "0");
    EXPECT_EQ(music::_current().source, first);
    EXPECT_EQ(music::_next().source, nullptr);

    // The track plays out (as its voice reports at its end): asked again, it starts again.
    first->setState(SoundSource::sFinished);
    EXPECT_EQ(music::_current().source, nullptr);
    EXPECT_STREQ(music_manager::getTempTrack(), "");
    EXPECT_EQ(eval("MusicManager:playTemp('theme', true)"), "0");
    EXPECT_NE(music::_next().source, nullptr);
    EXPECT_STREQ(music_manager::getTempTrack(), "media/music/theme");

    // A track the player refuses leaves the temporary track as it was.
    EXPECT_EQ(eval("MusicManager:playTemp('missing', false)"), "0");
    EXPECT_STREQ(music_manager::getTempTrack(), "media/music/theme");
    EXPECT_EQ(eval("MusicManager:playTemp(nil, false)"), "0");
    EXPECT_TRUE(mLog.asserted("track"));
    // Another track replaces it; the same name cannot leave the music folder.
    EXPECT_EQ(eval("MusicManager:playTemp('battle', true)"), "0");
    EXPECT_STREQ(music_manager::getTempTrack(), "media/music/battle");
    EXPECT_EQ(eval("MusicManager:playTemp('../../theme', true)"), "0");
    EXPECT_STREQ(music_manager::getTempTrack(), "media/music/battle");
}

TEST_F(SoundBindingsTest, VolumeMutingAndPausing) {
    EXPECT_EQ(eval("MusicManager:getVolume()"), "1");
    mScript.run("MusicManager:playTemp('theme', true)");
    ASSERT_TRUE(faded());
    EXPECT_EQ(eval("MusicManager:mute()"), "0");
    EXPECT_EQ(eval("MusicManager:getVolume()"), "0");
    EXPECT_EQ(music::_current().source, nullptr);
    // Without a configuration the volume comes back whole, with the track that played.
    EXPECT_EQ(eval("MusicManager:unmute()"), "0");
    EXPECT_EQ(eval("MusicManager:getVolume()"), "1");
    EXPECT_NE(music::_current().source, nullptr);
    EXPECT_EQ(eval("MusicManager:isPaused()"), "false");
    EXPECT_EQ(eval("select('#', MusicManager:setPaused(true))"), "0");
    EXPECT_EQ(eval("MusicManager:isPaused()"), "true");
    EXPECT_TRUE(music::isPaused());
    mScript.run("MusicManager:setPaused(false)");
    EXPECT_FALSE(music::isPaused());
}

}  // namespace
