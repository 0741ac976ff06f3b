// The music playlist's rotation on the real music player (OpenAL Soft's wave-file device),
// with the draw replaced by the test: which ended track starts a draw, the current entry
// never drawn again, its successor taking its share, and a temporary track in between.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "game/script/sound_manager_exports.h"
#include "media/music/music.h"
#include "tests/support/LogCapture.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

int gDraw = 0;
int gDraws = 0;
int fixedDraw(int) {
    ++gDraws;
    return gDraw;
}

class MusicRotationTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        mkdir((dataRoot() + "/media").c_str(), 0755);
        mkdir((dataRoot() + "/media/music").c_str(), 0755);
        for (const char* name : {"a", "b", "c", "temp"})
            writeSound(std::string("media/music/") + name + ".wav", toneWav(440, 2.0));
        music::init();
        activate();
        musicManager::init();
        musicManager::setRandomSource(&fixedDraw);
        gDraws = 0;
    }
    void TearDown() override {
        musicManager::setRandomSource(nullptr);
        musicManager::shutdown();
        musicManager::init();  // leaves the playlist empty for the next test
        musicManager::shutdown();
        music::shutdown();
        SoundFixture::TearDown();
    }
    static void ended(const char* path) {
        simple_string<256> name(path);
        EventManager::instance()->sendEvent(EVENT_MUSIC_TRACK_FINISHED, &name);
    }
    // The draw `draw` made when `path` ended; the entry playing afterwards.
    static int endWithDraw(const char* path, int draw) {
        gDraw = draw;
        ended(path);
        return musicManager::getPlaylistIndex();
    }
    static std::string playing() { return music::_current().source ? music::_current().name.c_str() : ""; }

    test::LogCapture mLog;
};

TEST_F(MusicRotationTest, AnEmptyPlaylistChangesNothing) {
    ended("media/music/a");
    EXPECT_EQ(gDraws, 0);
    EXPECT_EQ(musicManager::getPlaylistIndex(), -1);
    EXPECT_EQ(playing(), "");

    // Null data and other events are ignored.
    musicManager::onEvent(EVENT_MUSIC_TRACK_FINISHED, nullptr);
    simple_string<256> name("media/music/a");
    musicManager::onEvent(EVENT_APP_ACTIVATED, &name);
    EXPECT_EQ(gDraws, 0);

    // A temporary track that ends leaves silence; asked for again, it starts again.
    ASSERT_TRUE(music_manager::playTemp("temp", false));
    ended("media/music/temp");
    EXPECT_EQ(gDraws, 0);
    EXPECT_TRUE(music_manager::playTemp("temp", false));
}

TEST_F(MusicRotationTest, OneTrackLoops) {
    ASSERT_TRUE(musicManager::addTrack("media/music/a"));
    EXPECT_EQ(endWithDraw("media/music/other", 0), 0);
    EXPECT_EQ(playing(), "media/music/a");
    EXPECT_TRUE(music::_current().looping);
    // Ending the only entry draws it again rather than leaving silence.
    EXPECT_EQ(endWithDraw("media/music/a", 0), 0);
}

TEST_F(MusicRotationTest, TheCurrentEntryIsNeverDrawnAndItsSuccessorTwiceAsOften) {
    const std::vector<std::string> paths = {"media/music/a", "media/music/b", "media/music/c"};
    for (const std::string& path : paths) ASSERT_TRUE(musicManager::addTrack(path.c_str()));
    // Every draw 0..n-1 once, from each current entry c.
    for (int c = 0; c < 3; ++c) {
        std::vector<int> picked(3, 0);
        for (int draw = 0; draw < 3; ++draw) {
            // A temporary track clears the current entry; its end draws c itself.
            ASSERT_TRUE(music_manager::playTemp("temp", false));
            EXPECT_EQ(musicManager::getPlaylistIndex(), -1);
            ASSERT_EQ(endWithDraw("media/music/temp", c), c);
            EXPECT_STREQ(music_manager::getTempTrack(), "");
            EXPECT_EQ(playing(), paths[c]);
            EXPECT_FALSE(music::_current().looping);
            ++picked[endWithDraw(paths[c].c_str(), draw)];
        }
        std::vector<int> expected(3, 1);
        expected[c] = 0;
        expected[(c + 1) % 3] = 2;
        EXPECT_EQ(picked, expected) << "current " << c;
    }
}

TEST_F(MusicRotationTest, OnlyTheCurrentEntryOrTheTemporaryTrackEndingStartsADraw) {
    for (const char* path : {"media/music/a", "media/music/b"}) ASSERT_TRUE(musicManager::addTrack(path));
    ASSERT_EQ(endWithDraw("media/music/x", 1), 1);
    gDraws = 0;
    EXPECT_EQ(endWithDraw("media/music/a", 0), 1) << "not the current entry";
    EXPECT_EQ(endWithDraw("media/music/x", 0), 1);
    EXPECT_EQ(gDraws, 0);
    EXPECT_EQ(playing(), "media/music/b");

    // A start the player refuses leaves no current entry: the next end of any track draws.
    musicManager::shutdown();
    musicManager::init();
    ASSERT_TRUE(musicManager::addTrack("media/music/missing"));
    ASSERT_TRUE(musicManager::addTrack("media/music/a"));
    EXPECT_EQ(endWithDraw("media/music/x", 0), -1);
    EXPECT_TRUE(mLog.contains("Couldn't play music track with name 'media/music/missing'"));
    EXPECT_EQ(endWithDraw("media/music/y", 1), 1);

    // Shut down, the handler hears nothing.
    musicManager::shutdown();
    gDraws = 0;
    ended("media/music/a");
    EXPECT_EQ(gDraws, 0);
}

TEST_F(MusicRotationTest, ThePlaylistHoldsFourPathsThatFit) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(musicManager::addTrack("media/music/a"));
    EXPECT_FALSE(musicManager::addTrack("media/music/b"));
    EXPECT_FALSE(musicManager::addTrack(std::string(256, 'x').c_str()));
    EXPECT_FALSE(musicManager::addTrack(nullptr));
    EXPECT_EQ(musicManager::getNumTracks(), 4u);
}

}  // namespace
