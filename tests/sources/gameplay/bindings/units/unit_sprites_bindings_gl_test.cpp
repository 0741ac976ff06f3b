// A unit's sprite update list filled and emptied by its script on a real renderer, and the
// listed sprites placed by the unit's steps; a hero's 3D model drawn in place of its first
// sprite.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <lua.hpp>
#include <string>
#include <vector>

#include "common/resource_loader.h"
#include "core/Vary.h"
#include "graphics/2d/Sprite.h"
#include "graphics/3d/Anim.h"
#include "graphics/3d/Entity.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/RenderES.h"
#include "graphics/render/Texture.h"
#include "graphics/script/entity_exports.h"
#include "graphics/script/material_exports.h"
#include "graphics/script/sprite_exports.h"
#include "lua/luaBind.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/game/scenery.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/view/hero_model.h"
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

// ---- the heroes' 3D model, as shipped in the data ----

// A pixel of the main target read at once with the rest.
struct Picture {
    std::vector<test::Rgba> px;
    const test::Rgba& at(int x, int y) const { return px[size_t(y * test::GraphicsTest::kSize + x)]; }
};

// Pixels of the model's parts, whatever its lighting: the suit is blue, the visor cyan,
// the face a warm tone.
bool isSuit(const test::Rgba& p) { return p.b > 60 && p.b > 2 * p.r && p.b * 2 > 3 * p.g; }
bool isVisor(const test::Rgba& p) {
    return p.g > 50 && p.g * 10 > 18 * p.r && p.b * 10 > 18 * p.r && p.g * 10 > 7 * p.b;
}
bool isFace(const test::Rgba& p) { return p.r > 70 && p.r * 10 > 12 * p.b && p.g > p.b; }
bool isDrawn(const test::Rgba& p) { return p.r + p.g + p.b > 24; }

struct Box {
    int left = test::GraphicsTest::kSize, top = test::GraphicsTest::kSize, right = -1, bottom = -1, count = 0;
    double sumX = 0.0;
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        sumX += x;
        ++count;
    }
    double meanX() const { return count ? sumX / count : -1.0; }
};

Box boxOf(const Picture& p, bool (*is)(const test::Rgba&)) {
    Box b;
    for (int y = 0; y < test::GraphicsTest::kSize; ++y)
        for (int x = 0; x < test::GraphicsTest::kSize; ++x)
            if (is(p.at(x, y))) b.add(x, y);
    return b;
}

// Small markers hung on the hero model's bones, found by name as its fire points.
Entity* heroWithFirePoints() {
    Entity* hero = hero3d::createHero();
    if (!hero) return nullptr;
    for (const char* name : {"fireLeft", "fireRigt"})
        if (Entity* marker = Entity::create(hero->getModel(), name)) marker->setParent(hero, 5);
    return hero;
}

class HeroModelTest : public UnitSpritesTest {
protected:
    // The hero's point stands here in the window.
    static constexpr int kFootX = 64, kFootY = 100;

    void SetUp() override {
        UnitSpritesTest::SetUp();
        registerMaterialExports();
        registerEntityExports();
        resource_loader::init();
        if (!gDefaultManager) vary::init();
        if (!gDefaultManager->hasQueue(hero_model::kQueue)) {
            QueueParams params;
            params.capacity = 64;
            vary::createQueue(hero_model::kQueue, &params);
        }
        hero3d::install();
        run("h = obj:createHeroUpdateLogic(nil)");
    }
    // A sprite of the test as the first of the hero's list, to carry the model.
    void carrier() {
        makeSprites(1);
        run("h:getUnitUpdateLogic():addSpriteToUpdateList(s1, Vec2(0, 0), 0, false, false)");
    }
    void TearDown() override {
        gDefaultManager->clearQueue(hero_model::kQueue);
        hero_model::setBuilder(nullptr);
        resource_loader::shutdown();
        Render* r = Render::get();
        r->getCamera().setIdentityView(false);
        r->getCamera().setFlipped(false);
        if (mZoomKey >= 0) r->removeLayerScale(mZoomKey);
        UnitSpritesTest::TearDown();
    }
    HeroUpdateLogic* hero() const { return dynamic_cast<HeroUpdateLogic*>(mObject->getUpdateLogic()); }
    hero_model::HeroModel* model() const { return hero() ? hero_model::HeroModel::find(*hero()) : nullptr; }
    void zoom(float scale) {
        Render* r = Render::get();
        if (mZoomKey >= 0) r->removeLayerScale(mZoomKey);
        mZoomKey = r->addLayerScale(-100000, 100000, scale);
        mZoom = scale;
    }
    // Puts the hero on `cell`: its sprites and its model are placed as the battle's steps and
    // the effects queue place them, the model advanced by dt.
    void standOn(glm::vec2 cell, float dt = 0.f) {
        mObject->getGamePosition().x = cell.x;
        mObject->getGamePosition().y = cell.y;
        hero()->updateSprites(0.f);
        gDefaultManager->runQueue(hero_model::kQueue, dt);
    }
    // Moves the view so that `cell`'s screen point shows at (kFootX, kFootY).
    void lookAt(glm::vec2 cell) {
        GamePosition p;
        p.x = cell.x;
        p.y = cell.y;
        const glm::vec2 point = map::toScreen(p) * mZoom;
        Render::get()->getView().setOffset(point.x - float(kFootX), point.y - float(kFootY));
    }
    Picture picture() {
        frame();
        auto* r = static_cast<RenderES*>(Render::get());
        glBindFramebuffer(GL_FRAMEBUFFER, r->getMainFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        Picture p;
        p.px.resize(size_t(kSize * kSize));
        std::vector<test::Rgba> rows(size_t(kSize * kSize));
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) p.px[size_t(y * kSize + x)] = rows[size_t((kSize - 1 - y) * kSize + x)];
        return p;
    }
    std::string currentAnimation() const {
        const Entity::Channel& ch = model()->getEntity()->getChannel(0);
        const Anim* a = ch.next.anim ? ch.next.anim : ch.current.anim;
        return a ? a->getName() : "";
    }

    int32_t mZoomKey = -1;
    float mZoom = 1.f;
};

// The model stands upright on its hero's point, facing the same way and sized by the zoom,
// whichever way the renderer's camera turns its axes.
TEST_F(HeroModelTest, TheModelStandsOnItsHeroUnderEveryCamera) {
    carrier();
    ASSERT_EQ(mScript.eval("h:addHeroEntity(Vec2(0, 0), 1) ~= nil"), "true");
    EXPECT_FALSE(mLog.contains("hero model"));
    const struct {
        bool identityView, flipped;
        float zoom;
    } cases[] = {{false, false, 1.f}, {true, false, 1.f}, {false, true, 1.f}, {true, true, 1.f}, {false, false, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "identity " << c.identityView << " flipped " << c.flipped << " zoom " << c.zoom);
        Render::get()->getCamera().setIdentityView(c.identityView);
        Render::get()->getCamera().setFlipped(c.flipped);
        zoom(c.zoom);
        lookAt({20.f, 20.f});
        standOn({20.f, 20.f});
        const Picture p = picture();
        const Box all = boxOf(p, isDrawn), suit = boxOf(p, isSuit), visor = boxOf(p, isVisor), face = boxOf(p, isFace);
        ASSERT_GT(suit.count, 20);
        ASSERT_GT(visor.count, 0);
        ASSERT_GT(face.count, 0);
        // Feet on the point, the figure above it and around it.
        EXPECT_NEAR(all.bottom, kFootY, 3);
        EXPECT_NEAR((all.left + all.right) / 2.0, kFootX, 6);
        EXPECT_LT(face.bottom, suit.bottom);
        // Turned a third to the right: its visor is right of its face, unless mirrored.
        EXPECT_GT(visor.meanX(), face.meanX());
        EXPECT_NEAR(all.bottom - all.top, 41 * c.zoom, 4);
    }
}

// Our hero script puts the model on a carrier of its logic's list; the model follows its
// hero, plays its motions and goes with it.
TEST_F(HeroModelTest, TheHeroScriptDrawsItsHeroAsTheModelThatFollowsAndMoves) {
    run("BattleScripts = {defineClass = function() end} Unit = {} BattleScreen = {active = function() return true end}");
    std::string error;
    ASSERT_TRUE(mScript.run("dofile('" KORVESSA_DATA_DIR "/scripts/battle/hero.lua')", &error)) << error;
    run("function Unit.chooseTarget() end function Unit.onDestinationReached() end function Unit.destroy() end "
        "twin = setmetatable({gameObj = obj, heroLogic = h, logic = h:getUnitUpdateLogic()}, Hero) twin:addModel()");
    ASSERT_EQ(mScript.eval("twin.model ~= nil"), "true");
    ASSERT_NE(model(), nullptr);
    EXPECT_EQ(mLog.count("fireLeft NOT FOUND!"), 1);
    EXPECT_EQ(mLog.count("fireRigt NOT FOUND!"), 1);
    auto* carrier = reinterpret_cast<Sprite*>(hero()->getSprites().liveSprite(0));
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->getEntities(), model()->getEntity());
    EXPECT_EQ(currentAnimation(), "idle");

    // Two cells on, seen from the cell between: the model moves as the hero's screen point.
    lookAt({21.f, 20.f});
    standOn({20.f, 20.f});
    const Box here = boxOf(picture(), isSuit);
    standOn({22.f, 20.f});
    const Box there = boxOf(picture(), isSuit);
    ASSERT_GT(here.count, 20);
    ASSERT_GT(there.count, 20);
    GamePosition from, to;
    from.x = 20.f, from.y = 20.f, to.x = 22.f, to.y = 20.f;
    const glm::vec2 step = map::toScreen(to) - map::toScreen(from);
    EXPECT_NEAR(there.meanX() - here.meanX(), step.x, 2.0);
    EXPECT_NEAR(there.bottom - here.bottom, step.y, 2.0);

    // Walking: its legs and arms swing from frame to frame.
    run("twin.walking = true twin:showMotion()");
    EXPECT_EQ(currentAnimation(), "walk");
    standOn({22.f, 20.f}, 0.1f);
    const Picture a = picture();
    standOn({22.f, 20.f}, 0.25f);
    const Picture b = picture();
    int changed = 0;
    for (size_t i = 0; i < a.px.size(); ++i) changed += !(a.px[i] == b.px[i]);
    EXPECT_GT(changed, 30);
    run("twin.attacking = true twin:showMotion()");
    EXPECT_EQ(currentAnimation(), "fire");

    // The hero leaves: its script drops the carrier, the queue releases the model.
    run("twin:destroy() obj:destroyUpdateLogic()");
    gDefaultManager->runQueue(hero_model::kQueue, 0.f);
    EXPECT_EQ(hero_model::HeroModel::count(), 0);
    EXPECT_EQ(Entity::getNumLive(), 0);
}

TEST_F(HeroModelTest, ModelScaleSpeedsAndFirePointsFollowTheHeroScript) {
    carrier();
    hero_model::setBuilder(&heroWithFirePoints);
    // Nothing to act on before the model.
    run("h:setHeroScale(3) h:setMainAnimationsSpeed(1, 2, 3) h:startWalkAnimation()");
    ASSERT_EQ(mScript.eval("h:addHeroEntity(Vec2(-15, 30), 0.5) ~= nil"), "true");
    ASSERT_NE(model(), nullptr);
    EXPECT_FALSE(mLog.contains("NOT FOUND"));
    EXPECT_EQ(model()->getOffset(), glm::vec2(-15.f, 30.f));
    EXPECT_EQ(model()->getScale(), 0.5f);
    run("h:setHeroScale(0.5)");
    EXPECT_EQ(model()->getScale(), 2.f);
    EXPECT_EQ(Entity::getNumLive(), 3);

    // Fire points show only while firing; a coefficient set for an animation applies when
    // it next starts.
    Entity* left = model()->getFirePoint(0);
    Entity* right = model()->getFirePoint(1);
    ASSERT_TRUE(left && right);
    EXPECT_STREQ(left->getName(), "fireLeft");
    run("h:startFireAnimation()");
    EXPECT_TRUE(model()->isFiring());
    EXPECT_FALSE(left->isHidden() || right->isHidden());
    run("h:setMainAnimationsSpeed(1, 2, 3) h:startWalkAnimation()");
    EXPECT_FALSE(model()->isFiring());
    EXPECT_TRUE(left->isHidden() && right->isHidden());
    // The fire animation stopped, the walk starts at once, looping at its own speed.
    const Entity::Channel& ch = model()->getEntity()->getChannel(0);
    ASSERT_NE(ch.current.anim, nullptr);
    EXPECT_STREQ(ch.current.anim->getName(), "walk");
    EXPECT_EQ(ch.next.anim, nullptr);
    EXPECT_EQ(ch.current.speed, 2.f);
    EXPECT_TRUE(ch.current.loop);
    // Walking again blends the walk into itself, the new one at its own speed too, not at 1.
    run("h:startWalkAnimation()");
    ASSERT_NE(ch.next.anim, nullptr);
    EXPECT_STREQ(ch.next.anim->getName(), "walk");
    EXPECT_EQ(ch.next.speed, 2.f);

    // A second model replaces the first, whose entities go.
    ASSERT_EQ(mScript.eval("h:addHeroEntity(Vec2(0, 0), 1) ~= nil"), "true");
    EXPECT_EQ(Entity::getNumLive(), 3);
    EXPECT_EQ(hero_model::HeroModel::count(), 1);
    EXPECT_EQ(mSprites[0]->getEntities(), model()->getEntity());
    // Without a model the sprite is unlinked and the old model released at once.
    hero_model::setBuilder(nullptr);
    EXPECT_EQ(mScript.eval("h:addHeroEntity(Vec2(0, 0), 1)"), "nil");
    EXPECT_EQ(mSprites[0]->getEntities(), nullptr);
    EXPECT_EQ(Entity::getNumLive(), 0);
    EXPECT_EQ(mLog.assertions().size(), 0u);
}
