// Scripts build effects through the exports: game sprites, templates, every family of
// affector factory, the affector controls and the sound affectors; handles of ended game
// sprites and affectors are refused with a logged error.
#include <lua.hpp>

#include "game/GameSprite/script/game_sprite_exports.h"
#include "game/script/game_sound_exports.h"
#include "graphics/script/material_exports.h"
#include "graphics/script/sprite_exports.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"
#include "lua/luaQuvConvert.h"
#include "sources/affectors/script/affector_exports.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/sources/affectors/AffectorFixture.h"
#include "tests/support/ScriptRunner.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);

using namespace test;

namespace {

class AffectorScriptTest : public AffectorTest {
protected:
    void SetUp() override {
        AffectorTest::SetUp();
        registerMaterialExports();
        registerSpriteExports();
        registerGameSoundExports();
        registerGameplayExports();
        registerGameSpriteToolExports();
        registerAffectorExports();
        registerGameSpriteExports();
        solid("red", 255, 0, 0, 16, 16);
        ASSERT_TRUE(mScript.start());
    }
    void TearDown() override {
        mScript.stop();
        AffectorTest::TearDown();
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    bool run(const std::string& code) {
        std::string error;
        const bool ok = mScript.run(code, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // Makes a native object a script global.
    template <class T>
    void global(const char* name, T* object) {
        lua::push(gLuaState, object);
        lua_setglobal(gLuaState, name);
    }
    ScriptRunner mScript;
};

TEST_F(AffectorScriptTest, AGameSpriteMovesAndFadesThroughTheExports) {
    run(R"(
        s = Sprite:create(Material:get('red'), 0)
        s:setPosition({x = -8, y = -8})
        gs = GameSprite_createFromSprite(s)
        move = createPositionAffector(0, 1, Vec2(0, 0), Vec2(100, 0))
        gs:addAffector(move)
        gs:addAffector(createAlphaAffector(0, 1, 1, 0))
        other = GameSprite_createFromExternallyManagedSprite(Sprite:create(Material:get('red'), 0))
        other:addAffector(createSetVisibleAffector(100, true))
    )");
    EXPECT_EQ(eval("other:getUID() - gs:getUID()"), "1");
    EXPECT_EQ(eval("gs:getPosition().x .. ',' .. gs:getPosition().y"), "0,0");
    EXPECT_EQ(eval("getVaryGameEffectsQueue()"), "12");
    step(0.5f);
    EXPECT_EQ(eval("gs:getSprite():getCenter().x"), "50");
    EXPECT_EQ(eval("gs:getSprite():getAlpha()"), "0.5");
    EXPECT_EQ(eval("gs:getElapsedTime()"), "0.5");
    run("gs:pause(); gs:setFlag(0x120, true)");  // cut to 8 bits: 0x20
    EXPECT_EQ(eval("gs:isPaused()"), "true");
    step(0.25f);
    EXPECT_EQ(eval("gs:getElapsedTime()"), "0.5");
    run("gs:play(); gs:setPosition(Vec2(10, 0))");
    EXPECT_EQ(eval("gs:getSprite():getCenter().x"), "60");

    // The affector the game sprite took is not the script's to destroy.
    LogCapture cap;
    run("destroyAffector(move); destroyAffector(nil)");
    EXPECT_TRUE(cap.contains("is not destroyed"));
    step(0.5f);  // finished: the game sprite ends, and its affectors with it
    EXPECT_NE(eval("gs:getUID()").find("error"), std::string::npos);
    EXPECT_TRUE(cap.contains("GameSprite object used after it was destroyed"));
    EXPECT_NE(eval("move:clone()").find("error"), std::string::npos);
    run("GameSprite_remove(gs)");  // refused by its converter: nothing happens

    // remove: at once invalid; a second remove only reports the assertion.
    run("GameSprite_remove(other)");
    EXPECT_EQ(eval("other:getSprite()"), "nil");
    EXPECT_TRUE(cap.asserted("mGameSpriteIsValid"));
    cap.clear();
    run("GameSprite_remove(other)");
    EXPECT_EQ(cap.assertions().size(), 1u);
}

TEST_F(AffectorScriptTest, TemplatesAndTheirRefusals) {
    LogCapture cap;
    run(R"(
        t = GameSpriteTemplate_create('spark', 3)
        ok = t:addMaterial(Material:get('red'))
        refused = t:addAnimFrame(0)
        for i = 1, 12 do t:addAffector(createScaleAffector(0, 1, Vec2(1, 1), Vec2(2, 2))) end
        spare = createScaleAffector(0, 1, Vec2(1, 1), Vec2(2, 2))
        thirteenth = t:addAffector(spare)
        p = t:obtain()
        dust = createGameSpriteTemplateForParticle('dust', 1)
        dust:addMaterial(Material:get('red'))
        dust:addAffector(createSetVisibleAffector(100, true))
        mote = dust:obtain()
    )");
    EXPECT_EQ(eval("ok"), "true");
    EXPECT_EQ(eval("refused"), "false");
    EXPECT_TRUE(cap.contains("Couldn't add anim frame to template with name 'spark'"));
    EXPECT_EQ(eval("thirteenth"), "false");
    // Affectors a template or a sequence took are theirs: the script cannot destroy them.
    run(R"(
        held = createSetVisibleAffector(100, true)
        dust:addAffector(held)
        first = createSetHueAffector(0, 1)
        seq = createSequenceAffector(0.1, first, 0.1, createSetHueAffector(0, 1))
        destroyAffector(held)
        destroyAffector(first)
    )");
    EXPECT_TRUE(cap.contains("is not destroyed"));
    EXPECT_EQ(eval("held:clone() ~= nil and first:clone() ~= nil"), "true");
    run("destroyAffector(seq)");
    EXPECT_NE(eval("seq:clone()").find("error"), std::string::npos);
    EXPECT_EQ(eval("GameSpriteTemplate:get('spark'):getName()"), "spark");
    EXPECT_EQ(eval("GameSpriteTemplate:get('nothing')"), "nil");
    EXPECT_EQ(eval("p:getSprite():getLayer()"), "3");
    EXPECT_EQ(eval("GameSpriteTemplate_create('', 0)"), "nil");
    EXPECT_TRUE(cap.contains("Couldn't create Game Sprite Template! Invalid name!"));
    EXPECT_EQ(eval("createGameSpriteTemplate('spark', 0)"), "nil");

    // The particles queue is cleared at the script's request.
    EXPECT_EQ(gDefaultManager->getQueue(VARY_PARTICLES_QUEUE)->numObjects, 1);
    run("removeAllParticles()");
    EXPECT_EQ(gDefaultManager->getQueue(VARY_PARTICLES_QUEUE)->numObjects, 0);
    run("GameSpriteTemplate_remove(t); GameSpriteTemplate_remove(nil)");
    EXPECT_EQ(GameSpriteTemplate::find("spark"), -1);
    EXPECT_NE(eval("t:getName()").find("error"), std::string::npos);
    run("GameSpriteTemplate_removeAll()");
    EXPECT_EQ(GameSpriteTemplate::getCount(), 0);
}

TEST_F(AffectorScriptTest, CreatingFromAnimatedSprites) {
    Material* frames[2] = {solid("a0", 255, 0, 0, 8, 8), solid("a1", 0, 255, 0, 8, 8)};
    const int32_t slot = AnimSprite::addFramesStorage(frames, 2);
    LogCapture cap;
    run(R"(
        plain = Sprite:create(Material:get('red'), 0)
        refused = GameSprite_createFromAnimSprite(plain)
        a = GameSprite_createFromAnimSpriteAndWaitFinish(AnimSprite:create()" + std::to_string(slot) + R"(, 0))
        kept = AnimSprite:create()" + std::to_string(slot) + R"(, 0)
        b = GameSprite_createFromExternallyManagedUpdatableAnimSprite(kept, true)
    )");
    EXPECT_EQ(eval("refused"), "nil");
    EXPECT_TRUE(cap.asserted("!\"Invalid sprite type!\""));
    // Refused, the plain sprite stays the script's: it still holds it.
    EXPECT_EQ(eval("plain:getLayer()"), "0");
    run("plain:destroy()");
    EXPECT_EQ(eval("a ~= nil and b ~= nil"), "true");
    GameSprite* b = lua::to<GameSprite*>(gLuaState, (lua_getglobal(gLuaState, "b"), -1));
    lua_pop(gLuaState, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getFlags(), gsfAnimSprite | gsfWaitAnimFinish);
    run("b = nil; a = nil; GameSprite_remove(nil)");
    run("kept:destroy()");
    step(0.1f);
    AnimSprite::removeFramesStorage(slot);
}

TEST_F(AffectorScriptTest, EveryFamilyThroughItsFactories) {
    GameLuaObject* from = objectAt(0, 0);
    GameLuaObject* to = objectAt(4, 0);
    global("from", from);
    global("to", to);
    global("fromCell", &from->getGamePosition());
    global("toCell", &to->getGamePosition());
    LogCapture cap;
    run(R"(
        tpl = GameSpriteTemplate_create('puff', 0)
        tpl:addMaterial(Material:get('red'))
        tpl:addAffector(createSetVisibleAffector(100, true))
        made = {}
        local function effect(...)
            local g = GameSprite_createFromSprite(Sprite:create(Material:get('red'), 0))
            for _, a in ipairs({...}) do g:addAffector(a) end
            table.insert(made, g)
            return g
        end
        grenade = effect(createGrenadeTrajectoryAffector(0, 1, -100, from, Vec2(0, 0), to, Vec2(0, 0)))
        rocket = effect(createAdvancedRocketTrajectoryAffector(0, 1, 0, from, Vec2(0, 0), to, Vec2(0, 0)),
                        createRotateOnTrajectoryAffector(0, 1, 0, Vec2(0, 0)))
        walker = effect(createMoveFromObjectToObjectWithAccelAffector(0, 1, fromCell, Vec2(0, 0), toCell, Vec2(0, 0)))
        follower = effect(createFollowPositionAndLayerAffector(0, floatInfinity(), to, Vec2(1, 1), 0))
        beam = effect(createStretchSpriteBetweenObjectAndSpritesAffector(0, 1, from, Vec2(0, 0), follower:getSprite(), Vec2(0, 0)))
        emitter = effect(createEmitterAffector(0, 1, tpl, 0.1, 0, 0),
                         createRectEmitterAffector(0, 1, tpl, 0.25, 0, Vec2(0, 0), Vec2(10, 10), 5, 0, 0, 0))
        shaker = effect(createScalePulseAffector(0, 2, Vec2(1, 1), Vec2(2, 2), 1),
                        createFloatVecAffector(0, 2, 1, 0, 0, 0, 0),
                        createRandomRotateAffector(0, 2, 0, 1),
                        createRandomProportionScaleAffector(0, 2, 1, 2, 3),
                        createVelocityAffector(0, 2, Vec2(1, 0), Vec2(0, 0), 0, 0, true),
                        createRandomVelocityAffector(0, 2, Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(1, 1), 0, 0),
                        createBlinkAffector(0, 2, 0, 1, 0.1),
                        createBrightnessAffector(0, 2, 0, 1),
                        createUpdateLayerAffector(0, 2, 0),
                        createSetColorAffector(0.5, 0xFF00FF00),
                        createRandomPositionOffsetAffector(0.5, Vec2(0, 0), Vec2(1, 1)),
                        createRandomPositionAffector(0.5, Vec2(0, 0), Vec2(1, 1)))
        sequence = effect(createSequenceAffector(0.1, createSetHueAffector(0, 1), 0.1,
                                                 createLoopAnotherAffector(0, 0.2, 0, createRotateAffector(0, 1, 0, 90))))
        timed = createFloatAffector(1, 5, 1, 0, 0)
        finishSet = setTimeToFinishAffector(timed, 1)
        valueSet = setTimeToFinishAffector(createSetFrameAffector(1, 2), 1)
    )");
    EXPECT_EQ(eval("#made"), "8");
    EXPECT_EQ(eval("finishSet"), "true");
    EXPECT_EQ(eval("valueSet"), "false");
    EXPECT_TRUE(cap.asserted("!\"Invalid affector type\""));
    EXPECT_EQ(eval("floatInfinity() > 1e308"), "true");
    step(0.5f);
    const glm::vec2 mid = (screenOf(from) + screenOf(to)) * 0.5f;
    EXPECT_NEAR(std::stof(eval("grenade:getSprite():getCenter().x")), mid.x, 1e-2);
    EXPECT_NEAR(std::stof(eval("grenade:getSprite():getCenter().y")), mid.y - 100.f, 1e-2);
    EXPECT_NEAR(std::stof(eval("walker:getSprite():getCenter().x")), map::toScreen(1, 0).x, 1e-2);
    EXPECT_EQ(eval("follower:getSprite():getLayer()"), std::to_string(map::layerOf(to->getGamePosition())));
    EXPECT_GE(gDefaultManager->getQueue(VARY_GAME_EFFECTS_QUEUE)->numObjects, 8 + 5 + 2);
    EXPECT_EQ(eval("shaker:getSprite():getColorARGB() == 0xFF00FF00"), "true");
    // The battle removes the target mid-flight: the rocket flies on to its last place.
    destroy(to);
    step(0.5f);
    step(0.01f);
    for (const char* gone : {"grenade", "rocket"}) EXPECT_NE(eval(std::string(gone) + ":getUID()").find("error"), std::string::npos);
    // The endless follower of the removed object ended at once.
    EXPECT_NE(eval("follower:getUID()").find("error"), std::string::npos);
}

TEST_F(AffectorScriptTest, ShadesNeedAUnitOrHeroOwner) {
    LogCapture cap;
    GameLuaObject* building = objectAt(1, 1);
    building->setUpdateLogic(new UnitLogic(UpdateLogic::LogicType::ltBuilding));
    global("building", building);
    global("bare", objectAt(2, 2));
    run(R"(
        target = AnimSprite:create(0, 0)
        noOwner = createFollowShadeAffector(0, 1, target, Vec2(1, 1), nil, Vec2(0, 0))
        noLogic = createFollowShadeAffector(0, 1, target, Vec2(1, 1), bare, Vec2(0, 0))
        wrongKind = createFollowShadeAffector(0, 1, target, Vec2(1, 1), building, Vec2(0, 0))
    )");
    EXPECT_EQ(eval("noOwner"), "nil");
    EXPECT_TRUE(cap.asserted("mOwner"));
    EXPECT_EQ(eval("noLogic"), "nil");
    EXPECT_TRUE(cap.asserted("mOwner->getUpdateLogic()"));
    EXPECT_NE(eval("wrongKind"), "nil");
    EXPECT_EQ(eval("wrongKind:clone()"), "nil");
    EXPECT_TRUE(cap.asserted("!\"Clone not implemented!\""));
}

// The model asks a map object's script object for numbers by method name.
TEST_F(AffectorScriptTest, TheModelCallsScriptObjectsByName) {
    run("unit = {hp = 42}; function unit:getHealth() return self.hp end; function unit:broken() error('boom') end");
    lua_getglobal(gLuaState, "unit");
    const LuaObjectRef ref = fromLua<LuaObjectRef>(gLuaState, -1);
    lua_pop(gLuaState, 1);
    EXPECT_EQ(callLuaObjFunc(int32_t(ref), "getHealth"), 42.f);
    LogCapture cap;
    EXPECT_EQ(callLuaObjFunc(int32_t(ref), "broken"), 0.f);
    EXPECT_TRUE(cap.contains("callLuaObjFunc error: "));
    EXPECT_TRUE(cap.contains("boom"));
}

// Every global of the game-sprite and affector exports, called with nothing and with
// arguments of wrong types, answers nil, false or nothing after its logged warnings.
TEST_F(AffectorScriptTest, EveryGlobalTakesWrongArgumentsCalmly) {
    LogCapture cap;
    run(R"(
        names = {}
        for name, f in pairs(_G) do
            if type(f) == 'function' and (name:find('Affector') or name:find('GameSprite') or name:find('Particle')
                                          or name == 'floatInfinity' or name == 'getVaryGameEffectsQueue') then
                table.insert(names, name)
            end
        end
        table.sort(names)
        for _, name in ipairs(names) do
            if name ~= 'GameSpriteTemplate_removeAll' then
                _G[name]()
                _G[name]('x', 'y', {}, true, 'x', {}, 'y', 3, 'z', false, {})
            end
        end
        collectgarbage('collect')
    )");
    EXPECT_GE(std::stoi(eval("#names")), 5 + 9 + 2 + 44 + 3);
    step(0.1f);
}

TEST_F(AffectorScriptTest, SoundAffectorsAndDroppedAffectors) {
    run(R"(
        v = createVolumeAffector(0, 2, 1, 0)
        s = createSpeedAffector(0, 1, 1, 2)
        copy = v:clone()
    )");
    EXPECT_EQ(eval("type(v.clone)"), "function");
    EXPECT_EQ(eval("copy ~= nil"), "true");

    // An affector the script made and dropped before any owner took it goes back.
    affector_buffer::registerCreators();
    for (auto* c : affector_buffer::getCreators()) c->createBuffer();
    auto& pool = affector_buffer::gPositionAffectorPool;
    run("local a = createPositionAffector(0, 1, Vec2(0, 0), Vec2(1, 1)); kept = createPositionAffector(0, 1, Vec2(0, 0), Vec2(1, 1))");
    EXPECT_EQ(pool.getNumFree(), pool.getCapacity() - 2);
    run("collectgarbage('collect')");
    EXPECT_EQ(pool.getNumFree(), pool.getCapacity() - 1);
    mScript.stop();  // closing the state gives back the last one
    EXPECT_EQ(pool.getNumFree(), pool.getCapacity());
    LogCapture cap;
    for (auto* c : affector_buffer::getCreators()) c->releaseBuffer();
    EXPECT_TRUE(cap.assertions().empty());
    ASSERT_TRUE(mScript.start());
}

}  // namespace
