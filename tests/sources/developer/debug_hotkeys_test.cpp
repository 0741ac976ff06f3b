// The debug hot-keys on a real renderer: the Ctrl+D dump of a small tree, and the keys
// that need a started star base.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/input_event.h"
#include "core/platform_callbacks.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "profile_data.pb.h"
#include "sources/developer/debug_hotkeys.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "ui/UIElement.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/elems/props/UIPImage.h"
#include "ui/elems/props/UIPText.h"

namespace {

std::vector<std::string> gAlerts;
void recordAlert(const char* title, const char* text, void (*)()) {
    gAlerts.push_back(std::string(title) + ": " + text);
}

app::InputEvent key(int32_t kind, int32_t code, int32_t mods) {
    app::InputEvent e;
    e.kind = kind;
    e.keyCode = code;
    e.modifiers = mods;
    return e;
}

void press(int32_t code, int32_t mods, int32_t kind = app::ikKeyUp) {
    app::InputEvent e = key(kind, code, mods);
    debug_hotkeys::onEvent(EVENT_INPUT, &e);
}

class HotKeys : public test::GraphicsTest {
protected:
    void SetUp() override {
        test::GraphicsTest::SetUp();
        UIElement::init();
        debug_hotkeys::reset();
        gAlerts.clear();
        gPlatformCallbacks.showAlert = &recordAlert;
    }
    void TearDown() override {
        gameAPI::gStarBase = nullptr;
        if (mBase) mBase->stop();
        mBase.reset();
        if (gDefaultManager && gDefaultManager->hasQueue(VARY_GAME_API_QUEUE))
            gDefaultManager->destroyQueue(VARY_GAME_API_QUEUE);
        gPlatformCallbacks.showAlert = nullptr;
        UIElement::shutdown();
        for (Material* m : mMaterials) m->release();
        test::GraphicsTest::TearDown();
    }
    Material* solid(const char* name) {
        Texture* t = Texture::create(tfRGBA8888, 8, 8, 0xff00ff00u, nullptr);
        Material* m = Material::create(t, name);
        t->release();
        mMaterials.push_back(m);
        return m;
    }
    UIElement* element(const char* name, glm::vec2 pos, glm::vec2 size, UIElement* parent) {
        UIElement* e = UIElement::create(name, true);
        parent->addChild(e);
        e->setSize(size);
        e->setPosition(pos, true);
        return e;
    }
    // An own base, started, as the current one.
    void startBase(int32_t mode) {
        if (!gDefaultManager) vary::init();
        QueueParams p;
        p.capacity = 4;
        p.name = "VARY_GAME_API_QUEUE";
        gDefaultManager->createQueue(VARY_GAME_API_QUEUE, &p);
        game_logic::profile_data::ProfileData profile;
        profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(mode));
        mBase = std::make_unique<gameAPI::StarBase>(profile);
        mBase->start();
        gameAPI::gStarBase = mBase.get();
    }
    std::string readDump() {
        std::ifstream in(std::filesystem::path(docsRoot()) / "hud_dump.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<Material*> mMaterials;
    std::unique_ptr<gameAPI::StarBase> mBase;
};

}  // namespace

TEST_F(HotKeys, CtrlDDumpsTheVisibleTreeWithoutAStarBase) {
    solid("panel_bg");
    solid("btn_ok");
    solid("icon");
    // The screen has no property: the dump starts with its first descendant that has one.
    UIElement* panel = element("panel", {10, 20}, {200, 100}, gScreenElement);
    panel->obtainImageProp()->setMaterial("panel_bg", false);
    UIElement* label = element("label", {5, 6}, {50, 10}, panel);
    label->obtainTextProp()->setup("", "Bender", 14, 0xFF102030, {0, 0}, 1, 2, false, 0);
    UIElement* ok = element("ok", {100, 50}, {40, 20}, panel);
    ok->obtainButtonProp()->setStateInfo(UIPButton::sNormal, "btn_ok", {0, 0}, {1, 1}, 0xFFFFFFFF);
    // Image and text on one element: an image.
    UIElement* both = element("both", {1, 1}, {8, 8}, panel);
    both->obtainTextProp();
    both->obtainImageProp()->setMaterial("icon", false);
    // A fully transparent branch, even with an opaque child, and a hidden one.
    UIElement* ghost = element("ghost", {0, 0}, {10, 10}, gScreenElement);
    ghost->obtainImageProp()->setMaterial("icon", false);
    UIElement* inner = element("inner", {0, 0}, {10, 10}, ghost);
    inner->obtainImageProp()->setMaterial("icon", false);
    ghost->setAlpha(0.f, false);
    inner->setAlpha(1.f, false);
    UIElement* hidden = element("hidden", {0, 0}, {10, 10}, gScreenElement);
    hidden->obtainImageProp()->setMaterial("icon", false);
    hidden->setVisible(false);
    // A plain group is not written but its children are.
    UIElement* group = element("group", {300, 0}, {10, 10}, gScreenElement);
    UIElement* deep = element("deep", {2, 3}, {4, 5}, group);
    deep->obtainImageProp()->setMaterial("icon", false);
    deep->setAlpha(0.5f, false);

    press(debug_hotkeys::kKeyD, 1, app::ikKeyDown);  // key down: nothing
    EXPECT_TRUE(gAlerts.empty());
    press(debug_hotkeys::kKeyD, 1);
    const std::string expected =
        "[\n"
        "  {\"name\":\"panel\",\"x\":10,\"y\":20,\"w\":200,\"h\":100,\"alpha\":1.00,\"type\":\"image\",\"key\":\"panel_bg\"},\n"
        "  {\"name\":\"label\",\"x\":15,\"y\":26,\"w\":50,\"h\":10,\"alpha\":1.00,\"type\":\"text\",\"font\":\"Bender\","
        "\"fontSize\":14,\"fontColor\":4279246896,\"align\":2,\"s\":\"\"},\n"
        "  {\"name\":\"ok\",\"x\":110,\"y\":70,\"w\":40,\"h\":20,\"alpha\":1.00,\"type\":\"button\",\"key\":\"btn_ok\"},\n"
        "  {\"name\":\"both\",\"x\":11,\"y\":21,\"w\":8,\"h\":8,\"alpha\":1.00,\"type\":\"image\",\"key\":\"icon\"},\n"
        "  {\"name\":\"deep\",\"x\":302,\"y\":3,\"w\":4,\"h\":5,\"alpha\":0.50,\"type\":\"image\",\"key\":\"icon\"}\n"
        "]\n";
    EXPECT_EQ(readDump(), expected);
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0], "UI dump: Saved documents/hud_dump.json");
}

TEST_F(HotKeys, KeysOtherThanCtrlDNeedAStartedBase) {
    press(debug_hotkeys::kKeyF1, 2);  // Shift+F1 without a base
    EXPECT_FALSE(debug_hotkeys::isUIHidden());
    press(debug_hotkeys::kKeyF1 + 1, 0);  // F2
    EXPECT_TRUE(debug_hotkeys::isDebugInfoShown());

    startBase(2);
    ASSERT_EQ(gameAPI::gStarBase->getMode(), gameAPI::StarBase::modeGuest);
    press(debug_hotkeys::kKeyF1, 1);  // Ctrl alone: nothing
    EXPECT_FALSE(debug_hotkeys::isUIHidden());
    press(debug_hotkeys::kKeyF1, 0);  // a visited base is not reloaded
    EXPECT_TRUE(gameAPI::gStarBase->isStarted());
    press(debug_hotkeys::kKeyF1, 2, app::ikKeyDown);
    EXPECT_FALSE(debug_hotkeys::isUIHidden());
    press(debug_hotkeys::kKeyF1, 2);
    EXPECT_TRUE(debug_hotkeys::isUIHidden());
    EXPECT_EQ(gScreenElement->getPosition(), glm::vec2(-5000.f, -5000.f));
    press(debug_hotkeys::kKeyF1, 3);  // Shift with Ctrl still toggles
    EXPECT_FALSE(debug_hotkeys::isUIHidden());
    EXPECT_EQ(gScreenElement->getPosition(), glm::vec2(0.f, 0.f));

    press(debug_hotkeys::kKeyF1 + 1, 4);  // F2 with any modifier
    EXPECT_FALSE(debug_hotkeys::isDebugInfoShown());
    press(debug_hotkeys::kKeyF1 + 4, 2);  // Shift+F5
    EXPECT_TRUE(debug_hotkeys::isSeeThrough());
    press(debug_hotkeys::kKeyF1 + 4, 2);
    EXPECT_FALSE(debug_hotkeys::isSeeThrough());

    bool fullScreen = false;
    static bool* sFull = &fullScreen;
    sFull = &fullScreen;
    gPlatformCallbacks.isFullScreen = [] { return *sFull; };
    gPlatformCallbacks.setFullScreen = [](bool on) { *sFull = on; };
    press(debug_hotkeys::kKeyF1 + 8, 0);  // F9
    EXPECT_TRUE(fullScreen);
    press(debug_hotkeys::kKeyF1 + 8, 0);
    EXPECT_FALSE(fullScreen);
    gPlatformCallbacks.isFullScreen = nullptr;
    gPlatformCallbacks.setFullScreen = nullptr;

    std::filesystem::create_directories(std::filesystem::path(storageRoot()) / "texcache/old");
    press(debug_hotkeys::kKeyF1 + 11, 0);  // F12
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(storageRoot()) / "texcache"));
}
