#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "media/video/ffmpeg_impl/audio_stream_openal.h"
#include "tests/native/media/VideoFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pump.h"

using namespace test::audio;
using namespace test::video;

namespace {

using VideoTest = VideoFixture;

// The tone measure the sound checks rely on: a gap where the device ran dry (dithered
// silence) is neither counted as cycles nor as time, while a wrong pitch still shows.
TEST(WaveMeasure, DeviceGapsAreLeftOutAndPitchStillShows) {
    struct Case {
        double firstHz, secondHz, gapSeconds, wantHz;
    } cases[] = {{440, 440, 0.0, 440}, {440, 440, 0.05, 440}, {440, 440, 0.3, 440}, {440, 660, 0.05, 550}};
    for (const Case& c : cases) {
        Wave w;
        w.rate = 44100;
        w.channels = 1;
        auto append = [&](const std::vector<int16_t>& part) {
            w.samples.insert(w.samples.end(), part.begin(), part.end());
        };
        append(sineTone(c.firstHz, w.rate, w.rate / 10, 1, 8000));
        for (int i = 0; i < int(c.gapSeconds * w.rate); ++i) w.samples.push_back(int16_t(i * 7919 % 3 - 1));
        append(sineTone(c.secondHz, w.rate, w.rate / 10, 1, 8000));
        auto [from, to] = w.audibleRange(2000);
        EXPECT_NEAR(w.frequency(from, to), c.wantHz, 3.0) << c.secondHz << " Hz after " << c.gapSeconds << " s";
        EXPECT_NEAR(w.heardSeconds(2000), 0.2, 0.002) << c.gapSeconds << " s of gap";
    }
}

TEST_F(VideoTest, OpenRefusesBadParamsAndBadFiles) {
    test::LogCapture cap;
    EXPECT_EQ(video::open("x.nut", 7, false), nullptr);
    EXPECT_TRUE(cap.contains("Fail to open video. Some params are invalid!"));
    EXPECT_EQ(video::open("", 0, false), nullptr);
    EXPECT_EQ(video::open("missing.nut", 0, false), nullptr);
    EXPECT_TRUE(cap.contains("Fail to open video with name 'missing.nut'. Couldn't open file"));
    writeSound("garbage.nut", std::vector<uint8_t>(5000, 0x5a));
    EXPECT_EQ(video::open("garbage.nut", 0, false), nullptr);
    EXPECT_TRUE(cap.contains("Fail to open video with name 'garbage.nut'. Couldn't open input context"));
    writeSound("tone.wav", toneWav(440, 0.2));
    EXPECT_EQ(video::open("tone.wav", 0, false), nullptr);
    EXPECT_TRUE(cap.contains("Fail to open video with name 'tone.wav'. Its container 'wav' is not allowed!"));
    // Without the renderer there is no texture to show it in.
    ASSERT_TRUE(clip("fine.nut", ClipShape()));
    Screen::stop();
    EXPECT_EQ(video::open("fine.nut", 0, true), nullptr);
    EXPECT_TRUE(cap.contains("Fail to open video with name 'fine.nut'. Couldn't create 2D texture!"));
    ASSERT_TRUE(Screen::start(dataRoot()));
}

TEST_F(VideoTest, TextureIsThePowerOfTwoAroundTheFrame) {
    ClipShape shape;
    shape.width = 1280;
    shape.height = 720;
    shape.frames = 1;
    ASSERT_TRUE(clip("hd.nut", shape));
    video::Instance* v = video::open("hd.nut", 0, true);
    ASSERT_NE(v, nullptr);
    video::Info info;
    ASSERT_TRUE(video::_getInfo(v, &info));
    EXPECT_EQ(info.texWidth, 2048);
    EXPECT_EQ(info.texHeight, 1024);
    EXPECT_FLOAT_EQ(info.u1, 1279.5f / 2048);
    EXPECT_FLOAT_EQ(info.v1, 719.5f / 1024);
    int32_t w = 0, h = 0;
    video::getFrameSize(v, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // A black texture of that size in RGB and a material showing the frame's corner.
    Material* m = video::getMaterial(v);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(std::string(m->getName()).starts_with("_video_mat_"));
    EXPECT_FLOAT_EQ(m->getTexCoordX1(), 0.0f);
    EXPECT_FLOAT_EQ(m->getTexCoordY1(), 0.0f);
    EXPECT_FLOAT_EQ(m->getTexCoordX2(), info.u1);
    EXPECT_FLOAT_EQ(m->getTexCoordY2(), info.v1);
    Texture* t = m->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(std::string(t->getName()).starts_with("_vtex_"));
    EXPECT_EQ(t->getFormat(), tfRGB888);
    EXPECT_EQ(t->getWidth(), 2048u);
    EXPECT_EQ(t->getHeight(), 1024u);
    EXPECT_EQ(test::video::largestDifference(Screen::textureRgb(m, 64, 64), std::vector<uint8_t>(64 * 64 * 3, 0)), 0);
    const int materials = Material::getNumMaterials(), textures = Texture::getNumTextures();
    video::close(v);
    // Both go with the instance, once the worker threads have let go of it.
    EXPECT_TRUE(pumpUntil([&] { return Texture::getNumTextures() == textures - 1; }));
    EXPECT_EQ(Material::getNumMaterials(), materials - 1);
}

TEST_F(VideoTest, PacketByteLimitFollowsTheBitRate) {
    EXPECT_EQ(video::_packetByteLimitFor(20000000), 15000000);
    EXPECT_EQ(video::_packetByteLimitFor(100000000), 33554432);
    EXPECT_EQ(video::_packetByteLimitFor(0), 4194304);
    EXPECT_EQ(video::_packetByteLimitFor(1000000), 4194304);
}

TEST_F(VideoTest, SilentClipShowsEveryFrameInOrderThenStops) {
    ClipShape shape;
    ASSERT_TRUE(clip("plain.nut", shape));
    test::LogCapture cap;
    video::Instance* v = video::open("plain.nut", 0, false);
    watch(v);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(cap.contains("Video with name 'plain.nut' has no audio streams!"));
    EXPECT_EQ(video::getStatus(v), int32_t(video::Status::Opened));
    EXPECT_FLOAT_EQ(video::getFrameRate(v), -1.0f);
    video::play(v);
    EXPECT_EQ(video::getStatus(v), int32_t(video::Status::Opened)) << "remembered until the next update";
    video::update(0.0f);
    ASSERT_GE(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[0], std::make_pair(uint8_t(EVENT_VIDEO_STATUS_CHANGED), int32_t(video::Status::Ready)));
    EXPECT_EQ(events.seen[1], std::make_pair(uint8_t(EVENT_VIDEO_STATUS_CHANGED), int32_t(video::Status::Playing)));
    EXPECT_FLOAT_EQ(video::getFrameRate(v), 10.0f);
    EXPECT_NEAR(video::getDuration(v), 0.6f, 0.01f) << "the container's duration, the last frame's included";

    ASSERT_TRUE(waitForStatus(v, video::Status::Stopped));
    EXPECT_EQ(events.count(EVENT_VIDEO_FIRST_FRAME), 1);
    EXPECT_EQ(events.seen.back(), std::make_pair(uint8_t(EVENT_VIDEO_STATUS_CHANGED), int32_t(video::Status::Stopped)));
    ASSERT_EQ(gUploads.size(), size_t(shape.frames));
    for (int i = 0; i < shape.frames; ++i) EXPECT_EQ(gUploads[size_t(i)], test::video::framePicture(shape, i)) << i;
    video::close(v);
    EXPECT_EQ(video::getStatus(v), 0);
}

TEST_F(VideoTest, LoopedClipWrapsWithoutAStatusChange) {
    ClipShape shape;
    shape.frames = 4;
    ASSERT_TRUE(clip("loop.nut", shape));
    video::Instance* v = video::open("loop.nut", 0, true);
    watch(v);
    ASSERT_NE(v, nullptr);
    video::setLooped(v, true);
    video::play(v);
    ASSERT_TRUE(pumpUntil([] { return gUploads.size() >= 10; }));
    EXPECT_EQ(video::getStatus(v), int32_t(video::Status::Playing));
    EXPECT_EQ(events.count(EVENT_VIDEO_STATUS_CHANGED), 2);
    // After the last frame the first one comes again.
    EXPECT_EQ(gUploads[4], test::video::framePicture(shape, 0));
    EXPECT_EQ(gUploads[9], test::video::framePicture(shape, 1));
    video::close(v);
}

TEST_F(VideoTest, ClipWithSoundIsHeardAndTimedBySound) {
    ClipShape shape;
    shape.audio = true;
    shape.frames = 8;  // 0.8 s of 440 Hz
    ASSERT_TRUE(clip("talk.nut", shape));
    Wave w = playToEndWithSound("talk.nut", 1, size_t(shape.frames));
    EXPECT_EQ(gUploads.size(), size_t(shape.frames));
    auto [from, to] = w.audibleRange(2000);
    ASSERT_LT(from, to);
    // The stream stops once the feed runs dry, cutting what is still queued in OpenAL
    // (up to four chunks of 1,024 samples).
    const double heard = w.heardSeconds(2000);
    EXPECT_GT(heard, 0.8 - 4 * 1024.0 / 22050 - 0.02);
    EXPECT_LT(heard, 0.82);
    EXPECT_NEAR(w.frequency(from, to), 440.0, 5.0);
}

TEST_F(VideoTest, CompressedClipWithPlanarSoundIsConverted) {
    ClipShape shape;
    shape.container = "mp4";
    shape.rawRgb = false;
    shape.audio = true;
    shape.aac = true;
    shape.channels = 2;
    shape.sampleRate = 44100;
    shape.frames = 8;
    ASSERT_TRUE(clip("film.mp4", shape));
    Wave w = playToEndWithSound("film.mp4", 2, size_t(shape.frames) - 1);
    ASSERT_FALSE(gUploads.empty());
    // Lossy pictures: each pixel near the source.
    const std::vector<uint8_t> first = test::video::framePicture(shape, 0);
    int worst = 0;
    for (size_t i = 0; i < first.size(); ++i) worst = std::max(worst, std::abs(int(gUploads[0][i]) - int(first[i])));
    EXPECT_LT(worst, 40);
    auto [from, to] = w.audibleRange(2000);
    ASSERT_LT(from, to);
    EXPECT_NEAR(w.frequency(from + w.rate / 10, to - w.rate / 10), 440.0, 5.0);
}

TEST_F(VideoTest, SeekClampsAndShowsTheFrameAtTheTarget) {
    ClipShape shape;
    ASSERT_TRUE(clip("seek.nut", shape));
    video::Instance* v = video::open("seek.nut", 0, true);
    watch(v);
    ASSERT_NE(v, nullptr);
    video::setPaused(v, true);
    video::update(0.0f);
    ASSERT_EQ(video::getStatus(v), int32_t(video::Status::Paused));
    EXPECT_TRUE(video::isPaused(v));
    video::setPlaybackPos(v, -5.0f);
    EXPECT_FLOAT_EQ(video::getPlaybackPos(v), 0.0f);
    video::setPlaybackPos(v, 100.0f);
    EXPECT_FLOAT_EQ(video::getPlaybackPos(v), video::getDuration(v));
    video::setPlaybackPos(v, 0.3f);
    video::setPaused(v, false);
    ASSERT_TRUE(pumpUntil([] { return !gUploads.empty(); }));
    EXPECT_EQ(gUploads[0], test::video::framePicture(shape, 3));
    ASSERT_TRUE(waitForStatus(v, video::Status::Stopped));
    EXPECT_EQ(gUploads.back(), test::video::framePicture(shape, shape.frames - 1));
    video::close(v);
}

TEST_F(VideoTest, StoppedVideoStartsAgainFromTheBeginning) {
    ClipShape shape;
    shape.audio = true;
    shape.frames = 10;
    ASSERT_TRUE(clip("again.nut", shape));
    activate();
    video::Instance* v = video::open("again.nut", 0, false);
    watch(v);
    ASSERT_NE(v, nullptr);
    // Stopping while the sound is being fed, over and over: the locks never cross.
    for (int i = 0; i < 8; ++i) {
        gUploads.clear();
        video::play(v);
        ASSERT_TRUE(pumpUntil([] { return gUploads.size() >= 2; }));
        video::stop(v);
        EXPECT_EQ(video::getStatus(v), int32_t(video::Status::Stopped));
    }
    gUploads.clear();
    video::play(v);
    ASSERT_TRUE(pumpUntil([] { return !gUploads.empty(); }));
    EXPECT_EQ(gUploads[0], test::video::framePicture(shape, 0));
    video::close(v);
}

TEST_F(VideoTest, RateVolumeAndUnknownInstances) {
    ClipShape shape;
    shape.audio = true;
    ASSERT_TRUE(clip("rate.nut", shape));
    video::Instance* v = video::open("rate.nut", 0, false);
    ASSERT_NE(v, nullptr);
    video::Info info;
    video::setPlaybackRate(v, 10.0f);
    ASSERT_TRUE(video::_getInfo(v, &info));
    EXPECT_FLOAT_EQ(info.playbackRate, 4.0f);
    video::setPlaybackRate(v, 0.0f);
    ASSERT_TRUE(video::_getInfo(v, &info));
    EXPECT_FLOAT_EQ(info.playbackRate, 0.1f);
    video::close(v);

    test::LogCapture cap;
    auto* bogus = reinterpret_cast<video::Instance*>(&info);
    video::close(bogus);
    EXPECT_TRUE(cap.contains("Fail to close video instance!! Instance not found!"));
    EXPECT_FLOAT_EQ(video::getDuration(bogus), -1.0f);
    EXPECT_TRUE(cap.contains("Fail to get duration of video instance!! Instance not found!"));
    EXPECT_EQ(video::getStatus(bogus), 0);
}

// ---------------------------------------------------------------------------------------
// Sound streams of videos

class VideoAudioTest : public VideoTest {};

TEST_F(VideoAudioTest, StreamParametersAndRefusals) {
    auto silence = [](uint8_t* b, uint32_t n) {
        memset(b, 0, n);
        return n;
    };
    test::LogCapture cap;
    EXPECT_EQ(video_audio::createStream(6, 48000, silence), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create stream, 6 channels are not supported by OpenAL here!"));
    EXPECT_EQ(video_audio::createStream(2, 0, silence), nullptr);
    EXPECT_TRUE(cap.contains("Fail to create stream, invalid params: frequency 0!"));

    video_audio::Stream* s = video_audio::createStream(2, 48000, silence);
    ASSERT_NE(s, nullptr);
    video_audio::StreamInfo info;
    ASSERT_TRUE(video_audio::_getInfo(s, &info));
    EXPECT_EQ(info.bytesPerSecond, 192000);
    EXPECT_EQ(info.chunkSize, 4096);
    video_audio::changeFrequency(s, 0);
    EXPECT_TRUE(cap.contains("Fail to change frequency, value 0 is out of range!"));
    ASSERT_TRUE(video_audio::_getInfo(s, &info));
    EXPECT_FLOAT_EQ(info.pitch, 1.0f);
    video_audio::changeFrequency(s, 24000);
    ASSERT_TRUE(video_audio::_getInfo(s, &info));
    EXPECT_FLOAT_EQ(info.pitch, 0.5f);
    video_audio::destroyStream(s);
}

TEST_F(VideoAudioTest, InactiveApplicationMutesStreams) {
    auto silence = [](uint8_t* b, uint32_t n) {
        memset(b, 0, n);
        return n;
    };
    video_audio::Stream* s = video_audio::createStream(1, 22050, silence);
    ASSERT_NE(s, nullptr);
    video_audio::StreamInfo info;
    deactivate();
    ASSERT_TRUE(video_audio::_getInfo(s, &info));
    EXPECT_FLOAT_EQ(info.gain, 0.0f);
    video_audio::setStreamVolume(s, 0.6f);
    ASSERT_TRUE(video_audio::_getInfo(s, &info));
    EXPECT_FLOAT_EQ(info.volume, 0.6f);
    EXPECT_FLOAT_EQ(info.gain, 0.0f);
    activate();
    ASSERT_TRUE(video_audio::_getInfo(s, &info));
    EXPECT_FLOAT_EQ(info.gain, 0.6f);
    video_audio::destroyStream(s);
}

TEST_F(VideoAudioTest, StalledMainThreadPausesPlayingStreams) {
    std::atomic<int> feeds{0};
    video_audio::Stream* s = video_audio::createStream(1, 22050, [&](uint8_t* b, uint32_t n) {
        memset(b, 0, n);
        ++feeds;
        return n;
    });
    ASSERT_NE(s, nullptr);
    video_audio::setHeartbeat(video_audio::millisecondsSinceInit());
    ASSERT_TRUE(video_audio::playStream(s));
    EXPECT_FALSE(video_audio::playStream(s)) << "already playing";
    // The heartbeat stands still as if the main thread stopped for two seconds.
    video_audio::setHeartbeat(video_audio::millisecondsSinceInit() - 2000.0);
    EXPECT_TRUE(test::pumpUntil([] { return video_audio::_isStalled(); },
                                {.maxSteps = 500, .pauseMs = 2, .frame = test::noFrame}));
    video_audio::setHeartbeat(video_audio::millisecondsSinceInit());
    EXPECT_TRUE(test::pumpUntil([] { return !video_audio::_isStalled(); },
                                {.maxSteps = 500, .pauseMs = 2, .frame = test::noFrame}));
    EXPECT_TRUE(video_audio::stopStream(s));
    EXPECT_FALSE(video_audio::stopStream(s));
    video_audio::destroyStream(s);
    EXPECT_GE(feeds.load(), 4);
}

TEST_F(VideoAudioTest, LateFeedIsWaitedForAndNeverFilledWithSilence) {
    // The feed has sound only when the test hands it some, like a decoder that falls behind:
    // the stream queues what it gets, plays it, runs dry and waits, and starts again when
    // more comes, as often as that happens, without going silent.
    constexpr uint32_t kChunk = video_audio::kChunkFrames * 2;  // one buffer of mono samples
    std::atomic<uint32_t> budget{3 * kChunk};
    std::atomic<uint64_t> fed{0};
    int64_t frame = 0;  // of the tone, continued across feeds
    video_audio::Stream* s = video_audio::createStream(1, 22050, [&](uint8_t* b, uint32_t n) {
        const uint32_t give = std::min(n, budget.load()) / 2 * 2;
        for (uint32_t i = 0; i < give; i += 2, ++frame) {
            auto v = int16_t(std::lround(12000 * std::sin(2.0 * M_PI * 440.0 * double(frame) / 22050)));
            memcpy(b + i, &v, 2);
        }
        budget -= give;
        fed += give;
        return give;
    });
    ASSERT_NE(s, nullptr);
    activate();
    video_audio::setHeartbeat(video_audio::millisecondsSinceInit());
    ASSERT_TRUE(video_audio::playStream(s));
    video_audio::StreamInfo info;
    ASSERT_TRUE(video_audio::_getInfo(s, &info));
    EXPECT_EQ(info.queuedBytes, 3u * kChunk) << "the fourth buffer waits for sound";
    EXPECT_EQ(info.buffersQueued, 3);

    uint64_t given = 3 * kChunk;
    for (int round = 0; round < 6; ++round) {
        // Everything given is queued and played; then the source holds nothing.
        ASSERT_TRUE(pumpUntil([&] {
            return video_audio::_getInfo(s, &info) && info.queuedBytes == given && info.buffersQueued == 0;
        })) << "round " << round << ": " << info.queuedBytes << " of " << given << " bytes queued, "
            << info.buffersQueued << " buffers on the source";
        EXPECT_TRUE(info.playing);
        EXPECT_FALSE(info.silent);
        if (round == 5) break;
        budget = round % 2 ? kChunk / 2 : kChunk;
        given += budget;
    }
    EXPECT_EQ(fed.load(), given);
    video_audio::destroyStream(s);
    stopSound();

    // What was given is heard once, all of it and nothing else, at its pitch.
    Wave w = readOutput();
    auto [from, to] = w.audibleRange(2000);
    ASSERT_LT(from, to);
    EXPECT_NEAR(w.heardSeconds(2000), double(given / 2) / 22050, 0.01);
    EXPECT_NEAR(w.frequency(from, to), 440.0, 5.0);
}

}  // namespace
