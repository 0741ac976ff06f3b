// Scripts open, play, query and control videos through handles, and show their material.

#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/script/material_exports.h"
#include "media/script/video_exports.h"
#include "tests/native/media/VideoFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

using namespace test::audio;
using namespace test::video;

namespace {

class VideoScriptTest : public VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        registerMaterialExports();
        registerVideoExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        VideoFixture::TearDown();
    }

    // The instance behind the script global `h`.
    static ::video::Instance* handle() {
        lua_getglobal(gLuaState, "h");
        const auto n = static_cast<uint64_t>(lua_tonumber(gLuaState, -1));
        lua_pop(gLuaState, 1);
        return reinterpret_cast<::video::Instance*>(static_cast<uintptr_t>(n));
    }
    double number(const std::string& expr) { return std::atof(script.eval(expr).c_str()); }
    ::video::Info info() {
        ::video::Info i{};
        EXPECT_TRUE(::video::_getInfo(handle(), &i));
        return i;
    }

    test::ScriptRunner script;
};

TEST_F(VideoScriptTest, ScriptPlaysAClipThatIsSeenOnScreenAndHeard) {
    ClipShape shape;
    shape.audio = true;
    shape.frames = 8;  // 0.8 s of 440 Hz
    ASSERT_TRUE(clip("film.nut", shape));
    activate();
    ASSERT_TRUE(script.run(R"(
        h = video_open('film.nut', 0, false)
        assert(h ~= 0)
        video_play(h)
        materialName = video_getMaterial(h):getName()
    )"));
    watch(handle());
    Material* m = Material::find(script.eval("materialName").c_str());
    ASSERT_NE(m, nullptr);
    Sprite* picture = Screen::show(m, shape.width, shape.height);

    // Each frame the video shows is drawn and read back from the screen.
    size_t drawn = 0;
    int worst = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (gUploads.size() > drawn) {
                drawn = gUploads.size();
                const auto want = framePicture(shape, int(drawn) - 1);
                EXPECT_EQ(gUploads.back(), want) << "texture of frame " << drawn - 1;
                worst = std::max(worst, largestDifference(Screen::drawAndRead(shape.width, shape.height), want));
            }
            return script.eval("video_getStatus(h) == video.sStopped") == "true";
        },
        10.0));
    EXPECT_EQ(drawn, size_t(shape.frames));
    EXPECT_LE(worst, 2) << "the screen shows the frames' pictures";
    picture->release();

    ASSERT_TRUE(script.run("video_close(h)"));
    EXPECT_EQ(script.eval("video_getStatus(h)"), "0");
    ::video::shutdown();
    ::video::init();
    stopSound();
    Wave w = readOutput();
    auto [from, to] = w.audibleRange(2000);
    ASSERT_LT(from, to);
    EXPECT_GT(w.heardSeconds(2000), 0.6);
    EXPECT_NEAR(w.frequency(from, to), 440.0, 5.0);
}

TEST_F(VideoScriptTest, HandlesAreQueriedAndControlled) {
    ClipShape shape;
    shape.audio = true;
    ASSERT_TRUE(clip("clip.nut", shape));
    ASSERT_TRUE(script.run("h = video_open('clip.nut', 0, false)"));
    ASSERT_NE(handle(), nullptr);
    for (auto [name, value] : {std::pair{"sNotExist", "0"}, {"sInitial", "1"}, {"sOpened", "2"}, {"sPlaying", "3"},
                               {"sPaused", "4"}, {"sStopped", "5"}, {"sStoped", "5"}, {"numStatuses", "6"}})
        EXPECT_EQ(script.eval(std::string("video.") + name), value) << name;

    EXPECT_EQ(script.eval("video_getStatus(h)"), "1");
    EXPECT_EQ(script.eval("video_getFrameRate(h)"), "-1") << "not opened yet";
    EXPECT_EQ(script.eval("video_getFrameSize(h).x .. 'x' .. video_getFrameSize(h).y"), "64x48");
    EXPECT_FLOAT_EQ(number("video_getDuration(h)"), ::video::getDuration(handle()));
    EXPECT_GT(number("video_getDuration(h)"), 0.5);
    ASSERT_TRUE(script.run("video_setPlaybackRate(h, 10)"));
    EXPECT_FLOAT_EQ(info().playbackRate, 4.0f);
    ASSERT_TRUE(script.run("video_setPlaybackRate(h, 0)"));
    EXPECT_FLOAT_EQ(info().playbackRate, 0.1f);
    ASSERT_TRUE(script.run("video_setSoundVolume(h, 2)"));
    EXPECT_FLOAT_EQ(info().soundVolume, 1.0f);
    ASSERT_TRUE(script.run("video_setSoundVolume(h, 0.25)"));
    EXPECT_FLOAT_EQ(info().soundVolume, 0.25f);

    ASSERT_TRUE(script.run("video_setPaused(h, true)"));
    ::video::update(0.0f);
    EXPECT_EQ(script.eval("video_getStatus(h) == video.sPaused and video_isPaused(h)"), "true");
    EXPECT_EQ(script.eval("video_getFrameRate(h)"), "10");
    ASSERT_TRUE(script.run("video_setPlaybackPos(h, 0.3)"));
    EXPECT_NEAR(number("video_getPlaybackPos(h)"), 0.3, 1e-6);
    ASSERT_TRUE(script.run("video_setPlaybackPos(h, 9)"));
    EXPECT_NEAR(number("video_getPlaybackPos(h)"), number("video_getDuration(h)"), 1e-6);
    ASSERT_TRUE(script.run("video_play(h)"));
    EXPECT_EQ(script.eval("video_getStatus(h)"), "3");
    ASSERT_TRUE(script.run("video_stop(h)"));
    EXPECT_EQ(script.eval("video_getStatus(h)"), "5");
    ASSERT_TRUE(script.run("video_close(h)"));
    EXPECT_EQ(script.eval("video_getStatus(h)"), "0");
    EXPECT_EQ(script.eval("video_getMaterial(h)"), "nil");
}

TEST_F(VideoScriptTest, UnknownHandlesAndWrongArgumentsGiveDefaults) {
    struct Case {
        const char* expr;
        const char* result;
        const char* message;  // null: nothing is logged
    } cases[] = {
        {"video_getDuration(12345)", "-1", "Fail to get duration of video instance!! Instance not found!"},
        {"video_getPlaybackPos(12345)", "-1", "Fail to get duration of video instance!! Instance not found!"},
        {"video_getMaterial(12345)", "nil", "Fail to get video material!! Instance not found!"},
        {"video_getFrameSize(12345).y", "0", "Fail to get frame size from video instance!! Instance not found!"},
        {"video_getFrameRate(12345)", "-1", "Fail to get frame rate of video instance!! Instance not found!"},
        {"video_close(12345)", "12345", "Fail to close video instance!! Instance not found!"},
        {"video_setLooped(12345, true)", "true", "Fail to set loop of video instance!! Instance not found!"},
        {"video_setSoundVolume(12345, 1)", "1", "Fail to set volume of video instance!! Instance not found!"},
        {"video_getStatus(12345)", "0", nullptr},
        {"video_getStatus(0)", "0", nullptr},
        {"video_open('clip.nut', 7, false)", "0", "Fail to open video. Some params are invalid!"},
        {"video_open(nil, 0, true)", "0", "Fail to open video. Some params are invalid!"},
        {"video_open('missing.nut', 0, true)", "0", "Fail to open video with name 'missing.nut'. Couldn't open file"},
    };
    for (const Case& c : cases) {
        test::LogCapture cap;
        EXPECT_EQ(script.eval(c.expr), c.result) << c.expr;
        if (c.message)
            EXPECT_TRUE(cap.contains(c.message)) << c.expr << ": " << cap.text();
        else
            EXPECT_EQ(cap.text(), "") << c.expr;
    }
}

}  // namespace
