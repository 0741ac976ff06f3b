// Towers' sprites through the script classes on a real renderer: the engine's sprites
// handed to scripts, one body and one shadow however often they are made, what each kind
// does to its body after, the plasma tower's appearance, and the building sprite list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/2d/AnimSprite.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "graphics/script/sprite_exports.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/sources/gameplay/bindings/buildings/LogicScriptFixture.h"

QUV_LUA_DECLARE_CLASS(Sprite);

namespace bindings_test {
namespace {

using namespace towers_logic;

// The renderer's fixture with the engine's sprite classes, as the game registers them.
class SpriteClasses : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        registerSpriteExports();
    }
};

class TowerSprites : public LogicScriptTestOf<SpriteClasses> {
protected:
    void SetUp() override {
        LogicScriptTestOf::SetUp();
        if (!mHaveRenderer) GTEST_SKIP() << "no renderer";
        mTexture = Texture::create(tfRGBA8888, 4, 4, 0xff0000ffu, nullptr);
        char name[64];
        for (int frame = 0; frame <= 2; ++frame) {
            std::snprintf(name, sizeof(name), "tw_1_%d", frame);
            mMaterials.push_back(Material::create(mTexture, name));
        }
        mMaterials.push_back(Material::create(mTexture, "tw_head_1"));
        mMaterials.push_back(Material::create(mTexture, "decal"));
        mObject = addObject("obj", 10.f, 12.f);
    }
    void TearDown() override {
        mObjects.clear();
        for (Material* m : mMaterials) m->release();
        if (mTexture) mTexture->release();
        LogicScriptTestOf::TearDown();
    }

    TowerLogicBase* makeTower(const std::string& kind) {
        run("t = obj:create" + kind + "()");
        run("t:configureAnimation('tw_%d_%%d', 'tw_head_%d', {x = 0, y = 0}, 10, 2, 0.5)");
        return dynamic_cast<TowerLogicBase*>(mObject->getUpdateLogic());
    }
    static AnimSprite* body(TowerLogicBase* t) { return reinterpret_cast<AnimSprite*>(t->getSprite()); }
    static Sprite* shadow(TowerLogicBase* t) { return reinterpret_cast<Sprite*>(t->getShadowSprite()); }

    Texture* mTexture = nullptr;
    std::vector<Material*> mMaterials;
    GameLuaObject* mObject = nullptr;
};

TEST_F(TowerSprites, ScriptsGetTheEngineSpritesAndOnePairHowEverOftenMade) {
    TowerLogicBase* tower = makeTower("GatlingUpdateLogic");
    ASSERT_NE(tower, nullptr);
    const int sprites = AnimSprite::getNumAnimSprites();
    clearCalls();
    run("t:createSprites() first = t:getSprite() t:createSprites()");
    EXPECT_EQ(calls(), "getVisualLevel() createPlateIfEmpty() destroyPlate() getVisualLevel() createPlateIfEmpty()");
    EXPECT_EQ(AnimSprite::getNumAnimSprites(), sprites + 1);
    ASSERT_NE(body(tower), nullptr);
    EXPECT_EQ(body(tower)->getNumFrames(), 3);
    EXPECT_EQ(eval("getmetatable(t:getSprite()) == AnimSprite and AnimSprite ~= nil"), "true");
    EXPECT_EQ(eval("getmetatable(t:getShadowSprite()) == Sprite and Sprite ~= nil"), "true");
    EXPECT_FLOAT_EQ(shadow(tower)->getColor()[3], 0.5f);
    // The replaced sprite's handle is refused, never followed.
    test::LogCapture log;
    std::string error;
    EXPECT_FALSE(mScript.run("first:getLayer()", &error)) << error;
    EXPECT_TRUE(log.contains("object used after it was destroyed"));

    run("t:setVisible(false)");
    EXPECT_FALSE(body(tower)->isVisible());
    EXPECT_FALSE(shadow(tower)->isVisible());
    run("t:setVisible(true) t:updateSpritePosition(1234)");
    EXPECT_EQ(body(tower)->getLayer(), 1234);
    EXPECT_TRUE(shadow(tower)->isVisible());

    clearCalls();
    run("t:destroySprites()");
    EXPECT_EQ(calls(), "destroyPlate()");
    EXPECT_EQ(eval("t:getSprite()"), "nil");
    EXPECT_EQ(eval("t:getShadowSprite()"), "nil");
    EXPECT_EQ(AnimSprite::getNumAnimSprites(), sprites);
}

TEST_F(TowerSprites, EachKindSetsItsBodyAfterMakingIt) {
    struct Case {
        const char* kind;
        bool loops;
    };
    for (const Case& c : {Case{"GatlingUpdateLogic", true}, Case{"PlasmaUpdateLogic", false},
                          Case{"TeslaUpdateLogic", false}, Case{"RocketLauncherUpdateLogic", true},
                          Case{"MultiRocketUpdateLogic", false}, Case{"AntiAirUpdateLogic", false}}) {
        SCOPED_TRACE(c.kind);
        TowerLogicBase* tower = makeTower(c.kind);
        ASSERT_NE(tower, nullptr);
        test::LogCapture log;
        run("t:createSprites()");
        ASSERT_NE(body(tower), nullptr);
        EXPECT_EQ(body(tower)->hasFlag(SPRITE_FLAG_ANIM_LOOP), c.loops);
        EXPECT_EQ(body(tower)->getCurFrame(), 0);
        EXPECT_FALSE(log.asserted("mValid"));
    }
}

TEST_F(TowerSprites, APlasmaTowerShowsItsSpritesOnceItHasAppeared) {
    auto* tower = dynamic_cast<PlasmaUpdateLogic*>(makeTower("PlasmaUpdateLogic"));
    ASSERT_NE(tower, nullptr);
    run("t:setAppearDelay(2) t:createSprites()");
    EXPECT_FLOAT_EQ(body(tower)->getColor()[3], 0.f);
    EXPECT_FLOAT_EQ(shadow(tower)->getColor()[3], 0.f);
    run("t:setAppeared()");
    EXPECT_FLOAT_EQ(body(tower)->getColor()[3], 1.f);
    EXPECT_FLOAT_EQ(shadow(tower)->getColor()[3], 0.5f);
    EXPECT_EQ(body(tower)->getCurFrame(), 2);
    // Appeared already: made visible at once.
    run("t:createSprites()");
    EXPECT_FLOAT_EQ(body(tower)->getColor()[3], 1.f);
    EXPECT_FLOAT_EQ(shadow(tower)->getColor()[3], 0.5f);
}

TEST_F(TowerSprites, TheBuildingSpriteListPlacesScriptSprites) {
    run("b = obj:createBuildingUpdateLogic()");
    auto* building = dynamic_cast<BuildingUpdateLogic*>(mObject->getUpdateLogic());
    ASSERT_NE(building, nullptr);
    Material* decal = mMaterials.back();
    Sprite* sprite = Sprite::create(decal, 5);
    ASSERT_NE(sprite, nullptr);
    lua::push(gLuaState, sprite);
    lua_setglobal(gLuaState, "s");

    run("b:addSpriteToUpdateList(s, {x = 3, y = -4}, 2, false, false)");
    ASSERT_EQ(building->getSprites().size(), 1);
    building->update(battle::kStep);
    const float shiftedX = sprite->getPosition()[0], shiftedY = sprite->getPosition()[1];
    run("b:removeAllSpritesFromUpdateList()");
    EXPECT_EQ(building->getSprites().size(), 0);
    run("b:addSpriteToUpdateList(s, {x = 0, y = 0}, 2, false, false)");
    building->update(battle::kStep);
    // The offset is added to the building's drawing point.
    EXPECT_FLOAT_EQ(shiftedX - sprite->getPosition()[0], 3.f);
    EXPECT_FLOAT_EQ(shiftedY - sprite->getPosition()[1], -4.f);

    test::LogCapture log;
    run("b:removeSpriteFromUpdateList(s)");
    EXPECT_EQ(building->getSprites().size(), 0);
    run("b:removeSpriteFromUpdateList(s)");
    EXPECT_TRUE(log.asserted("index >= 0"));
    Sprite::destroy(sprite);
}

}  // namespace
}  // namespace bindings_test
