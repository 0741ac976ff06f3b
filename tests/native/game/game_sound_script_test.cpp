// Scripts play, create, control and remove game sounds and preload their templates.

#include <gtest/gtest.h>

#include "common/resource_loader.h"
#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "game/script/game_sound_exports.h"
#include "lua/luaBind.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

// A sound affector that only counts its instances.
struct Ramp : GameSound::Affector {
    static inline int live = 0;
    Ramp() { ++live; }
    ~Ramp() override { --live; }
    bool update(GameSound*, float) override { return true; }
    Affector* clone() const override { return new Ramp(); }
};

Ramp* gRamp = nullptr;  // handed to scripts by "test_ramp"; the test holds its reference
GameSound::Affector* testRamp() { return gRamp; }

class GameSoundScriptTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GameSoundTemplate::reg();
        GameSound::setMute(false);
        registerGameSoundExports();
        lua::addFunction<"test_ramp", testRamp>();
        gRamp = new Ramp();
        ASSERT_TRUE(script.start());
        // Not activated unless a test says so: these sounds get no source and wait in the list.
        auto* quiet = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", "quiet"));
        quiet->setFileName("none.wav");
    }
    void TearDown() override {
        script.stop();
        GameSoundTemplate::unreg();
        RefCount::safeRelease(gRamp);
        EXPECT_EQ(Ramp::live, 0);
        SoundFixture::TearDown();
    }

    // The engine object behind a script global holding a game sound.
    static GameSound* soundOf(const char* global) {
        lua_getglobal(gLuaState, global);
        auto* c = static_cast<LuaPtrContainer*>(lua_touserdata(gLuaState, -1));
        lua_pop(gLuaState, 1);
        return c ? static_cast<GameSound*>(c->ptr) : nullptr;
    }

    void expectAll(const std::vector<std::pair<const char*, const char*>>& cases) {
        for (const auto& [expr, want] : cases) EXPECT_EQ(script.eval(expr), want) << expr;
    }

    test::ScriptRunner script;
};

TEST_F(GameSoundScriptTest, ScriptPlaysAToneThenAQuieterCreatedSound) {
    activate();
    writeSound("tone.wav", toneWav(440, 0.3));
    auto* beep = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", "beep"));
    beep->setFileName("tone.wav");

    ASSERT_TRUE(script.run(R"(
        assert(GameSoundTemplate_preloadByName('beep', false) == true)
        assert(GameSoundTemplate_preloadByName('nothing', false) == false)
        assert(GameSound_play('nothing') == false)
        assert(GameSound_play('beep') == true)
    )"));
    ASSERT_TRUE(pumpUntil([] { return GameSound::getNumActive() == 0; }));
    ASSERT_TRUE(script.run(R"(
        half = GameSound_create('beep')
        assert(half:setVolume(0.5) == true)
        assert(half:play() == true)
    )"));
    ASSERT_TRUE(pumpUntil([] { return GameSound::getNumActive() == 0; }));
    EXPECT_EQ(script.eval("half:isPlaying()"), "false");
    ASSERT_TRUE(script.run("GameSound_remove(half)"));

    stopSound();
    Wave w = readOutput();
    auto [from, to] = w.audibleRange(1000);
    ASSERT_LT(from, to);
    const size_t tone = size_t(0.25 * w.rate);
    ASSERT_GT(to - from, 2 * tone);
    EXPECT_NEAR(w.frequency(from, from + tone), 440.0, 5.0);
    EXPECT_NEAR(w.frequency(to - tone, to), 440.0, 5.0);
    EXPECT_NEAR(double(w.peak(to - tone, to)) / w.peak(from, from + tone), 0.5, 0.05);
}

TEST_F(GameSoundScriptTest, BackgroundPreloadLeavesTheSoundToTheResourceLoader) {
    using namespace resource_loader;
    writeSound("tone.wav", toneWav(440, 0.1));
    auto* beep = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", "beep"));
    beep->setFileName("tone.wav");
    init();
    EXPECT_EQ(script.eval("GameSoundTemplate_preloadByName('beep', true)"), "true");
    EXPECT_EQ(script.eval("GameSoundTemplate_preloadByName('nothing', true)"), "false");
    EXPECT_EQ(getResourceState(rtSound, "tone.wav", "", 0), rsUnloaded);
    EXPECT_EQ(SoundManager::instance()->findBuffer("tone.wav"), nullptr) << "only marked wanted";
    processResourcesBlocking();
    EXPECT_EQ(getResourceState(rtSound, "tone.wav", "", 0), rsLoaded);
    ASSERT_NE(SoundManager::instance()->findBuffer("tone.wav"), nullptr);
    EXPECT_TRUE(SoundManager::instance()->findBuffer("tone.wav")->isPreloaded());
    shutdown();
    EXPECT_EQ(SoundManager::instance()->findBuffer("tone.wav"), nullptr) << "released with the loader";
}

TEST_F(GameSoundScriptTest, MethodsOfANewSound) {
    ASSERT_TRUE(script.run("s = GameSound_create('quiet')"));
    GameSound* s = soundOf("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getState(), GameSound::sNew);
    EXPECT_EQ(s->getRefCount(), 1) << "the script's";
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    expectAll({
        {"s:isPlaying()", "false"},
        {"s:setVolume(1.0)", "false"},
        {"s:setVolume(0.5)", "true"},
        {"s:setSpeed(1.0)", "false"},
        {"s:setSpeed(2)", "true"},
        {"s:isLoop()", "false"},
        {"s:setLoop(true)", "true"},
        {"s:setLoop(true)", "false"},
        {"s:isLoop()", "true"},
        {"s:getPosition().x + s:getPosition().y", "0"},
        {"s:setPosition(Vec2(3, 4))", "true"},
        {"s:getPosition().y", "4"},
        {"s:stop()", "true"},
    });
    EXPECT_EQ(s->getState(), GameSound::sStopped);
    EXPECT_EQ(s->getVolume(), 0.5f);
    EXPECT_EQ(s->getSpeed(), 2.0f);
    EXPECT_TRUE(s->hasFlag(GameSound::fVolumeDirty | GameSound::fSpeedDirty | GameSound::fPositional));
    expectAll({{"s:stop()", "false"}, {"s:play()", "true"}, {"s:play()", "false"}, {"s:isPlaying()", "true"}});
    ASSERT_EQ(GameSound::getNumActive(), 1u);
    EXPECT_EQ(GameSound::getActiveAt(0), s);
    EXPECT_EQ(s->getRefCount(), 2) << "the script's and the list's";
    // A stopped sound leaves the list at its next update and starts again with one more play.
    expectAll({{"s:stop()", "true"}});
    GameSound::updateAll(0.0f);
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    expectAll({{"s:play()", "true"}});
    EXPECT_EQ(GameSound::getNumActive(), 1u);
    // Removing destroys it at once, out of the list too.
    ASSERT_TRUE(script.run("GameSound_remove(s)"));
    EXPECT_EQ(GameSound::getNumActive(), 0u);
}

TEST_F(GameSoundScriptTest, FullActiveListRefusesUntilASoundLeaves) {
    ASSERT_TRUE(script.run(R"(
        held = {}
        for i = 1, 128 do
            held[i] = GameSound_create('quiet')
            assert(held[i]:play())
        end
        extra = GameSound_create('quiet')
    )"));
    EXPECT_EQ(GameSound::getNumActive(), GameSound::kMaxActive);
    expectAll({{"GameSound_play('quiet')", "false"}, {"extra:play()", "false"}, {"extra:isPlaying()", "false"}});
    ASSERT_TRUE(script.run("held[1]:stop()"));
    GameSound::updateAll(0.0f);
    expectAll({{"GameSound_play('quiet')", "true"}, {"extra:play()", "true"}});
    ASSERT_TRUE(script.run("for i = 1, 128 do GameSound_remove(held[i]) end GameSound_remove(extra)"));
    GameSound::removeAll();
}

TEST_F(GameSoundScriptTest, AffectorsAreAddedUpToFourAndClonesBelongToTheScript) {
    test::LogCapture cap;
    ASSERT_TRUE(script.run("s = GameSound_create('quiet') r = test_ramp()"));
    expectAll({
        {"s:addAffector(r)", "true"},
        {"s:addAffector(r)", "true"},
        {"s:addAffector(r)", "true"},
        {"s:addAffector(r)", "true"},
        {"s:addAffector(r)", "false"},
        {"s:addAffector(nil)", "false"},
    });
    EXPECT_EQ(cap.count("expected"), 0) << "nil is no object, without a warning";
    EXPECT_EQ(gRamp->getRefCount(), 5);
    ASSERT_TRUE(script.run("GameSound_remove(s)"));
    EXPECT_EQ(gRamp->getRefCount(), 1) << "the removed sound gave its references back";

    // A clone is a new affector; the script's value holds its only reference.
    ASSERT_TRUE(script.run("c = r:clone() assert(c ~= nil and c ~= r)"));
    EXPECT_EQ(Ramp::live, 2);
    ASSERT_TRUE(script.run("c = nil collectgarbage()"));
    EXPECT_EQ(Ramp::live, 1);
    // Added to a sound, it outlives the script's value and goes with the sound.
    ASSERT_TRUE(script.run("s = GameSound_create('quiet') s:addAffector(r:clone()) collectgarbage()"));
    EXPECT_EQ(Ramp::live, 2);
    ASSERT_TRUE(script.run("GameSound_remove(s)"));
    EXPECT_EQ(Ramp::live, 1);
}

TEST_F(GameSoundScriptTest, WrongArgumentsAndStaleSounds) {
    ASSERT_TRUE(script.run("s = GameSound_create('quiet')"));
    test::LogCapture cap;
    // Nil removes nothing; the script gets its argument back.
    EXPECT_EQ(script.eval("GameSound_remove(nil)"), "nil");
    EXPECT_EQ(script.eval("GameSound_create('nothing')"), "nil");
    EXPECT_EQ(cap.text(), "");

    // Wrong arguments are warned about and defaulted.
    EXPECT_EQ(script.eval("GameSound_create({})"), "nil");
    EXPECT_TRUE(cap.contains("function must return a const char*"));
    cap.clear();
    EXPECT_EQ(script.eval("s:setVolume('loud')"), "true");
    EXPECT_TRUE(cap.contains("function must return a float"));
    EXPECT_EQ(soundOf("s")->getVolume(), 0.0f);
    cap.clear();
    EXPECT_EQ(script.eval("s:addAffector(s)"), "false");
    EXPECT_TRUE(cap.contains("object of class GameSoundAffector expected"));

    // A wrong object is a script error; the class table is no object.
    EXPECT_NE(script.eval("GameSound.play(5)").find("luaL_GameSound expected, got number"), std::string::npos);
    cap.clear();
    EXPECT_EQ(script.eval("select('#', GameSound:isPlaying())"), "0");
    EXPECT_TRUE(cap.contains("needs an object and was called on the class table"));

    // Emptying the list keeps a sound the script holds; removing it ends every later use.
    ASSERT_TRUE(script.run("assert(s:play()) GameSound_removeAll()"));
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    EXPECT_EQ(script.eval("s:isPlaying()"), "false");
    ASSERT_TRUE(script.run("GameSound_remove(s)"));
    cap.clear();
    EXPECT_NE(script.eval("s:isPlaying()").find("object was already destroyed"), std::string::npos);
    EXPECT_TRUE(cap.contains("GameSound object used after it was destroyed"));
}

}  // namespace
