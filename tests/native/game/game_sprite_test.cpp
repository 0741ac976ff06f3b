// Game sprites in their update queue: creation, affectors and their start pass, the
// affector pass, finishing, removal and the listener, on a real renderer.
#include <limits>
#include <string>
#include <vector>

#include "core/live_ref.h"
#include "game/GameSprite/GameSpriteAffector.h"
#include "tests/native/game/GameSpriteFixture.h"

using namespace test;

namespace {

// An affector that logs its updates and finishes in its n-th update (the start pass is
// update 0); counts its releases.
struct Probe : GameSprite::Affector {
    Probe(std::string n, int finishAt, std::vector<std::string>* log, int* released)
        : name(std::move(n)), finishAt(finishAt), log(log), released(released) {}
    bool update(GameSprite*, float dt) override {
        if (log && dt > 0.f) log->push_back(name);
        return updates++ < finishAt;
    }
    Affector* clone() const override { return nullptr; }
    void release() override {
        if (released) ++*released;
        delete this;
    }
    std::string name;
    int finishAt;
    int updates = 0;
    std::vector<std::string>* log;
    int* released;
};

bool isLive(const LiveRef<Sprite>& r) { return r.get() != nullptr; }

TEST_F(GameSpriteTest, CreationRefusals) {
    LogCapture cap;
    EXPECT_EQ(GameSprite::create(nullptr, gsfOwnsSprite, nullptr, -1), nullptr);

    // An animated game sprite needs an animated sprite; the plain one goes only when owned.
    LiveRef<Sprite> owned(spriteAt(0, 0));
    EXPECT_EQ(GameSprite::create(owned.get(), gsfOwnsSprite | gsfAnimSprite, nullptr, -1), nullptr);
    EXPECT_TRUE(cap.asserted("!\"Invalid sprite type!\""));
    EXPECT_FALSE(isLive(owned));
    LiveRef<Sprite> kept(spriteAt(0, 0));
    EXPECT_EQ(GameSprite::create(kept.get(), gsfAnimSprite, nullptr, -1), nullptr);
    ASSERT_TRUE(isLive(kept));

    // Before the game root sets the default queue, or in a queue that does not exist.
    GameSprite::setDefaultQueue(-1);
    LiveRef<Sprite> early(spriteAt(0, 0));
    EXPECT_EQ(GameSprite::create(early.get(), gsfOwnsSprite, nullptr, -1), nullptr);
    EXPECT_FALSE(isLive(early));
    EXPECT_EQ(GameSprite::create(kept.get(), 0, nullptr, 3), nullptr);
    EXPECT_TRUE(isLive(kept));
    Sprite::destroy(kept.get());
}

TEST_F(GameSpriteTest, NewGameSpritesSitOnTheirSpriteCentreWithRunningIds) {
    GameSprite* a = gameSpriteAt(10, 20, 16, 8);
    GameSprite* b = gameSpriteAt(0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getUID(), a->getUID() + 1);
    EXPECT_EQ(a->getPosition(), glm::vec2(10, 20));
    EXPECT_EQ(a->getElapsedTime(), 0.f);
    EXPECT_EQ(a->_getQueue(), VARY_GAME_EFFECTS_QUEUE);
    EXPECT_EQ(a->getFlags(), gsfOwnsSprite);
    EXPECT_TRUE(a->isValid());
}

TEST_F(GameSpriteTest, AddingAffectorsRunsTheirStartPass) {
    GameSprite* gs = gameSpriteAt(0, 0);
    int released = 0;
    LogCapture cap;
    EXPECT_FALSE(gs->addAffector(nullptr));
    EXPECT_TRUE(cap.asserted("affector"));
    // One that finishes in its start pass is released, and the answer is still true.
    EXPECT_TRUE(gs->addAffector(new Probe("done", 0, nullptr, &released)));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(gs->getNumAffectors(), 0u);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(gs->addAffector(new Probe("p", 100, nullptr, &released)));
    EXPECT_EQ(gs->getNumAffectors(), 12u);
    EXPECT_FALSE(gs->addAffector(new Probe("13th", 100, nullptr, &released)));
    EXPECT_TRUE(cap.asserted("mAffectors.canAdd()"));
    EXPECT_EQ(released, 2);
    // An affector another owner holds is refused and left to it.
    GameSprite* other = gameSpriteAt(0, 0);
    EXPECT_FALSE(other->addAffector(gs->getAffector(0)));
    EXPECT_TRUE(cap.contains("already belongs"));
    EXPECT_EQ(released, 2);
    gs->clearAffectors();
    EXPECT_EQ(released, 14);
}

TEST_F(GameSpriteTest, FinishesWhenItsAffectorsHaveAndTellsItsListenerOnce) {
    FinishListener listener;
    GameSprite* plain = GameSprite::create(spriteAt(0, 0), gsfOwnsSprite, &listener, -1);
    LiveRef<GameSprite> ref(plain);
    step(0.1f);  // no affectors: done at the first update
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, plain);
    EXPECT_EQ(ref.get(), nullptr);

    GameSprite* gs = GameSprite::create(spriteAt(0, 0), gsfOwnsSprite, &listener, -1);
    ref.reset(gs);
    int released = 0;
    gs->addAffector(new Probe("p", 3, nullptr, &released));
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_NEAR(gs->getElapsedTime(), 0.2f, 1e-6);
    step(0.1f);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(ref.get(), nullptr);
    step(0.1f);
    EXPECT_EQ(listener.calls, 2);
}

TEST_F(GameSpriteTest, WaitsForItsAnimationToHoldItsLastFrame) {
    Material* frames[3] = {solid("f0", 255, 0, 0), solid("f1", 0, 255, 0), solid("f2", 0, 0, 255)};
    const int32_t storage = AnimSprite::addFramesStorage(frames, 3);
    AnimSprite* anim = AnimSprite::create(storage, 0);
    anim->setFrameRate(10.f);
    anim->addFlags(SPRITE_FLAG_ANIM_HOLD);
    FinishListener listener;
    GameSprite* gs = GameSprite::create(anim, gsfOwnsSprite | gsfAnimSprite | gsfWaitAnimFinish, &listener, -1);
    ASSERT_NE(gs, nullptr);
    LiveRef<Sprite> sprite(anim);
    step(0.15f);
    EXPECT_EQ(anim->getCurFrame(), 1);  // advanced by the game sprite
    EXPECT_EQ(listener.calls, 0);
    step(0.1f);  // the last frame, held: done, and the owned sprite with it
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FALSE(isLive(sprite));
    AnimSprite::removeFramesStorage(storage);
}

TEST_F(GameSpriteTest, APausedGameSpriteStandsStill) {
    GameSprite* gs = gameSpriteAt(0, 0);
    std::vector<std::string> log;
    gs->addAffector(new Probe("p", 100, &log, nullptr));
    gs->pause();
    EXPECT_TRUE(gs->isPaused());
    step(0.5f);
    EXPECT_EQ(gs->getElapsedTime(), 0.f);
    EXPECT_TRUE(log.empty());
    gs->play();
    step(0.5f);
    EXPECT_EQ(gs->getElapsedTime(), 0.5f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GameSpriteTest, RemoveEndsItWithoutTheListener) {
    FinishListener listener;
    LogCapture cap;
    struct Case {
        uint8_t flags;
        bool spriteLives;
        bool visible;
    } cases[] = {{gsfOwnsSprite, false, false}, {gsfHideSprite, true, false}, {0, true, true}};
    for (const Case& c : cases) {
        Sprite* sprite = spriteAt(0, 0);
        LiveRef<Sprite> s(sprite);
        GameSprite* gs = GameSprite::create(sprite, c.flags, &listener, -1);
        LiveRef<GameSprite> ref(gs);
        int released = 0;
        gs->addAffector(new Probe("p", 100, nullptr, &released));
        gs->remove();
        EXPECT_EQ(released, 1);
        EXPECT_FALSE(gs->isValid());
        EXPECT_EQ(isLive(s), c.spriteLives) << int(c.flags);
        if (c.spriteLives) EXPECT_EQ(sprite->isVisible(), c.visible) << int(c.flags);
        EXPECT_TRUE(cap.assertions().empty());
        gs->remove();  // a second time: only the assertion
        EXPECT_TRUE(cap.asserted("mGameSpriteIsValid"));
        EXPECT_EQ(gs->getSprite(), nullptr);
        step(0.1f);
        EXPECT_EQ(ref.get(), nullptr);  // the queue deleted it
        if (c.spriteLives) Sprite::destroy(sprite);
        cap.clear();
    }
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(GameSpriteTest, AFinishedAffectorLeavesBySwapOrKeepingTheOrder) {
    for (bool keepOrder : {false, true}) {
        GameSprite* gs = gameSpriteAt(0, 0, 16, 16, uint8_t(gsfOwnsSprite | (keepOrder ? gsfKeepAffectorOrder : 0)));
        std::vector<std::string> log;
        for (const char* n : {"a", "b", "c", "d"}) gs->addAffector(new Probe(n, n[0] == 'b' ? 1 : 100, &log, nullptr));
        step(0.1f);
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b", keepOrder ? "c" : "d", keepOrder ? "d" : "c"}));
        log.clear();
        step(0.1f);
        EXPECT_EQ(log, keepOrder ? (std::vector<std::string>{"a", "c", "d"}) : (std::vector<std::string>{"a", "d", "c"}));
        gs->remove();
    }
}

TEST_F(GameSpriteTest, SetPositionMovesTheSpriteByTheDifference) {
    GameSprite* gs = gameSpriteAt(0, 0);
    Sprite* s = gs->getSprite();
    s->setPosFromCenter({5, 5});
    gs->setPosition({10, 0});
    EXPECT_EQ(s->getCenter(), glm::vec2(15, 5));
    EXPECT_EQ(gs->getPosition(), glm::vec2(10, 0));
}

// A sprite the game sprite does not own may be destroyed by its owner meanwhile: the game
// sprite forgets it instead of reading it.
TEST_F(GameSpriteTest, AnExternallyManagedSpriteDestroyedMeanwhileIsForgotten) {
    Sprite* sprite = spriteAt(0, 0);
    FinishListener listener;
    GameSprite* gs = GameSprite::create(sprite, gsfHideSprite, &listener, -1);
    int released = 0;
    gs->addAffector(new Probe("p", 1, nullptr, &released));
    Sprite::destroy(sprite);
    EXPECT_EQ(gs->getSprite(), nullptr);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(listener.calls, 1);
}

// Affectors read the sprite checked at the start of each pass: a sprite destroyed between
// passes reads as null in the next one, and after a pass no stale sprite is handed out.
TEST_F(GameSpriteTest, AffectorsSeeTheSpriteCheckedAtTheStartOfTheirPass) {
    struct Reader : GameSprite::Affector {
        explicit Reader(std::vector<Sprite*>* seen) : seen(seen) {}
        bool update(GameSprite* owner, float dt) override {
            if (dt > 0.f) seen->push_back(owner->getSprite());
            return true;
        }
        Affector* clone() const override { return nullptr; }
        std::vector<Sprite*>* seen;
    };
    Sprite* sprite = spriteAt(0, 0);
    GameSprite* gs = GameSprite::create(sprite, 0, nullptr, -1);
    std::vector<Sprite*> seen;
    gs->addAffector(new Reader(&seen));
    gs->addAffector(new Reader(&seen));
    step(0.1f);
    EXPECT_EQ(seen, (std::vector<Sprite*>{sprite, sprite}));
    Sprite::destroy(sprite);
    EXPECT_EQ(gs->getSprite(), nullptr);
    step(0.1f);
    EXPECT_EQ(seen, (std::vector<Sprite*>{sprite, sprite, nullptr, nullptr}));

    Sprite* second = spriteAt(0, 0);
    GameSprite* other = GameSprite::create(second, 0, nullptr, -1);
    other->addAffector(new Reader(&seen));
    step(0.1f);
    Sprite::destroy(second);
    EXPECT_EQ(other->getSprite(), nullptr);
    gs->remove();
    other->remove();
}

// A listener destroyed before the game sprite finishes is not told.
TEST_F(GameSpriteTest, ADestroyedListenerIsNotTold) {
    auto* listener = new FinishListener;
    GameSprite* gs = GameSprite::create(spriteAt(0, 0), gsfOwnsSprite, listener, -1);
    EXPECT_EQ(gs->getListener(), listener);
    delete listener;
    EXPECT_EQ(gs->getListener(), nullptr);
    step(0.1f);
}

// ---- the affector model ----

struct Recorder : TimeRangeAffector {
    Recorder(float start, float end, bool styleR) : TimeRangeAffector(start, end), styleR(styleR) {}
    bool update(GameSprite*, float dt) override {
        advance(dt);
        if (styleR) {
            if (inRange()) acted.push_back(progress());
            else if (reachedEnd()) {
                acted.push_back(1.f);
                return false;
            }
            return true;
        }
        if (started()) acted.push_back(progress());
        return running();
    }
    Affector* clone() const override { return nullptr; }
    bool styleR;
    std::vector<float> acted;
};

TEST(AffectorModel, ProgressOfBothStyles) {
    for (bool styleR : {false, true}) {
        Recorder r(1.f, 2.f, styleR);
        EXPECT_TRUE(r.update(nullptr, 0.5f));
        EXPECT_TRUE(r.acted.empty());
        EXPECT_TRUE(r.update(nullptr, 1.0f));
        EXPECT_EQ(r.acted, std::vector<float>{0.5f});
        EXPECT_FALSE(r.update(nullptr, 0.5f));
        EXPECT_EQ(r.acted, (std::vector<float>{0.5f, 1.f}));
    }
    // An endless range: progress 0 for ever.
    Recorder endless(0.f, std::numeric_limits<float>::infinity(), false);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(endless.update(nullptr, 1000.f));
    EXPECT_EQ(endless.acted, std::vector<float>(100, 0.f));
    // A start after the end: style S acts once with 0 when the end is reached, and ends.
    Recorder reversed(2.f, 1.f, false);
    EXPECT_TRUE(reversed.update(nullptr, 0.5f));
    EXPECT_FALSE(reversed.update(nullptr, 0.7f));
    EXPECT_EQ(reversed.acted, std::vector<float>{0.f});
}

TEST(AffectorModel, SetTimeToFinish) {
    Recorder r(1.f, 10.f, false);
    r.update(nullptr, 3.f);
    EXPECT_TRUE(setTimeToFinishAffector(&r, 2.f));
    EXPECT_EQ(r.getEnd(), 5.f);
    Recorder waiting(4.f, 10.f, false);
    waiting.update(nullptr, 1.f);
    EXPECT_TRUE(setTimeToFinishAffector(&waiting, 2.f));
    EXPECT_EQ(waiting.getEnd(), 6.f);
    EXPECT_TRUE(setTimeToFinishAffector(&r, 0.f));
    EXPECT_FALSE(r.update(nullptr, 0.f));

    LogCapture cap;
    EXPECT_FALSE(setTimeToFinishAffector(nullptr, 1.f));
    EXPECT_TRUE(cap.asserted("affector"));
    Probe p("p", 1, nullptr, nullptr);
    EXPECT_FALSE(setTimeToFinishAffector(&p, 1.f));
    EXPECT_TRUE(cap.asserted("!\"Invalid affector type\""));
}

struct Setter : SetValueAffector {
    explicit Setter(float delay) : SetValueAffector(delay) {}
    void apply(GameSprite*) override { ++applied; }
    Affector* clone() const override { return nullptr; }
    int applied = 0;
};

TEST(AffectorModel, SetValueAppliesOnceWhenItsDelayIsOver) {
    Setter s(0.3f);
    EXPECT_TRUE(s.update(nullptr, 0.15f));
    EXPECT_EQ(s.applied, 0);
    EXPECT_FALSE(s.update(nullptr, 0.15f));
    EXPECT_EQ(s.applied, 1);
    Setter now(0.f);
    EXPECT_FALSE(now.update(nullptr, 0.f));  // the start pass
    EXPECT_EQ(now.applied, 1);
}

}  // namespace
