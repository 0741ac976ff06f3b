// The HUD page on a real renderer: drawn from its script, a synthesized click on a button
// the test adds changes the picture, a popup opens over it, swallows touches and closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/app.h"
#include "core/event.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "graphics/text/quv_freetype.h"
#include "lua/luaQuv.h"
#include "sources/pages/ScriptPages.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/sources/tools/FadeTime.h"
#include "ui/elems/props/UIPText.h"
#include "ui/page_manager.h"

using test::Rgba;

namespace {

constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kIconRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

const char* kPopupScript = R"(
TestPopup = {}
function TestPopup.onCreate(size)
    local root = UIElement_create("popupRoot", true)
    root:setSize(size)
    root:touchWall()
    local panel = UIElement_create("panel", true)
    root:addChild(panel)
    panel:setSize(Vec2(24, 24))
    panel:setPosition(Vec2(100, 4), true)
    panel:image():setMaterial("popup_panel", false)
    TestPopup.root = root
    return root
end
function TestPopup.onUpdate(dt)
    BasePage_getPopupByRoot(TestPopup.root):setBlocked(false)
end
function TestPopup.onButtonClicked(path)
    if path == "CloseButton" then closePopupFromLUA(false) end
    return true
end
function TestPopup.onDestroy()
    UIElement:remove(TestPopup.root)
end
)";

// The test's own button and icon over the shipped HUD: a click counts into the title and
// hides or shows the icon.
const char* kHudButtons = R"(
local shippedCreate, shippedClicked = HUD.onCreate, HUD.onButtonClicked
local clicks = 0
function HUD.onCreate(...)
    local root = shippedCreate(...)
    for _, p in ipairs({{"button", 16, "hud_button"}, {"icon", 96, "hud_icon"}}) do
        local e = UIElement:create(p[1], true)
        root:addChild(e)
        e:setSize(Vec2(p[1] == "button" and 64 or 32, 32))
        e:setPosition(Vec2(p[2], 56), true)
        if p[1] == "button" then
            e:button():setStateInfo(0, p[3], Vec2(0, 0), Vec2(1, 1), 0xFFFFFFFF)
        else
            e:image():setMaterial(p[3], false)
        end
    end
    return root
end
function HUD.onButtonClicked(path)
    if path ~= "button" then return shippedClicked(path) end
    clicks = clicks + 1
    HUD.root:getChild("title"):text():change("Clicks: " .. clicks)
    local icon = HUD.root:getChild("icon")
    icon:setVisible(not icon:isVisible())
    return true
end
)";

class HudPage : public test::GraphicsTest {
protected:
    bool ownDataRoot() const override { return true; }

    void SetUp() override {
        test::GraphicsTest::SetUp();
        const std::string scripts = dataRoot() + "/scripts/ui";
        ASSERT_EQ(std::system(("mkdir -p '" + scripts + "' && cp '" KORVESSA_SOURCE_DATA "/scripts/ui/HUD.lua' '" +
                               scripts + "/' && cp '" KORVESSA_SOURCE_DATA "/scripts/init.lua' '" + dataRoot() +
                               "/scripts/'")
                                  .c_str()),
                  0);
        std::ofstream(scripts + "/HUD.lua", std::ios::app) << kHudButtons;
        std::ofstream(scripts + "/TestPopup.lua") << kPopupScript;
        ASSERT_EQ(std::system(("cp -r '" KORVESSA_SOURCE_DATA "/fonts' '" + dataRoot() + "/'").c_str()), 0);
        ASSERT_TRUE(quv_freetype::init());
        ASSERT_TRUE(quv_freetype::loadFont("Bender", "fonts/Bender.otf"));
        solid("hud_button", 0, 255, 0);
        solid("hud_icon", 255, 0, 0);
        solid("popup_panel", 0, 0, 255);
        ASSERT_TRUE(fadetime::makeRootQueue());
        pages::registerAll();
        UIElement::init();
        page_manager::init();
        app::setActive(true);
        PageInitParams hud;
        hud.scriptFile = "scripts/ui/HUD.lua";
        hud.layer = 10000;
        Page::Params params;
        params.set(hud);
        page_manager::gotoPage("GUIPage", params);
        page_manager::update(0.f);
        advance(0.3f);  // the page's fade from black
    }
    static void advance(float seconds) { fadetime::advance(seconds); }
    void TearDown() override {
        page_manager::shutdown();
        UIElement::shutdown();
        for (Material* m : mMaterials) m->release();
        quv_freetype::shutdown();
        test::GraphicsTest::TearDown();
    }
    void solid(const char* name, uint8_t r, uint8_t g, uint8_t b) {
        Texture* t = Texture::create(tfRGBA8888, 16, 16, 0xff000000u | (b << 16) | (g << 8) | r, nullptr);
        mMaterials.push_back(Material::create(t, name));
        t->release();
    }
    void tap(float x, float y) {
        for (int kind : {app::ikPressBegan, app::ikPressEnded}) {
            InputEvent e;
            e.kind = kind;
            e.numPoints = 1;
            e.points[0] = e.previousPoints[0] = {x, y};
            page_manager::onEvent(EVENT_INPUT, &e);
        }
    }
    void run(const char* code) {
        ASSERT_NE(gLuaState, nullptr);
        ASSERT_EQ(luaL_dostring(gLuaState, code), 0) << lua_tostring(gLuaState, -1);
    }
    Rgba drawnAt(int x, int y) {
        UIElement::freeRemoved();
        Sprite::sortZLayers();
        frame();
        return mainPixel(x, y);
    }
    std::vector<Material*> mMaterials;
};

}  // namespace

TEST_F(HudPage, ClickOnTheButtonChangesWhatIsDrawn) {
    ASSERT_NE(page_manager::getCurrentPage(), nullptr);
    ASSERT_NE(page_manager::getCurrentPage()->getRoot(), nullptr);
    EXPECT_STREQ(page_manager::getCurrentPage()->getRoot()->getName(), "HUD");
    EXPECT_TRUE(test::near(drawnAt(40, 70), kGreen));
    EXPECT_TRUE(test::near(drawnAt(110, 70), kIconRed));
    UIPText* title = page_manager::getCurrentPage()->getRoot()->getChild("title")->findProp<UIPText>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getTextSprite(), nullptr);
    const float before = title->getTextSprite()->getSize()[0];
    tap(40, 70);
    EXPECT_FALSE(test::near(drawnAt(110, 70), kIconRed));  // the icon was hidden by the script
    EXPECT_NE(title->getTextSprite()->getSize()[0], before);  // "Korvessa" became "Clicks: 1"
    tap(40, 70);
    EXPECT_TRUE(test::near(drawnAt(110, 70), kIconRed));
}

TEST_F(HudPage, PopupOpensOverThePageSwallowsTouchesAndCloses) {
    run("showPopupFromLUA('scripts/ui/TestPopup.lua', 20000, true)");
    ASSERT_EQ(page_manager::getNumPopups(), 1u);
    page_manager::update(0.f);  // the popup's script unblocks it
    EXPECT_TRUE(test::near(drawnAt(112, 16), kBlue));
    tap(40, 70);  // under the popup's touch wall: the HUD's button never sees it
    EXPECT_TRUE(test::near(drawnAt(110, 70), kIconRed));
    run("closePopupFromLUA(false)");
    EXPECT_EQ(page_manager::getNumPopups(), 0u);
    EXPECT_FALSE(test::near(drawnAt(112, 16), kBlue));
    tap(40, 70);
    EXPECT_FALSE(test::near(drawnAt(110, 70), kIconRed));
}

TEST_F(HudPage, NextPageAndItsPopupAppearFromBlackAfterTheFades) {
    run("gotoPageFromLUA('scripts/ui/HUD.lua', 10000)");
    EXPECT_TRUE(test::near(drawnAt(40, 70), kGreen));  // the fade to black starts clear
    advance(0.3f);
    EXPECT_TRUE(test::near(drawnAt(40, 70), kBlack));
    page_manager::update(0.f);  // the new HUD opens under a black cover
    run("showPopupFromLUA('scripts/ui/TestPopup.lua', 20000, true)");
    page_manager::update(0.f);
    EXPECT_TRUE(test::near(drawnAt(40, 70), kBlack));
    EXPECT_TRUE(test::near(drawnAt(112, 16), kBlack));
    advance(0.15f);
    const Rgba half = drawnAt(112, 16);
    EXPECT_GT(half.b, 90);
    EXPECT_LT(half.b, 165);
    advance(0.15f);
    EXPECT_TRUE(test::near(drawnAt(112, 16), kBlue));
    EXPECT_TRUE(test::near(drawnAt(40, 70), kGreen));
}

TEST_F(HudPage, ShippedScriptsServeThePageCallsWithoutScriptErrors) {
    const int before = pages::getNumScriptErrors();
    for (int i = 0; i < 3; ++i) page_manager::update(1.f / 60.f);
    tap(40, 70);
    InputEvent key;
    key.kind = app::ikKeyDown;
    page_manager::onEvent(EVENT_INPUT, &key);
    EventManager::instance()->setEnabled(true);
    quv_sendEvent(EVENT_RENDER_SIZE_CHANGED);
    EventManager::instance()->setEnabled(false);
    page_manager::onEvent(EVENT_BACK_KEY, nullptr);
    run("showPopupFromLUA('scripts/ui/TestPopup.lua', 20000, true)");
    page_manager::update(1.f / 60.f);
    page_manager::onEvent(EVENT_BACK_KEY, nullptr);  // the popup closes itself
    EXPECT_EQ(page_manager::getNumPopups(), 0u);
    run("pageFadeIn(0.1)");
    advance(0.1f);
    EXPECT_EQ(pages::getNumScriptErrors(), before);
}

namespace {
int gMapInputs = 0;
void countMapInput(uint8_t, void*) { ++gMapInputs; }
bool gSessionRuns = false;
bool sessionRuns() { return gSessionRuns; }
}  // namespace

// What no element took reaches the battle map (event 128, after the page's "onTouchMap")
// only while a game session runs; the page's own elements and hovering keep theirs.
TEST_F(HudPage, TouchesNoElementTookGoToTheMapOnlyWhileASessionRuns) {
    EventManager::instance()->setEnabled(true);
    EventManager::instance()->registerCallback(EVENT_BATTLE_INPUT, &countMapInput);
    run("touchesOnMap = 0 function HUD.onTouchMap() touchesOnMap = touchesOnMap + 1 end");
    auto touchesOnMap = [&] {
        lua_getglobal(gLuaState, "touchesOnMap");
        const int n = int(lua_tointeger(gLuaState, -1));
        lua_pop(gLuaState, 1);
        return n;
    };
    gMapInputs = 0;
    tap(500, 400);  // no session check installed
    pages::setSessionRunningCheck(&sessionRuns);
    gSessionRuns = false;
    tap(500, 400);
    EXPECT_EQ(gMapInputs, 0);
    EXPECT_EQ(touchesOnMap(), 0);

    gSessionRuns = true;
    tap(500, 400);
    EXPECT_EQ(gMapInputs, 2) << "the press and the release";
    EXPECT_EQ(touchesOnMap(), 2);
    tap(40, 70);  // the HUD's button takes it
    InputEvent hover;
    hover.kind = app::ikHover;
    hover.numPoints = 1;
    hover.points[0] = hover.previousPoints[0] = {500.f, 400.f};
    page_manager::onEvent(EVENT_INPUT, &hover);
    EXPECT_EQ(gMapInputs, 2);

    pages::setSessionRunningCheck(nullptr);
    EventManager::instance()->unregisterListener(EVENT_BATTLE_INPUT, nullptr, &countMapInput);
    EventManager::instance()->setEnabled(false);
}
