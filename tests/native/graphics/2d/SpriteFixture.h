#pragma once

#include "core/event.h"
#include "graphics/2d/MeshSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/debug_draw.h"
#include "graphics/render/Mesh.h"
#include "graphics/render/Texture.h"
#include "tests/native/graphics/GraphicsFixture.h"

namespace test {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// The real renderer with events on, so that the frame begin rebuilds static batches.
class SpriteTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        EventManager::instance()->setEnabled(true);
    }
    void TearDown() override {
        for (Material* m : mMaterials) m->release();
        mMaterials.clear();
        GraphicsTest::TearDown();
        EventManager::instance()->setEnabled(false);
    }
    // A solid material of w x h pixels, released by the fixture.
    Material* solid(const char* name, uint8_t r, uint8_t g, uint8_t b, uint32_t w = 16, uint32_t h = 16) {
        Texture* t = Texture::create(tfRGBA8888, w, h, 0xff000000u | (uint32_t(b) << 16) | (uint32_t(g) << 8) | r, nullptr);
        Material* m = Material::create(t, name);
        t->release();
        mMaterials.push_back(m);
        return m;
    }
    // The renderer's shutdown in the fixture's order, for tests that look at its reports.
    void shutdownRenderer() {
        debugDraw::shutdown();
        Render::shutdown();
        mHaveRenderer = false;
    }
    // A green 32 x 32 quad at its own coordinates (0, 0)..(32, 32), drawn as a game mesh.
    MeshSprite* greenMeshQuad() {
        const float quad[6][4] = {{0, 0, 0, 0}, {32, 0, 1, 0}, {0, 32, 0, 1}, {32, 32, 1, 1}, {32, 0, 1, 0}, {0, 32, 0, 1}};
        Mesh* mesh = Mesh::createMesh();
        mesh->createImpl(quad, 6, pkTriangles, SpriteShaderInfo::meshSpriteLayout());
        Texture* green = Texture::create(tfRGBA8888, 4, 4, 0xff00ff00u, nullptr);
        MeshSprite* ms = MeshSprite::create(mesh, green, 0);
        mesh->release();
        green->release();
        SpriteShaderInfo* info = SSISpriteMesh::obtain();
        ms->setShaderInfo(info);
        info->release();
        return ms;
    }
    Sprite* sprite(Material* m, int32_t layer, float x, float y, float w, float h) {
        Sprite* s = new Sprite(m, layer);
        s->setPosition(x, y);
        s->setSize(w, h);
        return s;
    }
    std::vector<Material*> mMaterials;
};

}  // namespace test
