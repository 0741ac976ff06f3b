// Materials by name, from picture files and from atlases with both description layouts.

#include <string>

#include "core/event.h"
#include "core/file/file.h"
#include "graphics/Material.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "graphics/render/Texture.h"
#include "tests/native/graphics/GraphicsFixture.h"

using namespace test;
using namespace test::images;

namespace {

class AtlasEvents : public event::Listener {
public:
    std::vector<std::pair<int, std::string>> seen;
    void onEvent(uint8_t, void* data) override {
        auto* ev = static_cast<AtlasProblemEvent*>(data);
        seen.emplace_back(ev->code, ev->text.c_str());
    }
};

class MaterialTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        EventManager::instance()->setEnabled(true);
        EventManager::instance()->registerListener(EVENT_ATLAS_LOAD_FAILED, &events);
    }
    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_ATLAS_LOAD_FAILED, &events);
        EventManager::instance()->setEnabled(false);
        TextureLoader::setNeed2x(false);
        GraphicsTest::TearDown();
    }
    void atlas(const std::string& name, const std::string& frames, const std::string& tail) {
        put("a/" + name + ".png", encodePNG(Picture::solid(64, 32, 1, 2, 3), 2));
        put("a/" + name + ".plist", bytesOf("<plist><dict>" + frames + tail + "</dict></plist>"));
    }
    static std::string frame(const std::string& name, int x, int y, int w, int h, const std::string& extra = "") {
        return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
               "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>w</key><integer>" +
               std::to_string(w) + "</integer><key>h</key><integer>" + std::to_string(h) + "</integer>" + extra +
               "</dict>";
    }
    static constexpr const char* kMeta =
        "<key>meta</key><dict><key>width</key><integer>64</integer><key>height</key><integer>32</integer></dict>";
    AtlasEvents events;
};

TEST_F(MaterialTest, PictureMaterialShowsOnlyThePictureNotThePadding) {
    put("p/wide.png", encodePNG(Picture::solid(100, 60, 1, 2, 3), 2));
    Material* m = Material::createFromFile("wide.png", "p", file::stDocuments);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->getTexCoordX2(), 100.f / 128.f);
    EXPECT_FLOAT_EQ(m->getTexCoordY2(), 60.f / 64.f);
    EXPECT_EQ(m->getWidth(), 100u);
    EXPECT_EQ(m->getHeight(), 60u);
    EXPECT_EQ(Material::find("wide"), m);
    m->release();
    EXPECT_EQ(Material::find("wide.png"), nullptr);
    EXPECT_EQ(Texture::findTexture("wide.png"), nullptr);
    LogCapture cap;
    EXPECT_EQ(Material::createFromFile("absent.png", "p", file::stDocuments), nullptr);
    EXPECT_TRUE(cap.contains("Create material from filename 'absent.png' fail. Error is 'File not found'."));
}

TEST_F(MaterialTest, NamesLookupsAndClones) {
    Texture* t = Texture::create(tfRGBA8888, 8, 8, 0u, "t");
    Material* button = Material::create(t, "button.png");
    Material* plain = Material::create(t, "plain");
    EXPECT_EQ(Material::find("button"), button);
    EXPECT_EQ(Material::find("plain"), plain);
    EXPECT_EQ(Material::find("x.png"), nullptr);
    {
        LogCapture cap;
        EXPECT_EQ(Material::create(t, "plain"), plain);
        EXPECT_EQ(plain->getRefCount(), 2);
        EXPECT_TRUE(cap.contains("Material with name 'plain' already exists!"));
        plain->release();
        EXPECT_EQ(Material::clone(plain, "button.png"), nullptr);
        EXPECT_TRUE(cap.asserted("0"));
        EXPECT_EQ(Material::create(t, std::string(129, 'l').c_str()), nullptr);
        EXPECT_EQ(Material::create(nullptr, "nothing"), nullptr);
    }
    plain->setTexCoordX1(0.5f);
    plain->setTexOffsetY(3.f);
    Material* copy = Material::clone(plain, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->getName()).rfind("_mat_", 0), 0u);
    EXPECT_FLOAT_EQ(copy->getTexCoordX1(), 0.5f);
    EXPECT_FLOAT_EQ(copy->getTexOffsetY(), 3.f);
    EXPECT_FALSE(copy->isAtlasMember());
    EXPECT_EQ(copy->getTexture(), t);
    t->release();
    copy->release();
    plain->release();
    button->release();
    EXPECT_EQ(Material::getNumMaterials(), 0);
    EXPECT_EQ(Texture::findTexture("t"), nullptr);  // the materials held the last references
}

TEST_F(MaterialTest, AtlasFramesWithOffsetsInBothForms) {
    atlas("ui",
          "<key>frames</key><dict>" + frame("star(2,-3).png", 0, 0, 32, 16) +
              frame("moon.png", 32, 16, 32, 16, "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-1</real>") +
              "</dict>",
          kMeta);
    ASSERT_TRUE(Material::loadAtlas("ui.png", "a", file::stDocuments));
    Material* star = Material::find("star.png");
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->isAtlasMember());
    EXPECT_FLOAT_EQ(star->getTexOffsetX(), 2.f);
    EXPECT_FLOAT_EQ(star->getTexOffsetY(), -3.f);
    EXPECT_FLOAT_EQ(star->getTexCoordX2(), 0.5f);
    Material* moon = Material::find("moon");
    ASSERT_NE(moon, nullptr);
    EXPECT_FLOAT_EQ(moon->getTexCoordX1(), 0.5f);
    EXPECT_FLOAT_EQ(moon->getTexCoordY1(), 0.5f);
    EXPECT_FLOAT_EQ(moon->getTexOffsetX(), 1.5f);
    EXPECT_EQ(moon->getWidth(), 32u);
    // Loaded twice, unloaded once: the frames stay; the second unload deletes them and the texture.
    ASSERT_TRUE(Material::loadAtlas("ui.png", "a", file::stDocuments));
    EXPECT_TRUE(Material::unloadAtlas("ui.png"));
    EXPECT_EQ(Material::find("star.png"), star);
    EXPECT_TRUE(Material::unloadAtlas("ui.png"));
    EXPECT_EQ(Material::find("star.png"), nullptr);
    EXPECT_EQ(Texture::findTexture("ui.png"), nullptr);
    LogCapture cap;
    EXPECT_FALSE(Material::unloadAtlas("ui.png"));
    EXPECT_TRUE(cap.contains("Couldn't find atlas for unload with name ui.png"));
}

TEST_F(MaterialTest, DoubleResolutionAtlasHalvesOffsets) {
    TextureLoader::setNeed2x(true);
    put("a/hd@2x.png", encodePNG(Picture::solid(64, 32, 1, 2, 3), 2));
    put("a/hd@2x.plist",
        bytesOf("<plist><dict><key>frames</key><dict>" + frame("star(2,-3).png", 0, 0, 32, 32) + "</dict>" +
                kMeta + "</dict></plist>"));
    ASSERT_TRUE(Material::loadAtlas("hd.png", "a", file::stDocuments));
    Material* star = Material::find("star.png");
    ASSERT_NE(star, nullptr);
    EXPECT_FLOAT_EQ(star->getTexOffsetX(), 1.f);
    EXPECT_FLOAT_EQ(star->getTexOffsetY(), -1.5f);
    EXPECT_EQ(star->getWidth(), 16u);  // logical size of a "@2x" texture
    EXPECT_TRUE(Material::unloadAtlas("hd.png"));
}

TEST_F(MaterialTest, AtlasProblemsPostTheirEvent) {
    struct Case {
        const char* what;
        std::string frames;
        std::string tail;
        bool result;
        int code;
    };
    const Case cases[] = {
        {"layout B without meta", "<key>frames</key><dict>" + frame("f.png", 0, 0, 4, 4) + "</dict>", "", false, 3},
        {"no frames", "", kMeta, true, -1},
        {"frames not a container", "<key>frames</key><integer>3</integer>", kMeta, true, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "bad" + std::to_string(n++);
        atlas(name, c.frames, c.tail);
        events.seen.clear();
        LogCapture cap;
        EXPECT_EQ(Material::loadAtlas((name + ".png").c_str(), "a", file::stDocuments), c.result);
        if (c.code >= 0) {
            ASSERT_EQ(events.seen.size(), 1u);
            EXPECT_EQ(events.seen[0].first, c.code);
            EXPECT_TRUE(cap.contains("Plist info file for atlas '" + name + ".png' has wrong format!"));
            EXPECT_EQ(Texture::findTexture((name + ".png").c_str()), nullptr);
        } else {
            EXPECT_TRUE(events.seen.empty());
            EXPECT_TRUE(Material::unloadAtlas((name + ".png").c_str()));
        }
    }
    events.seen.clear();
    EXPECT_FALSE(Material::loadAtlas("nothing.png", "a", file::stDocuments));
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0], std::make_pair(0, std::string("nothing.png")));
    put("a/nodesc.png", encodePNG(Picture::solid(4, 4, 1, 2, 3), 2));
    events.seen.clear();
    EXPECT_FALSE(Material::loadAtlas("nodesc.png", "a", file::stDocuments));
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0], std::make_pair(2, std::string("a/nodesc.plist")));
    EXPECT_EQ(Texture::findTexture("nodesc.png"), nullptr);
}

TEST_F(MaterialTest, UnloadingWhileAFrameIsHeldReportsIt) {
    atlas("held",
          "<key>frames</key><dict>" + frame("keep.png", 0, 0, 8, 8) + frame("drop.png", 8, 0, 8, 8) + "</dict>",
          kMeta);
    ASSERT_TRUE(Material::loadAtlas("held.png", "a", file::stDocuments));
    Material* keep = Material::find("keep.png");
    keep->addRef();
    LogCapture cap;
    EXPECT_TRUE(Material::unloadAtlas("held.png"));
    ASSERT_TRUE(cap.asserted("!\"Forgotten materials found!\""));
    EXPECT_NE(cap.text().find("forgotten materials for 'held.png': keep.png, "), std::string::npos);
    EXPECT_EQ(Material::find("drop.png"), nullptr);
    keep->release();
    EXPECT_EQ(Texture::findTexture("held.png"), nullptr);
}

}  // namespace
