// Scripts create and change sprites and animated sprites through the exports.
#include <lua.hpp>

#include "graphics/2d/AnimSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/script/material_exports.h"
#include "graphics/script/sprite_exports.h"
#include "lua/luaQuv.h"
#include "tests/native/graphics/2d/SpriteFixture.h"
#include "tests/support/ScriptRunner.h"

using namespace test;

namespace {

class SpriteScriptTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        registerMaterialExports();
        registerSpriteExports();
        luaQuv::create();
        ASSERT_NE(gLuaState, nullptr);
        L = gLuaState;
        // The scripts' own vector constructor, which vec2 results go through.
        ASSERT_TRUE(run("Vec2 = function(x, y) return {x = x, y = y} end"));
        solid("red", 255, 0, 0, 32, 16);
    }
    void TearDown() override {
        luaQuv::close();
        SpriteTest::TearDown();
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    bool run(const std::string& code) { return mScript.run(code); }
    test::ScriptRunner mScript;
    lua_State* L = nullptr;
};

TEST_F(SpriteScriptTest, ScriptsPlaceColourAndDestroySprites) {
    ASSERT_TRUE(run("s = Sprite:create(Material:get('red'), 2)"));
    EXPECT_EQ(eval("s:getSize().x .. 'x' .. s:getSize().y"), "32x16");
    EXPECT_EQ(eval("s:getAngle() .. ' ' .. s:getScale1() .. ' ' .. s:getAlpha() .. ' ' .. tostring(s:isVisible())"),
              "0 1 1 true");
    run("s:setPosition({x = 10, y = 20}); s:setPositionX(5)");
    EXPECT_EQ(eval("s:getPosition().x .. ',' .. s:getPosition().y"), "5,20");
    EXPECT_EQ(eval("s:getCenter().x"), "21");
    run("s:setColorARGB(0x80FF0000)");
    EXPECT_EQ(eval("s:getColorR()"), "1");
    EXPECT_EQ(eval("s:getColorARGB() == 0x80FF0000"), "true");
    run("s:setColorRGBA(0, 1, 0, -1)");
    EXPECT_EQ(eval("s:getColorG() .. ' ' .. s:getColorR()"), "1 0");
    EXPECT_EQ(eval("s:getColorARGB() == 0x8000FF00"), "true");
    run("s:setLayer(70000)");
    EXPECT_EQ(eval("s:getLayer()"), "4464");
    run("s:setFlag(0x40, true)");
    Sprite* s = Sprite::getRoot();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->hasFlag(SPRITE_FLAG_FLIP_X));
    // The list walk from _root visits every live sprite.
    run("t = Sprite:create(Material:get('red'), 0)");
    EXPECT_EQ(eval("(function() local n = 0; local x = Sprite:_root(); while x do n = n + 1; x = x:_next() end; return n end)()"),
              "2");
    run("Sprite_adjustColor(s, 0, -1, 0)");
    EXPECT_EQ(s->getShaderInfo()->getKind(), SpriteShaderInfo::kColorMatrix);
    run("Sprite:remove(nil); Sprite:remove(t); s:destroy()");
    EXPECT_EQ(Sprite::getNumSprites(), 0);
    // A destroyed sprite's handle is refused, not followed.
    EXPECT_NE(eval("s:getLayer()").find("error"), std::string::npos);
    EXPECT_EQ(eval("Sprite:create(nil, 0)"), "nil");
}

TEST_F(SpriteScriptTest, ScriptsPlayAnimatedSprites) {
    Material* frames[4] = {solid("a0", 255, 0, 0, 8, 8), solid("a1", 0, 255, 0, 8, 8), solid("a2", 0, 0, 255, 8, 8),
                           solid("a3", 9, 9, 9, 8, 8)};
    const int32_t slot = AnimSprite::addFramesStorage(frames, 4);
    ASSERT_GE(slot, 0);
    run("a = AnimSprite:create(" + std::to_string(slot) + ", 0)");
    EXPECT_EQ(eval("a:getFrameRate() .. ' ' .. a:getCurFrame() .. ' ' .. a:getNumFrames()"), "32 0 4");
    EXPECT_EQ(eval("a:getFrameStorageId()"), std::to_string(slot));
    run("a:setFrame(3)");
    EXPECT_EQ(eval("a:getMaterial():getName()"), "a3");
    run("a:setFrame(4); a:setFrame(-1)");
    EXPECT_EQ(eval("a:getCurFrame()"), "3");
    run("a:setFlag(0x10, true)");
    EXPECT_EQ(eval("a:isFinished()"), "true");
    EXPECT_EQ(eval("a:update(1)"), "true");
    EXPECT_EQ(eval("AnimSprite:getStorageFrame(2048, 0)"), "nil");
    EXPECT_EQ(eval("AnimSprite:getStorageFrame(" + std::to_string(slot) + ", -1)"), "nil");
    EXPECT_EQ(eval("AnimSprite:getStorageFrame(" + std::to_string(slot) + ", 1):getName()"), "a1");
    // An animated sprite is a sprite: Sprite's methods take it; a plain sprite is no
    // animated one.
    run("a:setLayer(3)");
    EXPECT_EQ(eval("Sprite.getLayer(a) .. ' ' .. a:getLayer()"), "3 3");
    EXPECT_EQ(eval("a:getSize().x .. ' ' .. tostring(a:isVisible())"), "8 true");
    EXPECT_EQ(eval("getmetatable(AnimSprite:_root()) == Sprite"), "true");
    EXPECT_NE(eval("AnimSprite.getCurFrame(AnimSprite:_root())").find("luaL_AnimSprite expected"), std::string::npos);
    run("AnimSprite:remove(a)");
    EXPECT_EQ(Sprite::getNumSprites(), 0);
}

}  // namespace
