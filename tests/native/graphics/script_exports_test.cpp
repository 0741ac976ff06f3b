// Scripts find textures and create, clone and release materials through the exports.

#include <lua.hpp>

#include "common/resource_loader.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "graphics/script/material_exports.h"
#include "graphics/text/quv_freetype.h"
#include "graphics/text/text_material.h"
#include "lua/luaQuv.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/ScriptRunner.h"

using namespace test;
using namespace test::images;

namespace {

class ScriptExportsTest : public GraphicsTest {
protected:
    bool ownDataRoot() const override { return true; }
    void SetUp() override {
        GraphicsTest::SetUp();
        registerMaterialExports();
        resource_loader::init();
        luaQuv::create();
        ASSERT_NE(gLuaState, nullptr);
        L = gLuaState;
    }
    void TearDown() override {
        luaQuv::close();
        resource_loader::shutdown();
        quv_freetype::shutdown();
        quv_freetype::releaseTextBuffer();
        GraphicsTest::TearDown();
    }
    std::string eval(const std::string& expr) { return mScript.eval(expr); }
    bool run(const std::string& code) { return mScript.run(code); }
    test::ScriptRunner mScript;
    lua_State* L = nullptr;
};

TEST_F(ScriptExportsTest, ColourMaterialsAreSharedByNameAndReleasedByName) {
    EXPECT_EQ(eval("Material_createWithColor('plain', 0xff00ff00)"), "true");
    EXPECT_EQ(eval("Material_createWithColor('plain', 0xff0000ff)"), "true");
    Material* m = Material::find("plain");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getRefCount(), 2);
    EXPECT_EQ(eval("Material:get('plain'):getWidth()"), "16");
    const int textures = Texture::getNumTextures();
    run("Material_release('plain')");
    EXPECT_EQ(Material::find("plain"), m);
    run("Material_release('plain')");
    EXPECT_EQ(Material::find("plain"), nullptr);
    EXPECT_EQ(Texture::getNumTextures(), textures - 1);
    // An unknown name does nothing; the script receives its own argument back.
    EXPECT_EQ(eval("Material_release('nothing')"), "nothing");
}

TEST_F(ScriptExportsTest, SizedColourMaterialTruncatesTheSize) {
    // 8.9 x 2.5 truncates to 8 x 2, already powers of two; rounding would give 16 x 4.
    EXPECT_EQ(eval("Material_createWithSizeAndColor('sized', {x = 8.9, y = 2.5}, 0xffffffff)"), "true");
    Material* m = Material::find("sized");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(eval("Material:get('sized'):getWidth()"), "8");
    EXPECT_EQ(eval("Material:get('sized'):getHeight()"), "2");
    run("Material_release('sized')");
}

TEST_F(ScriptExportsTest, MaterialFromFileFoundWithAndWithoutExtension) {
    ASSERT_EQ(std::system(("mkdir -p '" + dataRoot() + "/pics'").c_str()), 0);
    ASSERT_TRUE(writeFile(dataRoot() + "/pics/icon.png", encodePNG(Picture::solid(8, 8, 1, 2, 3), 2)));
    EXPECT_EQ(eval("Material_create('icon.png', 'pics')"), "true");
    EXPECT_EQ(eval("Material:get('icon'):getName()"), "icon.png");
    EXPECT_EQ(eval("Texture:get('icon.png') ~= nil"), "true");
    EXPECT_EQ(eval("Texture:get('missing')"), "nil");
    EXPECT_EQ(eval("Material_create('missing.png', 'pics')"), "false");
    // Names from scripts stay inside the data storage.
    LogCapture cap;
    EXPECT_EQ(eval("Material_create('other.png', '../data/pics')"), "false");
    EXPECT_EQ(eval("Material:loadAtlas('/etc/passwd', '')"), "false");
    EXPECT_EQ(cap.count("Refused path"), 2);
    EXPECT_EQ(Material::find("icon.png")->getRefCount(), 1);  // the script's reference only
    // Found again, by either name and from any folder: one more reference, nothing loaded.
    EXPECT_EQ(eval("Material_create('icon', '../elsewhere')"), "true");
    EXPECT_EQ(Material::find("icon.png")->getRefCount(), 2);
    EXPECT_EQ(cap.count("Refused path"), 2);
    run("Material_release('icon.png'); Material_release('icon.png')");
    EXPECT_EQ(Material::find("icon.png"), nullptr);
}

TEST_F(ScriptExportsTest, CloneAndFieldAccess) {
    run("Material_createWithSizeAndColor('base', {x = 100, y = 4}, 0xffffffff)");
    run("local m = Material:get('base'); m:setTexCoordX1(0.25); m:setTexCoordX2(0.5);"
        "m:setTexOffsetX(2.9); m:setTexOffsetY(40000)");
    Material* base = Material::find("base");
    ASSERT_NE(base, nullptr);
    // A texture 128 wide (100 rounded up): a quarter of it.
    EXPECT_EQ(eval("Material:get('base'):getWidth()"), "32");
    EXPECT_FLOAT_EQ(base->getTexOffsetX(), 2.f);
    EXPECT_FLOAT_EQ(base->getTexOffsetY(), -25536.f);
    EXPECT_EQ(eval("Material:get('base'):clone('copy'):getTexCoordX1()"), "0.25");
    EXPECT_EQ(eval("Material:get('base'):clone('copy')"), "nil");  // the name is taken
    const std::string autoName = eval("Material:get('base'):clone(''):getName()");
    EXPECT_EQ(autoName.rfind("_mat_", 0), 0u) << autoName;
    run("Material_release('copy'); Material_release('" + autoName + "'); Material_release('base')");
    EXPECT_EQ(Material::getNumMaterials(), 0);
}

TEST_F(ScriptExportsTest, TextureReportAndWrongSelf) {
    LogCapture cap;
    run("Texture:_debugPrintAllTextures()");
    EXPECT_TRUE(cap.contains("total texture mem size: "));
    EXPECT_NE(eval("Material.getName(5)").find("luaL_Material expected"), std::string::npos);
    EXPECT_EQ(eval("Material:unloadAtlas('none')"), "false");
}

TEST_F(ScriptExportsTest, TextMaterialGetsAnAutomaticName) {
    ASSERT_EQ(std::system(("mkdir -p '" + dataRoot() + "/fonts' && cp '" KORVESSA_SOURCE_DATA_DIR
                           "/fonts/default.ttf' '" + dataRoot() + "/fonts/'")
                              .c_str()),
              0);
    ASSERT_TRUE(quv_freetype::init());
    ASSERT_TRUE(quv_freetype::loadFont("default", "fonts/default.ttf"));
    const std::string name = eval("Material_createMaterialWithText('Hello', 0, 'default', 16, 0xffffffff, true)");
    ASSERT_EQ(name.rfind("_mat_", 0), 0u) << name;
    Material* m = Material::find(name.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->getWidth(), 0u);
    run("Material_release('" + name + "')");
    EXPECT_EQ(Material::find(name.c_str()), nullptr);
    LogCapture cap;
    EXPECT_EQ(eval("Material_createMaterialWithText('hi', 0, 'no_such_font', 12, 0xffffffff, false)"), "");
    EXPECT_TRUE(cap.asserted("mat"));
}

}  // namespace
