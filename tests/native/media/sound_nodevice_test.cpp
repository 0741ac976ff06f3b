#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/task.h"
#include "media/sound/OpenAL/SoundManagerOpenAL.h"
#include "media/sound/SoundLoaders/SoundLoader.h"
#include "media/video/ffmpeg_impl/audio_stream_openal.h"
#include "media/video/video_ffmpeg.h"
#include "tests/native/media/VideoClip.h"
#include "tests/native/media/VideoScreen.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pump.h"

namespace {

class NoDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        root = std::string(cwd) + "/data";
        mkdir(root.c_str(), 0755);
        file::Roots roots;
        roots.data = root.c_str();
        file::init(roots);
        vary::init();
        QueueParams q;
        q.capacity = 32;
        vary::createQueue(ENGINE_VARY_APP_QUEUE, &q);
        task::init();
        EventManager::instance()->setEnabled(true);
        SoundLoader::initPool();
    }
    void TearDown() override {
        SoundManager::shutdown();
        SoundLoader::shutdownPool();
        EventManager::instance()->setEnabled(false);
        task::shutdown();
        vary::shutdown();
        file::shutdown();
    }
    std::string root;
};

TEST_F(NoDeviceTest, FirstActivationRetriesTheDeviceOnce) {
    test::LogCapture cap;
    SoundManager::init();
    auto* m = static_cast<SoundManagerOpenAL*>(SoundManager::instance());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(cap.contains("Couldn't open OpenAL device!"));
    EXPECT_FALSE(m->isValid());
    EXPECT_TRUE(m->isDeviceFailed());

    cap.clear();
    EventManager::instance()->sendEvent(EVENT_APP_ACTIVATED, nullptr);
    EXPECT_TRUE(cap.contains("Couldn't open OpenAL device!")) << "the retry";
    EXPECT_FALSE(m->isActive());
    EXPECT_FALSE(m->isDeviceFailed());
    EXPECT_EQ(m->createSource("anything", true, false), nullptr);

    cap.clear();
    EventManager::instance()->sendEvent(EVENT_APP_ACTIVATED, nullptr);
    EXPECT_TRUE(cap.contains("Fail to activate Sound Manager, OpenAL Device not exists!"));
    EXPECT_FALSE(cap.contains("Couldn't open OpenAL device!"));
}

TEST_F(NoDeviceTest, VideoPlaysSilentlyOnItsOwnClock) {
    SoundManager::init();
    test::video::ClipShape shape;
    shape.audio = true;
    shape.frames = 4;
    std::string why;
    ASSERT_TRUE(test::video::makeClip(root + "/clip.nut", shape, &why)) << why;
    ASSERT_TRUE(test::video::Screen::start(root));
    video::init();
    test::LogCapture cap;
    EXPECT_EQ(video_audio::createStream(1, 22050, [](uint8_t*, uint32_t) { return 0u; }), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create stream, there is no OpenAL device/context!"));
    video::Instance* v = video::open("clip.nut", 0, false);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(cap.contains("Fail to create audio stream for video with name 'clip.nut'. Sound will be skipped!"));
    video::Info info;
    ASSERT_TRUE(video::_getInfo(v, &info));
    EXPECT_FALSE(info.hasAudioStream);
    video::play(v);
    EXPECT_TRUE(test::pumpUntil([&] { return video::getStatus(v) == int32_t(video::Status::Stopped); },
                                {.maxSteps = 2000, .frameSeconds = 0.005f, .pauseMs = 5}));
    video::close(v);
    video::shutdown();
    test::video::Screen::stop();
}

}  // namespace
