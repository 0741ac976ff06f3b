// A unit's sprite update list filled and emptied by its script on a real renderer, and the
// listed sprites placed by the unit's steps.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "graphics/script/sprite_exports.h"
#include "lua/luaBind.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/view/sprite_view.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {

constexpr const char* kTwin = R"(
twin = {}
function twin:destroy() end
)";

class UnitSpritesTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        registerSpriteExports();
        registerGameplayExports();
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kTwin, &error)) << error;
        mBattle.begin(5);
        Texture* texture = Texture::create(tfRGBA8888, 4, 4, 0xff0000ffu, nullptr);
        mMaterial = Material::create(texture, "unit");
        texture->release();
        mObject = new GameLuaObject();
        mObject->getGamePosition().x = 10.f;
        mObject->getGamePosition().y = 10.f;
        lua_State* L = gLuaState;
        lua_getglobal(L, "twin");
        mObject->setScriptRef(static_cast<int32_t>(lua::to<LuaObjectRef>(L, -1)));
        lua_pop(L, 1);
        lua::push(L, mObject);
        lua_setglobal(L, "obj");
    }
    void TearDown() override {
        delete mObject;
        for (Sprite* s : mSprites) Sprite::destroy(s);
        mMaterial->release();
        mBattle.end();
        mScript.stop();
        GraphicsTest::TearDown();
    }

    // Sprites s1..sN as script globals.
    void makeSprites(int n) {
        for (int i = 0; i < n; ++i) {
            Sprite* s = Sprite::create(mMaterial, 0);
            mSprites.push_back(s);
            lua::push(gLuaState, s);
            lua_setglobal(gLuaState, ("s" + std::to_string(i + 1)).c_str());
        }
    }
    void run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(mScript.run(code, &error)) << code << ": " << error;
    }
    UnitUpdateLogic* unit() const { return dynamic_cast<UnitUpdateLogic*>(mObject->getUpdateLogic()); }
    std::vector<Sprite*> listed() const {
        std::vector<Sprite*> out;
        const UnitSpriteList& list = unit()->getSprites();
        for (int32_t i = 0; i < list.size(); ++i) out.push_back(reinterpret_cast<Sprite*>(list.at(i).sprite));
        return out;
    }

    test::LogCapture mLog;
    test::ScriptRunner mScript;
    battle::Battle mBattle;
    Material* mMaterial = nullptr;
    GameLuaObject* mObject = nullptr;
    std::vector<Sprite*> mSprites;
};

TEST_F(UnitSpritesTest, EntriesKeepTheirArgumentsAndRemovalMovesTheLastIn) {
    makeSprites(3);
    run("u = obj:createUnitUpdateLogic(nil, true)");
    run("u:addSpriteToUpdateList(s1, Vec2(4, -6), 70000, true, false) "
        "u:addSpriteToUpdateList(s2, Vec2(0, 0), -3, false, false) "
        "u:addSpriteToUpdateList(s3, Vec2(1, 2), 5, false, false) u:addSpriteToUpdateList(nil, Vec2(0, 0), 0, false, false)");
    ASSERT_EQ(listed(), (std::vector<Sprite*>{mSprites[0], mSprites[1], mSprites[2]}));
    const UnitSpriteList::Entry& first = unit()->getSprites().at(0);
    EXPECT_EQ(first.offset, glm::vec2(4.f, -6.f));
    EXPECT_EQ(first.depthOffset, int16_t(70000 - 65536));  // the low 16 bits
    EXPECT_TRUE(first.keepDepth);
    EXPECT_FALSE(first.animate);

    // Removing the first of three leaves the third in its place; nil removes nothing.
    run("u:removeSpriteFromUpdateList(s1) u:removeSpriteFromUpdateList(nil)");
    EXPECT_EQ(listed(), (std::vector<Sprite*>{mSprites[2], mSprites[1]}));
    EXPECT_EQ(mLog.assertions().size(), 0u);
    // A sprite not in the list is asserted and changes nothing.
    run("u:removeSpriteFromUpdateList(s1)");
    EXPECT_TRUE(mLog.asserted("index >= 0"));
    EXPECT_EQ(listed().size(), 2u);

    // A step places the listed sprites at the unit's centre plus their offsets, with the
    // corner's depth plus their layer offsets.
    unit()->updateSprites(0.f);
    const glm::vec2 centre = map::cellToPos(glm::vec2(10.f, 10.f));
    EXPECT_EQ(glm::vec2(mSprites[2]->getPosition()[0], mSprites[2]->getPosition()[1]), centre + glm::vec2(1.f, 2.f));
    EXPECT_EQ(mSprites[2]->getLayer(), map::layerOf(mObject->getGamePosition()) + 5);

    run("u:removeAllSpritesFromUpdateList()");
    EXPECT_EQ(listed().size(), 0u);
    EXPECT_TRUE(unit()->isInert());
}

// A listed sprite its script destroyed is passed over by the steps, never touched.
TEST_F(UnitSpritesTest, ADestroyedListedSpriteIsPassedOver) {
    makeSprites(2);
    run("u = obj:createUnitUpdateLogic(nil, true)");
    run("u:addSpriteToUpdateList(s1, Vec2(0, 0), 0, false, false) u:addSpriteToUpdateList(s2, Vec2(3, 0), 0, false, false)");
    Sprite::destroy(mSprites[0]);
    mSprites.erase(mSprites.begin());
    unit()->updateSprites(0.f);
    const glm::vec2 centre = map::cellToPos(glm::vec2(10.f, 10.f));
    EXPECT_EQ(glm::vec2(mSprites[0]->getPosition()[0], mSprites[0]->getPosition()[1]), centre + glm::vec2(3.f, 0.f));
    EXPECT_EQ(unit()->getSprites().liveSprite(0), nullptr);
    EXPECT_NE(unit()->getSprites().liveSprite(1), nullptr);
}

TEST_F(UnitSpritesTest, TheListHoldsTwentyFourSprites) {
    makeSprites(25);
    run("d = obj:createDronUpdateLogic(nil)");
    for (int i = 1; i <= 24; ++i) run("d:addSpriteToUpdateList(s" + std::to_string(i) + ", Vec2(0, 0), 0, false, false)");
    EXPECT_EQ(mLog.assertions().size(), 0u);
    run("d:addSpriteToUpdateList(s25, Vec2(0, 0), 0, false, false)");
    EXPECT_TRUE(mLog.asserted("canAdd()"));
    ASSERT_EQ(listed().size(), 24u);
    EXPECT_EQ(listed().back(), mSprites[23]);
}

TEST_F(UnitSpritesTest, AHeroWithoutModelUnlinksItsFirstSprite) {
    makeSprites(1);
    run("h = obj:createHeroUpdateLogic(nil) h:getUnitUpdateLogic():addSpriteToUpdateList(s1, Vec2(0, 0), 0, false, false)");
    // Any earlier link is cleared: the sprite carries no model now.
    mSprites[0]->setEntities(reinterpret_cast<Entity*>(mSprites[0]));
    EXPECT_EQ(mScript.eval("h:addHeroEntity(Vec2(-15, 30), 1)"), "nil");
    EXPECT_EQ(mSprites[0]->getEntities(), nullptr);
    mSprites[0]->setEntities(nullptr);
}

}  // namespace
