// The battle input on a real script state: spawns, hold-to-spawn, mercenaries, technology
// aims and spawn zones in an attack session's battle, the spawn-cell search, and the
// timing of taps and the prebuilder's cells on map objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "core/quv_time.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/script_args.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"
#include "tests/support/BattleMap.h"
#include "tests/support/CallRecorder.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/Restore.h"

namespace {

using gameAPI::AttackInfo;

// Every procedure the input reports to notes its name and arguments.
const std::string kProcsScript = test::withCallRecorder(R"(
for _, name in ipairs({"spawnUnit", "spawnHero", "spawnSpecialUnit", "spawnUnitWrongState",
                       "spawnUnitWrongPlace", "spawnHeroTeleport", "spawnUnitEmptyUnitGroups",
                       "useTech", "useTechEmptyTechGroups", "setHQRangeEnabled"}) do
    _G[name] = recorder(name)
end
TechnologyHelper = {untouch = recorder("untouch")}
RobomineTrajectory = {showAtCell = recorder("showAtCell"), hide = recorder("hide")}
)");

app::InputEvent touchAt(int32_t kind, glm::vec2 screen) {
    app::InputEvent e;
    e.kind = kind;
    e.numPoints = e.numAllPoints = 1;
    e.points[0] = e.allPoints[0] = app::Point{screen.x, screen.y};
    return e;
}

glm::vec2 screenOf(glm::vec2 cell) { return camerakrv::worldToScreen(map::cellToPos(cell)); }

void blockCell(int32_t x, int32_t y) { pathfinder::getGrid()->node(x, y)->walkable = false; }

class InputSpawnTest : public starbase_test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        input_manager::init();
        pathfinder::create(false);
        // The script layer's call path, as the client's start installs it.
        gameAPI::setScriptGlobalCall(&gameplay_script::callGlobal);
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kProcsScript, &error)) << error;
        input_manager::reset();
        mBattle.begin(42);
    }
    void TearDown() override {
        gameAPI::setScriptGlobalCall(nullptr);
        mBattle.end();
        input_manager::reset();
        input_manager::setSpawnZones({});
        mScript.stop();
        pathfinder::destroy();
        SessionTest::TearDown();
    }

    static AttackData army() {
        AttackData data = attackData();
        addUnits(data.mutable_own_units(), 0, 3);
        return data;
    }
    void battleWith(const AttackData& data) {
        loadAttack(data);
        enterBattle();
    }

    std::vector<std::string> calls() { return test::takeCalls(mScript); }
    void tapCell(glm::vec2 cell) {
        const glm::vec2 q = screenOf(cell);
        input_manager::onTouch(touchAt(app::ikPressBegan, q));
        input_manager::onUntouch(touchAt(app::ikPressEnded, q));
    }

    test::Restore mGlobalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};
    test::ScriptRunner mScript;
    battle::Battle mBattle;
};

TEST_F(InputSpawnTest, AReleaseSpawnsAtItsCellRoundedAndClampedToTheGrid) {
    battleWith(army());
    input_manager::setSpawnType(0);
    const struct {
        glm::vec2 cell;
        const char* spawned;
    } cases[] = {
        {{-0.6f, 5.2f}, "spawnUnit 0 0,5 true"},
        {{10.6f, 12.4f}, "spawnUnit 0 11,12 true"},
        {{40.2f, 90.f}, "spawnUnit 0 40,83 true"},
    };
    for (const auto& c : cases) {
        tapCell(c.cell);
        // In the battle a spawn goes straight to the scripts, with no wrong-state report.
        EXPECT_EQ(calls(), std::vector<std::string>{c.spawned}) << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(InputSpawnTest, HoldingSpawnsABurstAfterThreeTenthsThenEveryTenthAndOneAtRelease) {
    battleWith(army());
    input_manager::setSpawnType(0);
    const glm::vec2 q = screenOf({30.f, 40.f});
    input_manager::onTouch(touchAt(app::ikPressBegan, q));
    for (int frame = 0; frame < 33; ++frame) input_manager::update(1.f / 60.f);  // 0.55 s
    input_manager::onUntouch(touchAt(app::ikPressEnded, q));
    const std::vector<std::string> spawned = calls();
    ASSERT_EQ(spawned.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        float x = 0.f, y = 0.f;
        char fromTap[8] = {};
        ASSERT_EQ(std::sscanf(spawned[size_t(i)].c_str(), "spawnUnit 0 %f,%f %7s", &x, &y, fromTap), 3);
        EXPECT_NEAR(x, 30.f, 1.001f);
        EXPECT_NEAR(y, 40.f, 1.001f);
        EXPECT_STREQ(fromTap, "false");
    }
    EXPECT_EQ(spawned[3], "spawnUnit 0 30,40 true");
    // Nothing more after the release.
    input_manager::update(1.f);
    EXPECT_TRUE(calls().empty());
}

TEST_F(InputSpawnTest, AHeldRobomineShowsItsTrajectoryAndLandsAtRelease) {
    useDocumentText(12, R"(<plist version="1.0"><dict>
<key>space_marine</key><array><dict/><dict><key>health</key><integer>100</integer></dict></array>
<key>robomine</key><array><dict/><dict><key>health</key><integer>50</integer></dict></array>
</dict></plist>)");
    AttackData data = attackData();
    addUnits(data.mutable_own_units(), 4, 2);
    battleWith(data);
    input_manager::setSpawnType(4);
    const struct {
        glm::vec2 cell, shown;
    } cases[] = {
        {{30.f, 40.f}, {30.f, 40.f}},
        // Off the grid on one axis: moved to its edge.
        {{-5.f, 40.f}, {0.f, 40.f}},
    };
    for (const auto& c : cases) {
        const glm::vec2 q = screenOf(c.cell);
        input_manager::onTouch(touchAt(app::ikPressBegan, q));
        for (int frame = 0; frame < 17; ++frame) input_manager::update(1.f / 60.f);
        EXPECT_EQ(calls(), std::vector<std::string>{});
        // Past 0.3 s one frame arms the preview, the next ones show it.
        for (int frame = 0; frame < 3; ++frame) input_manager::update(1.f / 60.f);
        const std::vector<std::string> shown = calls();
        ASSERT_FALSE(shown.empty());
        ASSERT_LE(shown.size(), 2u);
        float x = -1.f, y = -1.f;
        ASSERT_EQ(std::sscanf(shown[0].c_str(), "showAtCell %f,%f", &x, &y), 2) << shown[0];
        EXPECT_NEAR(x, c.shown.x, 0.001f);
        EXPECT_NEAR(y, c.shown.y, 0.001f);
        input_manager::onUntouch(touchAt(app::ikPressEnded, q));
        const std::vector<std::string> released = calls();
        ASSERT_EQ(released.size(), 2u);
        EXPECT_EQ(released[0].substr(0, 12), "spawnUnit 4 ");
        EXPECT_EQ(released[1], "hide");
    }
}

TEST_F(InputSpawnTest, FailuresAreReportedOncePerTouch) {
    battleWith(army());
    // No units of the type: one report for a whole held touch.
    input_manager::setSpawnType(1);
    const glm::vec2 q = screenOf({30.f, 40.f});
    input_manager::onTouch(touchAt(app::ikPressBegan, q));
    for (int frame = 0; frame < 40; ++frame) input_manager::update(1.f / 60.f);
    input_manager::onUntouch(touchAt(app::ikPressEnded, q));
    EXPECT_EQ(calls(), std::vector<std::string>{"spawnUnitEmptyUnitGroups"});

    // No free cell near the touch.
    input_manager::setSpawnType(0);
    for (int x = 20; x <= 30; ++x)
        for (int y = 20; y <= 30; ++y) blockCell(x, y);
    const glm::vec2 blocked = screenOf({25.f, 25.f});
    input_manager::onTouch(touchAt(app::ikPressBegan, blocked));
    for (int frame = 0; frame < 40; ++frame) input_manager::update(1.f / 60.f);
    input_manager::onUntouch(touchAt(app::ikPressEnded, blocked));
    EXPECT_EQ(calls(), std::vector<std::string>{"spawnUnitWrongPlace"});
}

TEST_F(InputSpawnTest, AFailingProcedureIsLoggedAndTheInputGoesOn) {
    battleWith(army());
    input_manager::setSpawnType(0);
    ASSERT_TRUE(mScript.run("spawnUnit = function() error('no room') end"));
    tapCell({10.f, 10.f});
    EXPECT_TRUE(mLog->contains("spawnUnit"));
    EXPECT_TRUE(mLog->contains("no room"));
    // Taken as a spawn: the next release is no wrong place or state either.
    ASSERT_TRUE(mScript.run(std::string("spawnUnit = nil ") + kProcsScript));
    tapCell({12.f, 10.f});
    EXPECT_EQ(calls(), std::vector<std::string>{"spawnUnit 0 12,10 true"});
}

// The screen's landing call on its own: refused with a log outside the battle, for a cell
// that is no number and for a type the army lacks, recording nothing; otherwise it looks
// for its group itself, records the unit and stands its object on the whole cell.
TEST_F(InputSpawnTest, TheLandingCallRecordsAndMakesTheUnitOrRefusesWithALog) {
    registerGameplayExports();
    mScript.stop();
    ASSERT_TRUE(mScript.start());
    ASSERT_TRUE(mScript.run(std::string(kProcsScript) +
                            "function LuaCreateGameObject(className, obj) return {className = className, obj = obj} end"));
    if (!gDefaultManager->hasQueue(GAME_LUA_OBJECTS_VARY_QUEUE)) ASSERT_TRUE(test::makeMapObjectQueue());
    loadAttack(army());
    EXPECT_EQ(mScript.eval("input_landUnit(0, Vec2(3, 4))"), "nil");
    EXPECT_TRUE(mLog->contains("the session refused a unit of type 0")) << "before the battle";
    enterBattle();
    const struct {
        const char* call;
        const char* logged;
    } refused[] = {
        {"input_landUnit(0, Vec2(0/0, 4))", "off the numbers"},
        {"input_landUnit(5, Vec2(3, 4))", "no unit of type 5 left"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(mScript.eval(r.call), "nil") << r.call;
        EXPECT_TRUE(mLog->contains(r.logged)) << r.call;
    }
    EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), 0);

    const int32_t checks = input_manager::countChecks();
    ASSERT_TRUE(mScript.run("twin, level, left = input_landUnit(0, Vec2(3.7, 4.2))"));
    EXPECT_EQ(input_manager::countChecks() - checks, 1);
    EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), 1);
    const gameAPI::AttackArmies::UnitGroup* group = session().getArmies().getUnitGroup(AttackInfo::armyMain, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(mScript.eval("twin.className .. ' ' .. level .. ' ' .. left"),
              "unit " + std::to_string(group->level) + " 2");
    EXPECT_EQ(mScript.eval("twin.obj:getCenterPosition().x .. ',' .. twin.obj:getCenterPosition().y"), "3,4");
    ASSERT_TRUE(mScript.run("twin.obj:removeSelf()"));
    test::dropMapObjectQueue();
}

TEST_F(InputSpawnTest, HeroTouchesWithoutAHeroOrBeyondTheSlots) {
    battleWith(army());  // the attacker brings no heroes
    const struct {
        int32_t spawnType;
        const char* reported;
    } cases[] = {
        {input_manager::kSpawnHeroBase + 0, "spawnUnitEmptyUnitGroups"},
        {input_manager::kSpawnHeroBase + 7, "spawnUnitWrongState"},  // off the base: only a report
    };
    for (const auto& c : cases) {
        input_manager::setSpawnType(c.spawnType);
        tapCell({20.f, 20.f});
        EXPECT_EQ(calls(), std::vector<std::string>{c.reported}) << c.spawnType;
        EXPECT_TRUE(mLog->contains("GET HERO TYPE = " + std::to_string(c.spawnType)));
    }
}

TEST_F(InputSpawnTest, APreviewWithoutTimerStartsTheBattleOnTheFirstReleaseAndSpawnsOnTheNext) {
    AttackData data = army();
    data.set_timer_enabled(false);
    loadAttack(data);
    ASSERT_TRUE(session().startPreview());
    input_manager::setSpawnType(0);
    tapCell({10.f, 10.f});
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(session().getStatus(), AttackInfo::sGoingToBattle);
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    ASSERT_EQ(session().getStatus(), AttackInfo::sBattle);
    tapCell({10.f, 10.f});
    EXPECT_EQ(calls(), std::vector<std::string>{"spawnUnit 0 10,10 true"});
}

TEST_F(InputSpawnTest, APreviewWithTimerReportsTheWrongStateOnce) {
    loadAttack(army());
    ASSERT_TRUE(session().startPreview());
    input_manager::setSpawnType(0);
    tapCell({10.f, 10.f});
    EXPECT_EQ(calls(), std::vector<std::string>{"spawnUnitWrongState"});
    EXPECT_EQ(session().getStatus(), AttackInfo::sPreview);
}

TEST_F(InputSpawnTest, TheSpawnCellSearchTriesTwelveOffsetsInOrder) {
    loadAttack(army());
    const int offsets[12][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}, {-2, 0},
                                {0, 2}, {0, -2}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}};
    const glm::vec2 start{40.f, 40.f};
    blockCell(40, 40);
    for (int i = 0; i < 12; ++i) {
        // Offsets before i are blocked, i and the later ones free: i wins.
        glm::vec2 cell = start;
        ASSERT_TRUE(input_manager::findSpawnCell(cell, 0)) << i;
        EXPECT_EQ(cell, start + glm::vec2(float(offsets[i][0]), float(offsets[i][1]))) << i;
        blockCell(40 + offsets[i][0], 40 + offsets[i][1]);
    }
    glm::vec2 cell = start;
    EXPECT_FALSE(input_manager::findSpawnCell(cell, 0));
    EXPECT_EQ(cell, start);
    // A free cell stays as it is; a heavy one counts as blocked.
    glm::vec2 free{10.f, 10.f};
    EXPECT_TRUE(input_manager::findSpawnCell(free, 0));
    EXPECT_EQ(free, glm::vec2(10.f, 10.f));
    map::fillCellsWithWeight({10.f, 10.f}, 1, 5, nullptr);
    EXPECT_TRUE(input_manager::findSpawnCell(free, 0));
    EXPECT_EQ(free, glm::vec2(11.f, 10.f));
}

TEST_F(InputSpawnTest, WithEveryOffsetBlockedATeleportInReachGivesACellInItsRange) {
    loadAttack(army());
    for (int x = 37; x <= 43; ++x)
        for (int y = 37; y <= 43; ++y) blockCell(x, y);
    GamePosition position;
    position.x = 40.f;
    position.y = 40.f;
    techs_logic::TeleportUpdateLogic teleport(&position);
    teleport.setRange(5.f);
    teleport.start();
    // Columns from the left, rows from the top: the first free cell within the range.
    glm::vec2 cell{40.f, 40.f};
    ASSERT_TRUE(input_manager::findSpawnCell(cell, 1));
    EXPECT_EQ(cell, glm::vec2(35.f, 40.f));
    // Only a unit that takes places may use it.
    cell = {40.f, 40.f};
    EXPECT_FALSE(input_manager::findSpawnCell(cell, 0));
    teleport.end();
}

TEST_F(InputSpawnTest, MercenariesLandTogetherNearTheCellOnTheInputsDraws) {
    AttackData data = army();
    addUnits(data.mutable_mercenary_units(), 0, 3);
    battleWith(data);
    input_manager::setSpawnType(input_manager::kSpawnMercenaries);
    const uint64_t before = mBattle.random().getState();
    const uint64_t inputBefore = mBattle.inputRandom().getState();
    tapCell({30.f, 30.f});
    const std::vector<std::string> spawned = calls();
    ASSERT_EQ(spawned.size(), 3u);
    for (const std::string& s : spawned) {
        float x = 0.f, y = 0.f;
        ASSERT_EQ(std::sscanf(s.c_str(), "spawnSpecialUnit 2 0 %f,%f", &x, &y), 2) << s;
        EXPECT_NEAR(x, 30.f, 1.001f);
        EXPECT_NEAR(y, 30.f, 1.001f);
    }
    // The spread draws from the battle's input stream, never from its generator (which a
    // replay of the record draws alike): the same battle lands them alike.
    EXPECT_EQ(mBattle.random().getState(), before);
    EXPECT_NE(mBattle.inputRandom().getState(), inputBefore);
    mBattle.begin(42);
    tapCell({30.f, 30.f});
    EXPECT_EQ(calls(), spawned);
}

TEST_F(InputSpawnTest, ScriptGlobalsSetTheChoices) {
    std::string error;
    ASSERT_TRUE(mScript.run("input_setSpawnType(101) input_setTechType(6) input_setTechType(2)", &error)) << error;
    EXPECT_EQ(input_manager::getSpawnType(), 101);
    EXPECT_EQ(input_manager::getTechType(), 2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"setHQRangeEnabled true", "setHQRangeEnabled false"}));
    EXPECT_EQ(mScript.eval("input_editorIsPrebuilderMode()"), "false");
    ASSERT_TRUE(mScript.run("input_editorSetPrebuilderMode()"));
    EXPECT_EQ(mScript.eval("tostring(input_editorIsPrebuilderMode()) .. tostring(input_editorIsBuilderMode())"),
              "truefalse");
    ASSERT_TRUE(mScript.run("input_selectScrollElem(2)"));
    EXPECT_EQ(mScript.eval("input_editorIsBuilderMode()"), "true");
    input_manager::reset();
    EXPECT_EQ(input_manager::getSpawnType(), -1);
    EXPECT_EQ(mScript.eval("input_editorIsBuilderMode()"), "false");
}

TEST_F(InputSpawnTest, ATechnologyTouchAimsAndASlideBeyondTwentyPointsCancels) {
    AttackData data = army();
    auto* tech = data.add_technologies();
    tech->set_tech_type(game_logic::technology::TECHNOLOGY_ROCKET_STRIKE);
    tech->set_count(1);
    tech->set_level(1);
    battleWith(data);
    input_manager::setTechType(0);
    EXPECT_EQ(calls(), std::vector<std::string>{"setHQRangeEnabled false"});

    const glm::vec2 q = screenOf({20.f, 20.f});
    bool passToCamera = true;
    input_manager::onTouch(touchAt(app::ikPressBegan, q));
    input_manager::onTouchMove(touchAt(app::ikMoved, q + glm::vec2(12.f, 16.f)), passToCamera);  // 20 points
    EXPECT_FALSE(passToCamera);
    input_manager::onUntouch(touchAt(app::ikPressEnded, q));
    std::vector<std::string> seen = calls();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].substr(0, 10), "useTech 0 ");
    EXPECT_EQ(seen[1].substr(0, 8), "untouch ");
    EXPECT_NE(seen[1], "untouch 0,0 -1,-1");

    input_manager::onTouch(touchAt(app::ikPressBegan, q));
    passToCamera = true;
    input_manager::onTouchMove(touchAt(app::ikMoved, q + glm::vec2(21.f, 0.f)), passToCamera);
    input_manager::onUntouch(touchAt(app::ikPressEnded, q + glm::vec2(21.f, 0.f)));
    seen = calls();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "untouch 0,0 -1,-1");
}

TEST_F(InputSpawnTest, AUsedUpTechnologyIsReportedOncePerTouchSequence) {
    battleWith(army());  // no technology groups at all
    input_manager::setTechType(0);
    calls();
    tapCell({20.f, 20.f});
    EXPECT_EQ(calls(), std::vector<std::string>{"useTechEmptyTechGroups"});
    EXPECT_TRUE(mLog->asserted("(uint)group < groups.size()"));
}

TEST(SpawnZonePick, TheLargestContainingZoneWinsUnlessOneIsUsed) {
    using Z = input_manager::SpawnZone;
    const Z small{10, 10, 4, 4, false, false};
    const Z large{8, 8, 6, 6, false, false};
    const Z used{11, 11, 1, 1, true, false};
    const Z flat{0, 0, 0, 20, false, false};
    const struct {
        std::vector<Z> zones;
        int cx, cy, expected;
    } cases[] = {
        {{small, large}, 11, 11, 1},         // nested: the 6 x 6
        {{large, small}, 11, 11, 0},         // in either order
        {{small, large}, 9, 9, 1},           // only the large one
        {{small, large}, 14, 14, -1},        // right and bottom edges are outside
        {{small, large, used}, 11, 11, -1},  // a committed zone under the touch
        {{small, large, used}, 12, 12, 1},   // not under it
        {{small, small}, 11, 11, 0},         // ties: the earlier
        {{flat}, 0, 5, -1},                  // no area, never kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(input_manager::pickSpawnZone(c.zones.data(), int32_t(c.zones.size()), c.cx, c.cy), c.expected)
            << c.cx << "," << c.cy;
}

std::vector<input_manager::SpawnZone> gZones;
std::vector<std::pair<int32_t, bool>> gToggles;

TEST_F(InputSpawnTest, ATapWithTheZoneChoiceTogglesTheZoneUnderIt) {
    battleWith(army());
    gZones = {{10, 10, 4, 4, false, false}, {8, 8, 6, 6, false, true}};
    gToggles.clear();
    input_manager::SpawnZones zones;
    zones.count = [] { return int32_t(gZones.size()); };
    zones.get = [](int32_t i, input_manager::SpawnZone& z) {
        if (i < 0 || i >= int32_t(gZones.size())) return false;
        z = gZones[size_t(i)];
        return true;
    };
    zones.setSelected = [](int32_t i, bool on) { gToggles.emplace_back(i, on); };
    input_manager::setSpawnZones(zones);
    input_manager::setSpawnType(input_manager::kSpawnZones);
    tapCell({11.f, 11.f});
    EXPECT_EQ(gToggles, (std::vector<std::pair<int32_t, bool>>{{1, false}}));
    EXPECT_TRUE(calls().empty());  // no spawn for a zone choice
}

// ---- taps and the prebuilder on map objects ----

constexpr const char* kInputViewScript = R"(
notes = {}
function note(s) notes[#notes + 1] = s end
function noted() local s = table.concat(notes, " ") notes = {} return s end
nextCorner = Vec2(10, 10)
View = {}
View.__index = View
function LuaCreateGameObject(className, obj)
    obj:getGamePosition():setSize(2)
    return setmetatable({obj = obj}, View)
end
function View:setupWithAPI() self.obj:getGamePosition():setPosition(nextCorner) end
function View:establishHere() end
function View:destroy() end
function View:getInside(p)
    local c, corner = posToCell(p), self.obj:getPosition()
    return c.x >= corner.x and c.y >= corner.y and c.x < corner.x + 2 and c.y < corner.y + 2
end
function View:singleTapped() note("single") return false end
function View:doubleTapped(p) note("double") return true end
function View:setSelected(on) end
function View:canDrag() return false end
function View:setPosition(p) note("at:" .. p.x .. "," .. p.y) end
)";

int64_t gNow = 0;
int64_t fakeTicks() { return gNow; }
void advanceMs(int64_t ms) { gNow += ms * quv_time::getFrequency() / 1000; }

class InputMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mMap.start(kInputViewScript));
        input_manager::reset();
        gNow = 1000000;
        input_manager::setTickSource(&fakeTicks);
    }
    void TearDown() override {
        input_manager::setTickSource(nullptr);
        input_manager::reset();
        mMap.stop();
    }
    std::string notes() { return mScript.eval("noted()"); }
    void release(glm::vec2 cell) {
        const glm::vec2 q = screenOf(cell);
        input_manager::onTouch(touchAt(app::ikPressBegan, q));
        input_manager::onUntouch(touchAt(app::ikPressEnded, q));
    }

    test::BattleMap mMap;
    test::ScriptRunner& mScript = mMap.script;
};

TEST_F(InputMapTest, ASecondTapWithin200MsIsADoubleTap) {
    GameLuaObject* o = GameLuaObject::create("box");
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->setupLuaMapObject("box", {10.f, 10.f}));
    const struct {
        int64_t gapMs;
        const char* second;
    } cases[] = {{150, "double"}, {200, "double"}, {250, "single"}};
    for (const auto& c : cases) {
        advanceMs(1000);
        release({10.5f, 10.5f});
        EXPECT_EQ(notes(), "single");
        advanceMs(c.gapMs);
        release({10.5f, 10.5f});
        EXPECT_EQ(notes(), c.second) << c.gapMs;
    }
    // A double tap is not the start of another: the third tap is single again.
    advanceMs(1000);
    release({10.5f, 10.5f});
    advanceMs(100);
    release({10.5f, 10.5f});
    advanceMs(100);
    release({10.5f, 10.5f});
    EXPECT_EQ(notes(), "single double single");
}

TEST_F(InputMapTest, ThePrebuilderPlacesOnEvenCellsWithinTheBuildArea) {
    EXPECT_FALSE(input_manager::isPrebuilderMode());
    input_manager::setPrebuilderMode();
    EXPECT_TRUE(input_manager::isPrebuilderMode());
    EXPECT_FALSE(input_manager::isBuilderMode());
    input_manager::selectScrollElement(3);
    EXPECT_TRUE(input_manager::isBuilderMode());
    const struct {
        glm::vec2 cell, placed;
    } cases[] = {
        {{200.f, 200.f}, {74.f, 74.f}},
        {{-50.f, -50.f}, {6.f, 6.f}},
        {{21.f, 30.4f}, {20.f, 30.f}},  // +0.5 then down to even
        {{21.6f, 8.f}, {22.f, 8.f}},
    };
    const glm::vec2 down = screenOf({40.f, 40.f});
    input_manager::onTouch(touchAt(app::ikPressBegan, down));
    for (const auto& c : cases) {
        bool passToCamera = true;
        input_manager::onTouchMove(touchAt(app::ikMoved, screenOf(c.cell)), passToCamera);
        EXPECT_FALSE(passToCamera);
        EXPECT_EQ(input_manager::getPrebuilderCell(), c.placed) << c.cell.x << "," << c.cell.y;
    }
    // The release ends the mode and forgets the cell, and is no tap.
    input_manager::onUntouch(touchAt(app::ikPressEnded, down));
    EXPECT_FALSE(input_manager::isPrebuilderMode());
    EXPECT_FALSE(input_manager::isBuilderMode());
    EXPECT_EQ(input_manager::getPrebuilderCell(), glm::vec2(-1.f, -1.f));
}

}  // namespace
