// Properties that work without a renderer: scroller, slider values, text edit with the
// platform text field, nine-slice name patterns, screen-resizable, bar progress.
#include <gtest/gtest.h>

#include "core/platform_callbacks.h"
#include "graphics/Material.h"
#include "platform/text_field.h"
#include "tests/native/ui/UITestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/tools.h"
#include "ui/elems/props/UIPBar.h"
#include "ui/elems/props/UIPScreenResizable.h"
#include "ui/elems/props/UIPScroller.h"
#include "ui/elems/props/UIPSlider.h"
#include "ui/elems/props/UIPText.h"
#include "ui/elems/props/UIPTextEdit.h"

using uitest::Tree;

namespace {

std::vector<std::string> eventsOf(uitest::Recorder& r, const char* prefix) {
    std::vector<std::string> out;
    const std::string p = prefix;
    for (const std::string& s : r.log)
        if (s.rfind(p, 0) == 0) out.push_back(s.substr(p.size()));
    r.log.clear();
    return out;
}

}  // namespace

class UIScroller : public ::testing::Test {
protected:
    void SetUp() override {
        root = t.make("root", {}, {400, 400});
        view = t.make("view", {}, {100, 100}, root);
        scroller = view->obtainScrollerProp();
        scroller->setup(UIPScroller::stVert, 10);
        root->addListener(&rec);
    }
    UIElement* item(float h) {
        UIElement* e = UIElement::create("item", true);
        e->setSize({50, h});
        scroller->add(e);
        return e;
    }
    uitest::Recorder rec;
    Tree t;
    UIElement* root;
    UIElement* view;
    UIPScroller* scroller;
};

TEST_F(UIScroller, SetupMakesOneContainer) {
    scroller->setup(UIPScroller::stVert, 10);
    int containers = 0;
    for (UIElement* c = view->getFirstChild(); c; c = c->getNext()) containers += std::string(c->getName()) == "_container";
    EXPECT_EQ(containers, 1);
    EXPECT_TRUE(view->getForceHandleInput());
}

TEST_F(UIScroller, PositionIsClampedAndTheExcessReported) {
    scroller->getContainer()->setSize({100, 300});
    scroller->setScrollPosition({0, 250});
    EXPECT_EQ(scroller->getContainer()->getPosition(), glm::vec2(0, -200));
    EXPECT_EQ(eventsOf(rec, "view 5:"), (std::vector<std::string>{"3:100", "4:50"}));
    scroller->setScrollPosition({0, -30});
    EXPECT_EQ(scroller->getScrollPosition(), glm::vec2(0, 0));
    EXPECT_EQ(eventsOf(rec, "view 5:"), (std::vector<std::string>{"3:0", "4:-30"}));
    scroller->setScrollPosition({0, 100});
    EXPECT_EQ(scroller->getScrollPercent(), 50);
    scroller->setScrollPercent(150);
    EXPECT_EQ(scroller->getScrollPosition().y, 200.f);
    scroller->setScrollPercent(-5);
    EXPECT_EQ(scroller->getScrollPosition().y, 0.f);
}

TEST_F(UIScroller, SmallContentNeverScrolls) {
    scroller->getContainer()->setSize({100, 80});
    scroller->setScrollPosition({0, 40});
    EXPECT_EQ(scroller->getScrollPosition(), glm::vec2(0, 0));
    EXPECT_EQ(scroller->getScrollPercent(), 0);
}

TEST_F(UIScroller, ArrangeSpacesItemsAndSizesTheContainer) {
    UIElement* a = item(20);
    UIElement* b = item(30);
    UIElement* c = item(40);
    scroller->flushAndArrange({10, 10}, false);
    EXPECT_EQ(a->getPositionLT().y, 0.f);
    EXPECT_EQ(b->getPositionLT().y, 30.f);
    EXPECT_EQ(c->getPositionLT().y, 70.f);
    EXPECT_EQ(scroller->getContainer()->getSize(), glm::vec2(100, 110));
}

TEST_F(UIScroller, AddAndRemoveMisuseIsReported) {
    test::LogCapture cap;
    UIElement* e = item(10);
    scroller->add(e);
    EXPECT_TRUE(cap.asserted("e && mContainer && e->getParent() != mContainer"));
    EXPECT_EQ(e->getParent(), scroller->getContainer());
    UIElement* outside = t.make("outside");
    scroller->remove(outside);
    EXPECT_TRUE(cap.asserted("e && mContainer && e->getParent() == mContainer"));
    scroller->remove(e);
    EXPECT_EQ(e->getParent(), nullptr);
    t.roots.push_back(e);
}

TEST_F(UIScroller, DragScrollsAndInertiaDecaysPerUpdate) {
    scroller->getContainer()->setSize({100, 1000});
    EXPECT_TRUE(scroller->handleInput(uitest::touch(0, 50, 80)));
    EXPECT_TRUE(scroller->handleInput(uitest::touch(1, 50, 60, 50, 80)));
    EXPECT_EQ(scroller->getScrollPosition().y, 20.f);
    EXPECT_TRUE(scroller->handleInput(uitest::touch(2, 50, 60, 50, 60)));
    const float expected[] = {40.f, 59.f, 77.05f};
    for (float want : expected) {
        scroller->update(0.016f);
        EXPECT_NEAR(scroller->getScrollPosition().y, want, 0.01f);
    }
    EXPECT_EQ(eventsOf(rec, "view 5:").front(), "1:0");
}

TEST_F(UIScroller, HidingEndsADragSilentlyDisablingReportsIt) {
    EXPECT_TRUE(scroller->handleInput(uitest::touch(0, 50, 50)));
    view->setVisible(false);
    EXPECT_FALSE(scroller->isTouched());
    view->setVisible(true);
    scroller->handleInput(uitest::touch(0, 50, 50));
    rec.log.clear();
    view->setDisabled(true, false);
    EXPECT_EQ(eventsOf(rec, "view 5:"), (std::vector<std::string>{"2:0"}));
}

TEST(UISlider, PositionsMapToValuesWithoutAThumb) {
    Tree t;
    UIElement* e = t.make("s", {}, {200, 20});
    UIPSlider* s = e->obtainSliderProp();
    struct Case {
        int position, value;
    } cases[] = {{0, 0}, {100, 50}, {110, 55}, {200, 100}, {500, 100}};
    for (const Case& c : cases) {
        s->setSliderPosition(c.position);
        EXPECT_EQ(s->getSliderPercent(), c.value) << c.position;
    }
    s->setSliderPercent(50);
    EXPECT_EQ(s->getSliderPosition(), 100);

    UIElement* flat = t.make("flat", {}, {0, 20});
    UIPSlider* f = flat->obtainSliderProp();
    f->setSliderPosition(50);
    EXPECT_EQ(f->getSliderPercent(), 0);
}

// ---- text in UTF-16 ------------------------------------------------------------------

namespace {
struct Rendered {
    std::string utf8;
    bool wide;
};
std::vector<Rendered> gWideSeen;
Material* wideRecorder(const UIPText::RenderRequest& req, UIPText::RenderResult&) {
    gWideSeen.push_back({req.wide ? tools::wideToUtf8(static_cast<const char16_t*>(req.text), nullptr)
                                  : static_cast<const char*>(req.text),
                         req.wide});
    return nullptr;  // what was asked is what counts here
}
}  // namespace

TEST(UIText, WideTextIsRenderedAsGivenUnlessMarkupTurnsItIntoUtf8) {
    Tree t;
    test::LogCapture cap;
    UIPText::setRenderer(&wideRecorder);
    UIPText* text = t.make("label", {}, {100, 20})->obtainTextProp();
    struct Case {
        const char16_t* text;
        std::string rendered;
        bool wide;
    };
    for (const Case& c : {Case{u"h\u00e9llo \u4e16", "h\xC3\xA9llo \xE4\xB8\x96", true},
                          Case{u"a[ui:(10,12)]\u00e9", "a<rct:(10,12,0)>\xC3\xA9", false}}) {
        gWideSeen.clear();
        EXPECT_FALSE(text->createText(c.text, true));  // no material from the recorder
        ASSERT_EQ(gWideSeen.size(), 1u);
        EXPECT_EQ(gWideSeen[0].utf8, c.rendered);
        EXPECT_EQ(gWideSeen[0].wide, c.wide);
        EXPECT_TRUE(cap.contains("Could not render text '" + c.rendered + "'"));  // logged in UTF-8
    }
    gWideSeen.clear();
    EXPECT_TRUE(text->createText(u"", true));  // empty: nothing to render
    EXPECT_TRUE(gWideSeen.empty());
    UIPText::setRenderer(nullptr);
}

TEST(UIText, TemplateElementsOfAFailedRenderAreRemoved) {
    Tree t;
    test::LogCapture cap;
    UIPText::setRenderer(&wideRecorder);  // every render fails
    std::vector<UIElement*> made;
    UIPText::setTemplateFactory([&made](const char*, UIPText*, glm::vec2 size) {
        UIElement* e = UIElement::create("templ", true);
        e->setSize(size);
        made.push_back(e);
        return e;
    });
    UIPText* text = t.make("label", {}, {100, 20})->obtainTextProp();
    EXPECT_FALSE(text->createText("a [templ:coin;sz:(8,8)] b [templ:gem]"));
    ASSERT_EQ(made.size(), 2u);
    for (UIElement* e : made) EXPECT_TRUE(e->isRemoved());  // freed with the next frame
    UIPText::setTemplateFactory(nullptr);
    UIPText::setRenderer(nullptr);
}

// ---- text edit with the platform's text field ---------------------------------------

namespace {
std::vector<std::string> gRendered;
Material* recordingRenderer(const UIPText::RenderRequest& req, UIPText::RenderResult&) {
    gRendered.push_back(std::string(static_cast<const char*>(req.text)) + "#" + std::to_string(req.color & 0xFFFFFF));
    return nullptr;  // no texture without a renderer: what was asked is what counts here
}
}  // namespace

class UITextEdit : public ::testing::Test {
protected:
    void SetUp() override {
        gRendered.clear();
        UIPText::setRenderer(&recordingRenderer);
        textField::installHooks();
        root = t.make("root", {}, {400, 400});
        field = t.make("field", {10, 10}, {100, 20}, root);
        field->obtainTextProp()->setup("", "Bender", 14, 0xFF102030, {0, 0}, 1, 0, false, 0);
        edit = field->obtainTextEditProp();
        root->addListener(&rec);
    }
    void TearDown() override {
        textField::hide();
        UIPText::setRenderer(nullptr);
        gPlatformCallbacks.showTextField = nullptr;
        gPlatformCallbacks.hideTextField = nullptr;
    }
    test::LogCapture cap;
    uitest::Recorder rec;
    Tree t;
    UIElement* root;
    UIElement* field;
    UIPTextEdit* edit;
};

TEST_F(UITextEdit, PlaceholderIsGreyAndTypedTextTakesTheSavedColour) {
    edit->setup(0, 10, "", "Name", {0, 0}, false, false);
    EXPECT_EQ(gRendered.back(), "Name#" + std::to_string(0xB2B2B2));
    EXPECT_TRUE(UIElement::dispatchInput(root, uitest::touch(0, 20, 15)));
    EXPECT_TRUE(edit->isInEdit());
    textField::onTextInput("a");
    EXPECT_EQ(gRendered.back(), "a#" + std::to_string(0x102030));
    textField::onKeyDown(0x08);  // backspace
    EXPECT_EQ(gRendered.back(), "Name#" + std::to_string(0xB2B2B2));
    textField::onTextInput("ok");
    textField::onKeyUp(0x0D);  // return
    EXPECT_FALSE(edit->isInEdit());
    EXPECT_STREQ(edit->getText(), "ok");
    EXPECT_EQ(eventsOf(rec, "field 7:"), (std::vector<std::string>{"1:0", "3:0", "2:0"}));
}

TEST_F(UITextEdit, PasswordTextIsNeverRenderedOrLogged) {
    UIPText::setRenderer(nullptr);  // every render fails and logs what it was given
    edit->setup(UIPTextEdit::ktPassword, 0, "s3cret", "", {0, 0}, false, false);
    UIPText::setRenderer(&recordingRenderer);
    ASSERT_TRUE(edit->startEdit());
    textField::onTextInput("x\xC3\xA9");
    EXPECT_EQ(gRendered.back(), "********#" + std::to_string(0x102030));
    textField::hide();
    EXPECT_STREQ(edit->getText(), "s3cretx\xC3\xA9");
    for (const std::string& r : gRendered) EXPECT_EQ(r.find("s3cret"), std::string::npos) << r;
    EXPECT_FALSE(cap.contains("s3cret"));
    EXPECT_EQ(eventsOf(rec, "field 7:"), (std::vector<std::string>{"1:0", "3:0"}));
}

TEST_F(UITextEdit, HiddenOrUnsetEditsNeverStart) {
    EXPECT_FALSE(edit->startEdit());  // never set up
    EXPECT_TRUE(cap.asserted("mKeyboardType < numKeyboardTypes"));
    edit->setup(0, 10, "", "", {0, 0}, false, false);
    field->setVisible(false);
    EXPECT_FALSE(edit->startEdit());
    field->setVisible(true);
    root->setVisible(false);
    UIElement* joiner = t.make("joiner", {}, {100, 20});
    joiner->obtainTextProp()->setup("", "Bender", 14, 0xFF102030, {0, 0}, 1, 0, false, 0);
    UIPTextEdit* late = joiner->obtainTextEditProp();
    late->setup(0, 10, "", "", {0, 0}, false, false);
    root->addChild(joiner);  // visible itself, under a hidden root
    EXPECT_FALSE(late->startEdit());
    EXPECT_TRUE(cap.asserted("mOwner->isVisible() && !mOwner->isHidden()"));
    EXPECT_TRUE(eventsOf(rec, "field 7:").empty());
}

TEST_F(UITextEdit, RemovingTheElementWhileEditingClosesTheField) {
    edit->setup(0, 10, "", "", {0, 0}, false, false);
    edit->setShiftRootForEditState({0, -50});
    UIElement* screen = gScreenElement;
    ASSERT_TRUE(edit->startEdit());
    field->remove();
    EXPECT_FALSE(textField::isOpen());
    EXPECT_EQ(eventsOf(rec, "field 7:"), (std::vector<std::string>{"1:0", "3:0"}));
    EXPECT_EQ(screen, gScreenElement);
}

// ---- screen-resizable, bar --------------------------------------------

TEST(UIScreenResizable, ParentMethodAndTheDefaultThatChangesNothing) {
    Tree t;
    UIElement* parent = t.make("p", {}, {300, 200});
    UIElement* e = t.make("e", {}, {10, 10}, parent);
    UIPScreenResizable* r = e->obtainScreenResizableProp();
    r->apply();
    EXPECT_EQ(e->getSize(), glm::vec2(10, 10));
    r->setFillMethod(4, true);
    EXPECT_EQ(e->getSize(), glm::vec2(300, 200));
}

TEST(UIBar, ProgressIsClampedAndStoredOnce) {
    test::LogCapture cap;
    Tree t;
    UIPBar* bar = t.make("bar", {}, {200, 10})->obtainBarProp();
    bar->setProgressClamped(150.f);
    EXPECT_EQ(bar->getProgress(), 100.f);
    bar->setup(static_cast<Material*>(nullptr), nullptr, nullptr, 7, 2.f);
    EXPECT_TRUE(cap.asserted("step >= 0 && step <= 1.f"));
    EXPECT_TRUE(cap.asserted("main"));
    EXPECT_TRUE(cap.asserted("direction < numDirections"));
}
