// The battle map's idle scenery on a real renderer: when clouds may exist, how a cloud
// reads its configuration (scale, picture, trip), how the camera's zoom spreads and fades
// it, and the picture names and trips the configuration must not break. The heroes' 3D
// model as the hero builder loads it.

#include "sources/gameplay/game/scenery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/resource_loader.h"
#include "core/Vary.h"
#include "graphics/2d/Sprite.h"
#include "graphics/3d/Entity.h"
#include "graphics/3d/Model.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/map/map_background.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/perf_manager/perf_manager.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/CurrentBase.h"

namespace {

constexpr const char* kIdleConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>clouds</key><dict>
    <key>scale</key><dict><key>scale</key><real>0</real><key>scale_rnd</key><real>0</real></dict>
    <key>image</key><dict><key>name</key><string>cloud_%d</string><key>start</key><integer>1</integer>
      <key>rnd</key><integer>3</integer></dict>
    <key>moving</key><dict><key>startX</key><real>1000</real><key>startY</key><real>1000</real>
      <key>endX</key><real>3000</real><key>endY</key><real>1000</real><key>time</key><real>10</real></dict>
  </dict>
  <key>rocks</key><dict/>
</dict></plist>
)";

constexpr const char* kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>idles</key><array>
    <dict><key>type</key><string>clouds</string><key>x</key><integer>100</integer><key>y</key><integer>200</integer></dict>
    <dict><key>type</key><string>clouds</string><key>x</key><integer>300</integer><key>y</key><integer>400</integer></dict>
    <dict><key>type</key><string>birds</string><key>x</key><integer>0</integer><key>y</key><integer>0</integer></dict>
  </array>
</dict></plist>
)";

// A cloud configuration as a property list element.
struct Config {
    explicit Config(const std::string& body) {
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + body +
                                 "</dict></plist>";
        root = plist::load(text.data(), uint32_t(text.size()), nullptr);
    }
    ~Config() { delete root; }
    plist::Elem elem() const { return plist::Elem(root); }
    plist::Element* root = nullptr;
};

class SceneryTest : public test::GraphicsTest {
protected:
    bool ownDataRoot() const override { return true; }
    void SetUp() override {
        GraphicsTest::SetUp();
        if (!gDefaultManager) vary::init();
        write("configs/idle.plist", kIdleConfig);
        write("configs/map.plist", kMap);
        for (int i = 1; i <= 3; ++i) material("cloud_" + std::to_string(i));
        for (int i = 0; i < 6; ++i) material("map_tile_" + std::to_string(i));
        material("space_map_tile_0");
        camerakrv::init();
        perf_manager::setMemLevelOverride(perf_manager::med);
    }
    void TearDown() override {
        perf_manager::setMemLevelOverride(perf_manager::numLevels);
        map::destroySprites();
        if (map::isLoaded()) map::unload();
        idle::shutdown();
        camerakrv::shutdown();
        test::setCurrentBase(nullptr);
        mBase.reset();
        for (Material* m : mMaterials) m->release();
        GraphicsTest::TearDown();
    }
    void write(const std::string& name, const char* text) {
        const std::string path = dataRoot() + "/" + name;
        std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
        std::ofstream(path) << text;
    }
    void material(const std::string& name) {
        Texture* t = Texture::create(tfRGBA8888, 16, 16, 0xffffffffu, nullptr);
        mMaterials.push_back(Material::create(t, name.c_str()));
        t->release();
    }
    void base(bool attack, bool space) {
        game_logic::profile_data::ProfileData profile;
        if (attack) profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        mBase = std::make_unique<gameAPI::StarBase>(profile);
        mBase->setSpaceState(space);
        test::setCurrentBase(mBase.get());
    }
    // The camera's zoom at `percent` of its range.
    static void zoom(float percent) {
        camerakrv::setScale(camerakrv::getMinScale() + percent * (camerakrv::getMaxScale() - camerakrv::getMinScale()));
    }
    static int cloudCount() {
        const VaryManager::Queue* q = gDefaultManager->getQueue(GAME_IDLES_VARY_QUEUE);
        return q ? q->numObjects : -1;
    }

    std::vector<Material*> mMaterials;
    std::unique_ptr<gameAPI::StarBase> mBase;
};

TEST_F(SceneryTest, CloudsOnlyWhereTheDeviceAndTheBaseAllowThem) {
    const struct {
        int32_t level;
        bool attack, space;
        int clouds;  // -1: no queue
    } cases[] = {{perf_manager::med, false, false, 2},
                 {perf_manager::low, false, false, -1},
                 {perf_manager::med, true, false, -1},
                 {perf_manager::med, false, true, -1}};
    for (const auto& c : cases) {
        perf_manager::setMemLevelOverride(c.level);
        base(c.attack, c.space);
        map::loadFromPlist();
        test::LogCapture log;
        map::createScenery(mBase.get());
        EXPECT_EQ(cloudCount(), c.clouds) << c.level << c.attack << c.space;
        EXPECT_GT(map::getNumMapSprites(), 0);  // the tiles come whatever the clouds do
        map::destroySprites();
        map::unload();
        EXPECT_EQ(gDefaultManager->hasQueue(GAME_IDLES_VARY_QUEUE), false);
    }
}

TEST_F(SceneryTest, ACloudReadsItsScalePictureAndTrip) {
    // Scale 0 counts as 1; the picture is one of cloud_1..cloud_3.
    std::set<std::string> pictures;
    Config config(R"(<key>scale</key><dict><key>scale</key><real>0</real></dict>
        <key>image</key><dict><key>name</key><string>cloud_%d</string><key>start</key><integer>1</integer>
        <key>rnd</key><integer>3</integer></dict>)");
    for (int i = 0; i < 60; ++i) {
        idle::CloudObject cloud(config.elem());
        EXPECT_EQ(cloud.getScale(), 1.f);
        ASSERT_NE(cloud.getSprite(), nullptr);
        pictures.insert(cloud.getSprite()->getMaterial()->getName());
        EXPECT_FALSE(cloud.isMoving());
    }
    EXPECT_EQ(pictures, (std::set<std::string>{"cloud_1", "cloud_2", "cloud_3"}));

    Config bare(R"(<key>image</key><dict><key>name</key><string>cloud_%d</string><key>start</key><integer>2</integer></dict>)");
    idle::CloudObject first(bare.elem());  // no "rnd": the first picture
    EXPECT_EQ(first.getScale(), 0.f);      // no "scale" section
    ASSERT_NE(first.getSprite(), nullptr);
    EXPECT_STREQ(first.getSprite()->getMaterial()->getName(), "cloud_2");

    // A cloud that does not move keeps the place the map gives it, whatever the zoom.
    zoom(0.f);
    first.setPosition({500.f, 600.f});
    zoom(0.5f);
    first.update(1.f);
    EXPECT_EQ(first.getPosition(), glm::vec2(500.f, 600.f));
}

TEST_F(SceneryTest, TheZoomSpreadsGrowsAndFadesAMovingCloud) {
    Config config(R"(<key>scale</key><dict><key>scale</key><real>2</real></dict>
        <key>image</key><dict><key>name</key><string>cloud_%d</string><key>start</key><integer>1</integer>
        <key>rnd</key><integer>1</integer></dict>
        <key>moving</key><dict><key>startX</key><real>1000</real><key>startY</key><real>1000</real>
        <key>endX</key><real>3000</real><key>endY</key><real>1000</real><key>time</key><real>10</real></dict>)");
    const struct {
        float k, alpha, scale;
    } cases[] = {{0.f, 1.f, 2.f}, {0.1f, 0.25f, 2.2f}, {2.f / 15.f, 0.f, 2.f * (1.f + 2.f / 15.f)}};
    for (const auto& c : cases) {
        zoom(c.k);
        idle::CloudObject cloud(config.elem());
        ASSERT_TRUE(cloud.isMoving());
        cloud.update(5.f);  // halfway: (2000, 1000) before the zoom's spread
        const float k = camerakrv::getScalePrc();
        EXPECT_NEAR(cloud.getSprite()->getColor()[3], c.alpha, 1e-3f) << c.k;
        EXPECT_NEAR(cloud.getSprite()->getScale()[0], c.scale, 1e-3f) << c.k;
        const glm::vec2 p = cloud.getPosition();
        EXPECT_NEAR(p.x, 2000.f * (k + 1.f) - 6144.f * k * 0.5f, 0.05f) << c.k;
        EXPECT_NEAR(p.y, 1000.f * (k + 1.f) - 3601.f * k * 0.5f, 0.05f) << c.k;
    }
}

TEST_F(SceneryTest, PictureNamesWantOneIntegerAndTripsWithoutLengthStayPut) {
    const struct {
        const char* format;
        const char* name;  // null: refused
    } cases[] = {{"cloud_%d", "cloud_7"},  {"cloud_%02d", "cloud_07"}, {"100%%_%i", "100%_7"},
                 {"cloud_%s", nullptr},    {"%d_%d", nullptr},         {"cloud", nullptr},
                 {"cloud_%n", nullptr},    {"%", nullptr}};
    for (const auto& c : cases) {
        char out[64] = "";
        EXPECT_EQ(idle::formatIndexName(c.format, 7, out, sizeof(out)), c.name != nullptr) << c.format;
        if (c.name) EXPECT_STREQ(out, c.name) << c.format;
    }
    Config bad(R"(<key>image</key><dict><key>name</key><string>cloud_%s%s</string></dict>)");
    idle::CloudObject noPicture(bad.elem());
    EXPECT_EQ(noPicture.getSprite(), nullptr);

    Config still(R"(<key>image</key><dict><key>name</key><string>cloud_%d</string><key>start</key><integer>1</integer></dict>
        <key>moving</key><dict><key>startX</key><real>100</real><key>startY</key><real>200</real>
        <key>endX</key><real>900</real><key>endY</key><real>900</real></dict>)");
    zoom(0.f);
    idle::CloudObject cloud(still.elem());
    for (int i = 0; i < 3; ++i) cloud.update(0.5f);
    EXPECT_EQ(cloud.getPosition(), glm::vec2(100.f, 200.f));
}

TEST(HeroBuilder, WithoutARendererNoHeroGetsAModel) {
    EXPECT_EQ(hero3d::createHero(), nullptr);
}

// The hero model's files as shipped, copied into the test's own data so that a case can
// spoil one of them.
class HeroBuilderTest : public test::GraphicsTest {
protected:
    bool ownDataRoot() const override { return true; }
    void copyShipped() {
        const std::string to = dataRoot() + "/" + hero3d::kFolder;
        const std::string cmd = "rm -rf '" + to + "' && mkdir -p '" + to + "' && cp '" KORVESSA_DATA_DIR "/" +
                                hero3d::kFolder + "/'*.md5* '" KORVESSA_DATA_DIR "/" + hero3d::kFolder + "/'*.png '" +
                                to + "/'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string path(const char* name) const { return dataRoot() + "/" + hero3d::kFolder + "/" + name; }
};

TEST_F(HeroBuilderTest, TheModelItsSkinAndItsAnimationsOrALoggedNone) {
    // An animation of two joints: it loads, but cannot move the model's eight bones.
    const char* twoJoints =
        "MD5Version 10\nnumFrames 1\nnumJoints 2\nframeRate 24\nnumAnimatedComponents 0\n"
        "hierarchy {\n\t\"a\"\t-1 0 0\n\t\"b\"\t0 0 0\n}\nbaseframe {\n\t( 0 0 0 ) ( 0 0 0 )\n\t( 0 1 0 ) ( 0 0 0 )\n}\n"
        "frame 0 {\n}\n";
    const struct {
        const char* what;
        const char* file;     // the file spoilt; null: none
        const char* content;  // its new content; null: removed
        bool made;
        const char* leftOut;  // an animation the model goes without
        const char* logged;
    } cases[] = {
        {"as shipped", nullptr, nullptr, true, nullptr, nullptr},
        {"no mesh", "hero_model.md5mesh", nullptr, false, nullptr, "Couldn't load 'models/hero/hero_model.md5mesh'"},
        {"a mesh of another version", "hero_model.md5mesh", "MD5Version 11\n", false, nullptr,
         "Error: bad model version"},
        {"no skin", "hero_skin.png", nullptr, false, nullptr, "Couldn't load the hero model's skin"},
        {"a skin that is no picture", "hero_skin.png", "not a picture", false, nullptr,
         "Couldn't load the hero model's skin"},
        {"no walk", "walk.md5anim", nullptr, true, "walk", "Couldn't load 'models/hero/walk'"},
        {"a fire of another skeleton", "fire.md5anim", twoJoints, true, "fire", "has 2 joints"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        copyShipped();
        if (c.file && c.content) std::ofstream(path(c.file), std::ios::binary) << c.content;
        if (c.file && !c.content) std::remove(path(c.file).c_str());
        resource_loader::init();
        {
            test::LogCapture log;
            Entity* hero = hero3d::createHero();
            EXPECT_EQ(hero != nullptr, c.made);
            if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << log.text();
            else EXPECT_FALSE(log.contains("hero model")) << log.text();
            if (hero) {
                const Model* model = hero->getModel();
                EXPECT_EQ(model->getNumBones(), 8);
                EXPECT_NE(model->getMaterial(), nullptr);
                for (const char* name : {"idle", "walk", "fire"}) {
                    const bool expected = !c.leftOut || std::string(name) != c.leftOut;
                    EXPECT_EQ(model->findAnimation(name) >= 0, expected) << name;
                }
                // The next hero shares the loaded model.
                Entity* next = hero3d::createHero();
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(next->getModel(), model);
                Entity::release(next);
                Entity::release(hero);
            }
        }
        resource_loader::shutdown();
        EXPECT_EQ(Model::getNumModels(), 0);
    }
}

}  // namespace
