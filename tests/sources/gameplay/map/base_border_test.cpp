// The base border's area and geometry: a ground base's widened building footprints from the
// map objects' queue with the fill and outline meshes, a space base's platforms and rings,
// the frame's fade, and the script globals without a visualiser.

#include "sources/gameplay/map/base_border.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Vary.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"
#include "tests/support/BattleMap.h"
#include "tests/support/Restore.h"

namespace {

using base_border::StarBaseBorderVisualizator;
using base_border::StarBaseBorderVisualizatorSpace;

// Script objects 1 and 2 are buildings, 2 hidden; 3 is no building.
bool answer(int32_t ref, const char* method, const gameAPI::ScriptArg*, int32_t, gameAPI::ScriptResult* out) {
    if (!out) return true;
    out->kind = gameAPI::ScriptResult::kBool;
    if (std::string(method) == "isBuilding") out->boolean = ref == 1 || ref == 2;
    if (std::string(method) == "isHidden") out->boolean = ref == 2;
    return true;
}

TEST(BaseBorder, ShownBuildingsOfTheMapMakeTheGroundArea) {
    if (!gDefaultManager) vary::init();
    ASSERT_TRUE(test::makeMapObjectQueue());
    gameplay::ScriptHooks hooks;
    hooks.call = &answer;
    const test::Restore restoreHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    gameplay::setScriptHooks(hooks);
    const struct {
        int32_t ref;
        glm::vec2 centre;
    } objects[] = {{1, {11.f, 11.f}}, {2, {41.f, 41.f}}, {3, {61.f, 61.f}}};
    for (const auto& o : objects) {
        auto* object = new GameLuaObject();
        object->setScriptRef(o.ref);
        object->getGamePosition() = GamePosition();
        object->getGamePosition().x = o.centre.x;
        object->getGamePosition().y = o.centre.y;
        object->getGamePosition().size = 3;
        ASSERT_TRUE(gDefaultManager->addToQueue(object, GAME_LUA_OBJECTS_VARY_QUEUE));
    }

    StarBaseBorderVisualizator ground;
    ground.recreate();
    // The 3 x 3 building with its corner at (10, 10): blocks 4..6, cells 8..13.
    EXPECT_TRUE(ground.isInsideBase({13.9f, 8.f}));
    EXPECT_FALSE(ground.isInsideBase({14.f, 8.f}));
    EXPECT_TRUE(ground.isInsideBase({8.f, 13.f}));
    EXPECT_FALSE(ground.isInsideBase({7.9f, 13.f}));
    EXPECT_FALSE(ground.isInsideBase({41.f, 41.f}));  // hidden
    EXPECT_FALSE(ground.isInsideBase({61.f, 61.f}));  // no building
    EXPECT_FALSE(ground.isOutsideSpace({61.f, 61.f}));
    EXPECT_EQ(ground.getFillVertices().size(), 54u);
    EXPECT_EQ(ground.getOutlineVertices().size(), 72u);

    test::dropMapObjectQueue();
    gameplay::setScriptHooks({});
}

TEST(BaseBorder, CellsFindTheirBlockRoundingTowardZero) {
    StarBaseBorderVisualizator ground;
    ground.addBuilding({0.5f, 2.5f}, 2);  // corner (0, 2): blocks -1..1 x 0..2
    EXPECT_TRUE(ground.isInsideBase({-1.5f, 3.f}));  // block (0, 1)
    EXPECT_FALSE(ground.isInsideBase({-2.f, 3.f}));   // block (-1, 1): off the blocks
    EXPECT_FALSE(ground.isInsideBase({84.f, 3.f}));
    EXPECT_FALSE(ground.isInsideBase({std::nanf(""), 3.f}));
}

TEST(BaseBorder, OutlineEndsMoveOnlyAtTheAreasCorners) {
    StarBaseBorderVisualizator ground;
    ground.addBuilding({11.f, 11.f}, 3);
    ground.buildMeshes();
    const auto& fill = ground.getFillVertices();
    // The first block (4, 4): its diamond around the screen point of cell (8.5, 8.5).
    const glm::vec2 c = map::toScreen(8.5f, 8.5f);
    EXPECT_NEAR(fill[0].x, c.x - 70.9434f, 1e-3f);
    EXPECT_NEAR(fill[0].y, c.y, 1e-3f);
    EXPECT_NEAR(fill[1].y, c.y - 41.00629f, 1e-3f);
    EXPECT_EQ(fill[5].u, 1.f);
    EXPECT_EQ(fill[5].v, 1.f);

    // Each outline quad's ends sit 8 out from the side; an end at the area's corner slid
    // 8 beyond it, one along a straight border stayed. The first quad is block (4, 4)'s
    // side 1 (L -> Bo): its L end is the area's corner, its Bo end continues.
    const auto& outline = ground.getOutlineVertices();
    const glm::vec2 e(0.86577636f, 0.500431f);
    const glm::vec2 l = c - glm::vec2(70.9434f, 0.f), bo = c + glm::vec2(0.f, 41.00629f);
    const glm::vec2 n(-e.x, e.y);
    const glm::vec2 p = l + 8.f * n - 8.f * e;  // slid beyond the corner
    const glm::vec2 q = bo + 8.f * n;          // stayed
    EXPECT_NEAR((outline[0].x + outline[1].x) / 2.f, p.x, 1e-3f);
    EXPECT_NEAR((outline[0].y + outline[1].y) / 2.f, p.y, 1e-3f);
    EXPECT_NEAR((outline[2].x + outline[5].x) / 2.f, q.x, 1e-3f);
    EXPECT_NEAR((outline[2].y + outline[5].y) / 2.f, q.y, 1e-3f);
    // Stayed: the quad is 8 wide across the side; slid: 1.3 times as wide along the corner.
    EXPECT_NEAR(std::hypot(outline[5].x - outline[2].x, outline[5].y - outline[2].y), 8.f, 1e-3f);
    EXPECT_NEAR(std::hypot(outline[1].x - outline[0].x, outline[1].y - outline[0].y), 8.f * 1.3f, 1e-3f);
}

TEST(BaseBorder, SpacePlatformsAndTheirRings) {
    StarBaseBorderVisualizatorSpace space;
    space.fillOutside();
    space.addPlatform({20.f, 20.f}, false);
    for (int32_t j = 6; j < 19; ++j)
        for (int32_t i = 6; i < 19; ++i) {
            const int32_t d = std::max({10 - i, i - 14, 10 - j, j - 14, 0});
            const int32_t expected = d == 0 ? 1 : d == 1 ? 2 : d == 2 ? 3 : 99;
            EXPECT_EQ(space.getBlock(i, j), expected) << i << "," << j;
        }
    EXPECT_FALSE(space.isOutsideSpace({17.f, 17.f}));
    EXPECT_TRUE(space.isOutsideSpace({14.f, 14.f}));
    EXPECT_TRUE(space.isOutsideSpace({40.f, 40.f}));
    EXPECT_TRUE(space.isInsideBase({20.f, 29.9f}));
    EXPECT_FALSE(space.isInsideBase({18.f, 20.f}));

    StarBaseBorderVisualizatorSpace attack;
    attack.fillOutside();
    attack.addPlatform({20.f, 20.f}, true);
    EXPECT_EQ(attack.getBlock(9, 9), 99);
    EXPECT_TRUE(attack.isOutsideSpace({18.f, 20.f}));
    EXPECT_FALSE(attack.isOutsideSpace({20.f, 20.f}));
}

TEST(BaseBorder, TheSpaceFrameFadesWithinAQuarterSecond) {
    EXPECT_EQ(StarBaseBorderVisualizatorSpace::frameVertices().size(), 24u);
    float a = 0.f;
    int frames = 0;
    while (a < 0.6f && frames < 100) {
        a = StarBaseBorderVisualizatorSpace::fadeAlpha(a, 0.6f, 1.f / 60.f);
        ++frames;
    }
    EXPECT_FLOAT_EQ(a, 0.6f);
    EXPECT_EQ(frames, 15);  // 0.25 s at 60 fps
    EXPECT_EQ(StarBaseBorderVisualizatorSpace::fadeAlpha(0.6f, 0.6f, 1.f), 0.6f);
    EXPECT_EQ(StarBaseBorderVisualizatorSpace::fadeAlpha(0.3f, 0.f, 1.f), 0.f);
}

TEST(BaseBorder, ScriptGlobalsWantAVisualiser) {
    base_border::destroy();
    base_border::scriptRecreate();
    base_border::scriptShow();
    base_border::scriptSetup(1.f, 1, 2, 3);  // nothing to set up, no crash
    base_border::create(false);
    base_border::scriptSetup(1.f, 0x11223344, 0x55667788, 7);
    const auto* ground = static_cast<const StarBaseBorderVisualizator*>(base_border::get());
    EXPECT_EQ(ground->getShowTime(), 1.f);
    EXPECT_EQ(ground->getColor(0), 0x11223344);
    EXPECT_EQ(ground->getColor(1), 0x55667788);
    EXPECT_EQ(ground->getOutlineLayerOffset(), 7);
    base_border::scriptSetAlwaysVisible(true);
    EXPECT_TRUE(ground->isAlwaysVisible());
    base_border::create(true);
    EXPECT_EQ(base_border::get()->getType(), base_border::tSpace);
    base_border::scriptSetup(1.f, 1, 0x00FF00FF, 3);
    EXPECT_EQ(static_cast<const StarBaseBorderVisualizatorSpace*>(base_border::get())->getColor(), 0x00FF00FF);
    base_border::destroy();
    EXPECT_EQ(base_border::get(), nullptr);
}

}  // namespace
