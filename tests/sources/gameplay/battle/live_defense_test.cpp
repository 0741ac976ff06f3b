// The defense battle in the game: the live battle owns the waves of a defense session,
// steps them with the battle, hands their spawns to the scripts' globals and finishes
// the battle after the last wave. Driven by the same inputs at the same battle steps,
// every frame rate gives the same step hashes, spawns and report, battle after battle.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/defense_waves.h"
#include "sources/gameplay/battle/live_battle.h"
#include "sources/gameplay/map/script_calls.h"
#include "tests/sources/gameAPI/logic/attack/session_fixture.h"
#include "tests/support/BattleMap.h"

namespace {

using gameAPI::AttackInfo;

// Two waves of marines (rewards 0, 10, 20: wave 2 is the last), a short transition.
const char* const kDocument =
    "<plist version=\"1.0\"><dict>"
    "<key>hq_level_required</key><integer>1</integer>"
    "<key>reward_resource_type</key><string>red_credits</string>"
    "<key>rewards</key><array><integer>0</integer><integer>10</integer><integer>20</integer></array>"
    "<key>units_visual_levels</key><dict><key>1</key><integer>0</integer></dict>"
    "<key>wave_transition_duration</key><string>1s</string>"
    "<key>wave_duration</key><string>1m</string>"
    "<key>attacking_units_spawn_delay</key><string>1s</string>"
    "<key>wave_capacity</key><integer>40</integer>"
    "<key>point_spawn_speed</key><integer>10</integer>"
    "<key>wave_power_coefs_diff</key><dict><key>1</key><real>0.5</real></dict>"
    "<key>units_info</key><dict><key>1</key><dict><key>space_marine</key><dict>"
    "<key>capacity</key><integer>10</integer><key>min_spawn_count</key><integer>2</integer>"
    "<key>max_spawn_count</key><integer>4</integer><key>base_hp</key><integer>100</integer>"
    "<key>base_dps</key><integer>7</integer></dict></dict></dict>"
    "<key>heroes_info</key><dict><key>1</key><dict/></dict>"
    "<key>techs</key><dict><key>repair</key><dict><key>cooldown</key><real>2</real>"
    "<key>healPercent</key><real>40</real></dict></dict>"
    "</dict></plist>";

struct Spawn {
    std::string global;
    int32_t type;
    float x, y;
    uint32_t health;
    int64_t step;
    bool operator==(const Spawn&) const = default;
};

// What a defense battle leaves that must not depend on the frames it ran in.
struct Outcome {
    std::vector<uint64_t> hashes;  // one per battle step
    std::vector<Spawn> spawns;
    std::vector<int32_t> waves;  // the wave number at each step
    bool techUsed = false;
    int64_t totalDamage = 0;
    int32_t earned = 0;
    int32_t status = 0;
    // Each "finish_wave": damage|total wave health|battle time.
    std::vector<std::string> reports;
    bool operator==(const Outcome&) const = default;
};

Outcome* gRun = nullptr;
bool gSpawnAnswer = true;

bool recordSpawn(const char* name, const gameAPI::ScriptArg* args, int32_t numArgs) {
    if (gRun && numArgs == 4)
        gRun->spawns.push_back({name, static_cast<int32_t>(args[0].number), args[1].point.x, args[1].point.y,
                                static_cast<uint32_t>(args[2].number), battle::stepCount()});
    return gSpawnAnswer;
}

// Runs once per battle step with the map objects: the player's inputs enter here, at
// fixed battle steps, and the step's hash is taken after them.
void probe(float) {
    if (!gRun) return;
    const int64_t step = battle::stepCount();
    defense_logic::Engine* waves = live_battle::defense();
    if (waves) {
        // A repair as soon as the first wave runs, and damage dealt mid-wave.
        if (step == 45) gRun->techUsed = waves->useTech(defense_logic::dttRepair);
        if (step == 50) waves->addDamage(250.0);
        gRun->waves.push_back(waves->getWaveNumber());
    }
    battle::StepHash h;
    if (battle::Battle* b = live_battle::running()) b->hash(h);
    gRun->hashes.push_back(h.value());
}

class LiveDefenseTest : public starbase_test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        useDocumentText(54, kDocument);
        live_battle::install();
        live_battle::setGlobalBoolCall(&recordSpawn);
        ASSERT_TRUE(test::makeMapObjectQueue());
        ASSERT_TRUE(gDefaultManager->addHandler(&probe, GAME_LUA_OBJECTS_VARY_QUEUE));
        gSpawnAnswer = true;
    }
    void TearDown() override {
        gDefaultManager->removeHandler(&probe);
        test::dropMapObjectQueue();
        live_battle::setGlobalBoolCall(nullptr);
        live_battle::uninstall();
        gRun = nullptr;
        SessionTest::TearDown();
    }

    void loadDefense() {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_DEFENSE_ATTACK);
        auto* data = profile.mutable_defense_mode_data();
        data->set_finish_time(4000000000u);
        data->set_battle_duration(600);
        data->set_wave_number(1);
        load(profile);
    }

    // One defense battle; `frame` gives the length of each frame.
    template <class Frames>
    Outcome defend(Frames frame) {
        Outcome run;
        gRun = &run;
        loadDefense();
        EXPECT_EQ(session().getStatus(), AttackInfo::sInited);
        defense_logic::Engine* waves = live_battle::defense();
        EXPECT_NE(waves, nullptr);
        if (!waves) return run;
        // The scripts build the first wave while the scene loads.
        waves->prepareToStart(1, {});
        session().startPreview();
        session().goToBattle();
        EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
        EXPECT_EQ(session().getStatus(), AttackInfo::sBattle);
        for (int guard = 0; live_battle::running() && guard < 20000; ++guard) {
            if (defense_logic::Engine* w = live_battle::defense()) {
                run.totalDamage = w->getTotalDamage();
                run.earned = w->getEarnedRedCreditsCount();
            }
            gDefaultManager->update(frame());
        }
        run.status = session().getStatus();
        for (starbase_test::Action& a : takeActions())
            if (a.name == "finish_wave")
                run.reports.push_back(a.texts["damage"] + "|" + a.texts["total_wave_hp"] + "|" +
                                      std::to_string(a.ints["battle_time"]));
        gRun = nullptr;
        return run;
    }
};

TEST_F(LiveDefenseTest, WavesRunOnTheBattleStepsAndTheLastOneFinishesTheBattle) {
    const Outcome run = defend([] { return 1.f / 30.f; });
    EXPECT_EQ(run.status, AttackInfo::sFinished);
    EXPECT_EQ(live_battle::defense(), nullptr);
    EXPECT_EQ(battle::current(), nullptr);
    EXPECT_TRUE(run.techUsed);
    // Capacity 40 takes four marines a wave, in groups of two, for two waves.
    ASSERT_EQ(run.spawns.size(), 8u);
    for (const Spawn& s : run.spawns) {
        EXPECT_EQ(s.global, "spawnUnitForDefenseMode");
        EXPECT_EQ(s.type, 0);
        EXPECT_TRUE(s.x == 0.f || s.x == 83.f || s.y == 0.f || s.y == 83.f) << s.x << "," << s.y;
    }
    // Nothing spawns before the first wave's one-second transition is over.
    EXPECT_GE(run.spawns.front().step, 30);
    ASSERT_FALSE(run.waves.empty());
    EXPECT_EQ(run.waves.front(), 1);
    EXPECT_EQ(run.waves.back(), 2);
    // 250 of wave 1's health of 4 x 100 dealt: round(10 x 0.625) of its red credits.
    EXPECT_EQ(run.totalDamage, 250);
    EXPECT_EQ(run.earned, 6);
    // Each wave reported once: wave 1 at its end, the last from the battle's finishing,
    // each with its own share of the battle clock.
    EXPECT_EQ(run.reports, (std::vector<std::string>{"250.000000|400.000000|2", "0.000000|600.000000|2"}));
}

TEST_F(LiveDefenseTest, TheSameInputsGiveTheSameStepsAtAnyFrameRate) {
    const Outcome first = defend([] { return 1.f / 30.f; });
    ASSERT_GT(first.hashes.size(), 60u);
    std::mt19937 jitter(11);
    std::uniform_real_distribution<float> length(0.004f, 0.05f);
    const std::vector<std::pair<const char*, std::function<float()>>> rates = {
        {"60", [] { return 1.f / 60.f; }},
        {"jittered", [&] { return length(jitter); }},
        // A second battle at 30 again: nothing of the first one is carried over, its
        // reports' damage and battle time included.
        {"30 again", [] { return 1.f / 30.f; }},
    };
    for (const auto& [name, frame] : rates) {
        SCOPED_TRACE(name);
        const Outcome again = defend(frame);
        EXPECT_EQ(again.hashes, first.hashes);
        EXPECT_EQ(again.spawns, first.spawns);
        EXPECT_EQ(again.waves, first.waves);
        EXPECT_EQ(again, first);
    }
}

TEST_F(LiveDefenseTest, ARefusedSpawnIsLoggedAndTheWavesGoOn) {
    gSpawnAnswer = false;
    const Outcome run = defend([] { return 1.f / 30.f; });
    EXPECT_EQ(run.status, AttackInfo::sFinished);
    EXPECT_EQ(run.spawns.size(), 8u);
    EXPECT_TRUE(mLog->contains("Failed to spawn unit with type 0"));
}

}  // namespace
