// Input dispatch through a subtree: depth order, handled events, forced elements,
// capture, hidden parents, removal from a handler, nested dispatch; event bubbling.
#include <gtest/gtest.h>

#include <functional>

#include "tests/native/ui/UITestSupport.h"
#include "tests/support/LogCapture.h"
#include "ui/InputQueue.h"
#include "ui/elems/UIProp.h"
#include "ui/elems/props/UIPButton.h"
#include "ui/elems/props/UIPTouchWall.h"

using uitest::touch;
using uitest::Tree;

namespace {

std::vector<std::string> gSeen;

struct InputProbe : UIProp {
    static constexpr int kType = 16;
    explicit InputProbe(UIElement* o) : UIProp(o, true) {}
    int getType() const override { return kType; }
    bool handleInput(const InputEvent& e) override {
        gSeen.push_back(mOwner->getName());
        if (onInput) onInput(e);
        return handles;
    }
    void release() override {}
    bool handles = false;
    std::function<void(const InputEvent&)> onInput;
};

InputProbe* probe(UIElement* e, bool handles) {
    InputProbe* p = e->obtainProp<InputProbe>();
    p->handles = handles;
    return p;
}

}  // namespace

class UIDispatch : public ::testing::Test {
protected:
    void SetUp() override { gSeen.clear(); }
    void TearDown() override { captureInputForElem(nullptr); }
    bool dispatch(UIElement* root) { return UIElement::dispatchInput(root, touch(0, 1, 1)); }
    Tree t;
};

TEST_F(UIDispatch, LaterSiblingOnTheSameLayerComesFirstAndStopsTheEarlierOne) {
    UIElement* root = t.make("root");
    probe(t.make("first", {}, {}, root), true);
    probe(t.make("second", {}, {}, root), true);
    EXPECT_TRUE(dispatch(root));
    EXPECT_EQ(gSeen, std::vector<std::string>{"second"});
}

TEST_F(UIDispatch, DepthIsTheSumOfLayers) {
    UIElement* root = t.make("root");
    UIElement* parent = t.make("parent", {}, {}, root, 10);
    probe(t.make("child5", {}, {}, parent, 5), false);      // global 15
    UIElement* other = t.make("other", {}, {}, root, 12);  // global 12
    probe(t.make("leaf", {}, {}, other, 0), false);
    probe(other, false);
    EXPECT_FALSE(dispatch(root));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"child5", "leaf", "other"}));
}

TEST_F(UIDispatch, ForcedElementsStillGetHandledEvents) {
    UIElement* root = t.make("root");
    UIElement* low = t.make("low", {}, {}, root);
    probe(low, false);
    low->setForceHandleInput(true);
    probe(t.make("mid", {}, {}, root), false);
    probe(t.make("top", {}, {}, root), true);
    EXPECT_TRUE(dispatch(root));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"top", "low"}));
}

TEST_F(UIDispatch, HiddenOrDisabledElementsAreSkippedButTheirChildrenAreNot) {
    UIElement* root = t.make("root");
    UIElement* hidden = t.make("hidden", {}, {}, root);
    probe(hidden, true);
    UIElement* child = t.make("child", {}, {}, hidden);
    probe(child, false);
    hidden->setVisible(false);
    child->setVisible(true);  // visibility is pushed down, not inherited at dispatch
    UIElement* disabled = t.make("disabled", {}, {}, root);
    probe(disabled, true);
    disabled->setDisabled(true, false);
    EXPECT_FALSE(dispatch(root));
    EXPECT_EQ(gSeen, std::vector<std::string>{"child"});
}

TEST_F(UIDispatch, CaptureLetsOnlyTheCapturerAndIgnoringElementsThrough) {
    UIElement* root = t.make("root");
    UIElement* captured = t.make("captured", {}, {}, root);
    UIElement* plain = t.make("plain", {}, {}, root);
    UIElement* ignoring = t.make("ignoring", {}, {}, root);
    probe(captured, false);
    probe(plain, false);
    probe(ignoring, false);
    ignoring->setIgnoreCaptureInputElement(true);
    captureInputForElem(captured);
    dispatch(root);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"ignoring", "captured"}));

    // Elements dispatched to from inside the capturer's own handling do receive it.
    UIElement* inner = t.make("inner");
    probe(inner, false);
    captured->findProp<InputProbe>()->onInput = [&](const InputEvent& e) { UIElement::dispatchInput(inner, e); };
    gSeen.clear();
    dispatch(root);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"ignoring", "captured", "inner"}));
    EXPECT_TRUE(ui::InputQueue::empty());
}

TEST_F(UIDispatch, CapturingAnElementWithoutInputPropertiesIsReportedAndDone) {
    test::LogCapture cap;
    UIElement* e = t.make("e");
    captureInputForElem(e);
    EXPECT_TRUE(cap.asserted("!elem || elem->mHasPropsThatCanHandleInput"));
    EXPECT_EQ(getCapturedInputElem(), e);
    resetCapturedInputFromElem(t.make("other"));
    EXPECT_EQ(getCapturedInputElem(), e);
    e->remove();  // removing the captured element clears the capture
    EXPECT_EQ(getCapturedInputElem(), nullptr);
}

TEST_F(UIDispatch, AHandlerMayRemoveElementsStillQueued) {
    UIElement* root = t.make("root");
    UIElement* victim = t.make("victim", {}, {}, root);
    probe(victim, true);
    UIElement* killer = t.make("killer", {}, {}, root);
    probe(killer, false)->onInput = [&](const InputEvent&) { victim->remove(); };
    EXPECT_FALSE(dispatch(root));
    EXPECT_EQ(gSeen, std::vector<std::string>{"killer"});
    EXPECT_TRUE(ui::InputQueue::empty());
}

TEST_F(UIDispatch, QueueNodesComeFromPagesThatGrowAndEmpty) {
    UIElement* root = t.make("root");
    for (int i = 0; i < 300; ++i) probe(t.make("e", {}, {}, root), false);
    dispatch(root);
    EXPECT_EQ(gSeen.size(), 300u);
    EXPECT_GE(ui::InputQueue::numPages(), 2);
    EXPECT_TRUE(ui::InputQueue::empty());
}

TEST(UIEvents, EventsBubbleToListenersWithThePathBelowThem) {
    uitest::Recorder rootListener, panelListener;
    Tree t;
    UIElement* root = t.make("root");
    UIElement* panel = t.make("panel", {}, {}, root);
    UIElement* btn = t.make("btn", {}, {}, panel);
    root->addListener(&rootListener);
    panel->addListener(&panelListener);
    EXPECT_FALSE(btn->sendEvent(btn, 2, 1, 0));
    EXPECT_EQ(panelListener.log, (std::vector<std::string>{"btn 2:1:0", "click btn"}));
    EXPECT_EQ(rootListener.log, (std::vector<std::string>{"panel.btn 2:1:0", "click panel.btn"}));

    panelListener.answer = true;  // handled below the root: the root hears nothing more
    rootListener.log.clear();
    EXPECT_TRUE(btn->sendEvent(btn, 5, 3, 7));
    EXPECT_TRUE(rootListener.log.empty());

    btn->setCallback([](int type, int id, int) { return type == 2 && id == 4; });
    panelListener.log.clear();
    EXPECT_TRUE(btn->sendEvent(btn, 2, 4, 0));
    EXPECT_TRUE(panelListener.log.empty());
}

// ---- button state machine (no pictures needed) --------------------------------------

class UIButton : public ::testing::Test {
protected:
    void SetUp() override {
        root = t.make("root", {}, {200, 200});
        elem = t.make("btn", {10, 10}, {50, 20}, root);
        button = elem->obtainButtonProp();
        root->addListener(&rec);
    }
    bool send(int kind, float x, float y, float px = -1, float py = -1) {
        return UIElement::dispatchInput(root, touch(kind, x, y, px, py));
    }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const std::string& s : rec.log)
            if (s.rfind("btn 2:", 0) == 0) out.push_back(s.substr(6));
        rec.log.clear();
        return out;
    }
    uitest::Recorder rec;
    Tree t;
    UIElement* root;
    UIElement* elem;
    UIPButton* button;
};

TEST_F(UIButton, PressAndReleaseInsideClick) {
    EXPECT_TRUE(send(0, 20, 15));
    EXPECT_EQ(button->getState(), UIPButton::sPressed);
    EXPECT_TRUE(send(2, 21, 15));
    EXPECT_EQ(events(), (std::vector<std::string>{"2:0", "6:0", "1:0"}));
    EXPECT_EQ(button->getState(), UIPButton::sNormal);
}

TEST_F(UIButton, ReleaseOutsideGivesNoClick) {
    send(0, 20, 15);
    send(1, 150, 150, 20, 15);
    EXPECT_FALSE(send(2, 150, 150));
    EXPECT_EQ(events(), (std::vector<std::string>{"2:0", "6:0"}));
    EXPECT_FALSE(button->isPressed());
}

TEST_F(UIButton, ElementScrolledAwayCancelsThePress) {
    send(0, 20, 15);
    elem->setPosition({10, 40}, true);  // as a scroll container would move it
    send(1, 20, 15, 20, 15);
    EXPECT_FALSE(send(2, 20, 45));
    EXPECT_EQ(events(), (std::vector<std::string>{"2:0", "6:0"}));
}

TEST_F(UIButton, CheckBoxAlternatesCheckedAndUnchecked) {
    button->setMode(UIPButton::mCheckBox);
    for (const char* expected : {"7:0", "8:0", "7:0"}) {
        send(0, 20, 15);
        send(2, 20, 15);
        const std::vector<std::string> ev = events();
        ASSERT_EQ(ev.size(), 4u);
        EXPECT_EQ(ev[2], expected);
        EXPECT_EQ(ev[3], "1:0");
    }
    EXPECT_EQ(button->getState(), UIPButton::sChecked);
}

TEST_F(UIButton, DragStartsOnceTheTravelBeforeAMoveExceedsTheThreshold) {
    button->setDragEnabled(true);
    send(0, 20, 15);
    events();
    for (int i = 1; i <= 5; ++i) send(1, 20.f + i, 15, 20.f + i - 1, 15);
    const std::vector<std::string> ev = events();
    const std::vector<std::string> want = {"4:65536", "4:65536", "4:65536", "4:65536", "3:0", "4:65536"};
    EXPECT_EQ(ev, want);
    send(2, 26, 15, 25, 15);
    EXPECT_EQ(events(), (std::vector<std::string>{"6:0", "5:0"}));
}

TEST_F(UIButton, DisablingWhilePressedResetsAndIgnoresInput) {
    send(0, 20, 15);
    events();
    elem->setDisabled(true, false);
    EXPECT_EQ(events(), std::vector<std::string>{"6:0"});
    EXPECT_EQ(button->getState(), UIPButton::sDisabled);
    EXPECT_FALSE(button->handleInput(touch(0, 20, 15)));
}

TEST_F(UIButton, ModeAndStateRangesAreRefused) {
    test::LogCapture cap;
    button->setMode(2);
    EXPECT_TRUE(cap.asserted("mode != Mode::Radio"));
    button->setMode(3);
    EXPECT_TRUE(cap.asserted("mode < Mode::Num"));
    EXPECT_EQ(button->getMode(), UIPButton::mPush);
    button->setState(-1, false);
    button->setStateInfo(4, static_cast<Material*>(nullptr), {}, {1, 1}, 0);
    EXPECT_EQ(cap.count("state < numStates"), 2);
}

TEST_F(UIButton, AListenerRemovingTheButtonOnClickLeavesThePropertyOwnerless) {
    struct Remover : uitest::Recorder {
        bool onButtonClicked(UIElement* source, const char*) override {
            source->remove();
            return true;
        }
    };
    static Remover remover;
    root->removeListener(&rec);
    root->addListener(&remover);
    send(0, 20, 15);
    EXPECT_TRUE(send(2, 20, 15));
    EXPECT_EQ(button->getOwner(), nullptr);
    EXPECT_TRUE(elem->isRemoved());
}

TEST_F(UIButton, PerStateScaleAppliesWhilePressed) {
    button->setStateInfo(1, static_cast<Material*>(nullptr), {0, 0}, {0.9f, 0.9f}, 0xFFFFFFFF);
    send(0, 20, 15);
    EXPECT_FLOAT_EQ(elem->getSize().x, 45.f);
    send(2, 20, 15);
    EXPECT_FLOAT_EQ(elem->getSize().x, 50.f);
}

TEST(UITouchWall, SwallowsPointerEventsOverItsElementOnly) {
    Tree t;
    UIElement* wall = t.make("wall", {0, 0}, {100, 100});
    UIPTouchWall* w = wall->obtainTouchWallProp();
    struct Case {
        InputEvent e;
        bool disabled;
        bool taken;
    };
    InputEvent wheel;
    wheel.kind = 3;
    const Case cases[] = {{touch(0, 50, 50), false, true},  {touch(6, 0, 0), false, true},
                          {touch(0, 100, 50), false, false}, {touch(0, 50, 50), true, false},
                          {wheel, false, false}};
    for (const Case& c : cases) {
        w->setDisabled(c.disabled);
        EXPECT_EQ(w->handleInput(c.e), c.taken);
    }
}
