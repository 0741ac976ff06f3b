// The battle map's projection of cells to map points and the drawing layer of a
// footprint, in single precision; map objects own their logic.
#include <gtest/gtest.h>

#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Restore.h"

namespace {

TEST(MapProjection, CellsToMapPoints) {
    const struct {
        float x, y;
        float sx, sy;
    } cases[] = {
        {0.f, 0.f, 177.8868f, 1784.0251f},
        {1.f, 0.f, 35.4717f + 177.8868f, -20.503145f + 1784.0251f},
        {0.f, 1.f, 35.4717f + 177.8868f, 20.503145f + 1784.0251f},
        {10.f, 20.f, 30.f * 35.4717f + 177.8868f, 10.f * 20.503145f + 1784.0251f},
    };
    for (const auto& c : cases) {
        const glm::vec2 p = map::toScreen(c.x, c.y);
        EXPECT_EQ(p.x, c.sx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.sy) << c.x << "," << c.y;
    }
}

TEST(MapProjection, LayerOfAFootprint) {
    EXPECT_EQ(map::layerOf(10.f, 20.f, 3), 2989);
    EXPECT_EQ(map::layerOf(0.f, 0.f, 1), 2784);
    GamePosition p;
    p.x = 10.f;
    p.y = 20.f;
    p.size = 3;
    EXPECT_EQ(map::layerOf(p), 2989);
    // Far off the map the layer is cut to 16 bits; beyond 32 bits it is 0, not undefined.
    EXPECT_EQ(map::layerOf(-2000.f, 0.f, 1), int16_t(int32_t(2000.f * 20.503145f + 1784.0251f + 1000.f)));
    EXPECT_EQ(map::layerOf(-1e30f, 0.f, 1), 0);
}

struct Logic : UpdateLogic {
    explicit Logic(int* deleted) : deleted(deleted) {}
    ~Logic() override { ++*deleted; }
    bool update(float) override { return true; }
    int* deleted;
};

TEST(GameLuaObject, OwnsOneLogicThatCarriesItsScriptReference) {
    int deleted = 0;
    auto* o = new GameLuaObject;
    EXPECT_EQ(o->getGamePosition().x, -1.f);
    EXPECT_EQ(o->getGamePosition().size, 1);
    o->setScriptRef(7);
    auto* first = new Logic(&deleted);
    o->setUpdateLogic(first);
    EXPECT_EQ(first->getScriptRef(), 7);
    EXPECT_EQ(first->getType(), UpdateLogic::LogicType::ltOther);
    o->setUpdateLogic(new Logic(&deleted));
    EXPECT_EQ(deleted, 1);
    delete o;
    EXPECT_EQ(deleted, 2);
}

TEST(GameLuaObject, ScriptCallsWithoutAScriptLayerAnswerZero) {
    const test::Restore restoreCall{gameplay::scriptNumberCall(), gameplay::setScriptNumberCall};
    gameplay::setScriptNumberCall(nullptr);
    test::LogCapture cap;
    EXPECT_EQ(callLuaObjFunc(3, "getHealth"), 0.f);
    EXPECT_TRUE(cap.contains("callLuaObjFunc error: no script layer"));
    gameplay::setScriptNumberCall([](int32_t ref, const char*) { return float(ref) * 2.f; });
    EXPECT_EQ(callLuaObjFunc(3, "getHealth"), 6.f);
}

}  // namespace
