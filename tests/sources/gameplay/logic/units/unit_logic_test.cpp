// The unit registry and uids, the unit's step (life time, shield time, path, sprites) and
// the dead zone read from the attack document.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "core/plist/elements.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/pathfinder.h"
#include "tests/sources/gameplay/logic/units/FakeScripts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Restore.h"

namespace units_test {
namespace {

constexpr int32_t kSelf = 1;

TEST(UnitRegistry, UidsCountFrom10000InEachBattleAndTheOrderIsKept) {
    FakeScripts scripts;
    battle::Battle battle;
    battle.begin(1);
    GamePosition position;
    auto first = std::make_unique<UnitUpdateLogic>(&position, nullptr, true);
    UnitUpdateLogic drone(&position, nullptr, false);
    auto second = std::make_unique<UnitUpdateLogic>(&position, nullptr, true);
    auto third = std::make_unique<UnitUpdateLogic>(&position, nullptr, true);
    EXPECT_EQ(first->getUID(), 10000);
    EXPECT_EQ(drone.getUID(), 0);
    EXPECT_EQ(second->getUID(), 10001);
    EXPECT_EQ(third->getUID(), 10002);
    ASSERT_EQ(UnitUpdateLogic::getUnitCount(), 3);

    second.reset();
    ASSERT_EQ(UnitUpdateLogic::getUnitCount(), 2);
    EXPECT_EQ(UnitUpdateLogic::getUnit(0), first.get());
    EXPECT_EQ(UnitUpdateLogic::getUnit(1), third.get());
    std::vector<int32_t> seen;
    UnitUpdateLogic::forEachUnit([&](UnitUpdateLogic& u) {
        seen.push_back(u.getUID());
        return false;
    });
    EXPECT_EQ(seen, std::vector<int32_t>{10000});

    // The next battle starts from an empty registry and uid 10000 again.
    battle.begin(2);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 0);
    UnitUpdateLogic next(&position, nullptr, true);
    EXPECT_EQ(next.getUID(), 10000);
    EXPECT_EQ(UnitUpdateLogic::getUnit(0), &next);
    first.reset();  // from the battle before: nothing to remove
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 1);
}

TEST(UnitRegistry, TheRegistryIsPartOfTheStepHash) {
    battle::Battle battle;
    battle.begin(1);
    GamePosition position;
    battle::StepHash before;
    battle.hash(before);
    UnitUpdateLogic unit(&position, nullptr, true);
    battle::StepHash after;
    battle.hash(after);
    EXPECT_NE(before.value(), after.value());
}

uint64_t hashOf(const UnitUpdateLogic& unit) {
    battle::StepHash h;
    unit.hash(h);
    return h.value();
}

// The unit keeps the hash's block of its own fields from step to step: each way of writing
// one of them shows in its very next hash.
TEST(UnitHash, EveryWriteOfAHashedFieldChangesTheNextHash) {
    using Write = std::function<void(UnitUpdateLogic&)>;
    const auto nothing = [](UnitUpdateLogic&) {};
    const auto step = [](UnitUpdateLogic& u) { u.update(battle::kStep); };
    struct Case {
        const char* what;
        Write before, write;
    };
    const Case cases[] = {
        {"enemy", nothing, [](UnitUpdateLogic& u) { u.setIsEnemy(true); }},
        {"target type", nothing, [](UnitUpdateLogic& u) { u.setTargetType(UnitUpdateLogic::ttAll); }},
        {"quantum artifact", nothing, [](UnitUpdateLogic& u) { u.setHasQuantumArtifact(true); }},
        {"reflection artifact", nothing, [](UnitUpdateLogic& u) { u.setHasReflectionArtifact(true); }},
        {"emp", nothing, [](UnitUpdateLogic& u) { u.setEmpTime(2.f); }},
        {"hack", nothing, [](UnitUpdateLogic& u) { u.setHackTime(2.f); }},
        {"hacking performance", nothing, [](UnitUpdateLogic& u) { u.setHackingPerformance(0.5f); }},
        {"flying", nothing, [](UnitUpdateLogic& u) { u.setIsFlying(true); }},
        {"life time", nothing, [](UnitUpdateLogic& u) { u.setLifeTime(3.f); }},
        {"life time passing", [](UnitUpdateLogic& u) { u.setLifeTime(3.f); }, step},
        {"shield set up", nothing, [](UnitUpdateLogic& u) { u.setupShield(2.f); }},
        {"shield on", [](UnitUpdateLogic& u) { u.setupShield(2.f); },
         [](UnitUpdateLogic& u) { u.setShieldActive(true); }},
        {"shield time passing",
         [](UnitUpdateLogic& u) {
             u.setupShield(2.f);
             u.setShieldActive(true);
         },
         step},
        {"shield off",
         [](UnitUpdateLogic& u) {
             u.setupShield(2.f);
             u.setShieldActive(true);
         },
         [](UnitUpdateLogic& u) { u.setShieldActive(false); }},
        {"inert", nothing, [](UnitUpdateLogic& u) { u.removeAllSpritesFromUpdateList(); }},
        {"unit type", nothing, [](UnitUpdateLogic& u) { u.getUnitType(); }},
        {"dead zone", [](UnitUpdateLogic& u) { u.getUnitType(); }, [](UnitUpdateLogic& u) { u.getDeadZone(); }},
        {"buff", nothing, [](UnitUpdateLogic& u) { u.addBuff(BuffType::attackDPS, 2.f, 1.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeScripts scripts;
        scripts.answerNumber(kSelf, "getUnitCType", 1);
        battle::Battle battle;
        battle.begin(1);
        GamePosition position;
        UnitUpdateLogic unit(&position, nullptr, true);
        unit.setScriptRef(kSelf);
        c.before(unit);
        const uint64_t before = hashOf(unit);
        EXPECT_EQ(hashOf(unit), before);
        c.write(unit);
        EXPECT_NE(hashOf(unit), before);
        EXPECT_TRUE(unit.hashHeadIsCurrent());
    }
}

TEST(UnitRegistry, ABadIndexIsLoggedAndAnswersNull) {
    test::LogCapture log;
    battle::Battle battle;
    battle.begin(1);
    for (int32_t index : {-1, 0, 5}) EXPECT_EQ(UnitUpdateLogic::getUnit(index), nullptr);
    EXPECT_TRUE(log.asserted("index >= 0 && index < msUnits.size()"));
    EXPECT_TRUE(log.contains("UnitUpdateLogic::getUnit - invalid index: 5"));
}

TEST(UnitRegistry, UidsBeyond16BitsAreRefused) {
    test::LogCapture log;
    battle::Battle battle;
    battle.begin(1);
    while (battle.peekUid() < uint32_t(UnitUpdateLogic::kMaxUid)) battle.nextUid();
    GamePosition position;
    UnitUpdateLogic last(&position, nullptr, true);
    UnitUpdateLogic beyond(&position, nullptr, true);
    EXPECT_EQ(last.getUID(), 65535);
    EXPECT_EQ(beyond.getUID(), 0);
    EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 1);
    EXPECT_TRUE(log.contains("not registered"));
}

TEST(UnitStep, ALifeTimeOf10SecondsEndsTheUnitAfter300StepsInAnyState) {
    FakeScripts scripts;
    struct Case {
        int32_t state;
        bool inert;
    };
    const Case cases[] = {{UnitUpdateLogic::stateAlive, false}, {UnitUpdateLogic::stateDead, false},
                          {UnitUpdateLogic::statePaused, false}, {UnitUpdateLogic::stateRising, false},
                          {UnitUpdateLogic::stateAlive, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.inert ? ", inert" : ""));
        GamePosition position;
        UnitUpdateLogic unit(&position, nullptr, false);
        unit.setState(c.state);
        if (c.inert) unit.removeAllSpritesFromUpdateList();
        unit.setLifeTime(10.f);
        int32_t steps = 1;
        while (unit.update(battle::kStep) && steps < 1000) ++steps;
        EXPECT_EQ(steps, 300);
    }
    GamePosition position;
    UnitUpdateLogic unlimited(&position, nullptr, false);
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(unlimited.update(battle::kStep));
}

TEST(UnitStep, ASetUpShieldComesUpAtTheNextStepAndEndsWithItsTime) {
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    unit.setScriptRef(kSelf);
    unit.setupShield(0.f);  // nothing
    EXPECT_FALSE(unit.isShieldSetUp());
    unit.setupShield(0.5f);
    EXPECT_TRUE(unit.isShieldSetUp());
    EXPECT_FALSE(unit.isShieldActive());
    // Eighths of a second add up without rounding; the step that brings it up counts too.
    unit.update(0.125f);
    EXPECT_TRUE(unit.isShieldActive());
    EXPECT_EQ(scripts.count(kSelf, "onShieldActivated"), 1);
    int32_t steps = 1;
    while (unit.isShieldActive() && steps < 100) {
        unit.update(0.125f);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(unit.isShieldSetUp());
    EXPECT_EQ(unit.getShieldTime(), -1.f);
    const auto over = scripts.callsOf(kSelf, "onShieldIsOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_TRUE(over[0].args.empty());
}

TEST(UnitStep, SwitchingTheShieldOnTwiceAsserts) {
    test::LogCapture log;
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    unit.setShieldActive(true);
    EXPECT_TRUE(log.asserted("mShieldTime > 0"));
    unit.setShieldActive(true);
    EXPECT_TRUE(log.asserted("mUseShield == false"));
    unit.setShieldActive(false);
    EXPECT_FALSE(unit.isShieldActive());
}

TEST(UnitStep, AnAttackingProtoplasmEmitterHealsEveryStep) {
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    unit.setScriptRef(kSelf);
    scripts.answerNumber(kSelf, "getUnitCType", 7);
    unit.update(battle::kStep);
    EXPECT_EQ(scripts.count(kSelf, "onMakeHeal"), 0);  // a defender
    unit.setIsEnemy(true);
    unit.update(battle::kStep);
    unit.update(battle::kStep);
    EXPECT_EQ(scripts.count(kSelf, "onMakeHeal"), 2);
    EXPECT_EQ(scripts.count(kSelf, "getUnitCType"), 1);
}

TEST(UnitStep, AHealerWithNobodyToHealWaitsUntilTheHealersAreWoken) {
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false), other(&position, nullptr, false);
    constexpr int32_t kOther = 2;
    unit.setScriptRef(kSelf);
    other.setScriptRef(kOther);
    for (int32_t ref : {kSelf, kOther}) scripts.answerNumber(ref, "getUnitCType", 7);
    unit.setIsEnemy(true);
    other.setIsEnemy(true);
    // A false answer (or none, or a failed call) keeps the call on every step.
    scripts.answerBool(kSelf, "onMakeHeal", false);
    unit.update(battle::kStep);
    unit.update(battle::kStep);
    EXPECT_EQ(scripts.count(kSelf, "onMakeHeal"), 2);

    scripts.answerBool(kSelf, "onMakeHeal", true);
    unit.update(battle::kStep);
    unit.update(battle::kStep);
    unit.update(battle::kStep);
    EXPECT_EQ(scripts.count(kSelf, "onMakeHeal"), 3);
    other.update(battle::kStep);  // each healer is idle on its own answer
    EXPECT_EQ(scripts.count(kOther, "onMakeHeal"), 1);

    // Woken, it is asked again on its next step, and waits again on the same answer.
    UnitUpdateLogic::wakeHealers();
    unit.update(battle::kStep);
    unit.update(battle::kStep);
    EXPECT_EQ(scripts.count(kSelf, "onMakeHeal"), 4);
    scripts.answerBool(kSelf, "onMakeHeal", false);
    UnitUpdateLogic::wakeHealers();
    unit.update(battle::kStep);
    unit.update(battle::kStep);
    EXPECT_EQ(scripts.count(kSelf, "onMakeHeal"), 6);
}

// The attack document of a dead-zone case.
plist::Element* gAttack = nullptr;
plist::Elem attackSource(uint32_t index) { return index == gameAPI::cfg::docAttack ? plist::Elem(gAttack) : plist::Elem(); }

TEST(UnitDeadZone, OnlyARobomineHasOneAndNeverBelowZero) {
    struct Case {
        int32_t unitType;
        bool configured;
        int32_t value;
        float expected;
    };
    const Case cases[] = {{4, true, 7, 7.f}, {4, true, -3, 0.f}, {4, false, 0, 25.f}, {1, true, 7, 0.f},
                          {9, true, 7, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.unitType << " zone " << c.value);
        gAttack = plist::createDict("", nullptr);
        if (c.configured) plist::Elem(gAttack).addDict("battle").addInt("robomine_dead_zone", c.value);
        gameAPI::cfg::setSource(&attackSource);
        FakeScripts scripts;
        scripts.answerNumber(kSelf, "getUnitCType", c.unitType);
        GamePosition position;
        UnitUpdateLogic unit(&position, nullptr, false);
        unit.setScriptRef(kSelf);
        EXPECT_EQ(unit.getDeadZone(), c.expected);
        EXPECT_EQ(unit.getDeadZone(), c.expected);
        EXPECT_EQ(scripts.count(kSelf, "getUnitCType"), 1);
        gameAPI::cfg::setSource(nullptr);
        delete gAttack;
        gAttack = nullptr;
    }
}

TEST(UnitType, ANonNumberAnswerIsLoggedAndReadsZero) {
    test::LogCapture log;
    FakeScripts scripts;
    scripts.answerString(kSelf, "getUnitCType", "robomine");
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    unit.setScriptRef(kSelf);
    EXPECT_EQ(unit.getUnitType(), 0);
    EXPECT_TRUE(log.contains("function must return a number, actual return type is [string]"));
}

// Records where the unit puts its sprites.
struct ViewSprite {
    bool visible = true;
    bool animated = true;
    glm::vec2 position{0.f, 0.f};
    int32_t depth = -1;
    float animatedFor = 0.f;
};

class RecordingView : public battle::View {
public:
    bool isVisible(const battle::ViewSprite* s) const override { return s && of(s)->visible; }
    void setPosition(battle::ViewSprite* s, glm::vec2 p) override { of(s)->position = p; }
    void setDepth(battle::ViewSprite* s, int32_t depth) override { of(s)->depth = depth; }
    bool advanceAnimation(battle::ViewSprite* s, float dt) override {
        if (!of(s)->animated) return false;
        of(s)->animatedFor += dt;
        return true;
    }
    static ViewSprite* of(const battle::ViewSprite* s) {
        return reinterpret_cast<ViewSprite*>(const_cast<battle::ViewSprite*>(s));
    }
    static battle::ViewSprite* handle(ViewSprite& s) { return reinterpret_cast<battle::ViewSprite*>(&s); }
};

TEST(UnitSprites, PlacedOnTheUnitWithTheirOffsetsAndDepths) {
    test::LogCapture log;
    FakeScripts scripts;
    RecordingView view;
    const test::Restore restoreView{battle::installedView(), battle::setView};
    battle::setView(&view);
    GamePosition position;
    position.x = 20.f;
    position.y = 30.f;
    position.size = 3;
    UnitUpdateLogic unit(&position, nullptr, false);
    ViewSprite body, shadow, hidden, still;
    hidden.visible = false;
    still.animated = false;
    shadow.depth = 77;
    unit.addSpriteToUpdateList(RecordingView::handle(body), {0.f, 0.f}, 2, false, true);
    unit.addSpriteToUpdateList(RecordingView::handle(shadow), {5.f, -4.f}, 0, true, false);
    unit.addSpriteToUpdateList(RecordingView::handle(hidden), {0.f, 0.f}, 0, false, true);
    unit.addSpriteToUpdateList(RecordingView::handle(still), {0.f, 0.f}, 0, false, true);
    unit.addSpriteToUpdateList(nullptr, {0.f, 0.f}, 0, false, true);
    EXPECT_EQ(unit.getSprites().size(), 4);
    unit.update(battle::kStep);

    // Screen point of (20, 30): x = 50 * 35.4717 + 177.8868, y = 10 * 20.503145 + 1784.0251;
    // the corner cell (19, 29) lies on the same screen row.
    const float sx = 50.f * 35.4717f + 177.8868f;
    const float sy = 10.f * 20.503145f + 1784.0251f;
    EXPECT_FLOAT_EQ(body.position.x, sx);
    EXPECT_FLOAT_EQ(body.position.y, sy);
    EXPECT_EQ(body.depth, int32_t(sy + 1000.f) + 2);
    EXPECT_FLOAT_EQ(body.animatedFor, battle::kStep);
    EXPECT_FLOAT_EQ(shadow.position.x, sx + 5.f);
    EXPECT_FLOAT_EQ(shadow.position.y, sy - 4.f);
    EXPECT_EQ(shadow.depth, 77);
    EXPECT_EQ(hidden.depth, -1);
    EXPECT_TRUE(log.asserted("aminSpr"));

    unit.removeSpriteFromUpdateList(RecordingView::handle(body));
    EXPECT_EQ(unit.getSprites().size(), 3);
    EXPECT_EQ(unit.getSprites().at(0).sprite, RecordingView::handle(still));  // the last moved in
    unit.removeSpriteFromUpdateList(RecordingView::handle(body));
    EXPECT_TRUE(log.asserted("index >= 0"));
    EXPECT_EQ(unit.getSprites().size(), 3);
    battle::setView(nullptr);
}

TEST(UnitSprites, TheListHoldsAt24) {
    test::LogCapture log;
    RecordingView view;
    const test::Restore restoreView{battle::installedView(), battle::setView};
    battle::setView(&view);
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    std::vector<ViewSprite> sprites(25);
    for (ViewSprite& s : sprites) unit.addSpriteToUpdateList(RecordingView::handle(s), {0.f, 0.f}, 0, false, false);
    EXPECT_EQ(unit.getSprites().size(), 24);
    EXPECT_TRUE(log.asserted("canAdd()"));
    battle::setView(nullptr);
}

TEST(UnitSprites, ADeadUnitPlacesNothingAndAnInertOneStopsForGood) {
    FakeScripts scripts;
    RecordingView view;
    const test::Restore restoreView{battle::installedView(), battle::setView};
    battle::setView(&view);
    GamePosition position;
    position.x = position.y = 10.f;
    UnitUpdateLogic unit(&position, nullptr, false);
    ViewSprite body;
    unit.addSpriteToUpdateList(RecordingView::handle(body), {0.f, 0.f}, 0, false, false);
    unit.setState(UnitUpdateLogic::stateDead);
    unit.update(battle::kStep);
    EXPECT_EQ(body.depth, -1);
    unit.setState(UnitUpdateLogic::statePaused);
    unit.update(battle::kStep);
    EXPECT_NE(body.depth, -1);
    unit.removeAllSpritesFromUpdateList();
    EXPECT_TRUE(unit.isInert());
    EXPECT_EQ(unit.getSprites().size(), 0);
    battle::setView(nullptr);
}

plist::Elem noDocuments(uint32_t) { return plist::Elem(); }

// Paths read the attack document; these tests run on its defaults.
class UnitPath : public ::testing::Test {
protected:
    void SetUp() override { gameAPI::cfg::setSource(&noDocuments); }
    void TearDown() override { gameAPI::cfg::setSource(nullptr); }
};

TEST_F(UnitPath, AUnitWalksItsPathAndIsToldOnceItArrivesAndWhenItTurns) {
    FakeScripts scripts;
    battle::Runner runner(5);
    GameLuaObject* object = runner.addObject({10.f, 10.f}, 1, nullptr);
    Path* path = path::createPath({10.f, 10.f}, 3.f, 0, 0, object);
    auto* unit = new UnitUpdateLogic(&object->getGamePosition(), path, true);
    object->setUpdateLogic(unit);
    unit->setScriptRef(kSelf);
    ASSERT_TRUE(path->goTo({10.f, 16.f}, nullptr, false));
    int32_t frames = 0;
    while (scripts.count(kSelf, "onDestinationReached") == 0 && frames < 200) {
        runner.frame(battle::kStep);
        ++frames;
    }
    EXPECT_EQ(scripts.count(kSelf, "onDestinationReached"), 1);
    EXPECT_EQ(object->getGamePosition().x, 10.f);
    EXPECT_EQ(object->getGamePosition().y, 16.f);
    // 6 cells at 3 cells a second: 2 s, and a few steps for the waypoints passed.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 70);
    const auto turns = scripts.callsOf(kSelf, "onRotationIndexChanged");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_NEAR(turns[0].args[0].number, 90.0, 1e-3);
    for (int i = 0; i < 10; ++i) runner.frame(battle::kStep);
    EXPECT_EQ(scripts.count(kSelf, "onDestinationReached"), 1);

    // A path destroyed under the unit is no longer walked.
    path::destroyPath(path);
    EXPECT_EQ(unit->getPath(), nullptr);
    runner.frame(battle::kStep);
}

TEST_F(UnitPath, ADeferredSearchIsAskedAgainAtTheNextStepAndAFailureIsTold) {
    FakeScripts scripts;
    battle::Runner runner(5);
    // The cell (40, 40) closed in all round.
    for (int32_t d = -1; d <= 1; ++d) {
        pathfinder::getGrid()->node(40 + d, 39)->walkable = false;
        pathfinder::getGrid()->node(40 + d, 41)->walkable = false;
        pathfinder::getGrid()->node(39, 40 + d)->walkable = false;
        pathfinder::getGrid()->node(41, 40 + d)->walkable = false;
    }
    struct Walker {
        GameLuaObject* object;
        Path* path;
        UnitUpdateLogic* unit;
    };
    auto walker = [&](glm::vec2 at, int32_t ref) {
        GameLuaObject* object = runner.addObject(at, 1, nullptr);
        Path* path = path::createPath(at, 3.f, 0, 0, object);
        auto* unit = new UnitUpdateLogic(&object->getGamePosition(), path, true);
        object->setUpdateLogic(unit);
        unit->setScriptRef(ref);
        return Walker{object, path, unit};
    };
    const Walker reaching = walker({10.f, 10.f}, 1);
    const Walker failing = walker({20.f, 20.f}, 2);

    // This step's budget is spent: both searches wait.
    pathfinder::setCellBudgetPerStep(1);
    Path other({60.f, 60.f}, 1.f, 0, 0, nullptr);
    ASSERT_TRUE(other.goTo({65.f, 65.f}, nullptr, false));
    ASSERT_TRUE(reaching.path->goTo({10.f, 16.f}, nullptr, false));
    ASSERT_TRUE(failing.path->goTo({40.f, 40.f}, nullptr, false));
    ASSERT_EQ(reaching.path->getResult(), pathfinder::kDeferred);
    ASSERT_EQ(failing.path->getResult(), pathfinder::kDeferred);

    for (int i = 0; i < 90; ++i) runner.frame(battle::kStep);
    pathfinder::setCellBudgetPerStep(pathfinder::kDefaultCellBudgetPerStep);
    EXPECT_EQ(scripts.count(1, "onDestinationReached"), 1);
    EXPECT_EQ(scripts.count(1, "onDestinationFailed"), 0);
    EXPECT_EQ(reaching.object->getGamePosition().y, 16.f);
    EXPECT_EQ(scripts.count(2, "onDestinationFailed"), 1);
    EXPECT_EQ(scripts.count(2, "onDestinationReached"), 0);
    EXPECT_EQ(failing.object->getGamePosition().x, 20.f);
    path::destroyPath(reaching.path);
    path::destroyPath(failing.path);
}

TEST_F(UnitPath, AScriptMayRemoveItsUnitInAnyCallOfTheStep) {
    // Each callback of the step ends the map object (and with it the logic) on its first call.
    struct Case {
        const char* method;
        std::function<void(UnitUpdateLogic&, Path&)> prepare;
    };
    const Case cases[] = {
        {"onShieldActivated", [](UnitUpdateLogic& u, Path&) { u.setupShield(1.f); }},
        {"onRemoveBuff", [](UnitUpdateLogic& u, Path&) { u.addBuff(BuffType::attackDPS, 1.f, 0.01f); }},
        {"onDestinationReached", [](UnitUpdateLogic&, Path& p) { p.goTo({11.f, 10.f}, nullptr, false); }},
        {"onRotationIndexChanged", [](UnitUpdateLogic&, Path& p) { p.goTo({10.f, 14.f}, nullptr, false); }},
        {"onMakeHeal", [](UnitUpdateLogic& u, Path&) { u.setIsEnemy(true); }},
        {"getUnitCType", [](UnitUpdateLogic& u, Path&) { u.setIsEnemy(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        FakeScripts scripts;
        scripts.answerNumber(kSelf, "getUnitCType", 7);
        battle::Runner runner(5);
        GameLuaObject* object = runner.addObject({10.f, 10.f}, 1, nullptr);
        Path* path = path::createPath({10.f, 10.f}, 3.f, 0, 0, object);
        auto* unit = new UnitUpdateLogic(&object->getGamePosition(), path, true);
        object->setUpdateLogic(unit);
        unit->setScriptRef(kSelf);
        c.prepare(*unit, *path);
        bool removed = false;
        scripts.onCall(kSelf, c.method, [&] {
            if (removed) return;
            removed = true;
            delete object;
        });
        for (int i = 0; i < 60 && !removed; ++i) runner.frame(battle::kStep);
        EXPECT_TRUE(removed);
        EXPECT_TRUE(runner.objects().empty());
        EXPECT_EQ(UnitUpdateLogic::getUnitCount(), 0);
        path::destroyPath(path);
    }
}

TEST(UnitDamageIntakeRemoval, AHitEndsWhereTheScriptRemovedTheUnit) {
    for (const char* method : {"onShieldActivated", "tryToUseQuantumArtifact", "tryToUseReflectionArtifact",
                               "onRemoveBuff"}) {
        SCOPED_TRACE(method);
        FakeScripts scripts;
        GamePosition position;
        auto* unit = new UnitUpdateLogic(&position, nullptr, false);
        unit->setScriptRef(kSelf);
        unit->setupShield(1.f);
        unit->setHasQuantumArtifact(true);
        unit->setHasReflectionArtifact(true);
        unit->addBuff(BuffType::kineticArmor, 1.f, 0.f);
        scripts.onCall(kSelf, method, [&] { delete unit; });
        if (std::string(method) != "onShieldActivated") {
            unit->setShieldActive(true);
            unit->setShieldActive(false);
        }
        EXPECT_FALSE(unit->receiveDamage(10.f, 2));
        EXPECT_EQ(scripts.count(kSelf, "receiveDamage"), 0);
    }
}

// Two units wandering from free point to free point (picked by the battle's generator),
// one of them with a timed buff and a shield: its step hashes.
std::vector<uint64_t> wander(const std::vector<float>& frames) {
    FakeScripts scripts;
    battle::Runner runner(99);
    std::vector<Path*> paths;
    for (int32_t i = 0; i < 2; ++i) {
        const glm::vec2 at(20.f + 10.f * float(i), 20.f);
        GameLuaObject* object = runner.addObject(at, 1, nullptr);
        Path* path = path::createPath(at, 2.f + float(i), 0, 0, object);
        auto* unit = new UnitUpdateLogic(&object->getGamePosition(), path, true);
        object->setUpdateLogic(unit);
        unit->setScriptRef(i + 1);
        if (i == 1) {
            unit->addBuff(BuffType::attackDPS, 3.f, 2.5f);
            unit->setupShield(4.f);
        }
        scripts.onCall(i + 1, "onDestinationReached", [unit, path] {
            path->goTo(unit->getFreePosNearInRange(6.f, 2.f, 1.f), nullptr, false);
        });
        path->goTo({at.x, at.y + 5.f}, nullptr, false);
        paths.push_back(path);
    }
    for (float dt : frames) runner.frame(dt);
    while (runner.frame(0.f) > 0) {
    }
    EXPECT_GE(scripts.count(1, "onDestinationReached"), 3);  // it did wander
    EXPECT_EQ(scripts.count(2, "onShieldIsOver"), 1);
    std::vector<uint64_t> hashes = runner.stepHashes();
    for (Path* path : paths) path::destroyPath(path);
    return hashes;
}

TEST_F(UnitPath, AWanderingBattleStepsTheSameAtAnyFrameRate) {
    const std::vector<uint64_t> regular = wander(std::vector<float>(300, 1.f / 30.f));
    // 10 s in uneven frames: 1/60, 1/20 and 4/15 s in turn (each three add up to 1/3 s).
    std::vector<float> uneven;
    for (int i = 0; i < 30; ++i) {
        uneven.push_back(1.f / 60.f);
        uneven.push_back(1.f / 20.f);
        uneven.push_back(4.f / 15.f);
    }
    const std::vector<uint64_t> other = wander(uneven);
    ASSERT_EQ(regular.size(), 300u);
    ASSERT_EQ(other.size(), regular.size());
    for (size_t i = 0; i < regular.size(); ++i) ASSERT_EQ(other[i], regular[i]) << "step " << i;
}

TEST_F(UnitPath, AnEmpBlockHoldsTheUnitWhereItStands) {
    FakeScripts scripts;
    battle::Runner runner(5);
    GameLuaObject* object = runner.addObject({10.f, 10.f}, 1, nullptr);
    Path* path = path::createPath({10.f, 10.f}, 3.f, 0, 0, object);
    auto* unit = new UnitUpdateLogic(&object->getGamePosition(), path, true);
    object->setUpdateLogic(unit);
    unit->setEmpTime(1.f);
    ASSERT_TRUE(path->goTo({16.f, 10.f}, nullptr, false));
    for (int i = 0; i < 30; ++i) runner.frame(battle::kStep);
    EXPECT_EQ(object->getGamePosition().x, 10.f);
    unit->setEmpTime(0.f);
    for (int i = 0; i < 30; ++i) runner.frame(battle::kStep);
    EXPECT_GT(object->getGamePosition().x, 10.f);
    path::destroyPath(path);
}

}  // namespace
}  // namespace units_test
