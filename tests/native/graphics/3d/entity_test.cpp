#include <gtest/gtest.h>

#include "graphics/3d/Anim.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"

namespace {

// A model of one bone at rest at the origin with two single-joint animations whose joint
// moves along x: "idle" at x = frame number, "walk" at x = 100 + frame number.
class EntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModelBone bone;
        bone.parent = -1;
        model = Model::create("hero", nullptr, &bone, 1);
        ASSERT_NE(model, nullptr);
        model->addAnimation(makeAnim("idle", 0.f));
        model->addAnimation(makeAnim("walk", 100.f));
    }
    void TearDown() override {
        model->release();
        EXPECT_EQ(Model::getNumModels(), 0);
        EXPECT_EQ(Entity::getNumLive(), 0);
    }
    Anim* makeAnim(const char* name, float base) {
        std::vector<JointPose> frames(48);
        for (int f = 0; f < 48; ++f) frames[size_t(f)].pos.x = base + float(f);
        Anim* a = Anim::create(name, 48, 1, std::move(frames), 30);
        created.push_back(a);
        return a;
    }
    ~EntityTest() override {
        for (Anim* a : created) a->release();
    }
    Model* model = nullptr;
    std::vector<Anim*> created;
};

TEST_F(EntityTest, LoopingAndClampingTimes) {
    Entity* e = Entity::create(model, "e");
    ASSERT_NE(e, nullptr);
    const int idle = model->findAnimation("idle");
    ASSERT_EQ(idle, 0);
    EXPECT_EQ(model->findAnimation("run"), -1);
    e->playAnim(idle, 0, 0.f);
    e->update(2.5f);
    EXPECT_FLOAT_EQ(e->getChannel(0).current.time, 2.f);
    EXPECT_FLOAT_EQ(e->getJoints()[0].pos.x, 47.f);
    e->setAnimLoop(idle, true);
    e->playAnim(idle, 0, 0.f);
    e->setAnimLoop(idle, true);
    e->update(2.5f);
    EXPECT_NEAR(e->getChannel(0).current.time, 0.5f, 1e-5);
    EXPECT_NEAR(e->getJoints()[0].pos.x, 12.f, 1e-3);
    // Out-of-range numbers and channels do nothing.
    e->playAnim(7, 0, 0.f);
    e->playAnim(idle, 2, 0.f);
    EXPECT_EQ(e->getChannel(1).current.anim, nullptr);
    Entity::release(e);
}

TEST_F(EntityTest, BlendsIntoTheNextAnimation) {
    Entity* e = Entity::create(model, "e");
    const int idle = model->findAnimation("idle"), walk = model->findAnimation("walk");
    e->playAnim(walk, 0, 0.5f);  // idle channel: starts at once
    EXPECT_EQ(e->getChannel(0).current.anim, model->getAnimation(walk));
    EXPECT_FLOAT_EQ(e->getChannel(0).blendDuration, 0.f);
    e->playAnim(idle, 0, 0.f);
    e->playAnim(walk, 0, 0.5f);
    e->setAnimSpeedCoef(idle, 0.f);
    e->setAnimSpeedCoef(walk, 0.f);
    e->update(0.25f);
    EXPECT_NEAR(e->getJoints()[0].pos.x, 50.f, 1e-3);  // halfway between 0 and 100
    e->update(0.25f);
    EXPECT_EQ(e->getChannel(0).current.anim, model->getAnimation(walk));
    EXPECT_EQ(e->getChannel(0).next.anim, nullptr);
    EXPECT_NEAR(e->getJoints()[0].pos.x, 100.f, 1e-3);

    e->playAnim(idle, 0, 0.f);
    e->playAnim(walk, 0, 0.5f);
    e->stopAnim(idle, 0);
    EXPECT_EQ(e->getChannel(0).current.anim, model->getAnimation(walk));
    EXPECT_FLOAT_EQ(e->getChannel(0).blendDuration, 0.f);
    Entity::release(e);
}

TEST_F(EntityTest, AttachmentAndNames) {
    Entity* parent = Entity::create(model, "parent");
    Entity* child = Entity::create(model, "child");
    parent->scale = {2.f, 3.f, 4.f};
    parent->position = {1.f, 1.f, 1.f};
    child->setParent(parent, 30);  // beyond the parent's bones
    child->update(0.f);
    EXPECT_FLOAT_EQ(child->position.x, 0.f);
    EXPECT_FLOAT_EQ(child->rotation.w, 1.f);
    EXPECT_FLOAT_EQ(child->scale.y, 3.f);
    EXPECT_EQ(parent->getEntityByName("child"), child);
    EXPECT_EQ(parent->getEntityByName("parent"), parent);
    EXPECT_EQ(child->getEntityByName("parent"), nullptr);
    child->setParent(parent, -1);
    child->update(0.f);
    EXPECT_FLOAT_EQ(child->position.x, 1.f);
    // Releasing the parent first leaves the child without a dangling parent.
    Entity::release(parent);
    EXPECT_EQ(child->getParent(), nullptr);
    child->update(0.f);
    Entity::release(child);
}

TEST_F(EntityTest, PoolHoldsTwoHundredFiftySixEntities) {
    std::vector<Entity*> all;
    for (int i = 0; i < Entity::kPoolSize; ++i) all.push_back(Entity::create(model, "x"));
    EXPECT_EQ(Entity::create(model, "extra"), nullptr);
    for (Entity* e : all) Entity::release(e);
}

}  // namespace

// ---- script class "Entity" ----

#include <lua.hpp>

#include "graphics/script/entity_exports.h"
#include "lua/luaBind.h"
#include "lua/luaQuv.h"

namespace {

class EntityScriptTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        registerEntityExports();
        luaQuv::create();
        ASSERT_NE(gLuaState, nullptr);
        L = gLuaState;
    }
    void TearDown() override {
        luaQuv::close();
        EntityTest::TearDown();
    }
    bool run(const std::string& code) {
        const int top = lua_gettop(L);
        const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "run") == 0 && luaQuv::pcallOn(L, 0, 0) == 0;
        lua_settop(L, top);
        return ok;
    }
    lua_State* L = nullptr;
};

TEST_F(EntityScriptTest, ScriptsPlayHideAndFindEntities) {
    Entity* e = Entity::create(model, "hero");
    Entity* gun = Entity::create(model, "gun");
    lua::push(L, e);
    lua_setglobal(L, "e");
    lua::push(L, gun);
    lua_setglobal(L, "gun");
    ASSERT_TRUE(run("e:play(1, 0, 0); e:setAnimLoop(1, true); e:setColor(1, 0, 0, 0.5); e:setHidden(true)"));
    EXPECT_EQ(e->getChannel(0).current.anim, model->getAnimation(1));
    EXPECT_TRUE(e->getChannel(0).current.loop);
    EXPECT_TRUE(e->isHidden());
    EXPECT_FLOAT_EQ(e->getColor()[3], 0.5f);
    ASSERT_TRUE(run("gun:setParent(e, -1); found = e:GetEntityByName('gun') ~= nil; missing = e:GetEntityByName('x')"));
    EXPECT_EQ(gun->getParent(), e);
    lua_getglobal(L, "found");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    ASSERT_TRUE(run("e:stop(1, 0)"));
    EXPECT_EQ(e->getChannel(0).current.anim, nullptr);
    Entity::release(gun);
    // A released entity's handle is refused, not followed.
    EXPECT_FALSE(run("gun:isHidden()"));
    Entity::release(e);
}

}  // namespace
