// Videos come from downloaded packs: only the formats the game ships are opened, through
// the player's own reading, and the whole-file check decodes what it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define KORVESSA_MALLOC_HOOKS 1
#endif
#endif

#include "media/video/video_ffmpeg.h"
#include "tests/native/media/VideoFixture.h"
#include "tests/support/LogCapture.h"

using namespace test::video;

namespace {

using VideoFormatsTest = VideoFixture;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(VideoFormatsTest, FilesOutsideTheAllowListAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        ClipShape shape;
        const char* expected;
    };
    ClipShape nut, mkv, png, u8, wide;
    nut.container = "nut";
    mkv.container = "matroska";
    mkv.rawRgb = false;
    png.videoEncoder = "png";
    u8.audio = true;
    u8.audioEncoder = "pcm_u8";
    wide.width = 4100;
    wide.height = 8;
    wide.frames = 1;
    const Case cases[] = {
        {"a.nut", nut, "Fail to open video with name 'a.nut'. Its container 'nut' is not allowed!"},
        {"a.mkv", mkv, "Fail to open video with name 'a.mkv'. Its container 'matroska,webm' is not allowed!"},
        {"png.mov", png, "Fail to open video with name 'png.mov'. Its video codec 'png' is not allowed!"},
        {"u8.mov", u8, "Fail to open video with name 'u8.mov'. Its audio codec 'pcm_u8' is not allowed!"},
        {"wide.mov", wide, "Fail to open video with name 'wide.mov'. Its frame size 4100x8 is too large!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clip(c.name, c.shape));
        test::LogCapture cap;
        EXPECT_EQ(video::open(c.name, 0, false), nullptr);
        EXPECT_TRUE(cap.contains(c.expected)) << cap.text();
        const std::string bytes = bytesOf(dataRoot() + "/" + c.name);
        video::DecodeReport report;
        EXPECT_FALSE(video::_decodeWhole(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &report));
    }
}

TEST_F(VideoFormatsTest, WholeFileCheckDecodesEveryFrameAndWholeSoundFrames) {
    struct Case {
        const char* name;
        bool aac;
        int channels;
    } cases[] = {{"pcm.mov", false, 2}, {"aac.mp4", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipShape shape;
        shape.container = c.aac ? "mp4" : "mov";
        shape.rawRgb = !c.aac;
        shape.audio = true;
        shape.aac = c.aac;
        shape.channels = c.channels;
        shape.frames = 5;
        ASSERT_TRUE(clip(c.name, shape));
        const std::string bytes = bytesOf(dataRoot() + "/" + c.name);
        video::DecodeReport report;
        ASSERT_TRUE(video::_decodeWhole(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &report));
        EXPECT_EQ(report.width, shape.width);
        EXPECT_EQ(report.height, shape.height);
        EXPECT_EQ(report.framesConverted, shape.frames);
        EXPECT_EQ(report.audioChannels, c.channels);
        // Half a second of sound, give or take the encoder's last block.
        EXPECT_GE(report.pcmBytes, uint64_t(shape.sampleRate) / 2 * 2 * c.channels * 9 / 10);
        EXPECT_EQ(report.pcmBytes % (2u * c.channels), 0u);
    }
}

#ifdef KORVESSA_MALLOC_HOOKS
std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

void onMalloc(const volatile void*, size_t size) {
    if (!gWatching) return;
    size_t seen = gLargest;
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
}
void onFree(const volatile void*) {}
#endif

// A few kilobytes of hostile header used to make FFmpeg ask for a 64 MB table.
TEST_F(VideoFormatsTest, HostileHeadersCannotAskForHugeAllocations) {
#ifndef KORVESSA_MALLOC_HOOKS
    GTEST_SKIP() << "needs the sanitizer's allocation hooks";
#else
    const std::string bytes = bytesOf(KORVESSA_FUZZ_CORPUS "/video_container/oversized_allocation.mp4");
    ASSERT_FALSE(bytes.empty());
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    gWatching = true;
    video::DecodeReport report;
    video::_decodeWhole(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &report);
    gWatching = false;
    // The largest buffer the player makes itself: an RGB frame of 4096 x 4096.
    EXPECT_LE(gLargest.load(), size_t(4096) * 4096 * 3 + 4096);
#endif
}

}  // namespace
