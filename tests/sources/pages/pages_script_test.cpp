// Script-driven pages without a renderer: names and tables, callbacks, popups, input
// gates, the page globals (the web publisher's name among them) and the forced element.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "lua/luaQuv.h"
#include "sources/pages/ScriptPages.h"
#include "tests/sources/tools/FadeTime.h"
#include "tests/support/LogCapture.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/page_manager.h"

namespace {

std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof(buf)) ? buf : ".";
}

InputEvent touch(int kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.numPoints = 1;
    e.points[0] = e.previousPoints[0] = {x, y};
    return e;
}

}  // namespace

// A base page that notes in `log` each popup closed over it.
const char kBaseLoggingClosedPopups[] =
    "Base = {} function Base.onCreate() return UIElement_create('baseRoot', true) end\n"
    "function Base.onCloseTopPopup() table.insert(log, 'popup closed') end";

class ScriptPage : public ::testing::Test {
protected:
    void SetUp() override {
        mData = cwd() + "/data";
        ASSERT_EQ(std::system(("rm -rf '" + mData + "' && mkdir -p '" + mData + "/scripts/ui/shop'").c_str()), 0);
        file::Roots roots;
        roots.data = mData.c_str();
        file::init(roots);
        ASSERT_TRUE(fadetime::makeRootQueue());
        pages::registerAll();
        UIElement::init();
        page_manager::init();
        app::setActive(true);
        write("scripts/init.lua", "function Vec2(x, y) return {x = x, y = y} end\nlog = {}");
    }
    void TearDown() override {
        page_manager::shutdown();
        pages::setForceElement(nullptr);
        UIElement::shutdown();
        file::shutdown();
    }
    void write(const std::string& path, const std::string& text) { std::ofstream(mData + "/" + path) << text; }
    void open(const char* script, int layer = 10000, int initType = -1) {
        PageInitParams init;
        init.scriptFile = script;
        init.layer = layer;
        init.initType = initType;
        Page::Params p;
        p.set(init);
        page_manager::gotoPage("GUIPage", p);
        page_manager::update(0.f);
        advance(0.3f);  // the new page's fade from black
    }
    static void advance(float seconds) { fadetime::advance(seconds); }
    // A scripted page change: fade to black, the change at the next update, fade from black.
    static void changePage() {
        advance(0.3f);
        page_manager::update(0.f);
        advance(0.3f);
    }
    std::string eval(const char* expr) {
        const std::string code = std::string("return tostring(") + expr + ")";
        if (luaL_dostring(gLuaState, code.c_str()) != 0) return std::string("error: ") + lua_tostring(gLuaState, -1);
        std::string r = lua_tostring(gLuaState, -1);
        lua_pop(gLuaState, 1);
        return r;
    }
    void run(const char* code) { ASSERT_EQ(luaL_dostring(gLuaState, code), 0) << lua_tostring(gLuaState, -1); }
    std::string mData;
};

// A page that records its callbacks into the global table `log`.
const char* kShopScript = R"(
Shop = {}
function Shop.onCreate(size, initType, t1, i, t2, phantom)
    table.insert(log, "create " .. size.x .. " " .. initType .. " [" .. t1 .. "] " .. i .. " [" .. t2 .. "] " .. tostring(phantom))
    local root = UIElement_create("shopRoot", true)
    local b = UIElement_create("buy", true)
    root:addChild(b)
    b:setSize(Vec2(20, 20))
    b:button()
    return root
end
function Shop.onButtonClicked(path) table.insert(log, "click " .. path) return true end
function Shop.onUpdate(dt) table.insert(log, "update") end
function Shop.onDestroy() table.insert(log, "destroy") end
)";

TEST_F(ScriptPage, ScriptFileNamesThePageAndItsTable) {
    write("scripts/ui/shop/Shop.main.lua", kShopScript);
    open("scripts/ui/shop/Shop.main.lua", 5, 7);
    BasePage* page = dynamic_cast<BasePage*>(page_manager::getCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->getPageName(), "Shop");
    ASSERT_NE(page->getRoot(), nullptr);
    EXPECT_EQ(page->getRoot()->getLayer(), 5);
    EXPECT_EQ(page->getRoot()->getParent(), gScreenElement);
    EXPECT_EQ(eval("log[1]"), "create 0 7 [] 0 [] false");
    page_manager::onEvent(EVENT_INPUT, nullptr);
    InputEvent press = touch(0, 5, 5), release = touch(2, 5, 5);
    page_manager::onEvent(EVENT_INPUT, &press);
    page_manager::onEvent(EVENT_INPUT, &release);
    EXPECT_EQ(eval("log[#log]"), "click buy");
    EXPECT_EQ(eval("getTopPageName()"), "shopRoot");
}

TEST_F(ScriptPage, CallbacksFallBackToGlobalsAndScriptErrorsAreCounted) {
    write("scripts/ui/Plain.lua", R"(
function onCreate() return UIElement_create("plainRoot", true) end
function onUpdate() error("boom") end
)");
    test::LogCapture cap;
    const int before = pages::getNumScriptErrors();
    open("scripts/ui/Plain.lua");
    ASSERT_NE(page_manager::getCurrentPage()->getRoot(), nullptr);
    page_manager::update(0.f);
    EXPECT_GT(pages::getNumScriptErrors(), before);
    EXPECT_TRUE(cap.contains("onUpdate "));
    EXPECT_TRUE(cap.contains("boom"));
}

TEST_F(ScriptPage, PopupsStackLayersAndIgnoreInputUntilUnblocked) {
    write("scripts/ui/Base.lua", kBaseLoggingClosedPopups);
    write("scripts/ui/Pop.lua", R"(
Pop = {}
function Pop.onCreate()
    local root = UIElement_create("popRoot", true)
    local b = UIElement_create("ok", true)
    root:addChild(b)
    b:setSize(Vec2(20, 20))
    b:button()
    return root
end
function Pop.onButtonClicked(path) table.insert(log, "pop " .. path) return true end
)");
    open("scripts/ui/Base.lua");
    run("showPopupFromLUA('scripts/ui/Pop.lua', 100, false) showPopupFromLUA('scripts/ui/Pop.lua', 100, false)");
    ASSERT_EQ(page_manager::getNumPopups(), 2u);
    EXPECT_EQ(page_manager::getPopup(0).page->getRoot()->getLayer(), 100);
    EXPECT_EQ(page_manager::getPopup(1).page->getRoot()->getLayer(), 2100);
    EXPECT_EQ(page_manager::getPopup(1).listener, nullptr);  // opened from a popup
    InputEvent press = touch(0, 5, 5), release = touch(2, 5, 5);
    page_manager::onEvent(EVENT_INPUT, &press);
    page_manager::onEvent(EVENT_INPUT, &release);
    EXPECT_EQ(eval("#log"), "0");
    EXPECT_EQ(eval("BasePage_getPopupByRoot(nil)"), "nil");
    BasePage* top = dynamic_cast<BasePage*>(page_manager::getTopPage());
    top->setBlocked(false);
    page_manager::onEvent(EVENT_INPUT, &press);
    page_manager::onEvent(EVENT_INPUT, &release);
    EXPECT_EQ(eval("log[1]"), "pop ok");
    run("closePopupFromLUA(true)");
    EXPECT_EQ(eval("log[2]"), "popup closed");
    EXPECT_EQ(pages::getOpenPopupCount(), 0);
}

TEST_F(ScriptPage, APopupMayCloseItselfFromItsOwnButton) {
    write("scripts/ui/Base.lua", kBaseLoggingClosedPopups);
    write("scripts/ui/Closer.lua", R"(
Closer = {}
function Closer.onCreate()
    local root = UIElement_create("closerRoot", true)
    local b = UIElement_create("close", true)
    root:addChild(b)
    b:setSize(Vec2(20, 20))
    b:button()
    Closer.root = root
    return root
end
function Closer.onUpdate() BasePage_getPopupByRoot(Closer.root):setBlocked(false) end
function Closer.onButtonClicked(path) closePopupFromLUA(false) return true end
function Closer.onDestroy() UIElement:remove(Closer.root) end
)");
    open("scripts/ui/Base.lua");
    run("showPopupFromLUA('scripts/ui/Closer.lua', 100, false)");
    page_manager::update(0.f);
    InputEvent press = touch(0, 5, 5), release = touch(2, 5, 5);
    page_manager::onEvent(EVENT_INPUT, &press);
    page_manager::onEvent(EVENT_INPUT, &release);
    EXPECT_EQ(page_manager::getNumPopups(), 0u);
    EXPECT_EQ(eval("log[1]"), "popup closed");
    UIElement::freeRemoved();
}

TEST_F(ScriptPage, GotoPageChangesTheBasePageWithAFreshScriptState) {
    write("scripts/ui/Shop.lua", kShopScript);
    write("scripts/ui/First.lua", "First = {} kept = 1 function First.onCreate() return nil end");
    open("scripts/ui/First.lua");
    run("gotoPageFromLUAWithParam('scripts/ui/Shop.lua', InitPageType.tStarBaseForMassacreAttack, nil, 3, 'b')");
    changePage();
    EXPECT_EQ(eval("kept"), "nil");
    EXPECT_EQ(eval("log[1]"), "create 0 34 [] 3 [b] false");
    EXPECT_EQ(eval("InitPageType.tDevStarBaseForAttackSpaceBase .. InitPageType.tDevStarBaseForAttackSpaceCompany"),
              "1516");
    run("gotoPageFromLUA('scripts/ui/Shop.lua', 5)");
    changePage();
    EXPECT_EQ(eval("log[1]"), "create 0 -1 [] -1 [] false");
    EXPECT_EQ(page_manager::getCurrentPage()->getRoot()->getLayer(), 5);
}

TEST_F(ScriptPage, ThePublisherNameIsWhatThePlatformWrites) {
    write("scripts/ui/Shop.lua", kShopScript);
    open("scripts/ui/Shop.lua");
    gPlatformCallbacks.getWebAccountSuffix = nullptr;
    EXPECT_EQ(eval("'[' .. web_getPublisherName() .. ']'"), "[]");
    gPlatformCallbacks.getWebAccountSuffix = [](char* out, unsigned size) { snprintf(out, size, "%s", "portal"); };
    EXPECT_EQ(eval("web_getPublisherName()"), "portal");
    gPlatformCallbacks.getWebAccountSuffix = nullptr;
    EXPECT_EQ(eval("'[' .. web_getPublisherName() .. ']'"), "[]");
}

TEST_F(ScriptPage, ButtonCallbacksAndTheForcedElement) {
    write("scripts/ui/Cb.lua", R"(
Cb = {}
Handlers = {}
function Handlers.onClick(n) table.insert(log, "click " .. n) end
function Handlers.onAny(id, n) table.insert(log, "any " .. id .. " " .. n) return id == 1 end
function Cb.onCreate()
    local root = UIElement_create("cbRoot", true)
    local b = UIElement_create("b", true)
    root:addChild(b)
    b:setSize(Vec2(20, 20))
    b:button()
    setButtonLuaCallback(b, "Handlers", "onClick", 7)
    Cb.b = b
    return root
end
)");
    open("scripts/ui/Cb.lua");
    UIElement* b = page_manager::getCurrentPage()->getRoot()->getChild("b");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->sendEvent(b, 2, 2, 0));  // not a click: not handled, nothing called
    EXPECT_TRUE(b->sendEvent(b, 2, 1, 0));
    EXPECT_EQ(eval("#log .. log[1]"), "1click 7");
    run("setButtonFullLuaCallback(Cb.b, 'Handlers', 'onAny', 9)");
    EXPECT_FALSE(b->sendEvent(b, 2, 2, 0));
    EXPECT_EQ(eval("log[2]"), "any 2 9");

    run("pageSetForceElement(Cb.b)");
    EXPECT_EQ(pages::getForceElement(), b);
    run("UIElement:remove(Cb.b)");
    EXPECT_EQ(pages::getForceElement(), nullptr);  // removal clears it
    UIElement::freeRemoved();
    InputEvent press = touch(0, 5, 5);
    page_manager::onEvent(EVENT_INPUT, &press);  // nothing left to reach
}

TEST_F(ScriptPage, ElementMethodsOnRemovedAndFreedElements) {
    write("scripts/ui/E.lua", "E = {} function E.onCreate() return UIElement_create('eRoot', true) end");
    open("scripts/ui/E.lua");
    test::LogCapture cap;
    run("x = UIElement_create('x', true) y = UIElement:create('y', true) x:addChild(y) UIElement:remove(x)");
    EXPECT_EQ(eval("x:getCharName()"), "x__deleted");
    EXPECT_EQ(cap.count("!mAlreadyRemoved"), 1);
    EXPECT_EQ(eval("x:getAlpha()"), "1");
    EXPECT_EQ(cap.count("!mAlreadyRemoved"), 1);
    UIElement::freeRemoved();
    EXPECT_EQ(eval("pcall(function() return x:getCharName() end)"), "false");
    run("local e = UIElement_create('s', true) local s = e:slider() s:setSliderPosition(5) UIElement:remove(e)");
    run("local e = UIElement_create('t', true) e:scaledBg():setup('no%n%s', false) UIElement:remove(e)");
    EXPECT_TRUE(cap.asserted("lt && ct && rt"));
}

TEST_F(ScriptPage, BaseChangeFadesToBlackFirstAndInputWaitsForTheFades) {
    write("scripts/ui/Shop.lua", kShopScript);
    write("scripts/ui/First.lua", R"(
First = {}
PopupManager = {}
function PopupManager.onInputEvent(kind) table.insert(log, "kind " .. kind) end
function First.onCreate()
    local root = UIElement_create("firstRoot", true)
    local b = UIElement_create("b", true)
    root:addChild(b)
    b:setSize(Vec2(20, 20))
    b:button()
    return root
end
function First.onButtonClicked(path) table.insert(log, "click " .. path) return true end
function First.onFadeInDone() table.insert(log, "black") end
)");
    PageInitParams init;
    init.scriptFile = "scripts/ui/First.lua";
    Page::Params p;
    p.set(init);
    page_manager::gotoPage("GUIPage", p);
    page_manager::update(0.f);
    BasePage* first = dynamic_cast<BasePage*>(page_manager::getCurrentPage());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getFader(), nullptr);
    EXPECT_EQ(first->getFader()->getStatus(), PageFader::sFadeOut);  // a new page opens from black
    EXPECT_EQ(first->getFader()->getAlpha(), 1.f);
    InputEvent press = touch(0, 5, 5), release = touch(2, 5, 5);
    page_manager::onEvent(EVENT_INPUT, &press);
    page_manager::onEvent(EVENT_INPUT, &release);
    EXPECT_EQ(eval("table.concat(log, ',')"), "kind 0,kind 2");  // seen by the popup manager only
    advance(0.3f);
    EXPECT_EQ(first->getFader()->getStatus(), PageFader::sIdle);
    page_manager::onEvent(EVENT_INPUT, &press);
    page_manager::onEvent(EVENT_INPUT, &release);
    EXPECT_EQ(eval("log[#log]"), "click b");

    run("log = {} gotoPageFromLUA('scripts/ui/Shop.lua', 5)");
    EXPECT_EQ(first->getFader()->getStatus(), PageFader::sFadeIn);
    advance(0.15f);
    EXPECT_NEAR(first->getFader()->getAlpha(), 0.5f, 0.02f);
    page_manager::onEvent(EVENT_INPUT, &press);
    page_manager::onEvent(EVENT_INPUT, &release);
    EXPECT_EQ(eval("table.concat(log, ',')"), "kind 0,kind 2");
    page_manager::update(0.f);
    EXPECT_EQ(page_manager::getCurrentPage(), first);  // nothing changes before the screen is black
    advance(0.15f);
    EXPECT_EQ(eval("log[#log]"), "black");
    EXPECT_STREQ(page_manager::getPageNameToGo(), "GUIPage");
    page_manager::update(0.f);
    BasePage* shop = dynamic_cast<BasePage*>(page_manager::getCurrentPage());
    ASSERT_NE(shop, nullptr);
    EXPECT_STREQ(shop->getPageName(), "Shop");
    EXPECT_EQ(shop->getFader()->getStatus(), PageFader::sFadeOut);
    advance(0.3f);
    EXPECT_EQ(shop->getFader()->getAlpha(), 0.f);
}

TEST_F(ScriptPage, ScriptFadesWithoutAPageChangeEndInOnFadeInDoneOnly) {
    write("scripts/ui/F.lua", "F = {} function F.onCreate() return UIElement_create('fRoot', true) end\n"
                              "function F.onFadeInDone() table.insert(log, 'black') end");
    open("scripts/ui/F.lua");
    BasePage* page = dynamic_cast<BasePage*>(page_manager::getCurrentPage());
    run("pageFadeIn(0)");  // 0 means the usual 0.3 s
    advance(0.25f);
    EXPECT_EQ(eval("#log"), "0");
    advance(0.05f);
    EXPECT_EQ(eval("table.concat(log, ',')"), "black");
    EXPECT_STREQ(page_manager::getPageNameToGo(), "");
    EXPECT_EQ(page->getFader()->getAlpha(), 1.f);
    run("pageFadeOut(0.1)");
    advance(0.1f);
    EXPECT_EQ(page->getFader()->getAlpha(), 0.f);
    EXPECT_EQ(eval("table.concat(log, ',')"), "black");
    // Popups have no fader of their own: the base page's fades cover them.
    run("showPopupFromLUA('scripts/ui/F.lua', 100, false)");
    EXPECT_EQ(dynamic_cast<BasePage*>(page_manager::getTopPage())->getFader(), nullptr);
}

TEST_F(ScriptPage, ScriptErrorsAreCountedAndOnlyTheFirstOfTheRunIsShown) {
    static int alerts = 0;
    static std::string title;
    gPlatformCallbacks.showAlert = [](const char* t, const char*, void (*onClose)()) {
        ++alerts;
        title = t;
        if (onClose) onClose();  // a modal box: closed before the call returns
    };
    write("scripts/ui/Bad.lua", R"(
Bad = {}
function Bad.onCreate() return 42 end
function Bad.onUpdate() error("boom") end
function Bad.onButtonClicked() error("click") end
)");
    write("scripts/ui/Broken.lua", "Broken = {} function Broken.onCreate( return nil end");
    test::LogCapture cap;
    const int before = pages::getNumScriptErrors();
    open("scripts/ui/Bad.lua");
    EXPECT_EQ(page_manager::getCurrentPage()->getRoot(), nullptr);  // a number is no element
    for (int i = 0; i < 3; ++i) page_manager::update(1.f / 60.f);
    run("gotoPageFromLUA('scripts/ui/Broken.lua', 1)");
    changePage();
    run("showPopupFromLUA('scripts/ui/Missing.lua', 1, false)");
    EXPECT_GE(pages::getNumScriptErrors() - before, 5);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(title, "Lua error");
    for (const auto& a : cap.assertions()) ADD_FAILURE() << "assertion: " << a.expression;
    gPlatformCallbacks.showAlert = nullptr;
}

namespace {
struct NamedCreator : PageCreator {
    explicit NamedCreator(const std::string& name) : PageCreator(name.c_str()) {}
    Page* create() override { return nullptr; }
};
}  // namespace

TEST(PagePrerequisitesTest, DuplicatesAreReportedNullsAreNeverAddedAndTheListHolds256) {
    pages::registerAll();
    test::LogCapture cap;
    PageCreator* original = PagePrerequisites::get("GUIPage");
    ASSERT_NE(original, nullptr);
    const unsigned before = PagePrerequisites::getNum();
    static NamedCreator duplicate("GUIPage");
    PagePrerequisites::add(&duplicate);
    EXPECT_TRUE(cap.asserted("creator && !get(creator->getName())"));
    EXPECT_EQ(PagePrerequisites::getNum(), before + 1);  // added, never found
    EXPECT_EQ(PagePrerequisites::get("GUIPage"), original);
    EXPECT_EQ(PagePrerequisites::get("guipage"), nullptr);
    PagePrerequisites::add(nullptr);
    EXPECT_EQ(cap.count("creator && !get(creator->getName())"), 2);
    EXPECT_EQ(PagePrerequisites::getNum(), before + 1);

    // Creators live for the whole run.
    static std::vector<std::unique_ptr<NamedCreator>> fillers;
    while (PagePrerequisites::getNum() < 256) {
        fillers.push_back(std::make_unique<NamedCreator>("Filler" + std::to_string(fillers.size())));
        PagePrerequisites::add(fillers.back().get());
    }
    EXPECT_FALSE(cap.asserted("canAdd()"));
    static NamedCreator extra("OneTooMany");
    PagePrerequisites::add(&extra);
    EXPECT_TRUE(cap.asserted("canAdd()"));
    EXPECT_EQ(PagePrerequisites::getNum(), 256u);
    EXPECT_EQ(PagePrerequisites::get("OneTooMany"), nullptr);
    EXPECT_EQ(PagePrerequisites::get(fillers.back()->getName().c_str()), fillers.back().get());
}
