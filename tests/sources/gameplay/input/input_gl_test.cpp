// The battle input on the client's own path with a real renderer: pointer events enter
// through the app's input entry, the map page hands what no element took to the game
// session as event 128, the session's dispatcher drives the input, and the attack session
// records the spawns; a spawn refused inside the base flashes the base border on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <lua.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/Vary.h"
#include "core/event.h"
#include "game/GameSprite/GameSprite.h"
#include "graphics/2d/MeshSprite.h"
#include "graphics/2d/Sprite.h"
#include "graphics/Material.h"
#include "graphics/Render.h"
#include "graphics/render/Texture.h"
#include "graphics/script/material_exports.h"
#include "graphics/script/sprite_exports.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/script/StarBaseSupport.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/camera/camera.h"
#include "sources/gameplay/game/game.h"
#include "sources/gameplay/input/input_manager.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/base_border.h"
#include "sources/gameplay/map/map_background.h"
#include "sources/gameplay/map/map_document.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "sources/gameplay/script/script_args.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "sources/gameplay/view/border_view.h"
#include "sources/pages/ScriptPages.h"
#include "sources/tools/lua_support/ProfileSupport.h"
#include "tests/native/graphics/GraphicsFixture.h"
#include "tests/sources/gameAPI/logic/attack/attack_log_support.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"
#include "tests/sources/tools/FadeTime.h"
#include "tests/support/BattleMap.h"
#include "tests/support/CallRecorder.h"
#include "tests/support/ScriptRunner.h"
#include "ui/page_manager.h"
#include "tests/support/Restore.h"

QUV_LUA_DECLARE_CLASS(GameLuaObject);
QUV_LUA_DECLARE_CLASS(Sprite);

namespace {

using gameAPI::AttackInfo;
using test::Rgba;

// An empty full-screen page: every touch falls through to the map.
constexpr const char* kMapPage = R"(
MapPage = {}
function MapPage.onCreate(size)
    local root = UIElement_create("MapPage", true)
    root:setSize(size)
    MapPage.root = root
    return root
end
function MapPage.onTouchMap() mapTouches = (mapTouches or 0) + 1 end
function MapPage.onDestroy() UIElement:remove(MapPage.root) end
)";

// The battle's procedures: a unit spawn goes into the attack session as the battle
// script's would; the rest only note themselves.
const std::string kBattleProcs = test::withCallRecorder(R"(
function spawnUnit(unitType, cell, fromTap)
    local recorded = StarBaseHelper:spawnUnitAll(unitType, cell, false)
    note("spawnUnit " .. unitType .. " " .. text(cell) .. " " .. tostring(fromTap) .. " " .. tostring(recorded))
end
for _, name in ipairs({"spawnUnitWrongState", "spawnUnitWrongPlace", "spawnUnitEmptyUnitGroups", "useTech",
                       "setHQRangeEnabled"}) do
    _G[name] = recorder(name)
end
TechnologyHelper = {untouch = recorder("untouch")}
)");

// Script object 1 is the base's one building; no object answers a hit test.
bool answer(int32_t ref, const char* method, const gameAPI::ScriptArg*, int32_t, gameAPI::ScriptResult* out) {
    if (!out) return true;
    out->kind = gameAPI::ScriptResult::kBool;
    out->boolean = std::string(method) == "isBuilding" && ref == 1;
    return true;
}

bool sessionRuns() { return true; }

// The renderer of the graphics tests, held by the attack session's fixture.
class Screen : public test::GraphicsTest {
public:
    void TestBody() override {}
    void up() { SetUp(); }
    void down() { TearDown(); }
    using GraphicsTest::dataRoot;
    using GraphicsTest::frame;
    using GraphicsTest::kSize;
    using GraphicsTest::mainPixel;
    using GraphicsTest::mHaveRenderer;

protected:
    bool ownDataRoot() const override { return true; }
};

constexpr glm::vec2 kBuildingCentre{11.f, 11.f};

class BattleInputOnScreen : public starbase_test::SessionTest {
protected:
    void SetUp() override {
        mScreen.up();
        if (HasFatalFailure()) return;
        const std::string ui = mScreen.dataRoot() + "/scripts/ui";
        const std::string data = mScreen.dataRoot();
        ASSERT_EQ(std::system(("mkdir -p '" + ui + "' '" + data +
                               "/configs' && cp '" KORVESSA_SOURCE_DATA "/scripts/init.lua' '" + data +
                               "/scripts/' && cp '" KORVESSA_SOURCE_DATA "/configs/map.plist' '" + data + "/configs/'")
                                  .c_str()),
                  0);
        std::ofstream(ui + "/MapPage.lua") << kMapPage;
        SessionTest::SetUp();

        // Update queues as the game root makes them: pages' fades, map objects, effects.
        ASSERT_TRUE(fadetime::makeRootQueue());
        if (!gDefaultManager->hasQueue(GAME_LUA_OBJECTS_VARY_QUEUE)) ASSERT_TRUE(test::makeMapObjectQueue());
        QueueParams params;
        params.capacity = 64;
        if (!gDefaultManager->hasQueue(VARY_GAME_EFFECTS_QUEUE))
            ASSERT_TRUE(gDefaultManager->createQueue(VARY_GAME_EFFECTS_QUEUE, &params));
        GameSprite::setDefaultQueue(VARY_GAME_EFFECTS_QUEUE);

        // The script state with the page, element and star base classes registered.
        pages::registerAll();
        UIElement::init();
        registerStarBaseSupportExports();
        registerProfileSupportExports();
        input_manager::init();
        pathfinder::create(false);
        // The script layer's call path, as the client's start installs it.
        gameAPI::setScriptGlobalCall(&gameplay_script::callGlobal);
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kBattleProcs, &error)) << error;
        gameplay::ScriptHooks hooks;
        hooks.call = &answer;
        gameplay::setScriptHooks(hooks);
        input_manager::reset();
        mBattle.begin(42);

        // The map page on top, handing unclaimed touches to the session.
        EventManager::instance()->setEnabled(true);
        page_manager::init();
        app::setActive(true);
        PageInitParams page;
        page.scriptFile = "scripts/ui/MapPage.lua";
        page.layer = 10000;
        Page::Params pageParams;
        pageParams.set(page);
        page_manager::gotoPage("GUIPage", pageParams);
        page_manager::update(0.f);
        fadetime::advance(0.3f);
        pages::setSessionRunningCheck(&sessionRuns);
        game::startListenInput();
    }
    void TearDown() override {
        gameAPI::setScriptGlobalCall(nullptr);
        EventManager::instance()->unregisterListener(EVENT_BATTLE_INPUT, nullptr, &game::onEvent);
        pages::setSessionRunningCheck(nullptr);
        page_manager::shutdown();
        UIElement::shutdown();
        EventManager::instance()->setEnabled(false);
        mBuilding = nullptr;
        map::destroySprites();
        if (map::isLoaded()) map::unload();
        if (mCameraOn) camerakrv::shutdown();
        for (Material* m : mMaterials) m->release();
        base_border::destroy();
        base_border::setFactory(nullptr);
        mBattle.end();
        input_manager::reset();
        if (gDefaultManager) {
            gDefaultManager->destroyQueue(VARY_GAME_EFFECTS_QUEUE);
            test::dropMapObjectQueue();
        }
        gameplay::setScriptHooks({});
        if (gLuaState) mScript.stop();
        pathfinder::destroy();
        GameSprite::setDefaultQueue(-1);
        SessionTest::TearDown();
        mScreen.down();
    }

    // A 3 x 3 building with the base border drawn around it, in the middle of the screen.
    void buildBase() {
        mBuilding = new GameLuaObject();
        mBuilding->setScriptRef(1);
        mBuilding->getGamePosition().x = kBuildingCentre.x;
        mBuilding->getGamePosition().y = kBuildingCentre.y;
        mBuilding->getGamePosition().size = 3;
        gDefaultManager->addToQueue(mBuilding, GAME_LUA_OBJECTS_VARY_QUEUE);
        base_border::setFactory(&battle::createBorderView);
        base_border::create(false);
        ASSERT_NE(base_border::get(), nullptr);
        base_border::get()->setup(1.f, int32_t(0xFFFF0000u), int32_t(0xFF00FF00u), 0);
        base_border::get()->recreate();
        const glm::vec2 middle = map::toScreen(kBuildingCentre.x, kBuildingCentre.y);
        Render::get()->getView().setCenter(middle.x, middle.y);
    }

    // Pointer events through the app's entry, as the window posts them: the previous point
    // is where the pointer was before this event.
    void pointer(int32_t kind, glm::vec2 q) {
        const glm::vec2 previous = kind == app::ikPressBegan ? q : mLastPointer;
        app::InputEvent e;
        e.kind = kind;
        e.numPoints = e.numAllPoints = 1;
        e.points[0] = e.allPoints[0] = app::Point{q.x, q.y};
        e.previousPoints[0] = e.allPreviousPoints[0] = app::Point{previous.x, previous.y};
        mLastPointer = q;
        app::postInputEvent(e);
    }
    void post(int32_t kind, glm::vec2 cell) { pointer(kind, camerakrv::worldToScreen(map::cellToPos(cell))); }
    void tap(glm::vec2 cell) {
        post(app::ikPressBegan, cell);
        post(app::ikPressEnded, cell);
    }

    std::vector<std::string> calls() { return test::takeCalls(mScript); }
    int mapTouches() { return std::atoi(mScript.eval("mapTouches or 0").c_str()); }

    // The middle of the screen, where the base lies, after the effects ran for `seconds`.
    Rgba baseAfter(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f)
            gDefaultManager->runQueue(VARY_GAME_EFFECTS_QUEUE, 1.f / 60.f);
        Sprite::sortZLayers();
        mScreen.frame();
        return mScreen.mainPixel(Screen::kSize / 2, Screen::kSize / 2);
    }

    void battleWithMarines(uint32_t count) {
        AttackData data = attackData();
        addUnits(data.mutable_own_units(), 0, count);
        loadAttack(data);
        enterBattle();
        input_manager::setSpawnType(0);
    }

    // A ground tile of the winter set in one colour, as big as the shipped ones.
    void tile(int i, Rgba c) {
        char name[32];
        std::snprintf(name, sizeof(name), "winter_map_tile_%d", i);
        const uint32_t texel = 0xff000000u | (uint32_t(c.b) << 16) | (uint32_t(c.g) << 8) | c.r;
        Texture* t = Texture::create(tfRGBA8888, 2048, 2048, texel, nullptr);
        mMaterials.push_back(Material::create(t, name));
        t->release();
    }
    Rgba centre() {
        Sprite::sortZLayers();
        mScreen.frame();
        return mScreen.mainPixel(Screen::kSize / 2, Screen::kSize / 2);
    }

    test::Restore mGlobalCall{gameAPI::scriptGlobalCall(), gameAPI::setScriptGlobalCall};
    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    test::Restore mBorders{base_border::factory(), base_border::setFactory};
    Screen mScreen;
    glm::vec2 mLastPointer{0.f, 0.f};
    bool mCameraOn = false;
    std::vector<Material*> mMaterials;
    test::ScriptRunner mScript;
    battle::Battle mBattle;
    GameLuaObject* mBuilding = nullptr;
};

TEST_F(BattleInputOnScreen, ARefusedSpawnInsideTheBaseFlashesItsBorderAndAFreeOneIsRecorded) {
    if (!mScreen.mHaveRenderer) GTEST_SKIP() << "no renderer";
    battleWithMarines(3);
    buildBase();
    EXPECT_EQ(baseAfter(0.f).r, 0);

    tap(kBuildingCentre);
    EXPECT_EQ(mapTouches(), 2) << "the press and the release reach the map page";
    EXPECT_EQ(calls(), std::vector<std::string>{"spawnUnitWrongPlace"});
    const Rgba held = baseAfter(0.4f);  // faded in and held at 0.15 of the red fill
    EXPECT_NEAR(held.r, 38, 3);
    EXPECT_EQ(held.g, 0);
    EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), 0);
    EXPECT_EQ(baseAfter(1.5f).r, 0) << "the flash goes";

    tap({30.f, 40.f});
    EXPECT_EQ(calls(), std::vector<std::string>{"spawnUnit 0 30,40 true true"});
    EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), 1);
    EXPECT_EQ(baseAfter(0.4f).r, 0) << "no flash for a spawn outside the base";
}

}  // namespace

// A held pointer spawns through the session's per-frame update: bursts after 0.3, 0.4 and
// 0.5 s of holding, then one at the release, each within a cell of the touch and each in
// the attack record, at 60 and at 45 frames per second alike.
TEST_F(BattleInputOnScreen, AHeldPointerSpawnsBurstsThroughTheFrameUpdateAtAnyFrameRate) {
    battleWithMarines(8);
    const glm::vec2 cell{30.f, 40.f};
    int recorded = 0;
    for (int fps : {60, 45}) {
        SCOPED_TRACE(fps);
        post(app::ikPressBegan, cell);
        for (int frame = 0; frame < int(0.55f * float(fps)); ++frame) game::update(1.f / float(fps));
        post(app::ikPressEnded, cell);
        const std::vector<std::string> spawned = calls();
        ASSERT_EQ(spawned.size(), 4u);
        for (size_t i = 0; i < 3; ++i) {
            float x = 0.f, y = 0.f;
            char fromTap[8] = {}, inRecord[8] = {};
            ASSERT_EQ(std::sscanf(spawned[i].c_str(), "spawnUnit 0 %f,%f %7s %7s", &x, &y, fromTap, inRecord), 4)
                << spawned[i];
            EXPECT_NEAR(x, cell.x, 1.001f);
            EXPECT_NEAR(y, cell.y, 1.001f);
            EXPECT_STREQ(fromTap, "false");
            EXPECT_STREQ(inRecord, "true");
        }
        EXPECT_EQ(spawned[3], "spawnUnit 0 30,40 true true");
        recorded += 4;
        EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), recorded);
        game::update(1.f);
        EXPECT_TRUE(calls().empty()) << "nothing once released";
    }
}

// A drag that no gesture claims pans the camera: the tile under the screen's middle
// changes with it, and the touch, now a pan, spawns nothing.
TEST_F(BattleInputOnScreen, ADragPansTheCameraOverTheMapTilesAndSpawnsNothing) {
    if (!mScreen.mHaveRenderer) GTEST_SKIP() << "no renderer";
    battleWithMarines(3);
    constexpr Rgba kFirst{0, 160, 0, 255}, kSecond{0, 0, 160, 255};
    tile(0, kFirst);
    tile(1, kSecond);
    map::loadFromPlist();
    map::createSprites(map::tsWinter);  // the other four tiles are left out
    camerakrv::init();
    mCameraOn = true;
    const glm::vec2 middle{float(Screen::kSize / 2), float(Screen::kSize / 2)};
    camerakrv::applyScale(camerakrv::getMaxScale(), middle);
    // The seam of the first two tiles just right of the middle.
    camerakrv::setPos((2048.f - 40.f) * camerakrv::getScale(), 1024.f * camerakrv::getScale(), camerakrv::aForce);
    const glm::vec2 before = camerakrv::screenToWorld(middle);
    ASSERT_LT(before.x, 2048.f);
    const Rgba first = centre();
    EXPECT_TRUE(test::near(first, kFirst)) << int(first.r) << "," << int(first.g) << "," << int(first.b);

    // The finger goes left by 200 points: the map follows it.
    pointer(app::ikPressBegan, middle);
    for (int step = 1; step <= 10; ++step) pointer(app::ikMoved, middle - glm::vec2(20.f * float(step), 0.f));
    EXPECT_TRUE(camerakrv::isPanning());
    pointer(app::ikPressEnded, middle - glm::vec2(200.f, 0.f));
    const glm::vec2 after = camerakrv::screenToWorld(middle);
    EXPECT_GT(after.x, 2048.f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
    EXPECT_TRUE(test::near(centre(), kSecond));
    EXPECT_TRUE(calls().empty()) << "a pan is no spawn";
    EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), 0);
}

// The game's own battle steps the session on the root queue: a tap at a battle step enters
// the attack record at that step, so taps at the same battle times leave the same record
// whatever the frame rate.
TEST_F(BattleInputOnScreen, TapsAtTheSameBattleTimesLeaveTheSameRecordAtAnyFrameRate) {
    mBattle.end();
    live_battle::install();
    auto runTo = [](int64_t steps, float dt) {
        for (int guard = 0; battle::stepCount() < steps && guard < 100000; ++guard) gDefaultManager->update(dt);
        ASSERT_EQ(battle::stepCount(), steps);
    };
    float thirtySteps = 0.f;
    for (int i = 0; i < 30; ++i) thirtySteps += battle::kStep;
    std::vector<attack_log_test::Bytes> records;
    for (float fps : {30.f, 60.f, 144.f, 45.f}) {
        SCOPED_TRACE(fps);
        battleWithMarines(3);
        ASSERT_NE(live_battle::running(), nullptr);
        runTo(30, 1.f / fps);
        tap({30.f, 40.f});
        EXPECT_EQ(session().getAttackLogPtr()->getLogTime(), thirtySteps);
        runTo(45, 1.f / fps);
        tap({31.f, 40.f});
        runTo(60, 1.f / fps);
        EXPECT_EQ(calls(), (std::vector<std::string>{"spawnUnit 0 30,40 true true", "spawnUnit 0 31,40 true true"}));
        EXPECT_TRUE(session().finishBattle("surrender"));
        records.push_back(attack_log_test::recorded(*session().getAttackLogPtr()));
    }
    ASSERT_GT(records[0].size(), 44u);
    for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i], records[0]) << i;

    // Replayed, the record holds the two spawns at their cells.
    AttackData army = attackData();
    addUnits(army.mutable_own_units(), 0, 3);
    game_logic::profile_data::ProfileData profile = attackProfile(army);
    profile.set_mode(game_logic::profile_data::MODE_REPLAY);
    profile.mutable_replay_mode_data()->set_log_data(std::string(records[0].begin(), records[0].end()));
    load(profile);
    attack_log_test::RecordingListener listener;
    session().getAttackLogPtr()->setReplayListener(&listener);
    session().startPreview();
    ASSERT_TRUE(session().goToBattle());
    runTo(150, 1.f / 60.f);
    session().getAttackLogPtr()->setReplayListener(nullptr);
    live_battle::uninstall();
    const std::vector<std::string> replayed = listener.events();
    ASSERT_GE(replayed.size(), 2u) << replayed[0];
    EXPECT_EQ(replayed[0], "spawnMainUnit(0,30,40)");
    EXPECT_EQ(replayed[1], "spawnMainUnit(0,31,40)");
}

// An aimed technology keeps the touch from the camera while it stays within 20 points and
// ends at the release; a slide beyond cancels it, and from then on the touch pans.
TEST_F(BattleInputOnScreen, AnAimedTechnologyHoldsTheCameraUntilASlideCancelsIt) {
    AttackData data = attackData();
    auto* tech = data.add_technologies();
    tech->set_tech_type(game_logic::technology::TECHNOLOGY_ROCKET_STRIKE);
    tech->set_count(2);
    tech->set_level(1);
    loadAttack(data);
    enterBattle();
    camerakrv::init();
    mCameraOn = true;
    const glm::vec2 middle{float(Screen::kSize / 2), float(Screen::kSize / 2)};
    camerakrv::applyScale(camerakrv::getMaxScale(), middle);
    camerakrv::setPos(3000.f * camerakrv::getScale(), 2000.f * camerakrv::getScale(), camerakrv::aForce);
    input_manager::setTechType(0);
    EXPECT_EQ(calls(), std::vector<std::string>{"setHQRangeEnabled false"});

    const glm::vec2 start = camerakrv::getPos();
    pointer(app::ikPressBegan, middle);
    for (int step = 1; step <= 4; ++step)
        pointer(app::ikMoved, middle + glm::vec2(3.f * float(step), 4.f * float(step)));
    EXPECT_EQ(camerakrv::getPos(), start) << "the aim keeps the camera still";
    pointer(app::ikPressEnded, middle + glm::vec2(12.f, 16.f));
    std::vector<std::string> seen = calls();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].substr(0, 10), "useTech 0 ");
    EXPECT_EQ(seen[1].substr(0, 8), "untouch ");
    EXPECT_NE(seen[1], "untouch 0,0 -1,-1");

    pointer(app::ikPressBegan, middle);
    for (int step = 1; step <= 6; ++step) pointer(app::ikMoved, middle + glm::vec2(10.f * float(step), 0.f));
    pointer(app::ikPressEnded, middle + glm::vec2(60.f, 0.f));
    seen = calls();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].substr(0, 10), "useTech 0 ");
    EXPECT_EQ(seen[1], "untouch 0,0 -1,-1");
    EXPECT_LT(camerakrv::getPos().x, start.x) << "the cancelled touch pans";
    EXPECT_EQ(camerakrv::getPos().y, start.y);
}

namespace {

// The crossings between the engine and the scripts, counted by a call hook: a script's call
// of an engine function (the standard libraries' own left out), and an engine's call of a
// script function. Their names are kept for the failure messages.
struct Crossings {
    std::set<lua_CFunction> library;
    int32_t count = 0;
    std::vector<std::string> names;

    static Crossings* current;

    Crossings() {
        // The standard libraries' functions, as a fresh state has them.
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        collect(L, true);
        lua_close(L);
    }
    // The functions of the table on top, and those of its tables when `descend`.
    void collect(lua_State* L, bool descend) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            if (lua_iscfunction(L, -1)) library.insert(lua_tocfunction(L, -1));
            else if (descend && lua_istable(L, -1) && lua_type(L, -2) == LUA_TSTRING) collect(L, false);
            lua_pop(L, 1);
        }
    }
    bool fromLibrary(lua_State* L, lua_Debug* ar) {
        lua_getinfo(L, "f", ar);
        const lua_CFunction f = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        return library.count(f) > 0;
    }
    static void hook(lua_State* L, lua_Debug* ar) {
        Crossings& c = *current;
        if (!lua_getinfo(L, "Sn", ar)) return;
        const std::string name = ar->name ? ar->name : "?";
        if (std::string(ar->what) == "C") {
            // An engine function with no caller is the engine's own way into a script (the
            // method call path), not a script calling the engine.
            lua_Debug entry;
            if (c.fromLibrary(L, ar) || !lua_getstack(L, 1, &entry)) return;
            ++c.count;
            c.names.push_back("C:" + name);
            return;
        }
        // A script function entered from the engine: no caller, or an engine function
        // that is no library's (pcall and the like stay inside the scripts).
        lua_Debug caller;
        if (lua_getstack(L, 1, &caller)) {
            lua_getinfo(L, "S", &caller);
            if (std::string(caller.what) != "C" || c.fromLibrary(L, &caller)) return;
        }
        ++c.count;
        c.names.push_back("Lua:" + (ar->name ? name : globalName(L, ar)));
    }
    // An engine's call has no calling line to name the function: the global holding it.
    static std::string globalName(lua_State* L, lua_Debug* ar) {
        std::string found = "?";
        lua_getinfo(L, "f", ar);
        lua_pushnil(L);
        while (lua_next(L, LUA_GLOBALSINDEX)) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, -3)) found = lua_tostring(L, -2);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return found;
    }
    void start() {
        count = 0;
        names.clear();
        current = this;
        lua_sethook(gLuaState, &hook, LUA_MASKCALL, 0);
    }
    void stop() { lua_sethook(gLuaState, nullptr, 0, 0); }
    int32_t named(const std::string& name) const { return int32_t(std::count(names.begin(), names.end(), name)); }
    std::string list() const {
        std::string out;
        for (const std::string& n : names) out += n + " ";
        return out;
    }
};
Crossings* Crossings::current = nullptr;

// Our battle screen over the whole script layer, as the game's scripts set it up.
constexpr const char* kBattleScreen = R"(
package.path = ")" KORVESSA_SOURCE_DATA R"(/scripts/?.lua;" .. package.path
plist_loadFromFile = plist_loadFromFile or function() return nil end
local function nothing() end
MapPage = {onTouchMap = nothing, onUpdate = nothing, onDestroy = nothing}
require("battle_screen")
BattleScripts.makeObject = function(className, gameObj) return BattleScreen.createObject(className, gameObj) end
BattleScripts.landUnit = BattleScreen.spawnUnit
BattleScreen.reset()
BattleScreen.loadResources()
)";

class BattleScreenOnScreen : public BattleInputOnScreen {
protected:
    void SetUp() override {
        BattleInputOnScreen::SetUp();
        if (HasFatalFailure() || !mScreen.mHaveRenderer) return;
        // The script layer of the game: map objects, their logics and sprites, and its hooks
        // into the map objects' scripts in place of the input fixture's.
        mScript.stop();
        registerGameplayExports();
        registerSpriteExports();
        registerMaterialExports();
        ASSERT_TRUE(mScript.start());
        std::string error;
        ASSERT_TRUE(mScript.run(kBattleScreen, &error)) << error;
    }
    void TearDown() override {
        if (gLuaState) mScript.run("BattleScreen.shutdown()");
        BattleInputOnScreen::TearDown();
    }
    template <class T>
    T* global(const char* expr) {
        mScript.run(std::string("__object = ") + expr);
        lua_State* L = gLuaState;
        lua_getglobal(L, "__object");
        T* out = lua::opt<T*>(L, -1);
        lua_pop(L, 1);
        return out;
    }
};

// A tap lands its unit through the input's script entry and one landing call, which records
// the spawn and makes the map object; the army's counts are read once, and the next group is
// looked for only when the tap used its group up. The unit's block then follows the unit
// through the battle's view, with no script at all between steps.
TEST_F(BattleScreenOnScreen, ATapLandsItsUnitInOneCallAndTheBlockFollowsTheUnitWithoutScripts) {
    if (!mScreen.mHaveRenderer) GTEST_SKIP() << "no renderer";
    battleWithMarines(2);
    Crossings crossings;

    const int32_t checks = input_manager::countChecks();
    crossings.start();
    tap({30.f, 40.f});
    crossings.stop();
    EXPECT_EQ(input_manager::countChecks() - checks, 1);
    EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), 1);
    EXPECT_EQ(crossings.named("Lua:spawnUnit"), 1) << crossings.list();
    EXPECT_EQ(crossings.named("C:input_landUnit"), 1) << crossings.list();
    EXPECT_EQ(crossings.named("Lua:LuaCreateGameObject"), 1) << crossings.list();
    for (const char* gone : {"C:spawnUnitAll", "C:getAllUnitLevel", "C:createGameObject", "C:getMode", "C:getNumUnits",
                             "C:getUnitCount", "C:getUnitNumSpawned"})
        EXPECT_EQ(crossings.named(gone), 0) << gone << ": " << crossings.list();
    EXPECT_EQ(input_manager::getSpawnType(), 0) << "the group has a marine left";
    std::printf("crossings for a tap that leaves units in its group: %d (%s)\n", crossings.count, crossings.list().c_str());

    // The block stands where the unit landed, then follows it as its logic steps.
    GameLuaObject* unit = global<GameLuaObject>("BattleScripts.attackers[1].gameObj");
    Sprite* block = global<Sprite>("BattleScripts.attackers[1].block");
    ASSERT_TRUE(unit && block && unit->getUpdateLogic());
    const glm::vec2 half{12.f, 12.f};
    auto blockAt = [&block](glm::vec2 point) {
        EXPECT_NEAR(block->getPosition()[0], point.x, 0.01f);
        EXPECT_NEAR(block->getPosition()[1], point.y, 0.01f);
    };
    blockAt(map::toScreen(30.f, 40.f) - half);
    // A step of its logic after its path moved it: the scripts call nothing of the engine
    // (the logic only tells the unit's script that its path is done).
    crossings.start();
    unit->getGamePosition().x = 33.f;
    unit->getGamePosition().y = 38.f;
    unit->getUpdateLogic()->update(GameLuaObject::kStep);
    crossings.stop();
    EXPECT_EQ(std::count_if(crossings.names.begin(), crossings.names.end(),
                            [](const std::string& n) { return n.rfind("C:", 0) == 0; }),
              0)
        << crossings.list();
    const glm::vec2 there = map::toScreen(33.f, 38.f);
    blockAt(there - half);
    Render::get()->getView().setCenter(there.x, there.y);
    Sprite::sortZLayers();
    mScreen.frame();
    const Rgba drawn = mScreen.mainPixel(Screen::kSize / 2, Screen::kSize / 2);
    EXPECT_TRUE(test::near(drawn, Rgba{0xE0, 0x20, 0x20, 0xFF}))
        << int(drawn.r) << "," << int(drawn.g) << "," << int(drawn.b);

    // The second marine uses the group up: the screen then looks for the next group (none).
    crossings.start();
    tap({20.f, 40.f});
    crossings.stop();
    EXPECT_EQ(session().getArmies().getNumSpawnedUnits(), 2);
    EXPECT_EQ(input_manager::getSpawnType(), -1);
    EXPECT_EQ(crossings.named("C:input_landUnit"), 1) << crossings.list();
    EXPECT_EQ(crossings.named("C:getNumUnits"), 1) << crossings.list();

    // The units leave: their blocks go with them.
    ASSERT_TRUE(mScript.run("first = BattleScripts.attackers[1] first:leave()"));
    EXPECT_EQ(mScript.eval("BattleScreen.sprites[first] == nil and first.block == nil"), "true");
    EXPECT_EQ(mScript.eval("BattleScreen.sprites[BattleScripts.attackers[2]] ~= nil"), "true");
    ASSERT_TRUE(mScript.run("BattleScripts.attackers[2]:leave()"));
    EXPECT_EQ(mScript.eval("next(BattleScreen.sprites) == nil"), "true");
}

}  // namespace
