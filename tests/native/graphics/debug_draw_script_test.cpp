// Scripts draw debug shapes from their handlers of the debug-draw pass, seen in the window.

#include <lua.hpp>

#include "core/event.h"
#include "core/event_ids.h"
#include "graphics/Render.h"
#include "graphics/debug_draw.h"
#include "graphics/script/debug_draw_exports.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/support/ScriptRunner.h"

using namespace test;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

class ScriptDrawer : public event::Listener {
public:
    explicit ScriptDrawer(ScriptRunner& s) : mScript(s) {}
    void onEvent(uint8_t id, void*) override {
        if (id != EVENT_DEBUG_DRAW_2D) return;
        ok = mScript.run(R"(
            debugDraw_setColor(1, 0, 0, 1)
            debugDraw_setPointSize(4)
            debugDraw_drawPoint2D(Vec2(100, 100))
            debugDraw_setColor(0, 1, 0, 1)
            debugDraw_drawCircle2D(Vec2(64, 64), 30)
            debugDraw_drawEllipse2D(Vec2(30, 90), Vec2(10, 20))
        )");
    }
    bool ok = false;

private:
    ScriptRunner& mScript;
};

class DebugDrawScript : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        registerDebugDrawExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        GraphicsTest::TearDown();
    }
    ScriptRunner script;
};

bool nearAny(std::initializer_list<Rgba> seen, const Rgba& want) {
    for (const Rgba& s : seen)
        if (near(s, want, 2)) return true;
    return false;
}

TEST_F(DebugDrawScript, ShapesDrawnByAScriptDuringThePassAreSeen) {
    ASSERT_TRUE(debugDraw::isActive());
    EventManager::instance()->setEnabled(true);
    ScriptDrawer drawer(script);
    EventManager::instance()->registerListener(EVENT_DEBUG_DRAW_2D, &drawer);
    // Outside the pass nothing is drawn.
    ASSERT_TRUE(script.run("debugDraw_drawPoint2D(Vec2(50, 50))"));
    Render* r = Render::get();
    r->beginFrame();
    r->draw();
    debugDraw::render();
    EXPECT_TRUE(drawer.ok);
    EXPECT_TRUE(near(windowPixel(100, 100), kRed, 2));
    EXPECT_TRUE(nearAny({windowPixel(64, 33), windowPixel(64, 34), windowPixel(64, 35)}, kGreen)) << "circle";
    EXPECT_TRUE(nearAny({windowPixel(30, 69), windowPixel(30, 70), windowPixel(30, 71)}, kGreen)) << "ellipse top";
    EXPECT_TRUE(nearAny({windowPixel(19, 90), windowPixel(20, 90), windowPixel(21, 90)}, kGreen)) << "ellipse side";
    EXPECT_FALSE(near(windowPixel(50, 50), kRed, 2));
    r->endFrame();
    EventManager::instance()->unregisterListener(EVENT_DEBUG_DRAW_2D, &drawer);
    EventManager::instance()->setEnabled(false);
}

}  // namespace
