#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "media/sound/OpenAL/SoundManagerOpenAL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

struct Recorder : event::Listener {
    std::vector<void*> finished;
    std::function<void(void*)> onFinished;
    void onEvent(uint8_t, void* data) override {
        finished.push_back(data);
        if (onFinished) onFinished(data);
    }
};

class SoundManagerTest : public SoundFixture {};

TEST_F(SoundManagerTest, ToneIsHeardForItsLengthThenSilence) {
    activate();
    ASSERT_TRUE(preload("tone", toneWav(441, 0.3)));
    Recorder rec;
    EventManager::instance()->registerListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    SoundSource* s = SoundManager::instance()->createSource("tone", true, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getState(), SoundSource::sPlaying);
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == SoundSource::sFinished; }));
    EXPECT_EQ(rec.finished, std::vector<void*>{s});
    pumpFor(0.1);
    s->release();
    EventManager::instance()->unregisterListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    stopSound();

    Wave w = readOutput();
    ASSERT_EQ(w.rate, kOutputRate);
    auto [from, to] = w.audibleRange();
    ASSERT_LT(from, to);
    double seconds = double(to - from) / w.rate;
    EXPECT_NEAR(seconds, 0.3, 0.02);
    EXPECT_NEAR(w.frequency(from, to), 441.0, 3.0);
    EXPECT_GT(w.peak(from, to), 3000);
    EXPECT_LT(w.peak(to + 50, w.frames()), 100) << "silence after the tone";
}

TEST_F(SoundManagerTest, SourcesOfOneSoundShareABufferThatIsFreedWithTheLastSource) {
    activate();
    ASSERT_TRUE(preload("shared", toneWav(440, 0.05), false));
    SoundManager* m = SoundManager::instance();
    SoundSource* a = m->createSource("shared", false, false);
    SoundSource* b = m->createSource("shared", false, false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getBuffer(), b->getBuffer());
    EXPECT_EQ(m->getNumBuffers(), 1u);
    a->release();
    EXPECT_EQ(m->getNumBuffers(), 1u);
    b->release();
    EXPECT_EQ(m->getNumBuffers(), 0u) << "freed the moment its last source went";

    ASSERT_TRUE(preload("kept", toneWav(440, 0.05), true));
    SoundSource* c = m->createSource("kept", false, false);
    c->release();
    EXPECT_NE(m->findBuffer("kept"), nullptr) << "a preloaded buffer survives its sources";
    EXPECT_TRUE(m->removeBuffer("kept"));
    EXPECT_EQ(m->findBuffer("kept"), nullptr);
}

TEST_F(SoundManagerTest, RemovingAnUnknownBufferFails) {
    test::LogCapture cap;
    EXPECT_FALSE(SoundManager::instance()->removeBuffer("missing"));
    EXPECT_TRUE(cap.contains("Fail to unload buffer with name 'missing', it's not found!"));
}

TEST_F(SoundManagerTest, PreloadedBufferFromAFileAndItsRelease) {
    mkdir((dataRoot() + "/sfx").c_str(), 0755);
    writeSound("sfx/click.wav", toneWav(440, 0.1));
    SoundManager* m = SoundManager::instance();
    ASSERT_TRUE(SoundManager::loadPreloaded("click.wav", "sfx", file::stData));
    ASSERT_NE(m->findBuffer("click.wav"), nullptr);
    EXPECT_TRUE(m->findBuffer("click.wav")->isPreloaded());
    test::LogCapture cap;
    EXPECT_FALSE(SoundManager::loadPreloaded("nothing.wav", "sfx", file::stData));
    EXPECT_EQ(m->findBuffer("nothing.wav"), nullptr);
    EXPECT_TRUE(SoundManager::unloadPreloaded("click.wav"));
    EXPECT_EQ(m->findBuffer("click.wav"), nullptr);
    // An unknown buffer is only logged: the release counts as done.
    EXPECT_TRUE(SoundManager::unloadPreloaded("click.wav"));
    EXPECT_TRUE(cap.contains("Fail to unload buffer with name 'click.wav', it's not found!"));
    stopSound();
    EXPECT_FALSE(SoundManager::loadPreloaded("click.wav", "sfx", file::stData)) << "no manager";
    EXPECT_FALSE(SoundManager::unloadPreloaded("click.wav"));
}

TEST_F(SoundManagerTest, ThirtyThirdSourceIsRefusedUntilOneGoes) {
    activate();
    ASSERT_TRUE(preload("v", toneWav(440, 0.05)));
    SoundManager* m = SoundManager::instance();
    std::vector<SoundSource*> sources;
    for (int i = 0; i < 32; ++i) sources.push_back(m->createSource("v", false, false));
    for (SoundSource* s : sources) ASSERT_NE(s, nullptr);
    {
        test::LogCapture cap;
        EXPECT_EQ(m->createSource("v", false, false), nullptr);
        EXPECT_TRUE(cap.contains("Couldn't create SoundSource because limit was reached (32)!"));
    }
    sources.back()->release();
    sources.pop_back();
    SoundSource* again = m->createSource("v", false, false);
    EXPECT_NE(again, nullptr);
    again->release();
    for (SoundSource* s : sources) s->release();
    EXPECT_EQ(m->getNumSources(), 0u);
}

TEST_F(SoundManagerTest, FullBufferListSweepsUnusedBuffersBeforeRefusing) {
    SoundManager* m = SoundManager::instance();
    auto wav = toneWav(440, 0.01);
    char name[16];
    for (int i = 0; i < 128; ++i) {
        snprintf(name, sizeof(name), "b%03d", i);
        ASSERT_TRUE(preload(name, wav, true));
    }
    // Unused preloaded buffers give way to a new one under pressure.
    EXPECT_TRUE(preload("new", wav, true));
    EXPECT_EQ(m->getNumBuffers(), 1u);

    // Buffers found by name keep the reference the caller never gives back, and a buffer
    // with a source is in use: nothing to sweep.
    ASSERT_TRUE(preload("new", wav, true));
    for (int i = 0; i < 126; ++i) {
        snprintf(name, sizeof(name), "c%03d", i);
        ASSERT_TRUE(preload(name, wav, false));
        ASSERT_TRUE(preload(name, wav, false));
    }
    activate();
    ASSERT_TRUE(preload("held", wav, false));
    SoundSource* src = m->createSource("held", false, false);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(m->getNumBuffers(), 128u);
    test::LogCapture cap;
    EXPECT_FALSE(preload("one_too_many", wav, true));
    EXPECT_TRUE(cap.contains("Couldn't create SoundBuffer because limit was reached (128)!"));
    src->release();
}

TEST_F(SoundManagerTest, NothingPlaysBeforeActivation) {
    ASSERT_TRUE(preload("tone", toneWav(440, 0.05)));
    test::LogCapture cap;
    EXPECT_EQ(SoundManager::instance()->createSource("tone", true, false), nullptr);
    EXPECT_EQ(cap.text(), "");
    activate();
    deactivate();
    EXPECT_EQ(SoundManager::instance()->createSource("tone", true, false), nullptr);
}

TEST_F(SoundManagerTest, DeactivationPausesOnlyPlayingSourcesAndResumesThem) {
    activate();
    ASSERT_TRUE(preload("loop", toneWav(660, 0.1)));
    SoundManager* m = SoundManager::instance();
    SoundSource* playing = m->createSource("loop", false, false);
    SoundSource* paused = m->createSource("loop", false, false);
    playing->setLooping(true);
    playing->setState(SoundSource::sPlaying);
    paused->setState(SoundSource::sPaused);
    pumpFor(0.3);
    deactivate();
    EXPECT_EQ(playing->getState(), SoundSource::sPaused);
    EXPECT_TRUE(playing->hasFlag(SoundSource::fPausedByDeactivation));
    pumpFor(0.4);
    activate();
    EXPECT_EQ(playing->getState(), SoundSource::sPlaying);
    EXPECT_FALSE(playing->hasFlag(SoundSource::fPausedByDeactivation));
    EXPECT_EQ(paused->getState(), SoundSource::sPaused);
    pumpFor(0.3);
    playing->release();
    paused->release();
    stopSound();

    // Heard, then a silent gap while inactive, then heard again.
    Wave w = readOutput();
    auto [from, to] = w.audibleRange();
    ASSERT_LT(from, to);
    size_t longestGap = 0, run = 0;
    for (size_t i = from; i < to; ++i) {
        run = std::abs(int(w.samples[i * w.channels])) < 30 ? run + 1 : 0;
        longestGap = std::max(longestGap, run);
    }
    EXPECT_GT(double(longestGap) / w.rate, 0.25);
    EXPECT_NEAR(w.frequency(from, from + w.rate / 10), 660.0, 5.0);
}

TEST_F(SoundManagerTest, ListenerMayReleaseAFinishedSourceDuringTheUpdate) {
    activate();
    ASSERT_TRUE(preload("short", toneWav(440, 0.02)));
    SoundSource* a = SoundManager::instance()->createSource("short", true, false);
    SoundSource* b = SoundManager::instance()->createSource("short", true, false);
    Recorder rec;
    rec.onFinished = [](void* s) { static_cast<SoundSource*>(s)->release(); };
    EventManager::instance()->registerListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    EXPECT_TRUE(pumpUntil([&] { return rec.finished.size() == 2; }));
    EXPECT_EQ(SoundManager::instance()->getNumSources(), 0u);
    EventManager::instance()->unregisterListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    (void)a;
    (void)b;
}

TEST_F(SoundManagerTest, BufferDurationAndUnsupportedSampleSize) {
    activate();
    std::vector<uint8_t> stereo(176400, 0);
    WavSpec s;
    s.channels = 2;
    s.rate = 44100;
    s.blockAlign = 4;
    ASSERT_TRUE(preload("second", makeWav(s, stereo.data(), uint32_t(stereo.size()))));
    SoundSource* src = SoundManager::instance()->createSource("second", false, false);
    ASSERT_NE(src, nullptr);
    EXPECT_FLOAT_EQ(src->getBuffer()->getDuration(), 1.0f);
    src->release();

    WavSpec s24;
    s24.bits = 24;
    s24.blockAlign = 3;
    std::vector<uint8_t> pcm24(300, 1);
    test::LogCapture cap;
    EXPECT_TRUE(preload("deep", makeWav(s24, pcm24.data(), uint32_t(pcm24.size()))));
    EXPECT_TRUE(cap.contains("while filling buffer with name 'deep'"));
}

TEST_F(SoundManagerTest, SecondInitIsRefused) {
    test::LogCapture cap;
    SoundManager::init();
    EXPECT_TRUE(cap.contains("Fail to initialize SoundManager instance, because there it's already exist!"));
    stopSound();
    SoundManager::shutdown();
    EXPECT_TRUE(cap.contains("Fail to deinitialize SoundManager instance, because there it's not exist!"));
}

// 0.5 s of 44.1 kHz stereo: 88,200 bytes, more than one streaming read.
TEST_F(SoundManagerTest, StreamsGetTheirOwnBuffersAndSmallFilesDoNot) {
    activate();
    writeSound("music.wav", toneWav(440, 0.5, 44100, 2));
    writeSound("small.wav", toneWav(440, 0.1));
    SoundManager* m = SoundManager::instance();
    SoundSource* a = m->createSource("music", false, true);
    SoundSource* b = m->createSource("music", false, true);
    SoundSource* c = m->createSource("small", false, true);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a->getBuffer(), b->getBuffer());
    const char* na = a->getBuffer()->getName();
    const char* nb = b->getBuffer()->getName();
    EXPECT_EQ(strncmp(na, "_stream_", 8), 0);
    EXPECT_EQ(atoi(nb + 8), atoi(na + 8) + 1);
    EXPECT_STREQ(c->getBuffer()->getName(), "small");
    EXPECT_FLOAT_EQ(a->getBuffer()->getDuration(), 0.0f);
    a->release();
    b->release();
    c->release();

    test::LogCapture cap;
    EXPECT_EQ(m->createSource("nofile", true, false), nullptr);
    EXPECT_TRUE(cap.contains("Fail to load sound with name 'nofile'. Error is 'File not found'."));
    EXPECT_TRUE(cap.contains("Couldn't create SoundSource because couldn't create buffer with name 'nofile'!"));
}

TEST_F(SoundManagerTest, StreamedSoundPlaysToItsEndAndFinishes) {
    activate();
    writeSound("music.wav", toneWav(550, 0.5, 44100, 2));
    Recorder rec;
    EventManager::instance()->registerListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    auto* s = static_cast<SoundSourceOpenAL*>(SoundManager::instance()->createSource("music", true, true));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getQueued(), 2);
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == SoundSource::sFinished; }));
    EXPECT_EQ(s->getQueued(), 0);
    EXPECT_EQ(rec.finished, std::vector<void*>{s});
    EventManager::instance()->unregisterListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    pumpFor(0.1);
    s->release();
    stopSound();

    Wave w = readOutput();
    auto [from, to] = w.audibleRange();
    ASSERT_LT(from, to);
    EXPECT_NEAR(double(to - from) / w.rate, 0.5, 0.02);
    EXPECT_NEAR(w.frequency(from, to), 550.0, 4.0);
}

// A starved process lets the device run dry between refills, a gap no stream can avoid;
// what the stream controls is that it goes on after one, and that it plays whole passes
// of its file: nothing lost or played twice where it loops or where it ran dry.
TEST_F(SoundManagerTest, LoopingStreamGoesOnAndPlaysWholePasses) {
    activate();
    writeSound("loop.wav", toneWav(441, 0.5, 44100, 2));
    Recorder rec;
    EventManager::instance()->registerListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    SoundSource* s = SoundManager::instance()->createSource("loop", false, true);
    ASSERT_NE(s, nullptr);
    s->setLooping(true);
    s->setState(SoundSource::sPlaying);
    // The file's second chunk is short; the loader holds the first again once it looped.
    SoundLoader* loader = s->getBuffer()->getLoader();
    ASSERT_NE(loader, nullptr);
    const uint32_t lastChunk = loader->getCurrentSize();
    ASSERT_TRUE(pumpUntil([&] { return loader->getCurrentSize() != lastChunk; }, 20.0));
    EXPECT_EQ(s->getState(), SoundSource::sPlaying);
    EXPECT_TRUE(rec.finished.empty()) << "a looping stream never finishes";
    s->setLooping(false);
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == SoundSource::sFinished; }));
    EXPECT_EQ(rec.finished, std::vector<void*>{s});
    EventManager::instance()->unregisterListener(EVENT_SOUND_SOURCE_STOPPED, &rec);
    s->release();
    stopSound();

    Wave w = readOutput();
    auto [from, to] = w.audibleRange();
    ASSERT_LT(from, to);
    const double heard = w.heardSeconds();
    EXPECT_GE(heard, 1.0 - 0.005) << "played past the end of the file";
    EXPECT_NEAR(heard / 0.5, std::round(heard / 0.5), 0.01) << heard << " s heard: not whole passes";
    EXPECT_NEAR(w.frequency(from, to), 441.0, 3.0);
}

// A streamed WAV loader whose decoding the test can hold, to make the source run dry
// while the sound manager refills it.
class HeldLoader : public WAVSoundLoader {
public:
    std::function<void()> onDecode;

    static HeldLoader* open(const char* path) {
        auto* l = new HeldLoader();
        l->mStream = file::streamOpen(file::stData, path);
        l->mStreaming = true;
        l->mReadBufferSize = l->getReadSize();
        l->mReadBuffer = static_cast<uint8_t*>(malloc(l->mReadBufferSize));
        const int got = file::streamRead(l->mStream, reinterpret_cast<char*>(l->mReadBuffer), l->mReadBufferSize);
        if (!l->mStream || got <= 0 || !l->parse(l->mReadBuffer, uint32_t(got)) || !l->prepareStreaming() ||
            !l->rewind())
            l->setError(eReadError);
        return l;
    }
    // Never handed out again by the loader pool.
    int getType() const override { return tBase; }
    uint32_t decode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, uint32_t* consumed) override {
        if (onDecode) onDecode();
        return WAVSoundLoader::decode(src, srcLen, dst, dstLen, consumed);
    }

protected:
    void reset() override {
        onDecode = nullptr;
        WAVSoundLoader::reset();
    }
};

// The source plays its first buffer and is refilled while its last one plays; that one
// ends before the refill is queued. The source starts again with the next pass and never
// over the buffer it already played.
TEST_F(SoundManagerTest, StreamThatRunsDryWhileRefilledGoesOnWithoutRepeating) {
    activate();
    writeSound("loop.wav", toneWav(441, 0.5, 44100, 2));
    HeldLoader* l = HeldLoader::open("loop.wav");
    ASSERT_EQ(l->getError(), SoundLoader::eNoError);
    ASSERT_TRUE(SoundManager::instance()->createBuffer("held", l, false));
    l->release();
    auto* s = static_cast<SoundSourceOpenAL*>(SoundManager::instance()->createSource("held", false, false));
    ASSERT_NE(s, nullptr);
    s->setLooping(true);
    s->setState(SoundSource::sPlaying);
    ASSERT_EQ(s->getQueued(), 2) << "the whole file in two buffers, the second one short";
    bool held = false, ranDry = false;
    l->onDecode = [&] {
        if (held) return;
        held = true;
        // The second pass is the last one; the refill waits until the source has stopped.
        s->setLooping(false);
        ranDry = test::pumpUntil(
            [&] {
                ALint state = AL_PLAYING;
                alGetSourcei(s->getALSource(), AL_SOURCE_STATE, &state);
                return state == AL_STOPPED;
            },
            {.maxSteps = 20000, .pauseMs = 1, .frame = test::noFrame});
    };
    ASSERT_TRUE(pumpUntil([&] { return held; }));
    EXPECT_TRUE(ranDry);
    EXPECT_EQ(s->getState(), SoundSource::sPlaying);
    EXPECT_EQ(s->getQueued(), 2);
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == SoundSource::sFinished; }));
    s->release();
    stopSound();

    Wave w = readOutput();
    auto [from, to] = w.audibleRange();
    ASSERT_LT(from, to);
    EXPECT_NEAR(w.heardSeconds(), 1.0, 0.005) << "two passes, nothing played twice";
    EXPECT_NEAR(w.frequency(from, to), 441.0, 3.0);
}

TEST_F(SoundManagerTest, PausedStreamKeepsItsQueueAndStopRewinds) {
    activate();
    writeSound("music.wav", toneWav(440, 0.5, 44100, 2));
    auto* s = static_cast<SoundSourceOpenAL*>(SoundManager::instance()->createSource("music", true, true));
    ASSERT_NE(s, nullptr);
    pumpFor(0.1);
    s->setState(SoundSource::sPaused);
    EXPECT_EQ(s->getQueued(), 2);
    s->setState(SoundSource::sPlaying);
    EXPECT_EQ(s->getQueued(), 2);
    s->setState(SoundSource::sStopped);
    EXPECT_EQ(s->getQueued(), 0);
    SoundLoader* l = s->getBuffer()->getLoader();
    ASSERT_NE(l, nullptr);
    s->setState(SoundSource::sPlaying);
    EXPECT_EQ(s->getQueued(), 2);
    EXPECT_GT(l->getNumFilledChunks(), 0u);
    // From the start again: the whole half second still to play.
    ASSERT_TRUE(pumpUntil([&] { return s->getState() == SoundSource::sFinished; }));
    s->release();
}

}  // namespace
