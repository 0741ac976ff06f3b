// Entities drawn by the renderer's frame through their sprite, with depth testing, and the
// renderer's entity lists.
#include <GL/glew.h>

#include <fstream>

#include "graphics/2d/Sprite.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "tests/native/graphics/GraphicsFixture.h"

using namespace test;

namespace {

// A square of side 2 facing +z (written facing +x: the reader turns it a quarter about y).
const char* kSquare =
    "v 0 -1 1\nv 0 -1 -1\nv 0 1 -1\nv 0 1 1\nvt 0 0 0\nvt 1 0 0\nvt 1 1 0\nvt 0 1 0\nvn 1 0 0\n"
    "f 1/1/1 3/3/1 2/2/1\nf 1/1/1 4/4/1 3/3/1\n";

class EntityRenderTest : public GraphicsTest {
protected:
    bool ownDataRoot() const override { return true; }
    void SetUp() override {
        GraphicsTest::SetUp();
        std::ofstream(dataRoot() + "/square.obj") << kSquare;
        mModel = Model::load("square.obj", "");
        ASSERT_NE(mModel, nullptr);
        Texture* white = Texture::create(tfRGBA8888, 4, 4, 0xffffffffu, nullptr);
        mMaterial = Material::create(white, "white");
        white->release();
        // The camera's orthographic projection alone, centred on the view centre.
        Render::get()->getCamera().setIdentityView(true);
    }
    void TearDown() override {
        if (mHaveRenderer) {
            for (Entity* e : mEntities) Entity::release(e);
            Sprite::destroy(mSprite);
            RefCount::safeRelease(mModel);
            RefCount::safeRelease(mMaterial);
        }
        GraphicsTest::TearDown();
    }
    // A 40 x 40 pixel square centred at screen (x, 64), z below 0 (nearer is larger).
    Entity* entity(const char* name, float x, float z, float r, float g, float b) {
        Entity* e = Entity::create(mModel, name);
        e->setMaterial(mMaterial);
        e->setColor(r, g, b, 1.f);
        e->position = {x, kSize / 2.f, z};
        e->scale = {20.f, 20.f, 20.f};
        e->cullFace = 0;
        mEntities.push_back(e);
        return e;
    }
    // A sprite covering the screen that carries the chain.
    void carry(Entity* chain) {
        if (!mSprite) {
            mSprite = Sprite::create(mMaterial, 0);
            mSprite->setSize(kSize, kSize);
        }
        mSprite->setEntities(chain);
    }

    Model* mModel = nullptr;
    Material* mMaterial = nullptr;
    Sprite* mSprite = nullptr;
    std::vector<Entity*> mEntities;
};

TEST_F(EntityRenderTest, TheNearerEntityWinsWhateverTheDrawOrder) {
    Entity* nearE = entity("near", 64.f, -10.f, 1.f, 0.f, 0.f);
    Entity* farE = entity("far", 84.f, -20.f, 0.f, 1.f, 0.f);
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near drawn first" : "far drawn first");
        Entity* head = nearFirst ? nearE : farE;
        Entity* tail = nearFirst ? farE : nearE;
        tail->setParent(head, -1);  // chain head -> tail; no update, so positions stay
        carry(head);
        frame();
        const Rgba overlap = mainPixel(74, 64), farOnly = mainPixel(98, 64), outside = mainPixel(4, 4);
        EXPECT_GT(overlap.r, 50);
        EXPECT_EQ(overlap.g, 0);
        EXPECT_GT(farOnly.g, 50);
        EXPECT_EQ(farOnly.r, 0);
        EXPECT_EQ(outside.r, 0);
        EXPECT_EQ(outside.g, 0);
        tail->setParent(nullptr, -1);
    }
}

// Two models drawn one after the other with the same shader: the second entity's vertex
// attributes must point into its own mesh, not stay on the first one's buffer.
TEST_F(EntityRenderTest, EachEntityDrawsItsOwnMeshAfterAnotherModel) {
    // A bar of 2 x 0.5, written facing +x like the square.
    std::ofstream(dataRoot() + "/bar.obj")
        << "v 0 -0.25 1\nv 0 -0.25 -1\nv 0 0.25 -1\nv 0 0.25 1\nvt 0 0 0\nvt 1 0 0\nvt 1 1 0\nvt 0 1 0\n"
           "vn 1 0 0\nf 1/1/1 3/3/1 2/2/1\nf 1/1/1 4/4/1 3/3/1\n";
    Model* bar = Model::load("bar.obj", "");
    ASSERT_NE(bar, nullptr);
    Entity* square = entity("square", 30.f, -10.f, 1.f, 0.f, 0.f);
    Entity* thin = Entity::create(bar, "bar");
    thin->setMaterial(mMaterial);
    thin->setColor(0.f, 1.f, 0.f, 1.f);
    thin->position = {96.f, kSize / 2.f, -10.f};
    thin->scale = {20.f, 20.f, 20.f};
    thin->cullFace = 0;
    mEntities.push_back(thin);
    thin->setParent(square, -1);
    carry(square);
    frame();
    EXPECT_GT(mainPixel(30, 80).r, 50);  // the square reaches 20 pixels above and below
    EXPECT_GT(mainPixel(96, 64).g, 50);
    EXPECT_EQ(mainPixel(96, 80).g, 0);  // the bar only 5
    thin->setParent(nullptr, -1);
    bar->release();
}

TEST_F(EntityRenderTest, HiddenOrUncarriedEntitiesAreNotDrawn) {
    Entity* e = entity("one", 64.f, -10.f, 1.f, 0.f, 0.f);
    carry(e);
    frame();
    EXPECT_GT(mainPixel(64, 64).r, 50);
    e->setHidden(true);
    frame();
    EXPECT_EQ(mainPixel(64, 64).r, 0);
    e->setHidden(false);
    carry(nullptr);  // the sprite then draws its own white quad
    frame();
    EXPECT_EQ(mainPixel(64, 64), (Rgba{255, 255, 255, 255}));
}

TEST_F(EntityRenderTest, EntitiesAreListedUntilReleased) {
    Render* r = Render::get();
    Entity* a = entity("a", 0.f, -1.f, 1.f, 1.f, 1.f);
    Entity* b = entity("b", 0.f, -1.f, 1.f, 1.f, 1.f);
    EXPECT_EQ(r->getNumEntities(0), 2u);
    EXPECT_EQ(a->getRenderListIndex(), 0);
    r->addEntity(a, 1);  // moves: an entity is in one list at most
    EXPECT_EQ(r->getNumEntities(0), 1u);
    EXPECT_EQ(r->getNumEntities(1), 1u);
    EXPECT_EQ(a->getRenderListIndex(), 1);
    r->removeEntity(b);
    EXPECT_EQ(r->getNumEntities(0), 0u);
    EXPECT_EQ(b->getRenderListIndex(), Render::kNoEntityList);
    Entity::release(a);
    mEntities.erase(mEntities.begin());
    EXPECT_EQ(r->getNumEntities(1), 0u);
}

TEST_F(EntityRenderTest, ForgottenEntitiesAreReportedAndReleasedAtShutdown) {
    entity("left", 0.f, -1.f, 1.f, 1.f, 1.f);
    Sprite::destroy(mSprite);
    mSprite = nullptr;
    RefCount::safeRelease(mModel);  // the entity keeps the model alive
    RefCount::safeRelease(mMaterial);
    mEntities.clear();
    LogCapture cap;
    Render::shutdown();
    mHaveRenderer = false;
    EXPECT_TRUE(cap.contains("num forgotten entities on render::shutdown is 1"));
    EXPECT_EQ(Entity::getNumLive(), 0);
    EXPECT_FALSE(cap.contains("Not all meshes released"));
    EXPECT_FALSE(cap.contains("empty()"));
    EXPECT_TRUE(cap.assertions().empty());
}

}  // namespace
