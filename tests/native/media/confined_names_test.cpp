#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "media/music/music.h"
#include "tests/native/media/VideoFixture.h"
#include "tests/support/LogCapture.h"

using namespace test::audio;
using namespace test::video;

namespace {

// The same sound and clip inside the data root and just outside it: every entry point
// opens the inside copy and refuses the outside one before touching the file.
class ConfinedNamesTest : public VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        music::init();
        activate();
        const std::vector<uint8_t> wav = toneWav(440, 3.0);  // long enough to be streamed
        writeSound("tone.wav", wav);
        ASSERT_TRUE(writeFile(outside() + "/tone.wav", wav));
        ASSERT_TRUE(clip("clip.nut", ClipShape()));
        std::string why;
        ASSERT_TRUE(makeClip(outside() + "/clip.nut", ClipShape(), &why)) << why;
    }
    void TearDown() override {
        music::shutdown();
        VideoFixture::TearDown();
    }
    static std::string outside() { return dataRoot() + "/.."; }

    static bool loaded(SoundLoader* l) {
        bool ok = l && l->getError() == SoundLoader::eNoError;
        if (l) l->release();
        return ok;
    }
    static bool sourced(SoundSource* s) {
        if (s) s->release();
        return s != nullptr;
    }
};

TEST_F(ConfinedNamesTest, EveryEntryPointRefusesANameLeavingTheDataRoot) {
    // `dir` is "" (inside) or ".." (just outside the data root).
    auto at = [](const std::string& dir, const char* file) { return dir.empty() ? file : dir + "/" + file; };
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> opens;
    } cases[] = {
        {"loader", [&](const std::string& d) { return loaded(SoundLoader::load(at(d, "tone.wav").c_str(), 0, false)); }},
        {"loader, streamed", [&](const std::string& d) { return loaded(SoundLoader::load(at(d, "tone.wav").c_str(), 0, true)); }},
        {"loader, folder", [&](const std::string& d) { return loaded(SoundLoader::open("tone", d.c_str(), 0, false)); }},
        {"source", [&](const std::string& d) {
             return sourced(SoundManager::instance()->createSource(at(d, "tone.wav").c_str(), false, false));
         }},
        {"source, streamed", [&](const std::string& d) {
             return sourced(SoundManager::instance()->createSource(at(d, "tone.wav").c_str(), false, true));
         }},
        {"preloaded buffer", [&](const std::string& d) {
             bool ok = SoundManager::loadPreloaded("tone.wav", d.c_str(), file::stData);
             if (ok) SoundManager::unloadPreloaded("tone.wav");
             return ok;
         }},
        {"music", [&](const std::string& d) { return music::play(at(d, "tone.wav").c_str(), false, 0); }},
        {"video", [&](const std::string& d) {
             ::video::Instance* v = ::video::open(at(d, "clip.nut").c_str(), file::stData, true);
             if (v) ::video::close(v);
             return v != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::LogCapture cap;
            EXPECT_TRUE(c.opens("")) << "the inside copy opens";
            EXPECT_FALSE(cap.contains("Refused path"));
        }
        test::LogCapture cap;
        EXPECT_FALSE(c.opens(".."));
        EXPECT_TRUE(cap.contains("Refused path '../")) << cap.text();
    }
}

TEST_F(ConfinedNamesTest, StorageWithoutRootIsRefusedEvenForAFileThatExists) {
    test::LogCapture cap;
    EXPECT_FALSE(loaded(SoundLoader::load((dataRoot() + "/tone.wav").c_str(), file::stNone, false)));
    EXPECT_EQ(::video::open((dataRoot() + "/clip.nut").c_str(), file::stNone, true), nullptr);
    EXPECT_EQ(cap.count("the storage has no root"), 2);
}

}  // namespace
