// Map objects with their script objects on a real script state: creation through
// "LuaCreateGameObject", placement on the grid, destruction, event forwarding, and the
// battle input's tap, hit test and selection.
#include <gtest/gtest.h>

#include <string>

#include "core/Vary.h"
#include "core/event.h"
#include "lua/luaQuv.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/BattleMap.h"

namespace {

// A view class as the star-base scripts write it: the size comes from a table, the corner
// from a global the test sets before placing; every call is noted.
constexpr const char* kViewScript = R"(
notes = {}
function note(s) notes[#notes + 1] = s end
function noted() return table.concat(notes, " ") end
sizes = {headquarters = 3, mine = 2, pad = 4}
nextCorner = Vec2(10, 10)
View = {}
View.__index = View
function LuaCreateGameObject(className, obj)
    if className == "broken" then error("no such class") end
    if className == "nothing" then return nil end
    obj:getGamePosition():setSize(sizes[className] or 1)
    return setmetatable({class = className, obj = obj}, View)
end
function View:setupWithAPI()
    note(self.class .. ":setupWithAPI")
    self.obj:getGamePosition():setPosition(nextCorner)
end
function View:establishHere()
    note(self.class .. ":establishHere")
    fillCellsWithObject(self.obj:getPosition(), self.obj:getSize(), self.obj)
end
function View:isWalkable() return false end
function View:destroy() note(self.class .. ":destroy") end
function View:onEvent(id) note(self.class .. ":onEvent:" .. id) end
function View:getInside(p)
    local c, corner, s = posToCell(p), self.obj:getPosition(), self.obj:getSize()
    return c.x >= corner.x and c.y >= corner.y and c.x < corner.x + s and c.y < corner.y + s
end
function View:singleTapped() note(self.class .. ":singleTapped") return self.class ~= "mine" end
function View:doubleTapped(p) return false end
function View:setSelected(on) note(self.class .. ":setSelected:" .. tostring(on)) end
function View:canDrag() return self.class == "pad" end
function View:setPosition(p) note(self.class .. ":setPosition") lastPos = p end
)";

class MapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mMap.start(kViewScript));
        input_manager::reset();
    }
    void TearDown() override {
        input_manager::reset();
        mMap.stop();
    }

    int queued() {
        int n = 0;
        vary::getLuaObjects(&n);
        return n;
    }
    std::string notes() {
        const std::string n = mScript.eval("noted()");
        mScript.run("notes = {}");
        return n;
    }
    GameLuaObject* place(const char* cls, glm::vec2 corner) {
        mScript.run("nextCorner = Vec2(" + std::to_string(corner.x) + ", " + std::to_string(corner.y) + ")");
        GameLuaObject* o = GameLuaObject::create(cls);
        if (!o || !o->setupLuaMapObject(cls, corner)) return nullptr;
        return o;
    }
    // Releases a touch at the screen point showing the centre of `cell`.
    void tapCell(glm::vec2 cell) {
        const glm::vec2 q = camerakrv::worldToScreen(map::cellToPos(cell));
        app::InputEvent e;
        e.kind = app::ikPressEnded;
        e.numPoints = e.numAllPoints = 1;
        e.points[0] = e.allPoints[0] = app::Point{q.x, q.y};
        input_manager::onTouch(e);
        input_manager::onUntouch(e);
    }

    test::LogCapture mLog;
    test::BattleMap mMap;
    test::ScriptRunner& mScript = mMap.script;
};

TEST_F(MapObjectsTest, CreationNeedsAScriptObject) {
    GameLuaObject* o = GameLuaObject::create("headquarters");
    ASSERT_NE(o, nullptr);
    EXPECT_GE(o->getScriptRef(), 0);
    EXPECT_EQ(o->getGamePosition().size, 3);  // set by the script during creation
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(mScript.eval("type(createGameObject('mine'))"), "userdata");
    EXPECT_EQ(queued(), 2);

    struct {
        const char* setup;
        const char* cls;
        const char* logged;
    } failures[] = {
        {"", "broken", "no such class"},
        {"", "nothing", "no script object for class nothing"},
        {"LuaCreateGameObject = nil", "mine", "LuaCreateGameObject"},
    };
    for (const auto& f : failures) {
        mLog.clear();
        mScript.run(f.setup);
        EXPECT_EQ(GameLuaObject::create(f.cls), nullptr) << f.cls;
        EXPECT_TRUE(mLog.contains(f.logged)) << f.cls << "\n" << mLog.text();
        EXPECT_EQ(queued(), 2);
        EXPECT_EQ(notes(), "");  // a failed creation calls nothing on the script side
    }
    EXPECT_EQ(mScript.eval("createGameObject('nothing')"), "nil");
}

TEST_F(MapObjectsTest, PlacementSetsUpTheObjectOrDestroysIt) {
    GameLuaObject* pad = place("pad", {10.f, 10.f});
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(notes(), "pad:setupWithAPI pad:establishHere");
    map::Grid* grid = pathfinder::getGrid();
    // A footprint of 4: its ring stays walkable, the inside follows "isWalkable".
    for (int x = 10; x < 14; ++x)
        for (int y = 10; y < 14; ++y) {
            const map::GridNode* n = grid->node(x, y);
            const bool inner = x > 10 && x < 13 && y > 10 && y < 13;
            EXPECT_EQ(n->object, pad);
            EXPECT_FALSE(n->buildable);
            EXPECT_EQ(n->walkable, !inner) << x << "," << y;
        }

    const struct {
        const char* cls;
        glm::vec2 corner;
        const char* logged;
    } refused[] = {
        {"headquarters", {5.f, 6.f}, "headquarters cannot establish (5:6, 3)"},
        {"headquarters", {76.f, 70.f}, "headquarters cannot establish (76:70, 3)"},
        {"mine", {13.f, 13.f}, "mine cannot establish (13:13, 2)"},  // on the pad's corner
    };
    for (const auto& r : refused) {
        mLog.clear();
        GameLuaObject* o = GameLuaObject::create(r.cls);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(queued(), 2);
        EXPECT_FALSE(o->setupLuaMapObject(r.cls, r.corner));
        EXPECT_TRUE(mLog.contains(r.logged)) << mLog.text();
        EXPECT_EQ(queued(), 1);  // gone from the queue, and deleted
        EXPECT_EQ(notes(), std::string(r.cls) + ":destroy");
    }
    EXPECT_NE(place("mine", {14.f, 10.f}), nullptr);  // right beside the pad
}

TEST_F(MapObjectsTest, RegisteredEventsReachTheScriptObject) {
    EventManager::instance()->setEnabled(true);
    ASSERT_TRUE(mScript.run("hq = createGameObject('headquarters'); hq:regEvent(200)"));
    quv_sendEvent(200);
    EXPECT_EQ(notes(), "headquarters:onEvent:200");
    ASSERT_TRUE(mScript.run("hq:unregEvent(200)"));
    quv_sendEvent(200);
    EXPECT_EQ(notes(), "");
    ASSERT_TRUE(mScript.run("hq:removeSelf()"));
    EXPECT_EQ(notes(), "headquarters:destroy");
    EXPECT_EQ(queued(), 0);
    EXPECT_FALSE(mLog.asserted("_numRegs == 0"));
}

TEST_F(MapObjectsTest, ATapCallsSingleTappedOnTheObjectHitAndSelectsIt) {
    GameLuaObject* hq = place("headquarters", {10.f, 10.f});
    GameLuaObject* pad = place("pad", {20.f, 20.f});
    GameLuaObject* mine = place("mine", {30.f, 30.f});
    ASSERT_TRUE(hq && pad && mine);
    notes();

    tapCell({11.f, 11.f});
    EXPECT_EQ(notes(), "headquarters:singleTapped headquarters:setSelected:true");
    EXPECT_EQ(input_manager::getSelectedObject(), hq);
    EXPECT_EQ(mScript.eval("input_getSelectedObject():getSize()"), "3");

    tapCell({21.5f, 21.5f});
    EXPECT_EQ(notes(), "pad:singleTapped headquarters:setSelected:false pad:setSelected:true");
    EXPECT_EQ(input_manager::getSelectedObject(), pad);

    tapCell({30.5f, 30.5f});  // answers false: no change of selection
    EXPECT_EQ(notes(), "mine:singleTapped");
    EXPECT_EQ(input_manager::getSelectedObject(), pad);

    tapCell({50.f, 50.f});  // empty ground
    EXPECT_EQ(notes(), "pad:setSelected:false");
    EXPECT_EQ(input_manager::getSelectedObject(), nullptr);
    EXPECT_EQ(mScript.eval("input_getSelectedObject()"), "nil");

    ASSERT_TRUE(mScript.run("input_selectObject(map_getObjectAt(Vec2(10, 10)))"));
    EXPECT_EQ(input_manager::getSelectedObject(), hq);
    EXPECT_EQ(notes(), "headquarters:setSelected:true");
    delete hq;  // a destroyed selection leaves nothing selected
    EXPECT_EQ(input_manager::getSelectedObject(), nullptr);
    EXPECT_EQ(notes(), "headquarters:destroy");
    ASSERT_TRUE(mScript.run("input_selectObject(map_getObjectAt(Vec2(20, 20))); input_unselectObject()"));
    EXPECT_EQ(notes(), "pad:setSelected:true pad:setSelected:false");
}

TEST_F(MapObjectsTest, ADraggedObjectFollowsOnEvenCellsAndIsNotTapped) {
    GameLuaObject* pad = place("pad", {10.f, 10.f});
    ASSERT_NE(pad, nullptr);
    input_manager::selectObject(pad);
    notes();
    const glm::vec2 down = camerakrv::worldToScreen(map::cellToPos({12.f, 12.f}));
    auto event = [](int32_t kind, glm::vec2 q) {
        app::InputEvent e;
        e.kind = kind;
        e.numPoints = e.numAllPoints = 1;
        e.points[0] = e.allPoints[0] = app::Point{q.x, q.y};
        return e;
    };
    // Up to 39 points it is still a tap.
    input_manager::onTouch(event(app::ikPressBegan, down));
    bool passToCamera = true;
    input_manager::onTouchMove(event(app::ikMoved, down + glm::vec2(39.f, 0.f)), passToCamera);
    EXPECT_FALSE(passToCamera);
    input_manager::onUntouch(event(app::ikPressEnded, down + glm::vec2(39.f, 0.f)));
    EXPECT_EQ(notes(), "pad:singleTapped pad:setSelected:false");  // tapping the selection deselects it

    input_manager::selectObject(pad);
    notes();
    input_manager::onTouch(event(app::ikPressBegan, down));
    for (glm::vec2 move : {glm::vec2(60.f, 0.f), glm::vec2(5000.f, 0.f)}) {
        passToCamera = true;
        input_manager::onTouchMove(event(app::ikMoved, down + move), passToCamera);
        EXPECT_FALSE(passToCamera);
        EXPECT_EQ(notes(), "pad:setPosition");
        EXPECT_EQ(mScript.eval("lastPos.x % 2 == 0 and lastPos.y % 2 == 0"), "true");
        EXPECT_EQ(mScript.eval("lastPos.x >= 6 and lastPos.y >= 6 and lastPos.x <= 74 and lastPos.y <= 74"), "true");
    }
    EXPECT_EQ(mScript.eval("lastPos.x .. ',' .. lastPos.y"), "74,74");  // far out: 78 - 4, even
    input_manager::onUntouch(event(app::ikPressEnded, down + glm::vec2(5000.f, 0.f)));
    EXPECT_EQ(notes(), "");  // a drag is no tap
    EXPECT_EQ(input_manager::getSelectedObject(), pad);
}

TEST_F(MapObjectsTest, ScriptGlobalsOfTheGridAndCamera) {
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"math.abs(cellToPos(Vec2(83, 0)).x - 3122.0376) < 1e-3", "true"},
        {"math.abs(posToCell(cellToPos(Vec2(12, 34))).y - 34) < 1e-3", "true"},
        {"getMapSize().x .. ',' .. getMapSize().y", "84,84"},
        {"checkEstablishHere(Vec2(6, 6), 3)", "true"},
        {"checkEstablishHere(Vec2(5, 6), 3)", "false"},
        {"checkEstablishHereVec2(Vec2(70, 6), Vec2(9, 2))", "false"},
        {"map_getObjectAt(Vec2(90, 0))", "nil"},
        {"camerakrv.aAnimate .. camerakrv.aForce .. camerakrv.numActions", "123"},
        {"(function() local p = camera_convertScreenToWorld(camera_convertWorldToScreen(Vec2(300, 200))) "
         "return math.abs(p.x - 300) < 1e-3 and math.abs(p.y - 200) < 1e-3 end)()",
         "true"},
    };
    for (const auto& c : cases) EXPECT_EQ(mScript.eval(c.expr), c.expected) << c.expr;
}

TEST_F(MapObjectsTest, TheMapShutdownDeletesEveryObject) {
    ASSERT_NE(place("headquarters", {10.f, 10.f}), nullptr);
    ASSERT_NE(place("mine", {20.f, 20.f}), nullptr);
    notes();
    map::unload();
    EXPECT_FALSE(gDefaultManager->hasQueue(GAME_LUA_OBJECTS_VARY_QUEUE));
    EXPECT_EQ(notes(), "headquarters:destroy mine:destroy");
    EXPECT_FALSE(map::isLoaded());
}

}  // namespace
