// The page manager: deferred base-page changes, popups, updates, input and back key.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/event.h"
#include "core/file/file.h"
#include "tests/native/ui/UITestSupport.h"
#include "tests/support/LogCapture.h"
#include "ui/page_manager.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

std::vector<std::string> gJournal;

struct TestPage : Page {
    explicit TestPage(const char* tag, bool popup) : tag(tag), popup(popup) {}
    bool init(const Params& p) override {
        gJournal.push_back(tag + " init");
        Page::init(p);
        return !failInit;
    }
    ~TestPage() override { gJournal.push_back(tag + " deleted"); }
    void close() override { gJournal.push_back(tag + " close"); }
    bool isPopup() const override { return popup; }
    void update(float) override { gJournal.push_back(tag + " update"); }
    void onInput(const InputEvent& e) override { gJournal.push_back(tag + " input " + std::to_string(e.kind)); }
    void onBack() override { gJournal.push_back(tag + " back"); }
    std::string tag;
    bool popup;
    static inline bool failInit = false;
};

struct Creator : PageCreator {
    Creator(const char* name, bool popup) : PageCreator(name), popup(popup) {}
    Page* create() override { return new TestPage((name + std::to_string(++count)).c_str(), popup); }
    bool popup;
    int count = 0;
};

Creator gBase("TestBase", false);
Creator gPopup("PopupPage", true);

struct Listener : page_manager::PopupListener {
    void onPopupClosed(const char* name, const Page::Params&) override { gJournal.push_back(std::string("closed ") + name); }
};

}  // namespace

class PageManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PagePrerequisites::add(&gBase);
        PagePrerequisites::add(&gPopup);
    }
    void SetUp() override {
        page_manager::init();
        app::setActive(true);
        gJournal.clear();
        TestPage::failInit = false;
        gBase.count = gPopup.count = 0;
    }
    void TearDown() override { page_manager::shutdown(); }
    void go(const char* name = "TestBase") {
        Page::Params p;
        page_manager::gotoPage(name, p);
    }
    void popup(bool blocks, page_manager::PopupListener* l = nullptr) {
        Page::Params p;
        page_manager::showPopup(p, blocks, l);
    }
};

TEST_F(PageManager, OnlyTheLastRequestOfAFrameIsPerformed) {
    go();
    go();
    EXPECT_EQ(page_manager::getCurrentPage(), nullptr);
    page_manager::update(0.f);
    ASSERT_NE(page_manager::getCurrentPage(), nullptr);
    EXPECT_STREQ(page_manager::getCurrentPage()->getName(), "TestBase");
    EXPECT_EQ(gJournal, (std::vector<std::string>{"TestBase1 init", "TestBase1 update"}));
}

TEST_F(PageManager, RequestsWaitWhileTheApplicationIsInactive) {
    app::setActive(false);
    go();
    page_manager::update(0.f);
    EXPECT_EQ(page_manager::getCurrentPage(), nullptr);
    app::setActive(true);
    page_manager::update(0.f);
    EXPECT_NE(page_manager::getCurrentPage(), nullptr);
}

TEST_F(PageManager, ANewBasePageClosesPopupsSilentlyFirst) {
    Listener l;
    go();
    page_manager::update(0.f);
    popup(false, &l);
    popup(false, &l);
    gJournal.clear();
    go();
    page_manager::update(0.f);
    const std::vector<std::string> want = {"PopupPage2 close", "PopupPage2 deleted", "PopupPage1 close",
                                           "PopupPage1 deleted", "TestBase1 close", "TestBase1 deleted",
                                           "TestBase2 init", "TestBase2 update"};
    EXPECT_EQ(gJournal, want);
}

TEST_F(PageManager, BlockingPopupStopsUpdatesBelowIt) {
    go();
    page_manager::update(0.f);
    popup(false);
    popup(true);
    popup(false);
    gJournal.clear();
    page_manager::update(0.f);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"PopupPage3 update", "PopupPage2 update"}));
}

TEST_F(PageManager, FailedInitLeavesNoPageAndTheNextRequestWorks) {
    TestPage::failInit = true;
    go();
    page_manager::update(0.f);
    EXPECT_EQ(page_manager::getCurrentPage(), nullptr);
    TestPage::failInit = false;
    go();
    page_manager::update(0.f);
    EXPECT_NE(page_manager::getCurrentPage(), nullptr);
}

TEST_F(PageManager, InputGoesToTheTopPopupAndPointerEventsNeedPoints) {
    go();
    page_manager::update(0.f);
    InputEvent e = uitest::touch(0, 1, 1);
    page_manager::onEvent(EVENT_INPUT, &e);
    popup(false);
    page_manager::onEvent(EVENT_INPUT, &e);
    InputEvent empty;
    empty.kind = 1;
    page_manager::onEvent(EVENT_INPUT, &empty);
    empty.kind = 4;
    page_manager::onEvent(EVENT_INPUT, &empty);
    page_manager::onEvent(EVENT_BACK_KEY, nullptr);
    const std::vector<std::string> want = {"TestBase1 input 0", "PopupPage1 init", "PopupPage1 input 0",
                                           "PopupPage1 input 4", "PopupPage1 back"};
    std::vector<std::string> tail(gJournal.end() - 5, gJournal.end());
    EXPECT_EQ(tail, want);
}

TEST_F(PageManager, ClosingTheTopPopupTellsItsListener) {
    Listener l;
    popup(false, &l);
    popup(false, &l);
    gJournal.clear();
    page_manager::closeTopPopup(false, false);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"PopupPage2 close", "PopupPage2 deleted", "closed PopupPage"}));
    EXPECT_EQ(page_manager::getNumPopups(), 1u);
    page_manager::onEvent(EVENT_BACK_KEY, nullptr);
}

TEST_F(PageManager, LimitsAndUnknownKinds) {
    test::LogCapture cap;
    for (int i = 0; i < 9; ++i) popup(false);
    EXPECT_TRUE(cap.asserted("gPopups.canAdd()"));
    EXPECT_EQ(page_manager::getNumPopups(), 8u);
    EXPECT_EQ(page_manager::createPage("popuppage"), nullptr);
    EXPECT_TRUE(cap.contains("Error: Couldn't create page by name popuppage\n"));
    go("");
    EXPECT_TRUE(cap.asserted("name && *name && strlen(name) < gPageNameToGo.maxLength()"));
    page_manager::closePopup(nullptr);
    EXPECT_EQ(page_manager::getNumPopups(), 8u);
    Page plain;
    EXPECT_STREQ(plain.getName(), "");
}

// ---- the atlas-use registry ------------------------------------------------------------

namespace {
struct AtlasPage : Page {
    explicit AtlasPage(std::vector<std::string> names) : names(std::move(names)) {}
    std::vector<std::string> getAtlases() const override { return names; }
    std::vector<std::string> names;
};

const Page::AtlasInfo* atlasRecord(const char* name) {
    for (const Page::AtlasInfo& ai : Page::atlasRegistry())
        if (ai.name == name) return &ai;
    return nullptr;
}
}  // namespace

class PageAtlases : public ::testing::Test {
protected:
    void SetUp() override {
        char buf[4096];
        mData = std::string(getcwd(buf, sizeof(buf)) ? buf : ".") + "/atlas_data";
        ASSERT_EQ(std::system(("rm -rf '" + mData + "' && mkdir -p '" + mData + "/textures/ui'").c_str()), 0);
        std::ofstream(mData + "/textures/ui/hud.plist") << "";
        file::Roots roots;
        roots.data = mData.c_str();
        file::init(roots);
        Page::atlasRegistry().clear();
    }
    void TearDown() override {
        Page::atlasRegistry().clear();
        file::shutdown();
    }
    std::string mData;
};

TEST_F(PageAtlases, AnAtlasSharedByTwoPagesIsNeverReloadedBetweenThem) {
    test::LogCapture cap;
    AtlasPage first({"hud"}), second({"hud"});
    first.init({});
    const Page::AtlasInfo* hud = atlasRecord("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->path, "textures/ui/hud.plist");
    EXPECT_EQ(hud->appliedUseCount, 1);
    first.close();
    EXPECT_EQ(hud->wantedUseCount, 0);
    EXPECT_EQ(hud->appliedUseCount, 1);  // nothing is unloaded until the next page opens
    second.init({});
    EXPECT_EQ(hud->wantedUseCount, 1);
    EXPECT_EQ(hud->appliedUseCount, 1);
    second.close();
    AtlasPage none({});
    none.init({});
    EXPECT_EQ(hud->appliedUseCount, 0);
}

TEST_F(PageAtlases, AtlasNamesMatchFilesWithOrWithoutTheirExtension) {
    AtlasPage page({});
    simple_string<512> path;
    EXPECT_TRUE(page.findAtlasPath("hud", path));
    EXPECT_STREQ(path.c_str(), "textures/ui/hud.plist");
    EXPECT_TRUE(page.findAtlasPath("hud.plist", path));
    EXPECT_FALSE(page.findAtlasPath("hud.png", path));
    EXPECT_FALSE(page.findAtlasPath("", path));

    test::LogCapture cap;
    AtlasPage missing({"nowhere"});
    EXPECT_TRUE(missing.init({}));
    EXPECT_TRUE(cap.contains("Fail to find atlas with name 'nowhere' for page ''!\n"));
    EXPECT_TRUE(cap.asserted("!\"Fail to find atlas!\""));
    EXPECT_EQ(atlasRecord("nowhere"), nullptr);
}
