// The battle map's background on a real renderer: the refusals, the ground tiles of a tile
// set drawn at their places, the space picture covering the screen through resizes, and a
// space background whose picture is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "core/event.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/map/map_background.h"
#include "sources/gameplay/map/map_document.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/CurrentBase.h"

namespace {

using test::Rgba;

constexpr Rgba kBlack{0, 0, 0, 1};

// Distinct colours per tile, as ABGR texels.
uint32_t tileTexel(int i) { return 0xff000000u | uint32_t(40 * (i + 1)) | (uint32_t(200 - 30 * i) << 8); }
Rgba tileRgba(int i) { return Rgba{uint8_t(40 * (i + 1)), uint8_t(200 - 30 * i), 0, 255}; }

class MapBackgroundTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        EventManager::instance()->setEnabled(true);  // resizes reach the background
        mLog = std::make_unique<test::LogCapture>();
    }
    void TearDown() override {
        map::destroySprites();
        if (map::isLoaded()) map::unload();
        test::setCurrentBase(nullptr);
        mBase.reset();
        for (Material* m : mMaterials) m->release();
        mLog.reset();
        EventManager::instance()->setEnabled(false);
        GraphicsTest::TearDown();
    }
    void tile(const char* prefix, int i, uint32_t size = 64) {
        char name[64];
        std::snprintf(name, sizeof(name), "%smap_tile_%d", prefix, i);
        Texture* t = Texture::create(tfRGBA8888, size, size, tileTexel(i), nullptr);
        mMaterials.push_back(Material::create(t, name));
        t->release();
    }
    void spaceBase() {
        game_logic::profile_data::ProfileData profile;
        mBase = std::make_unique<gameAPI::StarBase>(profile);
        mBase->setSpaceState(true);
        test::setCurrentBase(mBase.get());
    }

    std::unique_ptr<test::LogCapture> mLog;
    std::vector<Material*> mMaterials;
    std::unique_ptr<gameAPI::StarBase> mBase;
};

TEST_F(MapBackgroundTest, RefusesWithoutADescriptionAnUnknownSetOrASecondCreation) {
    for (int i = 0; i < 6; ++i) tile("", i);
    EXPECT_FALSE(map::createSprites(map::tsNone));
    EXPECT_TRUE(mLog->asserted("gLoadedInfo.isValid()"));

    map::loadFromPlist();
    ASSERT_TRUE(map::isLoaded());
    for (int32_t bad : {6, -1, 1 << 30}) {
        mLog->clear();
        EXPECT_FALSE(map::createSprites(bad)) << bad;
        EXPECT_TRUE(mLog->asserted("Invalid map sprites type!")) << bad;
    }
    EXPECT_EQ(map::getNumMapSprites(), 0);

    EXPECT_TRUE(map::createSprites(map::tsNone));
    mLog->clear();
    EXPECT_FALSE(map::createSprites(map::tsNone));
    EXPECT_TRUE(mLog->asserted("Map sprites already created!"));
    EXPECT_EQ(map::getNumMapSprites(), 6);
    // Destroyed, the background can be made again.
    map::destroySprites();
    EXPECT_EQ(map::getNumMapSprites(), 0);
    EXPECT_TRUE(map::createSprites(map::tsNone));
}

TEST_F(MapBackgroundTest, GroundTilesOfTheSetAreDrawnInTwoRowsOfThree) {
    for (int i = 0; i < 6; ++i) {
        tile("winter_", i);
        tile("lava_", 5 - i);  // another set's tiles are never picked
    }
    map::loadFromPlist();
    ASSERT_TRUE(map::createSprites(map::tsWinter));
    ASSERT_EQ(map::getNumMapSprites(), 6);
    for (int i = 0; i < 6; ++i) {
        const Sprite* s = map::getMapSprite(i);
        const glm::vec2 corner{float(i % 3) * 2048.f, float(i / 3) * 2048.f};
        EXPECT_EQ(glm::vec2(s->getPosition()[0], s->getPosition()[1]), corner) << i;
        EXPECT_EQ(glm::vec2(s->getSize()[0], s->getSize()[1]), glm::vec2(64.f, 64.f)) << i;
        EXPECT_EQ(s->getLayer(), map::kGroundTileLayer);
        // The tile's corner at the screen centre: the tile fills the lower right quarter.
        Render::get()->getView().setCenter(corner.x, corner.y);
        frame();
        EXPECT_EQ(mainPixel(96, 96), tileRgba(i)) << i;
        EXPECT_EQ(mainPixel(32, 32), kBlack) << i;
    }
}

TEST_F(MapBackgroundTest, TheShippedTilesLoadUnderTheirMaterialNames) {
    // One tile of the shipped winter set is enough to show the names and the placement.
    Material* m = Material::acquire("winter_map_tile_4", "textures/map", 0);
    ASSERT_NE(m, nullptr);
    mMaterials.push_back(m);
    map::loadFromPlist();
    EXPECT_FALSE(map::createSprites(map::tsWinter));  // the five others are not loaded
    ASSERT_EQ(map::getNumMapSprites(), 1);
    const Sprite* s = map::getMapSprite(0);
    EXPECT_EQ(glm::vec2(s->getPosition()[0], s->getPosition()[1]), glm::vec2(2048.f, 2048.f));
    EXPECT_EQ(glm::vec2(s->getSize()[0], s->getSize()[1]), glm::vec2(2048.f, 2048.f));
    Render::get()->getView().setCenter(3000.f, 3000.f);
    frame();
    const Rgba p = mainPixel(64, 64);
    EXPECT_TRUE(test::near(p, Rgba{196, 204, 212, 255}, 2) || test::near(p, Rgba{210, 216, 224, 255}, 2))
        << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

TEST_F(MapBackgroundTest, AMissingTileIsReportedAndTheOthersAreStillMade) {
    for (int i = 0; i < 5; ++i) tile("desert_", i);
    map::loadFromPlist();
    EXPECT_FALSE(map::createSprites(map::tsDesert));
    EXPECT_TRUE(mLog->asserted("tileMat"));
    EXPECT_EQ(map::getNumMapSprites(), 5);
}

TEST_F(MapBackgroundTest, TheSpacePictureCoversTheScreenThroughResizes) {
    spaceBase();
    tile("space_", 0);
    map::loadFromPlist();
    ASSERT_TRUE(map::createSprites(map::tsSpace));
    ASSERT_EQ(map::getNumMapSprites(), 1);
    const Sprite* s = map::getMapSprite(0);
    EXPECT_EQ(s->getLayer(), map::kSpaceTileLayer);
    EXPECT_TRUE(s->hasFlag(SPRITE_FLAG_SCREEN_FIXED));
    // 128 x 128: the height rules, k = 128 / 1200.
    EXPECT_NEAR(s->getSize()[0], 2028.f * 128.f / 1200.f, 1e-3f);
    EXPECT_NEAR(s->getSize()[1], 2048.f * 128.f / 1200.f, 1e-3f);
    // Fixed to the screen: wherever the view is, the picture fills it.
    Render::get()->getView().setCenter(5000.f, 3000.f);
    frame();
    for (glm::ivec2 p : {glm::ivec2(1, 1), glm::ivec2(126, 1), glm::ivec2(64, 64), glm::ivec2(126, 126)})
        EXPECT_EQ(mainPixel(p.x, p.y), tileRgba(0)) << p.x << "," << p.y;

    Render::get()->resize(1920, 1080);  // the width rules: k = 1920 / 2028
    EXPECT_NEAR(s->getSize()[0], 1920.f, 1e-2f);
    EXPECT_NEAR(s->getSize()[1], 1938.935f, 1e-2f);
    frame();
    EXPECT_EQ(mainPixel(1918, 1078), tileRgba(0));

    // Destroyed, the background no longer follows resizes.
    map::destroySprites();
    EXPECT_FALSE(EventManager::instance()->isRegistered(EVENT_RENDER_SIZE_CHANGED, nullptr, &map::onScreenResize));
}

TEST_F(MapBackgroundTest, OffASpaceBaseAResizeCentresThePictureAcross) {
    tile("space_", 0);
    map::loadFromPlist();
    ASSERT_TRUE(map::createSprites(map::tsSpace));
    const Sprite* s = map::getMapSprite(0);
    const float width = s->getSize()[0];
    Render::get()->resize(400, 128);
    EXPECT_NEAR(s->getPosition()[0], (400.f - width) * 0.5f, 1e-3f);
    EXPECT_EQ(s->getPosition()[1], 0.f);
    EXPECT_NEAR(s->getSize()[0], width, 1e-3f);  // only a space base refits it
}

TEST_F(MapBackgroundTest, ASpaceBaseWithoutItsPictureSurvivesAResize) {
    spaceBase();
    map::loadFromPlist();
    EXPECT_FALSE(map::createSprites(map::tsSpace));
    EXPECT_EQ(map::getNumMapSprites(), 0);
    Render::get()->resize(320, 200);
    EXPECT_EQ(map::getNumMapSprites(), 0);
}

}  // namespace
