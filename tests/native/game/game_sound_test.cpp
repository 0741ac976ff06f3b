#include <gtest/gtest.h>

#include "game/GameSound/GameSound.h"
#include "game/GameSound/GameSoundGroup.h"
#include "game/GameSound/GameSoundTemplate.h"
#include "tests/support/LogCapture.h"
#include "tests/support/audio/SoundFixture.h"

using namespace test::audio;

namespace {

class GameSoundTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GameSoundTemplate::reg();
        GameSound::setMute(false);
        GameSound::_setSoundScale(1.0f);
    }
    void TearDown() override {
        GameSoundTemplate::unreg();
        SoundFixture::TearDown();
    }

    static GameSoundSingleTemplate* single(const char* name, const char* file) {
        auto* t = static_cast<GameSoundSingleTemplate*>(GameSoundTemplate::create("single", name));
        if (t) t->setFileName(file);
        return t;
    }
    template <typename T>
    static T* container(const char* kind, const char* name, std::initializer_list<const char*> entries) {
        auto* t = static_cast<T*>(GameSoundTemplate::create(kind, name));
        for (const char* e : entries) t->addEntry(e);
        return t;
    }
};

struct Finished : event::Listener {
    std::vector<void*> sounds;
    void onEvent(uint8_t, void* data) override { sounds.push_back(data); }
};

TEST_F(GameSoundTest, TemplateRegistryRefusals) {
    test::LogCapture cap;
    EXPECT_EQ(GameSoundTemplate::create("", "x"), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't create Game Sound Template! Invalid params!"));
    EXPECT_EQ(GameSoundTemplate::create("loud", "x"), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't create Game Sound Template with type 'loud'! Type was not registered!"));
    ASSERT_NE(single("x", "a"), nullptr);
    EXPECT_EQ(GameSoundTemplate::create("random", "x"), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't create Game Sound Template with name 'x' because it's already exists!"));
    GameSoundTemplate::remove("nope");
    EXPECT_TRUE(cap.contains("Couldn't remove Game Sound Template with name 'nope'. Not found!"));
    EXPECT_FALSE(GameSoundTemplate::regKind("single", nullptr, nullptr));
    EXPECT_TRUE(cap.contains("Couldn't reg Game Sound Template 'single'! This type already registered!"));
    char name[16];
    for (int i = 0; i < 13; ++i) {
        snprintf(name, sizeof(name), "k%d", i);
        EXPECT_TRUE(GameSoundTemplate::regKind(name, nullptr, nullptr));
    }
    EXPECT_FALSE(GameSoundTemplate::regKind("k13", nullptr, nullptr));
    EXPECT_TRUE(cap.contains("Couldn't reg Game Sound Template 'k13'! Limit reached: '16'!"));

    // Sorted by name, found by bisection.
    single("b", "a");
    single("a", "a");
    EXPECT_STREQ(GameSoundTemplate::getAt(0)->getName(), "a");
    EXPECT_EQ(GameSoundTemplate::findIndex("x"), 2);
    EXPECT_EQ(GameSoundTemplate::findIndex(""), -1);
}

TEST_F(GameSoundTest, SingleSoundPlaysAndLeavesTheListWithEvent90) {
    activate();
    ASSERT_TRUE(preload("tone", toneWav(440, 0.05)));
    single("beep", "tone");
    Finished fin;
    EventManager::instance()->registerListener(EVENT_GAME_SOUND_FINISHED, &fin);
    test::LogCapture cap;
    EXPECT_FALSE(GameSound::play("unknown"));
    EXPECT_EQ(cap.text(), "");
    ASSERT_TRUE(GameSound::play("beep"));
    ASSERT_EQ(GameSound::getNumActive(), 1u);
    EXPECT_TRUE(pumpUntil([] { return GameSound::getNumActive() == 0; }));
    EXPECT_EQ(fin.sounds.size(), 1u);
    EXPECT_EQ(SoundManager::instance()->getNumSources(), 0u) << "the finished sound was destroyed";
    EventManager::instance()->unregisterListener(EVENT_GAME_SOUND_FINISHED, &fin);
}

TEST_F(GameSoundTest, FullActiveListRefusesAndDestroysTheNewSound) {
    // Not activated: singles get no source, so 128 of them can wait in the list.
    single("quiet", "none");
    std::vector<GameSound*> held;
    for (unsigned i = 0; i < GameSound::kMaxActive; ++i) {
        GameSound* s = GameSoundTemplate::getAt(0)->createSound(nullptr);
        ASSERT_TRUE(GameSound::start(s));
        s->release();
    }
    EXPECT_FALSE(GameSound::play("quiet"));
    EXPECT_EQ(GameSound::getNumActive(), GameSound::kMaxActive);
    // A started sound without a source ends at its first update.
    GameSound::updateAll(0.01f);
    EXPECT_EQ(GameSound::getNumActive(), 0u);
}

TEST_F(GameSoundTest, MuteStopsNewSoundsOnly) {
    activate();
    ASSERT_TRUE(preload("tone", toneWav(440, 0.5)));
    single("beep", "tone");
    ASSERT_TRUE(GameSound::play("beep"));
    GameSound::setMute(true);
    EXPECT_FALSE(GameSound::play("beep"));
    GameSound::updateAll(0.01f);
    EXPECT_EQ(GameSound::getNumActive(), 1u);
    EXPECT_TRUE(GameSound::getActiveAt(0)->isPlaying());
    GameSound::setMute(false);
}

TEST_F(GameSoundTest, SequencePlaysItsMembersInOrderAndLoops) {
    activate();
    ASSERT_TRUE(preload("low", toneWav(440, 0.15)));
    ASSERT_TRUE(preload("high", toneWav(880, 0.15)));
    test::LogCapture cap;
    auto* seq = container<GameSoundSequenceTemplate>("sequence", "two", {"low", "high", "low", "high", "low"});
    GameSound* s = seq->createSound(nullptr);
    ASSERT_NE(s, nullptr);
    auto* sequence = static_cast<GameSoundSequence*>(s);
    EXPECT_EQ(sequence->getNumMembers(), 4u) << "a fifth entry does not fit";
    EXPECT_TRUE(cap.asserted("canAdd()"));
    EXPECT_NEAR(s->getDuration(), 0.6f, 0.01f);
    s->release();

    auto* pair = container<GameSoundSequenceTemplate>("sequence", "pair", {"low", "high"});
    GameSound* p = pair->createSound(nullptr);
    p->setLoop(true);
    ASSERT_TRUE(GameSound::start(p));
    auto* ps = static_cast<GameSoundSequence*>(p);
    // Twice round: low, high, low again.
    ASSERT_TRUE(pumpUntil([&] { return ps->getCurrentIndex() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return ps->getCurrentIndex() == 0; }));
    EXPECT_TRUE(ps->getMember(0)->isPlaying());
    pumpFor(0.05);
    GameSound::stop(p);
    p->release();
    GameSound::updateAll(0.0f);
    stopSound();

    Wave w = readOutput();
    auto [from, to] = w.audibleRange();
    ASSERT_LT(from, to);
    const size_t tone = size_t(0.15 * w.rate);
    EXPECT_NEAR(w.frequency(from + tone / 8, from + tone * 7 / 8), 440.0, 6.0);
    // The second tone starts after the first; allow a frame or two of scheduling.
    size_t second = from + tone;
    EXPECT_NEAR(w.frequency(second + tone / 3, second + tone * 2 / 3), 880.0, 12.0);
}

TEST_F(GameSoundTest, RandomWithOneEntryAlwaysPlaysIt) {
    activate();
    ASSERT_TRUE(preload("tone", toneWav(440, 0.05)));
    auto* r = container<GameSoundRandomTemplate>("random", "pick", {"tone"});
    for (int i = 0; i < 5; ++i) {
        GameSound* s = r->createSound(nullptr);
        ASSERT_NE(s, nullptr);
        auto* single = dynamic_cast<GameSoundSingle*>(s);
        ASSERT_NE(single, nullptr);
        ASSERT_NE(single->getSource(), nullptr);
        EXPECT_STREQ(single->getSource()->getBuffer()->getName(), "tone");
        s->release();
    }
}

TEST_F(GameSoundTest, ContainerEntriesAreResolvedOnce) {
    activate();
    ASSERT_TRUE(preload("file", toneWav(440, 0.05)));
    ASSERT_TRUE(preload("later", toneWav(440, 0.05)));
    auto* r = container<GameSoundRandomTemplate>("random", "r", {"later"});
    GameSound* first = r->createSound(nullptr);
    ASSERT_NE(first, nullptr);
    first->release();
    // A template named like the entry, listed after the first use, is not taken.
    GameSoundSingleTemplate* t = single("later", "file");
    t->setVolume(0.5f);
    GameSound* second = r->createSound(nullptr);
    auto* s = dynamic_cast<GameSoundSingle*>(second);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getSource()->getBuffer()->getName(), "later");
    EXPECT_FLOAT_EQ(s->getVolume(), 1.0f);
    second->release();
}

TEST_F(GameSoundTest, SettersReportChangesOnly) {
    single("q", "none");
    GameSound* s = GameSoundTemplate::getAt(0)->createSound(nullptr);
    EXPECT_TRUE(s->setVolume(0.5f));
    s->clearFlag(GameSound::fVolumeDirty);
    EXPECT_FALSE(s->setVolume(0.5f));
    EXPECT_FALSE(s->hasFlag(GameSound::fVolumeDirty));
    EXPECT_TRUE(s->setSpeed(1.5f));
    EXPECT_FALSE(s->setSpeed(1.5f));
    EXPECT_TRUE(s->setLoop(true));
    EXPECT_FALSE(s->setLoop(true));
    s->release();
}

struct FadeOut : GameSound::Affector {
    float left;
    explicit FadeOut(float seconds) : left(seconds) {}
    bool update(GameSound* sound, float dt) override {
        left -= dt;
        sound->setVolume(left > 0 ? left : 0.0f);
        return left > 0;
    }
    Affector* clone() const override { return new FadeOut(left); }
};

TEST_F(GameSoundTest, SoundEndsWithItsAffectors) {
    activate();
    ASSERT_TRUE(preload("long", toneWav(440, 1.0)));
    single("long", "long");
    GameSound* s = GameSoundTemplate::getAt(0)->createSound(nullptr);
    auto* fade = new FadeOut(0.05f);
    EXPECT_TRUE(s->addAffector(fade));
    fade->release();
    s->setFlag(GameSound::fEndsWithAffectors);
    Finished fin;
    EventManager::instance()->registerListener(EVENT_GAME_SOUND_FINISHED, &fin);
    ASSERT_TRUE(GameSound::start(s));
    GameSound::updateAll(0.02f);
    EXPECT_EQ(GameSound::getNumActive(), 1u);
    GameSound::updateAll(0.04f);
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    EXPECT_EQ(fin.sounds, std::vector<void*>{s});
    EXPECT_EQ(s->getNumAffectors(), 0u);
    EventManager::instance()->unregisterListener(EVENT_GAME_SOUND_FINISHED, &fin);
    s->release();
}

TEST_F(GameSoundTest, RemoveAllKeepsSoundsSomeoneStillHolds) {
    activate();
    ASSERT_TRUE(preload("tone", toneWav(440, 1.0)));
    single("t", "tone");
    GameSound* held = GameSoundTemplate::getAt(0)->createSound(nullptr);
    ASSERT_TRUE(GameSound::start(held));
    ASSERT_TRUE(GameSound::play("t"));
    ASSERT_EQ(GameSound::getNumActive(), 2u);
    GameSound::removeAll();
    EXPECT_EQ(GameSound::getNumActive(), 0u);
    EXPECT_EQ(SoundManager::instance()->getNumSources(), 1u) << "only the held sound is left";
    EXPECT_EQ(held->getState(), GameSound::sStopped);
    EXPECT_FALSE(held->hasFlag(GameSound::fInActiveList));
    EXPECT_TRUE(held->setVolume(0.3f)) << "still a live object for its holder";
    held->release();
    EXPECT_EQ(SoundManager::instance()->getNumSources(), 0u);
}

TEST_F(GameSoundTest, GroupCreationChecksAndDefaults) {
    test::LogCapture cap;
    struct Bad {
        const char* name;
        int maxSounds;
        float maxDist;
        float minVolume;
    } bad[] = {{"", 1, 1, 0.3f},  {"a_name_of_thirty_two_characters_", 1, 1, 0.3f},
               {"g", 0, 1, 0.3f}, {"g", 1, 0, 0.3f},
               {"g", 1, 1, 1.5f}, {"g", 1, 1, -0.1f}};
    for (const Bad& b : bad) EXPECT_EQ(GameSoundGroup::create(b.name, b.maxSounds, b.maxDist, 0, 0, b.minVolume), nullptr);
    EXPECT_EQ(cap.count("Couldn't create Game Sound Group! Invalid params!"), 6);
    GameSoundGroup* g = GameSoundGroup::create("guns", 40, 1000, 0, 0, 0.3f);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getMaxSounds(), 32);
    EXPECT_TRUE(cap.contains("Sound limit (40) for group 'guns' is greater then global limit (32)!"));
    EXPECT_EQ(GameSoundGroup::create("guns", 1, 1, 0, 0, 0), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't create Game Sound Group with name 'guns' because it's already exists!"));
    GameSoundGroup::setScale(0);
    EXPECT_TRUE(cap.asserted("zoomScale > 0"));
    EXPECT_FLOAT_EQ(GameSound::getSoundScale(), 1.0f);
}

TEST_F(GameSoundTest, GroupDelaySpacesStarts) {
    GameSoundGroup* g = GameSoundGroup::create("g", 32, 1000, 0.5f, 0, 0.3f);
    GameSoundSingleTemplate* t = single("t", "none");
    t->setGroup(g);
    GameSound* a = t->createSound(nullptr);
    ASSERT_NE(a, nullptr);
    GameSound::updateAll(0.3f);
    EXPECT_EQ(t->createSound(nullptr), nullptr);
    GameSound::updateAll(0.3f);
    GameSound* b = t->createSound(nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(g->getNumSounds(), 2u);
    a->release();
    b->release();
    EXPECT_EQ(g->getNumSounds(), 0u);
}

TEST_F(GameSoundTest, GroupLimitsCountAndDistance) {
    GameSoundGroup* g = GameSoundGroup::create("g", 2, 1000, 0, 100, 0.3f);
    GameSoundSingleTemplate* t = single("t", "none");
    t->setGroup(g);
    GameSound* a = t->createSound(nullptr);
    GameSound* b = t->createSound(nullptr);
    EXPECT_EQ(t->createSound(nullptr), nullptr) << "max sounds reached";
    a->release();
    b->release();

    const float near[2] = {1000, 0}, far[2] = {1200, 0}, half[2] = {600, 0};
    GameSound* s = t->createSound(near);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(t->createSound(far), nullptr);
    GameSound::_setSoundScale(2.0f);
    EXPECT_EQ(t->createSound(half), nullptr) << "at scale 2 the reach is 500";
    GameSound::_setSoundScale(1.0f);
    if (s) s->release();
}

TEST_F(GameSoundTest, DistanceFactorBetweenMinAndMaxDistance) {
    GameSoundGroup* g = GameSoundGroup::create("g", 32, 1000, 0, 100, 0.3f);
    struct Case {
        float d, factor;
    } cases[] = {{50, 1.0f}, {550, 0.65f}, {1000, 0.3f}, {1200, 0.3f}};
    for (const Case& c : cases) EXPECT_NEAR(g->distanceFactor(c.d, 0), c.factor, 1e-5f) << c.d;

    // Heard through the source's gain.
    activate();
    ASSERT_TRUE(preload("tone", toneWav(440, 0.5)));
    GameSoundSingleTemplate* t = single("t", "tone");
    t->setGroup(g);
    const float pos[2] = {550, 0};
    GameSound* s = t->createSound(pos);
    ASSERT_TRUE(GameSound::start(s));
    GameSound::updateAll(0.0f);
    auto* src = static_cast<GameSoundSingle*>(s)->getSource();
    EXPECT_NEAR(src->getGain(), 0.65f, 1e-5f);
    s->setPosition(1200, 0);
    GameSound::updateAll(0.0f);
    EXPECT_NEAR(src->getGain(), 0.3f, 1e-5f);
    s->release();
}

float gViewX = 0, gViewY = 0;
bool viewPoint(float* x, float* y) {
    *x = gViewX;
    *y = gViewY;
    return true;
}

TEST_F(GameSoundTest, SmallViewMovesDoNotReevaluateDistances) {
    GameSoundGroup* g = GameSoundGroup::create("g", 32, 1000, 0, 0, 0.3f);
    GameSoundSingleTemplate* t = single("t", "none");
    t->setGroup(g);
    GameSound* s = t->createSound(nullptr);
    GameSound::setViewPointQuery(viewPoint);
    s->clearFlag(GameSound::fVolumeDirty);
    gViewX = 0.3f;  // 0.09 squared: below the threshold
    GameSound::updateAll(0.0f);
    float x, y;
    GameSound::getListenerPoint(&x, &y);
    EXPECT_EQ(x, 0.0f);
    gViewX = 10.0f;
    s->clearFlag(GameSound::fVolumeDirty);
    GameSound::updateAll(0.0f);
    GameSound::getListenerPoint(&x, &y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_TRUE(s->hasFlag(GameSound::fVolumeDirty));
    // The listener back at the origin, where the other tests hear from.
    gViewX = 0;
    GameSound::updateAll(0.0f);
    GameSound::setViewPointQuery(nullptr);
    s->release();
}

}  // namespace
