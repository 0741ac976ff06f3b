#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/file/file.h"
#include "media/sound/SoundLoaders/SoundLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/audio/WaveOutput.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace test::audio;

namespace {

class SoundLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        root = std::string(cwd) + "/loaderdata";
        mkdir(root.c_str(), 0755);
        mkdir((root + "/snd").c_str(), 0755);
        file::Roots roots;
        roots.data = root.c_str();
        file::init(roots);
        SoundLoader::initPool();
    }
    void TearDown() override {
        SoundLoader::shutdownPool();
        file::shutdown();
    }

    // Every decoded byte a stream gives, chunk after chunk, until it runs dry.
    static std::vector<uint8_t> drain(SoundLoader* l) {
        std::vector<uint8_t> out;
        while (l->nextChunk()) out.insert(out.end(), l->getCurrentData(), l->getCurrentData() + l->getCurrentSize());
        return out;
    }

    std::string root;

    // Loads `bytes` from memory into a fresh WAV loader; the loader owns the copy on success.
    SoundLoader* loadWav(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
        SoundLoader* l = SoundLoader::createLoader(SoundLoader::tWAV);
        auto* mem = static_cast<uint8_t*>(malloc(bytes.size() + 1));
        memcpy(mem, bytes.data(), bytes.size());
        bool r = l->loadFromMemory(mem, static_cast<uint32_t>(bytes.size()));
        if (!r) free(mem);
        if (ok) *ok = r;
        return l;
    }
};

TEST_F(SoundLoaderTest, ParsesStandardHeaders) {
    auto tone = sineTone(440, 22050, 1000);
    auto tone8 = sineTone8(440, 22050, 1000, 2);
    struct Case {
        const char* what;
        WavSpec shape;
        const void* data;
        uint32_t size;
        uint32_t format;
        uint32_t channels;
    } cases[] = {
        {"16-bit mono", {1, 1, 22050, 2, 16, 16, false, -1}, tone.data(), 2000, SoundLoader::afMono16, 1},
        {"18-byte format chunk", {1, 1, 22050, 2, 16, 18, false, -1}, tone.data(), 2000, SoundLoader::afMono16, 1},
        {"8-bit stereo with a fact chunk", {1, 2, 22050, 2, 8, 16, true, -1}, tone8.data(), 2000,
         SoundLoader::afStereo8, 2},
        {"24-bit", {1, 1, 22050, 3, 24, 16, false, -1}, tone.data(), 1998, SoundLoader::afOther, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        SoundLoader* l = loadWav(makeWav(c.shape, c.data, c.size), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(l->getError(), SoundLoader::eNoError);
        EXPECT_EQ(l->getAudioFormat(), c.format);
        EXPECT_EQ(l->getChannels(), c.channels);
        EXPECT_EQ(l->getSampleRate(), 22050u);
        EXPECT_EQ(l->getCurrentSize(), c.size);
        ASSERT_NE(l->getCurrentData(), nullptr);
        EXPECT_EQ(memcmp(l->getCurrentData(), c.data, c.size), 0);
        l->release();
    }
}

TEST_F(SoundLoaderTest, RefusesBrokenHeaders) {
    auto tone = sineTone(440, 22050, 100);
    auto withChannels = [&](uint16_t ch, uint16_t tag, uint16_t align) {
        WavSpec s;
        s.channels = ch;
        s.formatTag = tag;
        s.blockAlign = align;
        if (tag == 17) s.fmtSize = 20;
        return makeWav(s, tone.data(), 200);
    };
    std::vector<uint8_t> noFmt = makeWav(WavSpec{}, tone.data(), 200);
    memcpy(&noFmt[12], "junk", 4);
    // One byte of ADPCM: no block to decode, and no samples either.
    WavSpec ima;
    ima.formatTag = 17;
    ima.blockAlign = 256;
    ima.fmtSize = 20;
    std::vector<uint8_t> imaStub = makeWav(ima, tone.data(), 1);
    std::vector<uint8_t> emptyData = makeWav(WavSpec{}, tone.data(), 0);
    emptyData.resize(60, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t error;
    } cases[] = {
        {"shorter than a header", std::vector<uint8_t>(20, 0), SoundLoader::eInvalidData},
        {"no format chunk", noFmt, SoundLoader::eInvalidFormat},
        {"zero channels", withChannels(0, 1, 2), SoundLoader::eInvalidFormat},
        {"ADPCM with block size 0", withChannels(1, 17, 0), SoundLoader::eInvalidFormat},
        {"ADPCM block smaller than its headers", withChannels(2, 17, 4), SoundLoader::eInvalidFormat},
        {"ADPCM of more channels than stereo", withChannels(5, 17, 256), SoundLoader::eInvalidFormat},
        {"ADPCM data shorter than a block header", imaStub, SoundLoader::eInvalidData},
        {"empty data chunk", emptyData, SoundLoader::eInvalidFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = true;
        SoundLoader* l = loadWav(c.bytes, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(l->getError(), c.error);
        EXPECT_EQ(l->getCurrentData(), nullptr);
        l->release();
    }
}

TEST_F(SoundLoaderTest, DataChunkLongerThanFileIsCutToTheFile) {
    auto tone = sineTone(440, 22050, 100);
    WavSpec s;
    s.dataSizeOverride = 100000;
    bool ok = false;
    SoundLoader* l = loadWav(makeWav(s, tone.data(), 200), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(l->getCurrentSize(), 200u);
    l->release();
}

// A file cut inside a sample frame gives whole frames only, loaded whole or streamed.
TEST_F(SoundLoaderTest, CutFileGivesWholeSampleFrames) {
    struct Case {
        uint16_t channels, bits;
        uint32_t present, expected;
    } cases[] = {{2, 16, 199, 196}, {1, 16, 199, 198}, {2, 8, 199, 198}, {1, 8, 199, 199}, {2, 16, 3, 0}};
    std::vector<uint8_t> bytes(200, 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "x" << c.bits << " with " << c.present);
        WavSpec s;
        s.channels = c.channels;
        s.bits = c.bits;
        s.blockAlign = uint16_t(c.channels * c.bits / 8);
        s.dataSizeOverride = 400;
        std::vector<uint8_t> file = makeWav(s, bytes.data(), 200);
        file.resize(file.size() - (200 - c.present));
        bool ok = false;
        SoundLoader* l = loadWav(file, &ok);
        EXPECT_EQ(ok, c.expected > 0);
        EXPECT_EQ(l->getCurrentSize(), c.expected);
        l->release();
    }
    // The same cut past the first read of a streamed file (stereo, 16 bits).
    auto tone = sineTone(440, 22050, 25000, 2);
    WavSpec s;
    s.channels = 2;
    s.blockAlign = 4;
    s.dataSizeOverride = 200000;
    std::vector<uint8_t> file = makeWav(s, tone.data(), 100000);
    file.resize(file.size() - 1);
    ASSERT_TRUE(writeFile(root + "/cut.wav", file));
    SoundLoader* stream = SoundLoader::open("cut", "", 0, true);
    ASSERT_EQ(stream->getError(), SoundLoader::eNoError);
    ASSERT_TRUE(stream->isStreaming());
    std::vector<uint8_t> got = drain(stream);
    ASSERT_EQ(got.size(), 99996u);
    EXPECT_EQ(memcmp(got.data(), tone.data(), got.size()), 0);
    stream->release();
}

TEST_F(SoundLoaderTest, ImaAdpcmBlocksDecodeToTheirSampleCounts) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const int blockAlign = 256 * channels;
        auto pcm = sineTone(300, 22050, 505 * 3, channels, 8000);
        std::vector<int16_t> expected;
        auto adpcm = encodeImaAdpcm(pcm, channels, blockAlign, &expected);
        ASSERT_EQ(adpcm.size(), size_t(blockAlign) * 3);
        WavSpec s;
        s.formatTag = 17;
        s.channels = uint16_t(channels);
        s.blockAlign = uint16_t(blockAlign);
        s.bits = 4;
        s.fmtSize = 20;
        s.factChunk = true;
        bool ok = false;
        SoundLoader* l = loadWav(makeWav(s, adpcm.data(), uint32_t(adpcm.size())), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(l->getBitsPerSample(), 16u);
        EXPECT_EQ(l->getAudioFormat(), channels == 1 ? SoundLoader::afMono16 : SoundLoader::afStereo16);
        EXPECT_EQ(static_cast<WAVSoundLoader*>(l)->getSamplesPerBlock(), 505u);
        // 505 samples per channel per block.
        ASSERT_EQ(l->getCurrentSize(), 3u * 505 * 2 * channels);
        const auto* out = reinterpret_cast<const int16_t*>(l->getCurrentData());
        ASSERT_EQ(expected.size(), pcm.size());
        EXPECT_EQ(std::vector<int16_t>(out, out + expected.size()), expected);
        l->release();
    }
}

TEST_F(SoundLoaderTest, ImaAdpcmStepIndexOutOfRangeIsReportedAndDecodingGoesOn) {
    auto pcm = sineTone(300, 22050, 505, 1, 8000);
    auto adpcm = encodeImaAdpcm(pcm, 1, 256);
    adpcm[2] = 89;
    WavSpec s;
    s.formatTag = 17;
    s.blockAlign = 256;
    s.bits = 4;
    s.fmtSize = 20;
    test::LogCapture cap;
    bool ok = false;
    SoundLoader* l = loadWav(makeWav(s, adpcm.data(), uint32_t(adpcm.size())), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(cap.asserted("!\"IMA_ADPCM block initial-state out of range!\""));
    EXPECT_EQ(l->getCurrentSize(), 1010u);
    l->release();
}

TEST_F(SoundLoaderTest, PoolKeepsEightAndReusesByType) {
    SoundLoader* loaders[9];
    for (auto& l : loaders) l = SoundLoader::createLoader(SoundLoader::tWAV);
    SoundLoader* pcm = SoundLoader::createLoader(SoundLoader::tPCM);
    pcm->release();
    EXPECT_EQ(SoundLoader::_pooledCount(), 1u);
    for (auto& l : loaders) l->release();
    // The ninth release pushed the oldest (the PCM loader) out.
    EXPECT_EQ(SoundLoader::_pooledCount(), 8u);
    SoundLoader* again = SoundLoader::createLoader(SoundLoader::tWAV);
    EXPECT_EQ(again->getRefCount(), 1);
    EXPECT_EQ(SoundLoader::_pooledCount(), 7u);
    again->release();
}

TEST_F(SoundLoaderTest, LoaderReleasedAfterPoolShutdownIsDeleted) {
    SoundLoader* held = SoundLoader::createLoader(SoundLoader::tWAV);
    SoundLoader::shutdownPool();
    held->release();  // the leak checker sees it freed
    EXPECT_EQ(SoundLoader::_pooledCount(), 0u);
    SoundLoader::initPool();
}

TEST_F(SoundLoaderTest, OnlyExactWavExtensionHasALoader) {
    test::LogCapture cap;
    EXPECT_EQ(SoundLoader::load("sounds/click.WAV", 0, false), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't create loader, unknown type ('2')!"));
    EXPECT_EQ(SoundLoader::load("sounds/click.ogg", 0, false), nullptr);
}

TEST_F(SoundLoaderTest, OpenJoinsFolderAndNameAndAddsTheDefaultExtension) {
    auto tone = sineTone(440, 22050, 100);
    ASSERT_TRUE(writeFile(root + "/snd/click.wav", makeWav(WavSpec{}, tone.data(), 200)));
    struct Case {
        const char* name;
        const char* folder;
        int32_t error;
    } cases[] = {
        {"click", "snd", SoundLoader::eNoError},        {"click", "snd/", SoundLoader::eNoError},
        {"snd/click", "", SoundLoader::eNoError},       {"snd/click.wav", "", SoundLoader::eNoError},
        {"click", "", SoundLoader::eFileNotFound},      {"snd/other", "", SoundLoader::eFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        SoundLoader* l = SoundLoader::open(c.name, c.folder, 0, false);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getError(), c.error);
        l->release();
    }
}

TEST_F(SoundLoaderTest, StreamsOnlyFilesLargerThanOneRead) {
    auto small = sineTone(440, 22050, 30000);   // 60,000 bytes of samples plus the header
    auto large = sineTone(440, 22050, 50000);   // 100,000 bytes
    ASSERT_TRUE(writeFile(root + "/small.wav", makeWav(WavSpec{}, small.data(), 60000)));
    ASSERT_TRUE(writeFile(root + "/large.wav", makeWav(WavSpec{}, large.data(), 100000)));

    SoundLoader* whole = SoundLoader::open("small", "", 0, true);
    ASSERT_EQ(whole->getError(), SoundLoader::eNoError);
    EXPECT_FALSE(whole->isStreaming());
    EXPECT_EQ(whole->getCurrentSize(), 60000u);
    whole->release();

    SoundLoader* stream = SoundLoader::open("large", "", 0, true);
    ASSERT_EQ(stream->getError(), SoundLoader::eNoError);
    EXPECT_TRUE(stream->isStreaming());
    std::vector<uint8_t> got = drain(stream);
    ASSERT_EQ(got.size(), 100000u);
    EXPECT_EQ(memcmp(got.data(), large.data(), got.size()), 0);
    // Rewinding gives the same bytes again.
    EXPECT_TRUE(stream->rewind());
    EXPECT_EQ(drain(stream), got);
    stream->release();
}

TEST_F(SoundLoaderTest, ImaAdpcmStreamsDecodeLikeTheWholeFile) {
    auto pcm = sineTone(300, 22050, 505 * 600, 1, 8000);
    std::vector<int16_t> expected;
    auto adpcm = encodeImaAdpcm(pcm, 1, 256, &expected);
    WavSpec s;
    s.formatTag = 17;
    s.blockAlign = 256;
    s.bits = 4;
    s.fmtSize = 20;
    s.factChunk = true;
    ASSERT_TRUE(writeFile(root + "/ima.wav", makeWav(s, adpcm.data(), uint32_t(adpcm.size()))));
    SoundLoader* l = SoundLoader::open("ima", "", 0, true);
    ASSERT_EQ(l->getError(), SoundLoader::eNoError);
    ASSERT_TRUE(l->isStreaming());
    std::vector<uint8_t> got = drain(l);
    ASSERT_EQ(got.size(), expected.size() * 2);
    EXPECT_EQ(memcmp(got.data(), expected.data(), got.size()), 0);
    l->release();
}

TEST_F(SoundLoaderTest, ErrorTexts) {
    EXPECT_STREQ(SoundLoader::errorText(0), "OK");
    EXPECT_STREQ(SoundLoader::errorText(3), "File has invalid format");
    EXPECT_STREQ(SoundLoader::errorText(7), "Unknown");
    EXPECT_STREQ(SoundLoader::errorText(8), "Unknown error code!");
}

}  // namespace
