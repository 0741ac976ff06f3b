#pragma once
// Game sprites on a real renderer: the update manager with the effects queue (12) and
// the particles queue (15) as the game root makes them, 12 as the default game-sprite
// queue, and time driven one step at a time. Effect randomness can be scripted.

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/live_ref.h"
#include "game/GameSprite/GameSprite.h"
#include "game/GameSprite/GameSpriteTemplate.h"
#include "game/GameSprite/effect_random.h"
#include "graphics/2d/AnimSprite.h"
#include "tests/native/graphics/2d/SpriteFixture.h"

namespace test {

class GameSpriteTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        vary::init();
        makeQueue(VARY_GAME_EFFECTS_QUEUE, "VARY_GAME_EFFECTS_QUEUE", 6144);
        makeQueue(VARY_PARTICLES_QUEUE, "VARY_PARTICLES_QUEUE", 256);
        GameSprite::setDefaultQueue(VARY_GAME_EFFECTS_QUEUE);
    }
    void TearDown() override {
        GameSpriteTemplate::removeAll();
        vary::shutdown();  // the queues go, and every game sprite in them
        for (const LiveRef<Sprite>& s : mKept) Sprite::destroy(s.get());
        mKept.clear();
        GameSprite::setDefaultQueue(-1);
        effect_random::setSource(nullptr);
        randoms().clear();
        SpriteTest::TearDown();
    }
    static void makeQueue(int index, const char* name, int32_t capacity) {
        QueueParams p;
        p.capacity = capacity;
        p.minTime = 0.f;
        p.maxStep = 1000.f;  // a step is handed over whole
        p.name = name;
        vary::createQueue(index, &p);
    }

    // One frame of dt seconds for every queue.
    static void step(float dt) { gDefaultManager->update(dt); }

    // A w x h sprite of a solid colour centred on (x, y).
    Sprite* spriteAt(float x, float y, float w = 16, float h = 16, int32_t layer = 0) {
        const std::string name = "white_" + std::to_string(int(w)) + "x" + std::to_string(int(h));
        Sprite* s = new Sprite(solid(name.c_str(), 255, 255, 255, uint32_t(w), uint32_t(h)), layer);
        s->setSize(w, h);  // textures may be padded to powers of two
        s->setPosFromCenter({x, y});
        return s;
    }
    // A game sprite owning a new sprite centred on (x, y), in the default queue.
    GameSprite* gameSpriteAt(float x, float y, float w = 16, float h = 16, uint8_t flags = gsfOwnsSprite) {
        return GameSprite::create(spriteAt(x, y, w, h), flags, nullptr, -1);
    }

    // A game sprite on a sprite the test keeps (destroyed by the fixture), so that the
    // sprite can be looked at after the game sprite has finished.
    GameSprite* watchedAt(float x, float y, float w = 16, float h = 16) {
        Sprite* s = spriteAt(x, y, w, h);
        mKept.emplace_back(s);
        return GameSprite::create(s, 0, nullptr, -1);
    }

    // Effect random numbers come from this list (then 0).
    static std::deque<int>& randoms() {
        static std::deque<int> values;
        return values;
    }
    static void scriptRandoms(std::initializer_list<int> values) {
        randoms().assign(values.begin(), values.end());
        effect_random::setSource([] {
            if (randoms().empty()) return 0;
            const int v = randoms().front();
            randoms().pop_front();
            return v;
        });
    }

    std::vector<LiveRef<Sprite>> mKept;
};

// Counts its finish calls.
struct FinishListener final : GameSprite::Listener {
    int calls = 0;
    GameSprite* last = nullptr;
    void onGameSpriteFinish(GameSprite* gs) override {
        ++calls;
        last = gs;
    }
};

}  // namespace test
