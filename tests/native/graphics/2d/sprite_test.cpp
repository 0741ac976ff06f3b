// Sprites, their list order, shader infos and static batching on a real renderer.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "graphics/2d/MeshSprite.h"
#include "graphics/2d/SSI/SpriteShaderInfo.h"
#include "graphics/2d/internal/static_batching.h"
#include "graphics/Render.h"
#include "graphics/render/Mesh.h"
#include "tests/native/graphics/2d/SpriteFixture.h"

using namespace test;

namespace {

std::vector<Sprite*> listOrder() {
    std::vector<Sprite*> out;
    for (Sprite* s = Sprite::getRoot(); s; s = s->getNext()) out.push_back(s);
    return out;
}

TEST_F(SpriteTest, NewSpriteDefaultsAndColourWords) {
    Material* m = solid("m", 255, 0, 0, 32, 16);
    Sprite* s = new Sprite(m, 3);
    EXPECT_EQ(s->getSize()[0], 32.f);
    EXPECT_EQ(s->getSize()[1], 16.f);
    EXPECT_EQ(s->getPosition()[0], 0.f);
    EXPECT_EQ(s->getScale()[0], 1.f);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getColorARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(s->getShaderInfo()->getKind(), SpriteShaderInfo::kDefault);
    s->setColorARGB(0x80FF0000u);
    EXPECT_FLOAT_EQ(s->getColor()[0], 1.f);
    EXPECT_FLOAT_EQ(s->getColor()[1], 0.f);
    EXPECT_FLOAT_EQ(s->getColor()[3], 128.f / 255.f);
    EXPECT_EQ(s->getColorARGB(), 0x80FF0000u);
    s->setColor(0.5f, 0.5f, 0.5f, -1.f);
    EXPECT_FLOAT_EQ(s->getColor()[3], 128.f / 255.f);
    // Resizing to a new material keeps the centre.
    s->setSize(100, 50);
    s->setPosition(10, 10);
    s->setMaterial(solid("small", 0, 0, 255, 64, 32), true);
    EXPECT_EQ(s->getPosition()[0], 28.f);
    EXPECT_EQ(s->getPosition()[1], 19.f);
    EXPECT_EQ(s->getSize()[0], 64.f);
    {
        LogCapture cap;
        s->setMaterial(nullptr, true);
        EXPECT_TRUE(cap.asserted("material != NULL"));
        EXPECT_EQ(s->getMaterial(), mMaterials[1]);
        EXPECT_EQ(Sprite::create(nullptr, 0), nullptr);
        EXPECT_TRUE(cap.asserted("material"));
    }
    Sprite::destroy(s);
    Sprite::destroy(nullptr);
}

TEST_F(SpriteTest, LayerSortKeepsArrivalOrderWithinALayer) {
    Material* m = solid("m", 255, 0, 0);
    Sprite* a = new Sprite(m, 5);
    Sprite* b = new Sprite(m, 5);
    Sprite* c = new Sprite(m, 1);
    Sprite* d = new Sprite(m, 9);
    Sprite::sortZLayers();
    EXPECT_EQ(listOrder(), (std::vector<Sprite*>{c, a, b, d}));
    d->setLayer(5);  // arrives later: drawn over a and b
    a->setLayer(5);  // unchanged: stays in place
    Sprite::sortZLayers();
    EXPECT_EQ(listOrder(), (std::vector<Sprite*>{c, a, b, d}));
    c->setLayer(5);
    Sprite::sortZLayers();
    EXPECT_EQ(listOrder(), (std::vector<Sprite*>{a, b, d, c}));
    for (Sprite* s : {a, b, c, d}) s->release();
}

// The layer sort done one marked sprite at a time, as its rules read: the oracle for the
// sort, which moves them all in one merge.
std::vector<Sprite*> sortedStepByStep(std::vector<Sprite*> list, std::set<Sprite*> marked) {
    const auto unmarked = [&](size_t i) { return !marked.count(list[i]); };
    for (;;) {
        size_t i = 0;
        while (i < list.size() && unmarked(i)) ++i;
        if (i == list.size()) return list;
        Sprite* s = list[i];
        const int32_t layer = s->getLayer();
        std::ptrdiff_t p = std::ptrdiff_t(i) - 1;
        while (p >= 0 && !unmarked(size_t(p))) --p;
        size_t n = i + 1;
        while (n < list.size() && !unmarked(n)) ++n;
        if (p >= 0 && layer < list[size_t(p)]->getLayer()) {
            std::ptrdiff_t at = p;
            while (at >= 0 && (!unmarked(size_t(at)) || layer < list[size_t(at)]->getLayer())) --at;
            list.erase(list.begin() + std::ptrdiff_t(i));
            list.insert(list.begin() + (at + 1), s);
        } else if (n < list.size() && list[n]->getLayer() <= layer) {
            size_t last = n;
            for (size_t k = n + 1; k < list.size(); ++k) {
                if (!unmarked(k)) continue;
                if (list[k]->getLayer() > layer) break;
                last = k;
            }
            list.insert(list.begin() + std::ptrdiff_t(last) + 1, s);
            list.erase(list.begin() + std::ptrdiff_t(i));
        }
        marked.erase(s);
    }
}

TEST_F(SpriteTest, LayerSortMatchesTheStepwiseRulesOnRandomChanges) {
    Material* m = solid("m", 255, 0, 0);
    std::mt19937 rng(7);
    std::vector<Sprite*> all;
    for (int round = 0; round < 40; ++round) {
        std::set<Sprite*> marked;
        const int created = int(rng() % 12);
        for (int i = 0; i < created; ++i) {
            all.push_back(new Sprite(m, int32_t(rng() % 6)));
            marked.insert(all.back());
        }
        for (Sprite* s : all) {
            if (rng() % 5) continue;
            const int32_t layer = int32_t(rng() % 6);
            if (layer != s->getLayer()) marked.insert(s);
            s->setLayer(layer);
        }
        const std::vector<Sprite*> expected = sortedStepByStep(listOrder(), marked);
        Sprite::sortZLayers();
        ASSERT_EQ(listOrder(), expected) << "round " << round;
    }
    for (Sprite* s : all) s->release();
}

// The node list as its insertion rule reads: walk from the tail, stop at a higher layer or
// at a node of the layer that can batch with the new one.
void insertStepByStep(std::vector<Sprite*>& nodes, Sprite* s) {
    size_t remembered = SIZE_MAX;
    for (size_t i = nodes.size(); i-- > 0;) {
        const int32_t l = nodes[i]->getLayer();
        if (l > s->getLayer()) {
            nodes.insert(nodes.begin() + std::ptrdiff_t(remembered != SIZE_MAX ? remembered : i) + 1, s);
            return;
        }
        if (l == s->getLayer()) {
            if (remembered == SIZE_MAX) remembered = i;
            if (static_batching::canBatch(nodes[i], s)) {
                nodes.insert(nodes.begin() + std::ptrdiff_t(i) + 1, s);
                return;
            }
        }
    }
    nodes.insert(remembered != SIZE_MAX ? nodes.begin() + std::ptrdiff_t(remembered) + 1 : nodes.begin(), s);
}

std::vector<Sprite*> batchNodeOrder() {
    std::vector<Sprite*> out;
    for (BatchNode* n = static_batching::getHead(); n; n = n->next) out.push_back(n->sprite);
    return out;
}

TEST_F(SpriteTest, BatchNodeOrderMatchesTheStepwiseRuleOnRandomChanges) {
    Material* materials[] = {solid("a", 255, 0, 0), solid("b", 0, 255, 0), solid("c", 0, 0, 255)};
    std::mt19937 rng(11);
    std::vector<Sprite*> all;
    std::vector<Sprite*> expected;
    for (int step = 0; step < 600; ++step) {
        const unsigned what = rng() % 10;
        if (what < 4 || all.empty()) {
            Sprite* s = new Sprite(materials[rng() % 3], int32_t(rng() % 4));
            all.push_back(s);
            s->setSBatchingEnabled(true);
            insertStepByStep(expected, s);
        } else {
            Sprite* s = all[rng() % all.size()];
            const bool batched = s->getRenderNode() != nullptr;
            if (what == 4) {
                s->setSBatchingEnabled(!batched);
                if (batched) expected.erase(std::find(expected.begin(), expected.end(), s));
                else insertStepByStep(expected, s);
            } else if (what == 5) {
                const int32_t layer = int32_t(rng() % 4);
                const bool moves = batched && layer != s->getLayer();
                s->setLayer(layer);
                if (moves) {
                    expected.erase(std::find(expected.begin(), expected.end(), s));
                    insertStepByStep(expected, s);
                }
            } else if (what == 6) {
                s->setMaterial(materials[rng() % 3], false);  // the node stays where it is
            } else if (what == 7) {
                s->setFlags(SPRITE_FLAG_ADDITIVE, rng() % 2);
            } else {
                if (batched) expected.erase(std::find(expected.begin(), expected.end(), s));
                all.erase(std::find(all.begin(), all.end(), s));
                s->release();
            }
        }
        ASSERT_EQ(batchNodeOrder(), expected) << "step " << step;
        ASSERT_EQ(static_batching::getNodeCount(), int32_t(expected.size()));
    }
    for (Sprite* s : all) s->release();
    EXPECT_EQ(static_batching::getHead(), nullptr);
}

TEST_F(SpriteTest, ForgottenSpritesAreReportedAndDestroyed) {
    Material* m = solid("m", 255, 0, 0);
    new Sprite(m, 0);
    Sprite* batched = new Sprite(m, 0);
    batched->setSBatchingEnabled(true);
    frame();
    // The sprites hold the material until they are destroyed at shutdown.
    for (Material* mat : mMaterials) mat->release();
    mMaterials.clear();
    LogCapture cap;
    shutdownRenderer();
    EXPECT_TRUE(cap.asserted("Forgotten sprites found!"));
    EXPECT_EQ(Sprite::getNumSprites(), 0);
    EXPECT_FALSE(cap.contains("Not all materials released"));
}

TEST_F(SpriteTest, DestroyingEverySpriteLeavesNothingToReport) {
    Material* m = solid("m", 255, 0, 0);
    Sprite* s = new Sprite(m, 0);
    s->setSBatchingEnabled(true);
    frame();
    s->release();  // its batch sprite lives until the next frame begins
    LogCapture cap;
    for (Material* mat : mMaterials) mat->release();
    mMaterials.clear();
    shutdownRenderer();
    EXPECT_FALSE(cap.asserted("Forgotten sprites found!"));
}

TEST_F(SpriteTest, ColourMatrixSentinelsAndCompatibility) {
    Material* m = solid("m", 255, 0, 0);
    Sprite* s = new Sprite(m, 0);
    SSISpriteColorMatrix* cm = SSISpriteColorMatrix::obtain(s);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(SSISpriteColorMatrix::obtain(s), cm);
    auto at = [&](int row, int col) { return cm->getMatrix()[col * 4 + row]; };
    cm->setHueSaturationBrightness(0.f, -1.f, 0.f);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(cm->getMatrix()[i], i % 5 == 0 ? 1.f : 0.f);
    cm->setHueSaturationBrightness(0.f, 0.f, 0.f);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(at(r, 0), 0.3086f);
        EXPECT_FLOAT_EQ(at(r, 1), 0.6094f);
        EXPECT_FLOAT_EQ(at(r, 2), 0.082f);
    }
    cm->setHueSaturationBrightness(0.f, -1.f, 0.5f);
    EXPECT_FLOAT_EQ(at(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(at(3, 3), 1.f);
    cm->setHueSaturationBrightness(float(M_PI), -1.f, 0.f);
    EXPECT_NEAR(at(0, 0), 0.213f - 0.787f, 1e-5);
    EXPECT_NEAR(at(0, 1), 0.715f + 0.715f, 1e-5);
    EXPECT_NEAR(at(0, 2), 0.072f + 0.072f, 1e-5);

    Sprite* t = new Sprite(m, 0);
    SSISpriteColorMatrix* other = SSISpriteColorMatrix::obtain(t);
    other->setHueSaturationBrightness(float(M_PI), -1.f, 0.f);
    EXPECT_TRUE(cm->isCompatible(other));
    other->setHueSaturationBrightness(float(M_PI), -1.f, 0.1f);
    EXPECT_FALSE(cm->isCompatible(other));
    SSISpriteMesh* mesh = SSISpriteMesh::obtain();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->isCompatible(mesh));
    mesh->release();
    s->release();
    t->release();
}

TEST_F(SpriteTest, ShaderInfosReportWhenNotInitialised) {
    SSISpriteMesh::shutdown();
    LogCapture cap;
    EXPECT_EQ(SSISpriteMesh::obtain(), nullptr);
    EXPECT_TRUE(cap.contains("SSISpriteMesh::obtain() [") && cap.contains("Fail to obtain, because it's not initialized!"));
    SSISpriteColorMatrix::shutdown();
    Material* m = solid("m", 255, 0, 0);
    Sprite* s = new Sprite(m, 0);
    EXPECT_EQ(SSISpriteColorMatrix::obtain(s), nullptr);
    EXPECT_EQ(s->getShaderInfo()->getKind(), SpriteShaderInfo::kDefault);
    s->release();
    ASSERT_TRUE(SSISpriteMesh::init());
    ASSERT_TRUE(SSISpriteColorMatrix::init());
}

TEST_F(SpriteTest, EachShaderVariantDrawsItsSprite) {
    Material* red = solid("red", 255, 0, 0);
    Sprite* plain = sprite(red, 0, 0, 0, 32, 32);
    Sprite* grey = sprite(red, 0, 32, 0, 32, 32);
    SSISpriteColorMatrix::obtain(grey)->setHueSaturationBrightness(0.f, 0.f, 0.f);  // fully desaturated
    // A mesh sprite: two triangles of 32 x 32 in the mesh-sprite layout, moved by its position.
    MeshSprite* ms = greenMeshQuad();
    EXPECT_EQ(ms->getSize()[0], 32.f);
    EXPECT_EQ(ms->getType(), Sprite::stMeshSprite);
    ms->setPosition(64, 0);
    {
        LogCapture cap;
        ms->setSBatchingEnabled(true);
        EXPECT_TRUE(cap.asserted("!\"Not available!\""));
        EXPECT_EQ(ms->getRenderNode(), nullptr);
    }
    // Batched: three sprites baked into one batch sprite.
    Material* blue = solid("blue", 0, 0, 255);
    std::vector<Sprite*> batched;
    for (int i = 0; i < 3; ++i) {
        batched.push_back(sprite(blue, 1, float(i * 16), 64, 16, 16));
        batched.back()->setSBatchingEnabled(true);
    }
    frame();
    EXPECT_EQ(mainPixel(16, 16), kRed);
    const Rgba g = mainPixel(48, 16);
    EXPECT_NEAR(g.r, 255 * 0.3086, 2);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    EXPECT_EQ(mainPixel(80, 16), kGreen);
    // Scale 2 doubles the mesh's coordinates.
    ms->setScale(2, 2);
    ms->setPosition(64, 32);
    frame();
    EXPECT_EQ(mainPixel(120, 90), kGreen);
    ASSERT_EQ(static_batching::getBatches().size(), 1u);
    EXPECT_EQ(static_batching::getBatches()[0]->numSprites, 3);
    for (int x : {4, 20, 44}) EXPECT_EQ(mainPixel(x, 72), kBlue) << x;
    for (Sprite* s : batched) s->release();
    plain->release();
    grey->release();
    ms->release();
}

TEST_F(SpriteTest, BatchesFollowVisibilityAlphaAndLayerChanges) {
    Material* m = solid("m", 0, 0, 255);
    std::vector<Sprite*> s;
    for (int i = 0; i < 3; ++i) {
        s.push_back(sprite(m, 2, float(i * 20), 0, 16, 16));
        s.back()->setSBatchingEnabled(true);
    }
    s[1]->setVisible(false);
    frame();
    const auto& batches = static_batching::getBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->numSprites, 2);
    EXPECT_EQ(batches[0]->sprite->getMesh()->getVertexCount(), 12u);
    SpriteBatch* first = batches[0];

    // Changes below 0.001 and changes of hidden sprites leave the batch alone.
    s[0]->setPosition(0.0005f, 0);
    s[0]->setPosition(0, 0);
    s[1]->setPosition(99, 99);
    EXPECT_EQ(first->dirty, 0);
    EXPECT_FLOAT_EQ(s[0]->getPosition()[0], 0.f);
    s[0]->setPosition(0.001f, 0);
    EXPECT_EQ(first->dirty, 1);
    s[1]->setVisible(true);
    frame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->numSprites, 3);

    s[2]->setAlpha(0.f);
    frame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->numSprites, 2);
    EXPECT_NE(mainPixel(8, 8), (Rgba{0, 0, 0, 1}));

    // Moving a sprite to another layer splits the run.
    s[2]->setAlpha(1.f);
    s[1]->setLayer(3);
    frame();
    EXPECT_EQ(batches.size(), 2u);

    // A colour-matrix shader info takes a sprite out of batching and keeps it out.
    SSISpriteColorMatrix::obtain(s[0]);
    EXPECT_EQ(s[0]->getRenderNode(), nullptr);
    s[0]->setSBatchingEnabled(true);
    EXPECT_EQ(s[0]->getRenderNode(), nullptr);
    for (Sprite* x : s) x->release();
    frame();
    EXPECT_EQ(batches.size(), 0u);
}

TEST_F(SpriteTest, BatchedSpritesOfTwoMaterialsTakeOneDrawPerRun) {
    Material* a = solid("a", 255, 0, 0);
    Material* b = solid("b", 0, 255, 0);
    std::vector<Sprite*> all;
    // Layer 0: 20 of a; layer 1: 20 of b; layer 2: 20 of a.
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 20; ++i) {
            all.push_back(sprite(layer == 1 ? b : a, layer, float(i * 6), float(layer * 20), 6, 6));
            all.back()->setSBatchingEnabled(true);
        }
    frame();
    EXPECT_EQ(static_batching::getBatches().size(), 3u);
    EXPECT_EQ(Render::get()->getStatistics().maxDrawSpriteCommands, 3u);
    EXPECT_EQ(mainPixel(3, 3), kRed);
    EXPECT_EQ(mainPixel(3, 23), kGreen);
    EXPECT_EQ(mainPixel(117, 43), kRed);
    for (Sprite* s : all) s->release();
}

// With no mesh to spare the run stays unbatched; the next rebuild after a change batches it.
TEST_F(SpriteTest, RunWithoutAMeshStaysUnbatchedUntilALaterRebuild) {
    Material* a = solid("a", 255, 0, 0);
    std::vector<Sprite*> all;
    for (int i = 0; i < 3; ++i) {
        all.push_back(sprite(a, 0, float(i * 6), 0, 6, 6));
        all.back()->setSBatchingEnabled(true);
    }
    std::vector<Mesh*> held;
    while (Mesh::getNumMeshes() < Mesh::kMaxMeshes) held.push_back(Mesh::createMesh());
    {
        LogCapture cap;
        frame();
    }
    EXPECT_TRUE(static_batching::getBatches().empty());
    for (Sprite* s : all) EXPECT_EQ(s->getRenderNode()->batch, nullptr);
    for (Mesh* m : held) m->release();
    all[1]->setPosition(7, 0);
    frame();
    ASSERT_EQ(static_batching::getBatches().size(), 1u);
    EXPECT_EQ(static_batching::getBatches()[0]->numSprites, 3);
    for (Sprite* s : all) EXPECT_EQ(s->getRenderNode()->batch, static_batching::getBatches()[0]);
    EXPECT_EQ(mainPixel(15, 3), kRed);
    for (Sprite* s : all) s->release();
}

}  // namespace
