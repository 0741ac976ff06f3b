// A model's view handed to scripts: what a rebuild leaves of the old handles, and the
// arena the contents are built in.

#include "core/plist/script/model_view.h"

#include <gtest/gtest.h>

#include <string>

#include "core/plist/plist.h"
#include "core/plist/script/elem_exports.h"
#include "tests/support/LogCapture.h"

namespace {

using plist_lua::ModelView;
using plist_lua::ScriptElem;

int gValue = 0;
void fillOne(plist::Elem d) { d.addDict("inner").addInt("n", gValue); }

constexpr int kRows = 3000;
void fillMany(plist::Elem d) {
    for (int i = 0; i < kRows; ++i) d.addString(("row" + std::to_string(i)).c_str(), "a value of some length");
}

// A handle to a child, as a script's getElem hands it out.
ScriptElem childOf(const ScriptElem& root, const char* name) {
    ScriptElem child = root;
    child.elem = root.elem.get(name);
    return child;
}

plist::Elem live(const ScriptElem& e) { return plist_lua::liveElem(nullptr, e); }

TEST(ModelView, ARebuildRefusesTheOldContentsAndAStableViewKeepsItsRoot) {
    for (ModelView::Kind kind : {ModelView::kStable, ModelView::kFresh}) {
        SCOPED_TRACE(kind == ModelView::kStable ? "stable" : "fresh");
        test::LogCapture log;
        ModelView view(kind);
        gValue = 1;
        const ScriptElem first = view.rebuild(&fillOne);
        const ScriptElem inner = childOf(first, "inner");
        ASSERT_EQ(live(inner).get("n").getInt(0), 1);

        gValue = 2;
        const ScriptElem second = view.rebuild(&fillOne);
        EXPECT_EQ(live(second).getByPath("inner.n").getInt(0), 2);
        EXPECT_FALSE(live(inner));
        EXPECT_TRUE(log.contains("Elem used after its property list was freed")) << log.text();
        // A stable view's old root reads the new contents; a fresh view's is gone.
        EXPECT_EQ(live(first).getByPath("inner.n").getInt(0), kind == ModelView::kStable ? 2 : 0);
        EXPECT_EQ(kind == ModelView::kStable, first.elem.element() == second.elem.element());

        // Clearing empties a stable view and frees a fresh one.
        view.clear();
        const plist::Elem cleared = live(second);
        EXPECT_EQ(kind == ModelView::kStable, cleared && cleared.getNumElems() == 0);
    }
}

TEST(ModelView, ALargeFillGrowsTheArenaAndLaterRebuildsReuseIt) {
    ModelView view(ModelView::kStable);
    auto arenaOf = [](plist::Elem root) { return root.getAt(kRows - 1).element()->getAllocator(); };
    plist::Allocator* arena = arenaOf(view.rebuild(&fillMany).elem);
    ASSERT_NE(arena, nullptr);
    const uint32_t firstCapacity = arena->getCapacity();
    // Each build that overflows its arena asks for a larger one for the next.
    for (int i = 0; i < 8 && arena->getCapacity() - arena->getUsed() < 256; ++i)
        arena = arenaOf(view.rebuild(&fillMany).elem);
    EXPECT_GT(arena->getCapacity(), firstCapacity);

    const plist::Elem root = view.rebuild(&fillMany).elem;
    ASSERT_EQ(root.getNumElems(), kRows);
    EXPECT_EQ(arenaOf(root), arena);
    EXPECT_TRUE(arena->owns(root.getAt(kRows - 1).getString(nullptr)));
}

}  // namespace
