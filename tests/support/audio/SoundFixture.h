#pragma once
// The real sound stack on OpenAL Soft's wave-file device: update queue 0, events on,
// the loader pool and the sound manager; the wave file is complete after stopSound().

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/task.h"
#include "media/sound/AppActive.h"
#include "media/sound/SoundLoaders/SoundLoader.h"
#include "media/sound/SoundManager.h"
#include "tests/support/Pump.h"
#include "tests/support/audio/WaveOutput.h"

namespace test::audio {

class SoundFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wavePath() = useWaveOutput(); }
    static std::string& wavePath() {
        static std::string p;
        return p;
    }

    void SetUp() override {
        // Sound files live in "sounddata" of the test's working folder (the data storage).
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        dataRoot() = std::string(cwd) + "/sounddata";
        mkdir(dataRoot().c_str(), 0755);
        file::Roots roots;
        roots.data = dataRoot().c_str();
        file::init(roots);
        vary::init();
        QueueParams q;
        q.capacity = 64;
        q.name = "app";
        vary::createQueue(ENGINE_VARY_APP_QUEUE, &q);
        EventManager::instance()->setEnabled(true);
        media::_setAppActive(true);
        SoundLoader::initPool();
        SoundManager::init();
        ASSERT_NE(SoundManager::instance(), nullptr);
        ASSERT_TRUE(SoundManager::instance()->isValid());
    }

    void TearDown() override {
        stopSound();
        SoundLoader::shutdownPool();
        EventManager::instance()->setEnabled(false);
        vary::shutdown();
        file::shutdown();
    }

    static std::string& dataRoot() {
        static std::string r;
        return r;
    }
    // Writes a sound file under the data storage ("name" may hold folders that exist).
    static void writeSound(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(writeFile(dataRoot() + "/" + name, bytes));
    }

    // Closes the device, which completes the wave file.
    void stopSound() {
        if (SoundManager::instance()) SoundManager::shutdown();
    }

    static void activate() { EventManager::instance()->sendEvent(EVENT_APP_ACTIVATED, nullptr); }
    static void deactivate() { EventManager::instance()->sendEvent(EVENT_APP_DEACTIVATED, nullptr); }

    // A WAV loader over `bytes` (from memory).
    static SoundLoader* loaderFor(const std::vector<uint8_t>& bytes) {
        SoundLoader* l = SoundLoader::createLoader(SoundLoader::tWAV);
        auto* mem = static_cast<uint8_t*>(malloc(bytes.size()));
        memcpy(mem, bytes.data(), bytes.size());
        if (!l->loadFromMemory(mem, static_cast<uint32_t>(bytes.size()))) free(mem);
        return l;
    }

    static std::vector<uint8_t> toneWav(double hz, double seconds, int rate = 22050, int channels = 1) {
        auto pcm = sineTone(hz, rate, int(seconds * rate), channels);
        WavSpec s;
        s.rate = uint32_t(rate);
        s.channels = uint16_t(channels);
        s.blockAlign = uint16_t(2 * channels);
        return makeWav(s, pcm.data(), uint32_t(pcm.size() * 2));
    }

    // Registers a buffer under `name` as the resource loader would (preloaded).
    static bool preload(const char* name, const std::vector<uint8_t>& wav, bool preloaded = true) {
        SoundLoader* l = loaderFor(wav);
        bool ok = SoundManager::instance()->createBuffer(name, l, preloaded);
        l->release();
        return ok;
    }

    // Runs 5 ms frames (queue 0) until `done`, at most `seconds` worth of them.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 3.0) {
        return test::pumpUntil(done, {.maxSteps = int(seconds * 200), .frameSeconds = 0.005f, .pauseMs = 5});
    }
    static void pumpFor(double seconds) {
        pumpUntil([] { return false; }, seconds);
    }

    Wave readOutput() {
        Wave w;
        EXPECT_TRUE(readWave(wavePath(), w));
        return w;
    }
};

}  // namespace test::audio
