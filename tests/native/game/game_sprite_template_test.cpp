// Game-sprite templates: the registry sorted by name, their pictures and prototypes, and
// the game sprites they make.
#include "game/GameSprite/GameSpriteTemplate.h"
#include "tests/native/game/GameSpriteFixture.h"

using namespace test;

namespace {

// A prototype that counts its clones and releases.
struct Prototype : GameSprite::Affector {
    explicit Prototype(int* counts) : counts(counts) {}
    bool update(GameSprite*, float) override { return true; }
    Affector* clone() const override {
        ++counts[0];
        return new Prototype(counts);
    }
    void release() override {
        ++counts[1];
        delete this;
    }
    int* counts;
};

TEST_F(GameSpriteTest, TemplatesAreKeptSortedByNameAndRefuseBadNames) {
    LogCapture cap;
    for (const char* name : {"spark", "debris", "Smoke", "hit"}) ASSERT_NE(GameSpriteTemplate::create(name, 5, -1), nullptr);
    ASSERT_EQ(GameSpriteTemplate::getCount(), 4);
    const char* sorted[] = {"Smoke", "debris", "hit", "spark"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(GameSpriteTemplate::getAt(i)->getName(), sorted[i]);
    EXPECT_EQ(GameSpriteTemplate::find("hit"), 2);
    EXPECT_EQ(GameSpriteTemplate::find("smoke"), -1);
    EXPECT_EQ(GameSpriteTemplate::find(""), -1);
    EXPECT_EQ(GameSpriteTemplate::find(nullptr), -1);

    GameSpriteTemplate* hit = GameSpriteTemplate::get("hit");
    hit->setQueue(VARY_PARTICLES_QUEUE);
    EXPECT_EQ(GameSpriteTemplate::create("hit", 9, -1), nullptr);
    EXPECT_TRUE(cap.contains("Couldn't create Game Sprite Template with name 'hit' because it's already exists!"));
    EXPECT_EQ(GameSpriteTemplate::get("hit"), hit);
    EXPECT_EQ(hit->getLayer(), 5);
    EXPECT_EQ(hit->getQueue(), int(VARY_PARTICLES_QUEUE));
    EXPECT_EQ(GameSpriteTemplate::create("", 0, -1), nullptr);
    EXPECT_EQ(GameSpriteTemplate::create(nullptr, 0, -1), nullptr);
    EXPECT_EQ(cap.count("Couldn't create Game Sprite Template! Invalid name!"), 2);

    GameSpriteTemplate::remove(hit);
    EXPECT_EQ(GameSpriteTemplate::find("hit"), -1);
    EXPECT_EQ(GameSpriteTemplate::getCount(), 3);
    GameSpriteTemplate::removeAll();
    EXPECT_EQ(GameSpriteTemplate::getCount(), 0);
    EXPECT_EQ(GameSpriteTemplate::find("spark"), -1);
}

TEST_F(GameSpriteTest, ATemplateHoldsMaterialsOrFrameStoragesNeverBoth) {
    LogCapture cap;
    GameSpriteTemplate* pictures = GameSpriteTemplate::create("pictures", 0, -1);
    GameSpriteTemplate* frames = GameSpriteTemplate::create("frames", 0, -1);
    Material* m = solid("m", 255, 0, 0);
    EXPECT_TRUE(pictures->addMaterial(m));
    EXPECT_EQ(m->getRefCount(), 2);
    EXPECT_FALSE(pictures->addAnimFrame(0));
    EXPECT_TRUE(cap.contains("Couldn't add anim frame to template with name 'pictures'"));
    EXPECT_TRUE(frames->addAnimFrame(0));
    EXPECT_FALSE(frames->addMaterial(m));
    EXPECT_TRUE(cap.contains("Couldn't add material to template with name 'frames'"));
    EXPECT_FALSE(frames->addAnimFrame(-1));
    EXPECT_FALSE(pictures->addMaterial(nullptr));
    for (int i = 1; i < 12; ++i) EXPECT_TRUE(pictures->addMaterial(m));
    EXPECT_FALSE(pictures->addMaterial(m));
    EXPECT_EQ(pictures->getNumMaterials(), 12u);

    int counts[2] = {0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(pictures->addAffector(new Prototype(counts)));
    auto* extra = new Prototype(counts);
    EXPECT_FALSE(pictures->addAffector(extra));
    EXPECT_TRUE(cap.contains("Couldn't add affector to template with name 'pictures'"));
    EXPECT_FALSE(pictures->addAffector(nullptr));
    delete extra;
    GameSpriteTemplate::remove(pictures);
    EXPECT_EQ(m->getRefCount(), 1);
    EXPECT_EQ(counts[1], 12);
}

TEST_F(GameSpriteTest, ObtainMakesAGameSpriteWithClonesOfThePrototypes) {
    GameSpriteTemplate* empty = GameSpriteTemplate::create("empty", 0, -1);
    const int sprites = Sprite::getNumSprites();
    EXPECT_EQ(empty->obtain(), nullptr);
    EXPECT_EQ(Sprite::getNumSprites(), sprites);

    GameSpriteTemplate* t = GameSpriteTemplate::create("t", 7, VARY_PARTICLES_QUEUE);
    Material* red = solid("red", 255, 0, 0, 8, 8);
    Material* green = solid("green", 0, 255, 0, 8, 8);
    Material* blue = solid("blue", 0, 0, 255, 8, 8);
    for (Material* m : {red, green, blue}) t->addMaterial(m);
    t->setSpriteFlags(SPRITE_FLAG_FLIP_X | SPRITE_FLAG_HIDDEN);
    int counts[2] = {0, 0};
    t->addAffector(new Prototype(counts));
    t->addAffector(new Prototype(counts));

    // Each material with probability one third: the pick is the random number modulo 3.
    scriptRandoms({4, 2, 3});
    Material* expected[] = {green, blue, red};
    for (Material* m : expected) {
        GameSprite* gs = t->obtain();
        ASSERT_NE(gs, nullptr);
        EXPECT_EQ(gs->getSprite()->getMaterial(), m);
        EXPECT_EQ(gs->getSprite()->getLayer(), 7);
        EXPECT_EQ(gs->getSprite()->getFlags(), uint32_t(SPRITE_FLAG_FLIP_X | SPRITE_FLAG_HIDDEN));
        EXPECT_EQ(gs->getFlags(), gsfOwnsSprite);
        EXPECT_EQ(gs->_getQueue(), int(VARY_PARTICLES_QUEUE));
        EXPECT_EQ(gs->getNumAffectors(), 2u);
    }
    EXPECT_EQ(counts[0], 6);
    EXPECT_EQ(counts[1], 0);
}

TEST_F(GameSpriteTest, ObtainFromFrameStoragesAndTheFrameRate) {
    Material* frames[2] = {solid("f0", 255, 0, 0), solid("f1", 0, 255, 0)};
    const int32_t storage = AnimSprite::addFramesStorage(frames, 2);
    GameSpriteTemplate* t = GameSpriteTemplate::create("anim", 0, -1);
    ASSERT_TRUE(t->addAnimFrame(storage));
    struct Case {
        int rate;
        float expected;
    } cases[] = {{-1, 32.f}, {0, 0.f}, {12, 12.f}};
    for (const Case& c : cases) {
        t->setAnimFrameRate(c.rate);
        GameSprite* gs = t->obtain();
        ASSERT_NE(gs, nullptr);
        auto* anim = dynamic_cast<AnimSprite*>(gs->getSprite());
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->getFrameRate(), c.expected) << c.rate;
        EXPECT_EQ(anim->getFrameStorageId(), storage);
    }
    // A slot without frames makes no sprite.
    GameSpriteTemplate* hollow = GameSpriteTemplate::create("hollow", 0, -1);
    hollow->addAnimFrame(2000);
    EXPECT_EQ(hollow->obtain(), nullptr);
    GameSpriteTemplate::removeAll();
    step(0.1f);
    AnimSprite::removeFramesStorage(storage);
}

}  // namespace
