// The element tree: order by layer, layout rules, removal, visibility, alpha, colour,
// listeners and look-ups.
#include <gtest/gtest.h>

#include "tests/native/ui/UITestSupport.h"
#include "tests/support/LogCapture.h"
#include "ui/elems/UIProp.h"
#include "ui/elems/props/UIPImage.h"

using uitest::Tree;

namespace {

std::string childNames(UIElement* parent) {
    std::string s;
    for (UIElement* c = parent->getFirstChild(); c; c = c->getNext()) s += std::string(c->getName()) + " ";
    return s;
}

// Records what the element tells its properties.
struct ProbeProp : UIProp {
    static constexpr int kType = 17;
    explicit ProbeProp(UIElement* o) : UIProp(o, false) {}
    int getType() const override { return kType; }
    void onAlphaChanged(float a) override { alpha = a; }
    void onAdjustColor(float, float, float) override { ++colorCalls; }
    void onVisibilityChanged(bool v) override { shown.push_back(v); }
    void release() override { released = true; }
    std::vector<bool> shown;
    float alpha = -1.f;
    int colorCalls = 0;
    bool released = false;
};

}  // namespace

TEST(UIElementTree, ChildrenKeepLayerOrderAndInsertionOrderWithinALayer) {
    Tree t;
    UIElement* p = t.make("p");
    t.make("a", {}, {}, p, 2);
    t.make("b", {}, {}, p, 0);
    t.make("c", {}, {}, p, 2);
    UIElement* d = t.make("d", {}, {}, p, 1);
    EXPECT_EQ(childNames(p), "b d a c ");
    d->setLayer(2);
    EXPECT_EQ(childNames(p), "b a c d ");
    EXPECT_EQ(p->getLastChild(), d);
    EXPECT_EQ(d->getPrev()->getName(), std::string("c"));
}

TEST(UIElementTree, EndAlignedAnchoredElementIsPlacedInwardsFromTheEdges) {
    Tree t;
    UIElement* parent = t.make("parent", {5, 5}, {100, 50});
    UIElement* e = t.make("e", {}, {30, 10}, parent);
    e->setAlign(2, 2);
    e->setAnchor(2, 2);
    e->setPosition({10, 20}, true);
    EXPECT_EQ(e->getGlobalPositionLT(), glm::vec2(65, 25));
    EXPECT_EQ(e->getGlobalPositionByAnchor(1, 1), e->getGlobalPositionCenter());
    e->setGlobalPosition({40, 10}, true);
    EXPECT_EQ(e->getGlobalPositionLT(), glm::vec2(40, 10));
}

TEST(UIElementTree, AddingAnAncestorIsRefusedAfterDetachingIt) {
    test::LogCapture cap;
    Tree t;
    UIElement* a = t.make("a");
    UIElement* b = t.make("b", {}, {}, a);
    UIElement* c = t.make("c", {}, {}, b);
    b->addChild(b);
    EXPECT_TRUE(cap.asserted("parent != child"));
    EXPECT_EQ(b->getParent(), nullptr);  // detached from a first
    EXPECT_EQ(a->getFirstChild(), nullptr);
    c->addChild(b);
    EXPECT_EQ(cap.count("parent != child"), 2);
    EXPECT_EQ(b->getFirstChild(), c);
    t.roots.push_back(b);
}

TEST(UIElementTree, MovingAPanelWithoutChildrenKeepsThemOnScreen) {
    Tree t;
    UIElement* panel = t.make("panel", {10, 10}, {50, 50});
    UIElement* child = t.make("child", {5, 5}, {10, 10}, panel);
    panel->setPosition({30, 10}, false);
    EXPECT_EQ(child->getGlobalPositionLT(), glm::vec2(15, 15));
    panel->setPosition({40, 10}, true);
    EXPECT_EQ(child->getGlobalPositionLT(), glm::vec2(25, 15));
}

TEST(UIElementTree, RemoveTakesTheSubtreeAtOnceAndFreesItNextFrame) {
    test::LogCapture cap;
    uitest::Recorder listener;
    UIElement* root = UIElement::create("root", true);
    UIElement* child = UIElement::create("child", true);
    root->addChild(child);
    child->addListener(&listener);
    ProbeProp* prop = child->obtainProp<ProbeProp>();
    root->remove();
    EXPECT_TRUE(root->isRemoved());
    EXPECT_TRUE(child->isRemoved());
    EXPECT_TRUE(prop->released);
    EXPECT_EQ(prop->getOwner(), nullptr);
    EXPECT_EQ(listener.log, std::vector<std::string>{"removed child"});
    EXPECT_STREQ(child->getName(), "child__deleted");
    EXPECT_EQ(child->getProp(ProbeProp::kType), nullptr);
    root->remove();  // a second removal does nothing but report
    EXPECT_TRUE(cap.asserted("!mAlreadyRemoved"));
    EXPECT_EQ(UIElement::getNumRemovedPending(), 3);
    UIElement::freeRemoved();
    EXPECT_EQ(UIElement::getNumRemovedPending(), 0);
}

TEST(UIElementTree, LongNamesAreCutSoTheRemovalSuffixFits) {
    test::LogCapture cap;
    const std::string longName(70, 'x');
    UIElement* e = UIElement::create(longName.c_str(), true);
    EXPECT_EQ(std::string(e->getName()), std::string(63, 'x'));
    e->remove();
    EXPECT_EQ(std::string(e->getName()), std::string(54, 'x') + "__deleted");
    UIElement::freeRemoved();
}

TEST(UIElementTree, VisibilityIsPushedToTheWholeSubtree) {
    Tree t;
    UIElement* p = t.make("p");
    UIElement* c = t.make("c", {}, {}, p);
    UIElement* g = t.make("g", {}, {}, c);
    g->setVisible(false);
    p->setVisible(false);
    p->setVisible(true);
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(g->isVisible());
}

TEST(UIElementTree, AnElementsOwnFlagDecidesWhatItsPropertiesShow) {
    Tree t;
    UIElement* p = t.make("p");
    UIElement* c = t.make("c", {}, {}, p);
    ProbeProp* cProp = c->obtainProp<ProbeProp>();
    p->setVisible(false);
    EXPECT_EQ(cProp->shown, std::vector<bool>{false});
    c->setVisible(true);  // shown again under a hidden parent: it draws
    EXPECT_EQ(cProp->shown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(c->isHidden());

    UIElement* late = t.make("late");  // visible itself, joins the hidden panel afterwards
    ProbeProp* prop = late->obtainProp<ProbeProp>();
    UIElement* g = t.make("g", {}, {}, late);
    p->addChild(late);
    EXPECT_TRUE(late->isVisible());
    EXPECT_TRUE(prop->shown.empty());  // nothing changed for it: it keeps drawing
    EXPECT_TRUE(late->isHidden());
    EXPECT_TRUE(g->isHidden());

    p->setVisible(true);
    EXPECT_FALSE(late->isHidden());
    EXPECT_TRUE(prop->shown.empty());
    p->setVisible(false);  // hiding pushes the value down the whole subtree
    EXPECT_EQ(prop->shown, std::vector<bool>{false});
    EXPECT_FALSE(g->isVisible());
    p->removeChild(late);  // a root has no ancestor to hide it; its own flag stays
    EXPECT_FALSE(late->isHidden());
    EXPECT_FALSE(late->isVisible());
}

TEST(UIElementTree, AlphaReachesPropertiesTimesTheRateAndRecursesOnlyWhenAsked) {
    Tree t;
    UIElement* p = t.make("p");
    UIElement* c = t.make("c", {}, {}, p);
    ProbeProp* prop = p->obtainProp<ProbeProp>();
    p->setAlphaRate(0.5f, false);
    p->setAlpha(0.8f, false);
    EXPECT_FLOAT_EQ(prop->alpha, 0.4f);
    EXPECT_FLOAT_EQ(c->getAlpha(), 1.f);
    p->setAlpha(0.6f, true);
    EXPECT_FLOAT_EQ(c->getAlpha(), 0.6f);
}

TEST(UIElementTree, ColourWithinToleranceChangesNothing) {
    Tree t;
    UIElement* p = t.make("p");
    UIElement* c = t.make("c", {}, {}, p);
    ProbeProp* prop = p->obtainProp<ProbeProp>();
    EXPECT_TRUE(p->adjustColor(0.0005f, -1.0005f, 0.f, true));
    EXPECT_EQ(prop->colorCalls, 0);
    EXPECT_FALSE(p->isColorAdjusted());
    p->setHue(0.5f, true);
    EXPECT_EQ(prop->colorCalls, 1);
    EXPECT_FLOAT_EQ(c->getHue(), 0.5f);
    EXPECT_FLOAT_EQ(c->getSaturation(), -1.f);
}

TEST(UIElementTree, ListenersAreLimitedToTwoAndNeverDoubled) {
    test::LogCapture cap;
    uitest::Recorder a, b, c;
    Tree t;
    UIElement* e = t.make("e");
    e->addListener(&a);
    e->addListener(&a);
    EXPECT_TRUE(cap.asserted("index < 0"));
    e->addListener(&b);
    e->addListener(&c);
    EXPECT_TRUE(cap.asserted("mListeners.canAdd()"));
    e->addListener(nullptr);  // no empty entry
    e->removeListener(&c);    // never added: nothing
    e->removeListener(&a);
    e->addListener(&c);
    EXPECT_FALSE(cap.asserted("!mAlreadyRemoved"));
}

TEST(UIElementTree, PathLookups) {
    test::LogCapture cap;
    Tree t;
    UIElement* root = t.make("root");
    UIElement* panel = t.make("panel", {}, {}, root);
    UIElement* list = t.make("list", {}, {}, panel);
    UIElement* item = t.make("item3", {}, {}, list);
    struct Case {
        const char* path;
        UIElement* want;
    } cases[] = {{"panel.list.item3", item}, {"panel", panel}, {"", nullptr},    {"panel..item3", nullptr},
                 {"panel.", nullptr},        {"none.list", nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(root->getChildByPath(c.path), c.want) << (c.path ? c.path : "null");
    const std::string longName = std::string(70, 'n') + ".x";
    EXPECT_EQ(root->getChildByPath(longName.c_str()), nullptr);
    EXPECT_TRUE(cap.asserted("dotPos-parsePos < ARR_SZ(elemName)"));
    UIElement::Path path;
    UIElement::buildPath(item, root, path);
    EXPECT_STREQ(path.c_str(), "panel.list.item3");
    UIElement::buildPath(item, nullptr, path);
    EXPECT_STREQ(path.c_str(), "root.panel.list.item3");
}

TEST(UIElementTree, ScaledSizeScalesChildrenAndKeepsTheCentre) {
    Tree t;
    UIElement* p = t.make("p", {10, 10}, {100, 50});
    UIElement* c = t.make("c", {20, 10}, {40, 20}, p);
    p->setScaledSize({200, 100}, true);
    EXPECT_EQ(p->getGlobalPositionLT(), glm::vec2(-40, -15));
    EXPECT_EQ(c->getSize(), glm::vec2(80, 40));
    EXPECT_EQ(c->getPosition(), glm::vec2(40, 20));
}
