// The walls helper from scripts with real sprites and materials: a group of walls
// follows its anchor cell, each with a ground marker that is green where the wall may
// stand and red where it may not; walls without a position, a sprite or the marker
// materials are refused, and a wall whose sprite or position went is skipped.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/file/file.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "graphics/script/sprite_exports.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/CurrentBase.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

QUV_LUA_DECLARE_CLASS(Sprite);
QUV_LUA_DECLARE_CLASS(GamePosition);

namespace lua_support_test {
namespace {

using gameAPI::WallsHelper;

glm::vec2 screenOf(float x, float y) {
    glm::vec2 p;
    WallsHelper::cellToScreen(x, y, p.x, p.y);
    return p;
}

class WallsScript : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(test::GraphicsTest::context().ok()) << "no GL context";
        file::shutdown();
        file::Roots roots;
        roots.data = KORVESSA_DATA_DIR;
        file::init(roots);
        ASSERT_TRUE(Render::init(false));
        mRenderer = true;
        // A state that also knows sprites and positions.
        registerSpriteExports();
        registerGameplayExports();
        luaQuv::close();
        luaQuv::create();
        L = gLuaState;
        ASSERT_EQ(luaL_dostring(L, "function Vec2(x, y) return {x = x, y = y} end"), 0);
        mTexture = Texture::create(tfRGBA8888, 8, 8, 0xff808080u, nullptr);
        mWallMaterial = Material::create(mTexture, "wall_sample");
    }
    void TearDown() override {
        if (mRenderer) {
            run("WallsHelper:clearAll()");
            for (Sprite* s : mSprites) Sprite::destroy(s);
            for (Material* m : mMaterials) m->release();
            mWallMaterial->release();
            mTexture->release();
            Render::shutdown();
        }
        ScriptTest::TearDown();
    }

    void makeMarkerMaterials(bool red, bool green) {
        if (red) mMaterials.push_back(Material::create(mTexture, WallsHelper::kRefused));
        if (green) mMaterials.push_back(Material::create(mTexture, WallsHelper::kAllowed));
    }

    // A wall of size 2: its position and sprite as the globals p<n> and s<n>.
    void makeWall(int n) {
        mPositions.emplace_back(new GamePosition());
        mPositions.back()->size = 2;
        mSprites.push_back(Sprite::create(mWallMaterial, 10));
        lua::push(L, mPositions.back().get());
        lua_setglobal(L, ("p" + std::to_string(n)).c_str());
        lua::push(L, mSprites.back());
        lua_setglobal(L, ("s" + std::to_string(n)).c_str());
    }

    std::vector<Sprite*> markers() const {
        std::vector<Sprite*> out;
        for (Sprite* s = Sprite::getRoot(); s; s = s->getNext())
            if (s->getLayer() == WallsHelper::kMarkerLayer) out.push_back(s);
        return out;
    }

    static std::string materialOf(const Sprite* s) { return s->getMaterial() ? s->getMaterial()->getName() : ""; }

    bool mRenderer = false;
    Texture* mTexture = nullptr;
    Material* mWallMaterial = nullptr;
    std::vector<Material*> mMaterials;
    std::vector<std::unique_ptr<GamePosition>> mPositions;
    std::vector<Sprite*> mSprites;
};

TEST_F(WallsScript, AGroupOfWallsFollowsItsAnchorWithMarkersOfWhereItMayStand) {
    makeMarkerMaterials(true, true);
    makeWall(1);
    makeWall(2);
    ASSERT_TRUE(run("WallsHelper:addWall(p1, s1, Vec2(0, 0)) WallsHelper:getInstance():addWall(p2, s2, Vec2(2, 0))"));
    std::vector<Sprite*> marks = markers();
    ASSERT_EQ(marks.size(), 2u);
    // Green until the first move, and nothing placed yet.
    for (Sprite* m : marks) EXPECT_EQ(materialOf(m), WallsHelper::kAllowed);
    EXPECT_EQ(mPositions[0]->x, -1.f);

    ASSERT_TRUE(run("WallsHelper:setPosition(Vec2(10, 20))"));
    EXPECT_FLOAT_EQ(mPositions[0]->x, 10.5f);
    EXPECT_FLOAT_EQ(mPositions[0]->y, 20.5f);
    EXPECT_FLOAT_EQ(mPositions[1]->x, 12.5f);
    EXPECT_FLOAT_EQ(mPositions[1]->y, 20.5f);
    const glm::vec2 wall1 = screenOf(10, 20), mark1 = screenOf(10.5f, 20.5f), mark2 = screenOf(12.5f, 20.5f);
    EXPECT_NEAR(mSprites[0]->getCenter().x, wall1.x, 1e-3);
    EXPECT_NEAR(mSprites[0]->getCenter().y, wall1.y, 1e-3);
    EXPECT_NEAR(marks[0]->getCenter().x, mark1.x, 1e-3);
    EXPECT_NEAR(marks[0]->getCenter().y, mark1.y, 1e-3);
    EXPECT_NEAR(marks[1]->getCenter().x, mark2.x, 1e-3);
    for (Sprite* m : marks) EXPECT_EQ(materialOf(m), WallsHelper::kAllowed);

    // Cells are truncated: 5.9 is cell 5 (out), 76.5 is cell 76 (in), 78.5 is out.
    struct Move {
        const char* anchor;
        const char* first;
        const char* second;
    };
    const Move moves[] = {
        {"Vec2(5.9, 30)", WallsHelper::kRefused, WallsHelper::kAllowed},
        {"Vec2(74.5, 30)", WallsHelper::kAllowed, WallsHelper::kAllowed},
        {"Vec2(76.5, 30)", WallsHelper::kAllowed, WallsHelper::kRefused},
        {"Vec2(30, 5.9)", WallsHelper::kRefused, WallsHelper::kRefused},
        {"Vec2(30, 77)", WallsHelper::kRefused, WallsHelper::kRefused},
        {"Vec2(30, 76.9)", WallsHelper::kAllowed, WallsHelper::kAllowed},
    };
    for (const Move& m : moves) {
        ASSERT_TRUE(run(std::string("WallsHelper:setPosition(") + m.anchor + ")")) << m.anchor;
        EXPECT_EQ(materialOf(marks[0]), m.first) << m.anchor;
        EXPECT_EQ(materialOf(marks[1]), m.second) << m.anchor;
    }
    EXPECT_FLOAT_EQ(mPositions[0]->x, 30.5f);
    EXPECT_FLOAT_EQ(mPositions[0]->y, 77.4f);

    // Cleared, the group starts again with only the walls added since.
    makeWall(3);
    ASSERT_TRUE(
        run("WallsHelper:clearAll() WallsHelper:addWall(p3, s3, Vec2(1, 1)) WallsHelper:setPosition(Vec2(20, 20))"));
    EXPECT_EQ(markers().size(), 1u);
    EXPECT_FLOAT_EQ(mPositions[2]->x, 21.5f);
    EXPECT_FLOAT_EQ(mPositions[0]->x, 30.5f);
    EXPECT_TRUE(mLog->assertions().empty());
}

TEST_F(WallsScript, WallsWithoutTheirPartsOrMaterialsAreRefused) {
    makeWall(1);
    // Only the green material: nothing is added.
    makeMarkerMaterials(false, true);
    check({{"select('#', WallsHelper:addWall(p1, s1, Vec2(0, 0)))", "0", "ground_rect_red"}});
    EXPECT_TRUE(markers().empty());
    makeMarkerMaterials(true, false);
    Sprite* gone = Sprite::create(mWallMaterial, 10);
    lua::push(L, gone);
    lua_setglobal(L, "gone");
    Sprite::destroy(gone);
    check({
        {"select('#', WallsHelper:addWall(nil, s1, Vec2(0, 0)))", "0", "needs a wall position and a wall sprite"},
        {"select('#', WallsHelper:addWall(p1, nil, Vec2(0, 0)))", "0", "needs a wall position and a wall sprite"},
        {"select('#', WallsHelper:addWall(p1, gone, Vec2(0, 0)))", "0", "Sprite object used after it was destroyed"},
        {"select('#', WallsHelper:addWall(s1, p1, Vec2(0, 0)))", "0", "needs a wall position and a wall sprite"},
    });
    EXPECT_TRUE(markers().empty());
    // A wrong offset is a warning and (0, 0).
    check({{"select('#', WallsHelper:addWall(p1, s1, 5))", "0", "function must return a vec2"}});
    ASSERT_EQ(markers().size(), 1u);
    ASSERT_TRUE(run("WallsHelper:setPosition(Vec2(10, 20))"));
    EXPECT_FLOAT_EQ(mPositions[0]->x, 10.5f);
}

// A base destroyed clears the preview with the model's walls: the next base's walls take
// the preview's first handles again, and nothing of the last base is left.
TEST_F(WallsScript, EachBaseDestroyedLeavesThePreviewEmpty) {
    makeMarkerMaterials(true, true);
    const auto handles = [] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const WallsHelper::Entry& e : WallsHelper::getInstance().getEntries()) out.emplace_back(e.wall, e.marker);
        return out;
    };
    for (int n = 1; n <= 3; n += 2) {
        loadBase(ownProfile());  // the base before goes
        EXPECT_TRUE(handles().empty()) << n;
        EXPECT_TRUE(markers().empty()) << n;
        makeWall(n);
        makeWall(n + 1);
        const std::string a = std::to_string(n), b = std::to_string(n + 1);
        ASSERT_TRUE(run("WallsHelper:addWall(p" + a + ", s" + a + ", Vec2(0, 0)) WallsHelper:addWall(p" + b + ", s" +
                        b + ", Vec2(2, 0))"));
        EXPECT_EQ(handles(), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}})) << n;
        EXPECT_EQ(markers().size(), 2u) << n;
    }
    mBase.reset();
    test::setCurrentBase(nullptr);
    EXPECT_TRUE(handles().empty());
    EXPECT_TRUE(markers().empty());
    // The preview keeps working after the clear.
    makeWall(5);
    ASSERT_TRUE(run("WallsHelper:addWall(p5, s5, Vec2(1, 1)) WallsHelper:setPosition(Vec2(20, 20))"));
    EXPECT_EQ(handles(), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
    EXPECT_FLOAT_EQ(mPositions[4]->x, 21.5f);
    EXPECT_TRUE(mLog->assertions().empty());
}

// A wall's sprite or position destroyed while the group is held: that wall stays where
// it was, with a logged error; the others move.
TEST_F(WallsScript, AWallWhosePartsWentIsSkipped) {
    makeMarkerMaterials(true, true);
    makeWall(1);
    makeWall(2);
    makeWall(3);
    ASSERT_TRUE(run("WallsHelper:addWall(p1, s1, Vec2(0, 0)) WallsHelper:addWall(p2, s2, Vec2(2, 0))"
                    " WallsHelper:addWall(p3, s3, Vec2(4, 0))"));
    Sprite::destroy(mSprites[0]);
    mSprites[0] = nullptr;
    mPositions[1].reset();
    mLog->clear();
    ASSERT_TRUE(run("WallsHelper:setPosition(Vec2(10, 20))"));
    EXPECT_TRUE(mLog->contains("the sprite of wall 0 was destroyed")) << mLog->text();
    EXPECT_TRUE(mLog->contains("the position of wall 1 was destroyed")) << mLog->text();
    EXPECT_EQ(mPositions[0]->x, -1.f);
    EXPECT_FLOAT_EQ(mPositions[2]->x, 14.5f);
    EXPECT_NEAR(mSprites[1]->getCenter().x, 0.f + mSprites[1]->getSize()[0] * 0.5f, 1e-3);
    EXPECT_EQ(markers().size(), 3u);
}

}  // namespace
}  // namespace lua_support_test
