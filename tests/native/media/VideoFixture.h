#pragma once
// The sound fixture with the renderer and the video player running: every frame the
// watched video shows is read back from its texture after the update that showed it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/task.h"
#include "media/video/video_ffmpeg.h"
#include "tests/native/media/VideoClip.h"
#include "tests/native/media/VideoScreen.h"
#include "tests/support/audio/SoundFixture.h"

namespace test::video {

// Every frame the watched video uploaded, read back from its texture after the update
// that showed it.
inline std::vector<std::vector<uint8_t>> gUploads;
inline ::video::Instance* gWatched = nullptr;
inline int32_t gSeen = 0;

inline void captureFrame() {
    ::video::Info info;
    if (!gWatched || !::video::_getInfo(gWatched, &info) || info.framesShown == gSeen) return;
    EXPECT_EQ(info.framesShown, gSeen + 1) << "one update shows at most one frame";
    gSeen = info.framesShown;
    int32_t w = 0, h = 0;
    ::video::getFrameSize(gWatched, &w, &h);
    gUploads.push_back(Screen::textureRgb(::video::getMaterial(gWatched), w, h));
}

inline void watch(::video::Instance* v) {
    gWatched = v;
    gSeen = 0;
}

struct VideoEvents : event::Listener {
    std::vector<std::pair<uint8_t, int32_t>> seen;  // event id, status at that moment
    void onEvent(uint8_t id, void* data) override {
        seen.emplace_back(id, ::video::getStatus(static_cast<::video::Instance*>(data)));
    }
    int count(uint8_t id) const {
        int n = 0;
        for (auto& e : seen) n += e.first == id;
        return n;
    }
};

class VideoFixture : public test::audio::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        task::init();
        ASSERT_TRUE(Screen::start(dataRoot()));
        gUploads.clear();
        watch(nullptr);
        ::video::init();
        EventManager::instance()->registerListener(EVENT_VIDEO_STATUS_CHANGED, &events);
        EventManager::instance()->registerListener(EVENT_VIDEO_FIRST_FRAME, &events);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_VIDEO_STATUS_CHANGED, &events);
        EventManager::instance()->unregisterListener(EVENT_VIDEO_FIRST_FRAME, &events);
        ::video::shutdown();
        Screen::stop();
        task::shutdown();
        SoundFixture::TearDown();
    }

    // Writes a clip into the data storage; skips the test when this FFmpeg cannot encode it.
    bool clip(const std::string& name, const ClipShape& shape) {
        std::string why;
        if (!makeClip(dataRoot() + "/" + name, shape, &why)) {
            ADD_FAILURE() << "cannot make " << name << ": " << why;
            return false;
        }
        return true;
    }

    // Plays a clip with sound to its end; returns what the device heard.
    audio::Wave playToEndWithSound(const char* name, int channels, size_t minFrames) {
        activate();
        ::video::Instance* v = ::video::open(name, 0, false);
        watch(v);
        EXPECT_NE(v, nullptr);
        if (!v) return audio::Wave();
        ::video::Info info;
        EXPECT_TRUE(::video::_getInfo(v, &info));
        EXPECT_TRUE(info.hasAudioStream);
        EXPECT_EQ(info.audioChannels, channels);
        ::video::play(v);
        EXPECT_TRUE(waitForStatus(v, ::video::Status::Stopped));
        EXPECT_GE(gUploads.size(), minFrames);
        ::video::close(v);
        ::video::shutdown();
        ::video::init();
        stopSound();
        return readOutput();
    }

    // The sound fixture's pump, reading back every frame the watched video shows.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 3.0) {
        return SoundFixture::pumpUntil(
            [&] {
                captureFrame();
                return done();
            },
            seconds);
    }

    static bool waitForStatus(::video::Instance* v, ::video::Status s, double seconds = 10.0) {
        return pumpUntil([&] { return ::video::getStatus(v) == int32_t(s); }, seconds);
    }

    VideoEvents events;
};

}  // namespace test::video
