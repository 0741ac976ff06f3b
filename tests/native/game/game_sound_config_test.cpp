#include <gtest/gtest.h>

#include "core/plist/plist.h"
#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundGroup.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "tests/support/LogCapture.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

class GameSoundConfigTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GameSoundTemplate::reg();
        root = plist::createDict(nullptr, nullptr);
    }
    void TearDown() override {
        delete root;
        GameSoundTemplate::unreg();
        SoundFixture::TearDown();
    }
    plist::Elem doc() const { return plist::Elem(root); }
    static plist::Elem addArray(plist::Elem parent, const char* key, std::initializer_list<const char*> items) {
        plist::Elem a = parent.addArray(key);
        for (const char* i : items) a.addString(nullptr, i);
        return a;
    }

    plist::Element* root = nullptr;
};

TEST_F(GameSoundConfigTest, GroupsWithDefaultsLimitsAndRefusals) {
    plist::Elem groups = doc().addDict("groups");
    groups.addDict("plain");
    groups.addDict("big").addInt("max_sounds", 40);
    groups.addDict("zero").addInt("max_sounds", 0);
    groups.addDict("loud").addInt("min_volume_3d", 150);
    plist::Elem tuned = groups.addDict("tuned");
    tuned.addInt("max_sounds", 3);
    tuned.addInt("max_dist", 800);
    tuned.addInt("delayMs", 250);
    tuned.addInt("min_dist_3d", 20);
    tuned.addInt("min_volume_3d", 50);
    test::LogCapture cap;
    GameSoundTemplate::loadConfig(doc());

    GameSoundGroup* plain = GameSoundGroup::getAt(GameSoundGroup::findIndex("plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getMaxSounds(), 32);
    EXPECT_FLOAT_EQ(plain->getMaxDistance(), 1000.0f);
    EXPECT_FLOAT_EQ(plain->getDelay(), 0.0f);
    EXPECT_FLOAT_EQ(plain->getMinDistance(), 0.0f);
    EXPECT_FLOAT_EQ(plain->getMinVolume(), 0.3f);
    GameSoundGroup* t = GameSoundGroup::getAt(GameSoundGroup::findIndex("tuned"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getMaxSounds(), 3);
    EXPECT_FLOAT_EQ(t->getMaxDistance(), 800.0f);
    EXPECT_FLOAT_EQ(t->getDelay(), 0.25f);
    EXPECT_FLOAT_EQ(t->getMinDistance(), 20.0f);
    EXPECT_FLOAT_EQ(t->getMinVolume(), 0.5f);
    EXPECT_EQ(GameSoundGroup::getAt(GameSoundGroup::findIndex("big"))->getMaxSounds(), 32);
    EXPECT_TRUE(cap.contains("Sound limit (40) for group 'big' is greater then global limit (32)!"));
    EXPECT_EQ(GameSoundGroup::findIndex("zero"), -1);
    EXPECT_EQ(GameSoundGroup::findIndex("loud"), -1);
    EXPECT_TRUE(cap.contains("Couldn't load group info with name 'zero' from plist!"));
    EXPECT_TRUE(cap.contains("Couldn't load group info with name 'loud' from plist!"));
}

TEST_F(GameSoundConfigTest, TemplatesFromTheSoundsDictionary) {
    doc().addDict("groups").addDict("guns");
    plist::Elem sounds = doc().addDict("sounds");
    plist::Elem click = sounds.addDict("click");
    click.addString("single", "ui_click");
    click.addInt("volume", 150);
    click.addInt("speed", 10);
    click.addString("group", "nosuchgroup");
    plist::Elem shot = sounds.addDict("shot");
    shot.addDict("single").addString("name", "gun");
    shot.addInt("volume", 40);
    shot.addString("group", "guns");
    plist::Elem both = sounds.addDict("both");
    both.addString("single", "x");
    addArray(both, "sequence", {"a"});
    addArray(sounds.addDict("five"), "sequence", {"a", "b", "c", "d", "e"});
    addArray(sounds.addDict("arr"), "single", {"first", "second"});
    addArray(sounds.addDict("empty"), "random", {});
    addArray(sounds.addDict("holes"), "random", {"", "one"});
    sounds.addDict("odd").addInt("loud", 1);
    test::LogCapture cap;
    GameSoundTemplate::loadConfig(doc());

    auto get = [](const char* n) { return GameSoundTemplate::getAt(GameSoundTemplate::findIndex(n)); };
    ASSERT_NE(get("click"), nullptr);
    EXPECT_FLOAT_EQ(get("click")->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(get("click")->getSpeed(), 0.5f);
    EXPECT_EQ(get("click")->getGroup(), nullptr);
    EXPECT_STREQ(static_cast<GameSoundSingleTemplate*>(get("click"))->getFileName(), "ui_click");
    ASSERT_NE(get("shot"), nullptr);
    EXPECT_STREQ(static_cast<GameSoundSingleTemplate*>(get("shot"))->getFileName(), "gun");
    EXPECT_FLOAT_EQ(get("shot")->getVolume(), 0.4f);
    EXPECT_STREQ(get("shot")->getGroup()->getName(), "guns");
    EXPECT_STREQ(get("both")->getTypeName(), "single");
    EXPECT_STREQ(static_cast<GameSoundSingleTemplate*>(get("arr"))->getFileName(), "first");
    EXPECT_EQ(static_cast<GameSoundContainerTemplate*>(get("five"))->getNumEntries(), 5u);
    EXPECT_EQ(static_cast<GameSoundContainerTemplate*>(get("holes"))->getNumEntries(), 1u);
    EXPECT_TRUE(cap.contains("Invalid sound in container set detected!"));
    EXPECT_EQ(get("empty"), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't load Game Sound Template with name 'empty' from plist!"));
    EXPECT_EQ(get("odd"), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't load Game Sound Template from plist! Unknown template type: 'odd'!"));
}

TEST_F(GameSoundConfigTest, ReloadKeepsSoundsThatAreStillHeld) {
    activate();
    ASSERT_TRUE(preload("tone", toneWav(440, 1.0)));
    doc().addDict("groups").addDict("g");
    plist::Elem beep = doc().addDict("sounds").addDict("beep");
    beep.addString("single", "tone");
    beep.addString("group", "g");
    GameSoundTemplate::loadConfig(doc());

    GameSound* held = GameSoundTemplate::getAt(GameSoundTemplate::findIndex("beep"))->createSound(nullptr);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(GameSound::start(held));
    ASSERT_TRUE(GameSound::play("beep"));
    ASSERT_NE(held->getGroup(), nullptr);

    GameSoundTemplate::loadConfig(doc());
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    EXPECT_EQ(held->getGroup(), nullptr) << "its old group is gone";
    EXPECT_EQ(held->getState(), GameSound::sStopped);
    EXPECT_TRUE(GameSound::start(held)) << "the holder can still use it";
    GameSound::stop(held);
    held->release();
    GameSound::updateAll(0.0f);
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    EXPECT_NE(GameSoundTemplate::findIndex("beep"), -1);
}

}  // namespace
