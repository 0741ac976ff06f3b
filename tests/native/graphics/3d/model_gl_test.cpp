// Models loaded from files and drawn through the entity shader with a depth buffer.
#include <GL/glew.h>

#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "graphics/2d/SSI/SSIEntityDefault.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Texture.h"
#include "tests/native/graphics/GraphicsFixture.h"

using namespace test;

namespace {

// A square of side 2 facing +z at depth z (after the reader's quarter turn about y, so
// written facing +x at x = -z).
std::string square(float z) {
    const float x = -z;
    char buf[512];
    snprintf(buf, sizeof buf,
             "v %g -1 1\nv %g -1 -1\nv %g 1 -1\nv %g 1 1\nvt 0 0 0\nvt 1 0 0\nvt 1 1 0\nvt 0 1 0\nvn 1 0 0\n"
             "f 1/1/1 3/3/1 2/2/1\nf 1/1/1 4/4/1 3/3/1\n",
             x, x, x, x);
    return buf;
}

class ModelGLTest : public GraphicsTest {
protected:
    bool ownDataRoot() const override { return true; }
    void SetUp() override {
        GraphicsTest::SetUp();
        std::ofstream(dataRoot() + "/near.obj") << square(0.f);
        std::ofstream(dataRoot() + "/far.obj") << square(0.f);
        ASSERT_TRUE(SSIEntityDefault::init());
        // A colour target with a depth buffer of the screen's size.
        glGenFramebuffers(1, &mFbo);
        glGenRenderbuffers(1, &mColor);
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &mFbo);
        glDeleteRenderbuffers(1, &mColor);
        glDeleteRenderbuffers(1, &mDepth);
        SSIEntityDefault::shutdown();
        GraphicsTest::TearDown();
    }
    void draw(Entity* e) {
        const glm::mat4 proj = glm::perspective(glm::radians(60.f), 1.f, 0.1f, 100.f);
        const glm::mat4 mv = glm::translate(glm::mat4(1.f), glm::vec3(e->position.x, e->position.y, e->position.z));
        Render::get()->getState().boundMesh = nullptr;
        Render::get()->getState().boundShader = nullptr;
        Render::get()->getState().boundTexture = nullptr;
        if (SSIEntityDefault::get(e->getShaderMaterialIndex()).apply(e, glm::value_ptr(proj), glm::value_ptr(mv)))
            e->getModel()->getMesh()->draw();
    }
    Rgba pixel(int x, int y) {
        Rgba p{};
        glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        return p;
    }
    GLuint mFbo = 0, mColor = 0, mDepth = 0;
};

TEST_F(ModelGLTest, ALitModelIsDrawnAndTheNearerOneWins) {
    Model* nearModel = Model::load("near", "");
    Model* farModel = Model::load("far.obj", "");
    ASSERT_NE(nearModel, nullptr);
    ASSERT_NE(farModel, nullptr);  // every file gets its own model
    EXPECT_STREQ(nearModel->getName(), "near.obj");
    Texture* white = Texture::create(tfRGBA8888, 4, 4, 0xffffffffu, nullptr);
    Material* m = Material::create(white, "white");
    white->release();
    Entity* nearE = Entity::create(nearModel, "near");
    Entity* farE = Entity::create(farModel, "far");
    nearE->setMaterial(m);
    farE->setMaterial(m);
    nearE->setColor(1, 0, 0, 1);
    farE->setColor(0, 1, 0, 1);
    nearE->position = {0.f, 0.f, -3.f};
    farE->position = {0.5f, 0.f, -5.f};

    glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    draw(nearE);
    draw(farE);  // drawn later but behind: hidden where they overlap
    glDisable(GL_DEPTH_TEST);
    const Rgba centre = pixel(kSize / 2, kSize / 2);
    // Lit from the side: darker than the flat colour, brighter than the ambient part.
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.r, 200);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(pixel(2, 2), (Rgba{0, 0, 0, 255}));

    // Without any material the entity is skipped with a warning.
    LogCapture cap;
    Entity* bare = Entity::create(nearModel, "bare");
    EXPECT_FALSE(SSIEntityDefault::get(1).apply(bare, nullptr, nullptr));
    EXPECT_TRUE(cap.contains("Entity with model with name 'near.obj' has no any material and skip for render!"));
    bare->setMaterial(m);
    EXPECT_FALSE(SSIEntityDefault::get(4).apply(bare, nullptr, nullptr));
    EXPECT_TRUE(cap.contains("has no any mesh or shader and skip for render!"));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Entity::release(bare);
    Entity::release(nearE);
    Entity::release(farE);
    nearModel->release();
    farModel->release();
    m->release();
}

}  // namespace
