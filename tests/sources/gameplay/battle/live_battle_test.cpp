// The session's battle in the game: it begins when the attack session enters its battle,
// each battle step moves the session's timer and its attack log, and it ends with the
// session's battle. Driven by frames of the root queue, the record, the timer and the
// log's time come out the same at any frame rate.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "modules.pb.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/logic/tech_attackers.h"
#include "sources/gameplay/map/GamePosition.h"
#include "tests/sources/gameAPI/logic/attack/attack_log_support.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"
#include "tests/support/BattleMap.h"

namespace {

using gameAPI::AttackInfo;
using gameAPI::AttackLog;

// What a battle leaves that must not depend on the frames it ran in.
struct Ended {
    std::string record;
    float timer = 0.f;
    float logTime = 0.f;
    int32_t battleTime = -1;
    bool operator==(const Ended&) const = default;
};

// The replay's end finishes the session's battle, as the game's listener does.
class FinishingListener : public attack_log_test::RecordingListener {
public:
    AttackInfo* session = nullptr;
    int finished = 0;
    void replayFinished() override {
        ++finished;
        session->finishBattle("");
    }
};

class LiveBattleTest : public starbase_test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        live_battle::install();
    }
    void TearDown() override {
        live_battle::uninstall();
        SessionTest::TearDown();
    }

    static AttackData army() {
        AttackData data = attackData();
        addUnits(data.mutable_own_units(), 0, 3);
        return data;
    }

    // Frames of `dt` through the whole update manager until the battle has handed out `steps`.
    static void runTo(int64_t steps, float dt) {
        for (int guard = 0; battle::stepCount() < steps && guard < 100000; ++guard) gDefaultManager->update(dt);
        ASSERT_EQ(battle::stepCount(), steps);
    }

    // An attack at `fps`: a spawn one second in, three seconds of battle, the player's finish.
    Ended attack(float fps) {
        loadAttack(army());
        enterBattle();
        EXPECT_NE(live_battle::running(), nullptr);
        EXPECT_EQ(battle::current(), live_battle::running());
        EXPECT_TRUE(AttackInfo::isSteppedByBattle());
        const float dt = 1.f / fps;
        runTo(30, dt);
        EXPECT_TRUE(session().getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, 7, false));
        runTo(90, dt);
        Ended run;
        run.timer = session().getBattleTimer();
        run.logTime = session().getAttackLogPtr()->getLogTime();
        EXPECT_TRUE(session().finishBattle("surrender"));
        run.battleTime = session().getBattleTime();
        const attack_log_test::Bytes bytes = attack_log_test::recorded(*session().getAttackLogPtr());
        run.record.assign(bytes.begin(), bytes.end());
        return run;
    }
};

TEST_F(LiveBattleTest, TheTimerAndTheLogFollowTheStepsAtAnyFrameRate) {
    const Ended first = attack(30.f);
    // Ninety steps: the timer and the log moved by exactly that much battle time.
    float timer = 180.f, logTime = 0.f;
    for (int i = 0; i < 90; ++i) {
        timer -= battle::kStep;
        logTime += battle::kStep;
    }
    EXPECT_EQ(first.timer, timer);
    EXPECT_EQ(first.logTime, logTime);
    EXPECT_EQ(first.battleTime, 180 - int32_t(timer));
    ASSERT_GT(first.record.size(), 44u);
    for (float fps : {60.f, 144.f, 30.f}) {
        SCOPED_TRACE(fps);
        EXPECT_EQ(attack(fps), first);
    }
}

TEST_F(LiveBattleTest, TheBattleEndsWithTheSessionsBattleAndNoneIsLeft) {
    attack(30.f);
    EXPECT_EQ(session().getStatus(), AttackInfo::sFinishing);
    EXPECT_EQ(battle::current(), nullptr);
    EXPECT_EQ(live_battle::running(), nullptr);
    EXPECT_FALSE(AttackInfo::isSteppedByBattle());
    // Frames after the finish step no battle.
    gDefaultManager->update(0.5f);
    EXPECT_EQ(battle::stepCount(), -1);

    // Leaving the base mid-battle ends it too.
    loadAttack(army());
    enterBattle();
    ASSERT_NE(battle::current(), nullptr);
    live_battle::uninstall();
    EXPECT_EQ(battle::current(), nullptr);
    EXPECT_FALSE(AttackInfo::isSteppedByBattle());
}

TEST_F(LiveBattleTest, AReplayPlaysOnStepsAndItsEndLeavesNoBattle) {
    const Ended recorded = attack(30.f);
    std::vector<Ended> replays;
    for (float fps : {30.f, 60.f}) {
        SCOPED_TRACE(fps);
        game_logic::profile_data::ProfileData profile = attackProfile(army());
        profile.set_mode(game_logic::profile_data::MODE_REPLAY);
        profile.mutable_replay_mode_data()->set_log_data(recorded.record);
        load(profile);
        FinishingListener listener;
        listener.session = &session();
        session().getAttackLogPtr()->setReplayListener(&listener);
        session().startPreview();
        ASSERT_TRUE(session().goToBattle());
        ASSERT_NE(battle::current(), nullptr);
        for (int guard = 0; session().getStatus() == AttackInfo::sBattle && guard < 10000; ++guard)
            gDefaultManager->update(1.f / fps);
        EXPECT_EQ(session().getStatus(), AttackInfo::sFinished);
        EXPECT_EQ(listener.finished, 1);
        EXPECT_EQ(battle::current(), nullptr);
        EXPECT_FALSE(AttackInfo::isSteppedByBattle());
        EXPECT_EQ(listener.events(), std::vector<std::string>{"spawnMainUnit(0,5,7)"});
        Ended run;
        run.logTime = session().getAttackLogPtr()->getLogTime();
        run.battleTime = session().getBattleTime();
        replays.push_back(run);
    }
    EXPECT_EQ(replays[0], replays[1]);
}

// What the scene registers before the battle (the towers of the base) is still there when
// it starts: the battle's parts are reset once, when the session is entered, not again at
// its start, and the preview runs no battle steps.
int gResets = 0;
struct CountedPart {
    CountedPart() { battle::addPart({"live battle test", [] { ++gResets; }, nullptr}); }
    ~CountedPart() { battle::removePart("live battle test"); }
};
TEST_F(LiveBattleTest, TheSceneMadeBeforeTheBattleStaysInIt) {
    const CountedPart part;
    gResets = 0;
    loadAttack(army());
    ASSERT_TRUE(session().startPreview());
    ASSERT_NE(battle::current(), nullptr);
    EXPECT_EQ(gResets, 1);
    EXPECT_FALSE(AttackInfo::isSteppedByBattle());
    for (int i = 0; i < 30; ++i) gDefaultManager->update(1.f / 30.f);
    EXPECT_EQ(battle::stepCount(), 0);
    ASSERT_TRUE(session().goToBattle());
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
    ASSERT_EQ(session().getStatus(), AttackInfo::sBattle);
    EXPECT_EQ(gResets, 1);
    runTo(3, 1.f / 30.f);
    EXPECT_FLOAT_EQ(session().getAttackLogPtr()->getLogTime(), 3 * battle::kStep);
}

// A map object that notes, at each of its updates, the battle step and the log's time.
class StepNoter : public Vary {
public:
    std::vector<std::pair<int64_t, float>> seen;
    const AttackLog* log = nullptr;
    bool update(float) override {
        seen.emplace_back(battle::stepCount(), log->getLogTime());
        return true;
    }
};

// Frames that carry several steps (a low frame rate, a faster battle) still give each map
// object one update per step, after the log has reached that step: what an object records
// is stamped with its own step.
TEST_F(LiveBattleTest, MapObjectsTakeEachStepAfterTheLog) {
    ASSERT_TRUE(test::makeMapObjectQueue());
    std::vector<std::vector<std::pair<int64_t, float>>> runs;
    for (const auto& [fps, speed] : {std::pair{30.f, 1}, std::pair{10.f, 1}, std::pair{30.f, 3}}) {
        SCOPED_TRACE(fps);
        loadAttack(army());
        enterBattle();
        ASSERT_NE(live_battle::running(), nullptr);
        live_battle::running()->clock().setSpeed(float(speed));
        StepNoter noter;
        noter.log = session().getAttackLogPtr();
        ASSERT_TRUE(vary::addToQueue(&noter, GAME_LUA_OBJECTS_VARY_QUEUE));
        runTo(30, 1.f / fps);
        EXPECT_TRUE(session().finishBattle("surrender"));
        gDefaultManager->removeVary(&noter);
        runs.push_back(noter.seen);
    }
    ASSERT_EQ(runs[0].size(), 30u);
    float logTime = 0.f;
    for (int64_t step = 1; step <= 30; ++step) {
        logTime += battle::kStep;
        EXPECT_EQ(runs[0][size_t(step - 1)], std::make_pair(step, logTime));
    }
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
    // Once the battle is over the queue runs by itself again.
    gDefaultManager->update(0.5f);
    EXPECT_FALSE(gDefaultManager->getQueue(GAME_LUA_OBJECTS_VARY_QUEUE)->paused);
    test::dropMapObjectQueue();
}

// Level 0 of a kinetic armor, and the stats of simple modules: duration 20 %, range 50 %.
const char* const kArmorTechnology =
    "<plist version=\"1.0\"><dict><key>kinetic_armor</key><array><dict><key>duration</key><real>10</real>"
    "<key>radius</key><real>3</real></dict></array></dict></plist>";
const char* const kModuleStats =
    "<plist version=\"1.0\"><dict><key>module_attributes</key><dict><key>attributes_by_module</key><dict>"
    "<key>kinetic_armor</key><dict><key>simple</key><array><string>duration</string><string>range</string>"
    "</array></dict></dict></dict>"
    "<key>module_stat</key><array><dict><key>tier1_duration</key><integer>20</integer>"
    "<key>tier1_range</key><integer>50</integer></dict></array></dict></plist>";

void addModule(game_logic::profile_data::AttackModeData& data, game_logic::modules::ModuleType type, bool active) {
    game_logic::modules::Module* module = data.mutable_modules()->add_modules();
    module->set_type(type);
    module->set_tier(game_logic::modules::TIER_SIMPLE);
    module->set_level(0);
    module->set_active(active);
}

// The battle the game sets up finds a technology's module among the attacker's modules of
// the session, live and in a replay; an inactive one, or none, leaves its numbers alone.
TEST_F(LiveBattleTest, ATechnologyTakesTheAttackersActiveModuleOfItsType) {
    useDocumentText(gameAPI::cfg::docTechnologies, kArmorTechnology);
    useDocumentText(gameAPI::cfg::docModules, kModuleStats);
    const auto armor = [](GamePosition& at) {
        auto logic = std::make_unique<techs_logic::KineticArmorUpdateLogic>(&at);
        logic->setLevel(0);
        return logic;
    };
    GamePosition at;
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        AttackData data = army();
        addModule(data, game_logic::modules::MODULE_FURY, true);
        addModule(data, game_logic::modules::MODULE_KINETIC_ARMOR, active);
        loadAttack(data);
        enterBattle();
        const auto live = armor(at);
        EXPECT_EQ(live->getModule() != nullptr, active);
        EXPECT_FLOAT_EQ(live->getLiveTime(), active ? 12.f : 10.f);
        EXPECT_FLOAT_EQ(live->getRange(), active ? 4.5f : 3.f);
        EXPECT_TRUE(session().finishBattle("surrender"));
        const attack_log_test::Bytes bytes = attack_log_test::recorded(*session().getAttackLogPtr());

        game_logic::profile_data::ProfileData profile = attackProfile(data);
        profile.set_mode(game_logic::profile_data::MODE_REPLAY);
        profile.mutable_replay_mode_data()->set_log_data(std::string(bytes.begin(), bytes.end()));
        load(profile);
        session().startPreview();
        ASSERT_TRUE(session().goToBattle());
        const auto replayed = armor(at);
        EXPECT_EQ(replayed->getModule() != nullptr, active);
        EXPECT_FLOAT_EQ(replayed->getLiveTime(), live->getLiveTime());
        EXPECT_FLOAT_EQ(replayed->getRange(), live->getRange());
    }
}

TEST(LiveBattleSeed, TheSeedIsTheDefendersIdHashed) {
    // FNV-1a 64 of the id; an absent id is the empty one.
    EXPECT_EQ(live_battle::seedFor(""), 14695981039346656037ull);
    EXPECT_EQ(live_battle::seedFor(nullptr), live_battle::seedFor(""));
    EXPECT_EQ(live_battle::seedFor("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_NE(live_battle::seedFor("local-defender"), live_battle::seedFor("local-player"));
}

}  // namespace
