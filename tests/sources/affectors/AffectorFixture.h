#pragma once
// Affector tests: game sprites on a real renderer (GameSpriteTest), battle map objects
// with unit logics whose health the script side answers, and a game sprite's update run
// one step at a time.

#include <map>
#include <vector>

#include "sources/affectors/affector_buffer.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/native/game/GameSpriteFixture.h"
#include "tests/support/Restore.h"

namespace test {

struct UnitLogic : UpdateLogic {
    explicit UnitLogic(LogicType t = LogicType::ltUnit) : type(t) {}
    bool update(float) override { return true; }
    LogicType getType() const override { return type; }
    int32_t getState() const override { return state; }
    uint32_t getPresence() const override { return presence; }
    LogicType type;
    int32_t state = stateAlive;
    uint32_t presence = 1;
};

class AffectorTest : public GameSpriteTest {
protected:
    void SetUp() override {
        GameSpriteTest::SetUp();
        health().clear();
        gameplay::setScriptNumberCall([](int32_t ref, const char*) {
            auto it = health().find(ref);
            return it == health().end() ? 0.f : it->second;
        });
    }
    void TearDown() override {
        for (GameLuaObject* o : mObjects) delete o;
        mObjects.clear();
        GameSpriteTest::TearDown();
    }
    test::Restore mNumberCall{gameplay::scriptNumberCall(), gameplay::setScriptNumberCall};

    // The script objects' answers to "getHealth", by script reference.
    static std::map<int32_t, float>& health() {
        static std::map<int32_t, float> h;
        return h;
    }

    // A map object centred on cell (x, y), deleted by the fixture unless the test does.
    GameLuaObject* objectAt(float x, float y, int32_t size = 1) {
        auto* o = new GameLuaObject;
        o->getGamePosition().x = x;
        o->getGamePosition().y = y;
        o->getGamePosition().size = size;
        mObjects.push_back(o);
        return o;
    }
    // A unit with a script object of full health.
    GameLuaObject* unitAt(float x, float y, UnitLogic** logic = nullptr) {
        GameLuaObject* o = objectAt(x, y);
        o->setScriptRef(int32_t(mObjects.size()));
        auto* l = new UnitLogic;
        o->setUpdateLogic(l);
        health()[o->getScriptRef()] = 100.f;
        if (logic) *logic = l;
        return o;
    }
    // The battle deletes a map object.
    void destroy(GameLuaObject* o) {
        std::erase(mObjects, o);
        delete o;
    }

    std::vector<GameLuaObject*> mObjects;
};

// Screen point of a map object's cell.
inline glm::vec2 screenOf(const GameLuaObject* o) { return map::toScreen(o->getGamePosition()); }

}  // namespace test
