// The defense wave engine on documents of its own: spawn sides and the spawn queue's
// rhythm, the delay of the second line, when a wave ends, rewards and their rounding,
// technology cooldowns, totals that belong to one battle, configuration fallbacks, and
// the same step hashes at any frame rate.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "core/plist/plist.h"
#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/battle/battle_random.h"
#include "sources/gameplay/battle/defense_waves.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace defense_logic;

// One entry type (a marine unless told otherwise) in every wave from 1 on.
std::string document(const std::string& unit = "space_marine", const std::string& extra = "",
                     const std::string& rewards = "<integer>0</integer><integer>10</integer><integer>10</integer>") {
    return "<plist version=\"1.0\"><dict>"
           "<key>reward_resource_type</key><string>red_credits</string>"
           "<key>rewards</key><array>" + rewards + "</array>"
           "<key>wave_transition_duration</key><string>2s</string>"
           "<key>wave_duration</key><string>1m</string>"
           "<key>wave_capacity</key><integer>300</integer>"
           "<key>point_spawn_speed</key><integer>10</integer>"
           "<key>wave_power_coefs_diff</key><dict><key>1</key><real>0.5</real></dict>"
           "<key>units_info</key><dict><key>1</key><dict><key>" + unit + "</key><dict>"
           "<key>capacity</key><integer>10</integer><key>min_spawn_count</key><integer>5</integer>"
           "<key>max_spawn_count</key><integer>20</integer><key>base_hp</key><integer>100</integer>"
           "<key>base_dps</key><integer>7</integer></dict></dict></dict>"
           "<key>heroes_info</key><dict><key>1</key><dict/></dict>"
           "<key>techs</key><dict><key>repair</key><dict><key>cooldown</key><real>3</real>"
           "<key>healPercent</key><real>40</real></dict></dict>" +
           extra + "</dict></plist>";
}

struct Spawned {
    int32_t type;
    float x, y;
    double time;
};

class DefenseWavesTest : public ::testing::Test {
protected:
    void make(const std::string& text, uint64_t seed = 7) {
        mRoot.reset(plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr));
        ASSERT_TRUE(mRoot);
        mRandom.reseed(seed);
        Hooks hooks;
        hooks.spawnUnit = [this](int32_t type, float x, float y, uint32_t, uint32_t) {
            spawned.push_back({type, x, y, mEngine->getBattleTime()});
            return true;
        };
        hooks.attackerLeft = [this] { return attackers; };
        hooks.waveStarted = [this](int32_t wave, float) { started.push_back(wave); };
        hooks.waveFinished = [this](const WaveReport& r) { reports.push_back(r); };
        hooks.lastWaveOver = [this] { ++lastWaveOver; };
        hooks.walls = [this] { return walls; };
        hooks.wallHealth = [this](uint32_t uid) { return wallHealth[uid]; };
        mEngine = std::make_unique<Engine>(plist::Elem(mRoot.get()), mRandom, hooks);
    }
    // Battle seconds in whole steps.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * battle::kStepsPerSecond + 0.5); ++i) mEngine->step(battle::kStep);
    }

    test::LogCapture mLog;
    std::unique_ptr<plist::Element> mRoot;
    battle::Random mRandom;
    std::unique_ptr<Engine> mEngine;
    std::vector<Spawned> spawned;
    std::vector<int32_t> started;
    std::vector<WaveReport> reports;
    bool attackers = false;
    int lastWaveOver = 0;
    std::vector<Target> walls;
    std::map<uint32_t, float> wallHealth;
};

TEST(DefenseSides, CellsLieOnTheBorderAndWrapTrulyModulo) {
    EXPECT_EQ(wrapSide(-1), 15);
    EXPECT_EQ(wrapSide(16), 0);
    EXPECT_EQ(wrapSide(-17), 15);
    const std::vector<std::pair<int32_t, std::pair<float, float>>> cells = {
        {0, {0, 0}}, {3, {48, 0}}, {4, {83, 0}}, {7, {83, 48}}, {8, {83, 83}}, {11, {35, 83}}, {12, {0, 83}}, {15, {0, 35}}};
    for (const auto& [side, cell] : cells) {
        float x = -1, y = -1;
        sideCell(side, x, y);
        EXPECT_EQ(x, cell.first) << side;
        EXPECT_EQ(y, cell.second) << side;
    }
}

TEST_F(DefenseWavesTest, PointsArePairsOfNeighbouringSidesOnFourSides) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        make(document(), seed);
        mEngine->prepareToStart(1, {});
        const auto& points = mEngine->state().points;
        ASSERT_EQ(points.size(), 4u);
        std::set<int32_t> sides;
        for (const SpawnPoint& p : points) sides.insert(p.side);
        EXPECT_EQ(sides.size(), 4u) << seed;
        int firstLine = 0;
        for (const SpawnPoint& p : points) firstLine += p.firstLine;
        EXPECT_EQ(firstLine, 2);
        // Points are kept sorted by their clocks; each pair holds two neighbours.
        std::set<int32_t> pairs;
        for (const SpawnPoint& a : points)
            for (const SpawnPoint& b : points)
                if (!a.firstLine && b.firstLine && (wrapSide(a.side + 1) == b.side || wrapSide(a.side - 1) == b.side))
                    pairs.insert(a.side);
        EXPECT_EQ(pairs.size(), 2u) << seed;
    }
}

TEST_F(DefenseWavesTest, FourGroupsOfFiveOneSecondApartOnTheEarliestPoint) {
    make(document());
    mEngine->prepareToStart(1, {});
    const WaveState& s = mEngine->state();
    ASSERT_EQ(s.queue.size(), 20u);
    // Two first-line points: each takes two groups, alternating by the earliest clock.
    std::vector<std::vector<float>> byPoint;
    std::vector<std::pair<float, float>> cells;
    for (const QueuedSpawn& q : s.queue) {
        size_t i = 0;
        while (i < cells.size() && !(cells[i].first == q.x && cells[i].second == q.y)) ++i;
        if (i == cells.size()) cells.push_back({q.x, q.y}), byPoint.emplace_back();
        byPoint[i].push_back(q.time);
    }
    ASSERT_EQ(byPoint.size(), 2u);
    for (const auto& times : byPoint) {
        ASSERT_EQ(times.size(), 10u);
        for (size_t k = 0; k < times.size(); ++k) EXPECT_FLOAT_EQ(times[k], static_cast<float>(k));
    }
    EXPECT_DOUBLE_EQ(s.totalWaveHealth, 20 * 100.0);
}

TEST_F(DefenseWavesTest, SecondLineWaitsForTheSpawnDelay) {
    make(document("grenadier", "<key>attacking_units_spawn_delay</key><string>3s</string>"));
    mEngine->prepareToStart(1, {});
    const auto& queue = mEngine->state().queue;
    ASSERT_EQ(queue.size(), 20u);
    EXPECT_FLOAT_EQ(queue.front().time, 3.f);
    EXPECT_FLOAT_EQ(queue.back().time, 12.f);
}

TEST_F(DefenseWavesTest, WaveEndsWhenSpawnedAndClearedOrWhenTimeRunsOut) {
    make(document());
    mEngine->prepareToStart(1, {});
    mEngine->onBattleStarted();
    attackers = true;
    run(2.0 + 9.5);  // transition, then all but the last second of spawns
    EXPECT_EQ(spawned.size(), 20u);
    EXPECT_EQ(spawned.front().type, 0);
    run(5);
    EXPECT_EQ(mEngine->getWaveNumber(), 1);  // attackers remain
    attackers = false;
    run(1.0 / 30);
    ASSERT_EQ(started, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].battleTime, 16);

    // Wave 2 is the last: the time runs out with survivors, the battle is finished once.
    attackers = true;
    run(2 + 60 + 1);
    EXPECT_EQ(lastWaveOver, 1);
    EXPECT_EQ(started.size(), 2u);
    mEngine->onBattleFinishing(0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(mEngine->isRunning());
}

TEST_F(DefenseWavesTest, RewardsFollowTheDamageShare) {
    make(document(), 3);
    mEngine->prepareToStart(1, {{kRedCredits, 4}});
    mEngine->onBattleStarted();
    const double total = mEngine->state().totalWaveHealth;
    mEngine->addDamage(total / 2);
    EXPECT_EQ(mEngine->getEarnedRedCreditsCount(), 4 + 5);
    EXPECT_EQ(mEngine->getRedCreditsToEarnInWaveCount(), 5);
    mEngine->addDamage(total);  // never beyond the wave's health
    EXPECT_EQ(mEngine->getEarnedRedCreditsCount(), 4 + 10);
    EXPECT_EQ(mEngine->getRedCreditsToEarnInWaveCount(), 0);
    EXPECT_EQ(mEngine->getTotalDamage(), static_cast<int64_t>(total));

    // Halves go away from zero; no total gives no share.
    EXPECT_EQ(shareOf(5, 1, 2), 3);
    EXPECT_EQ(shareOf(10, 1, 0), 0);
    EXPECT_EQ(shareOf(10, 3, 2), 10);
}

TEST_F(DefenseWavesTest, TechsNeedARunningWaveAndCoolDownPastTheTransition) {
    make(document());
    mEngine->prepareToStart(1, {});
    EXPECT_FALSE(mEngine->useTech(dttRepair));
    mEngine->onBattleStarted();
    EXPECT_TRUE(mEngine->useTech(dttRepair));
    EXPECT_FALSE(mEngine->useTech(dttRepair));
    EXPECT_FLOAT_EQ(mEngine->getTechCooldownMax(dttRepair), 3.f);
    EXPECT_FLOAT_EQ(mEngine->getTechPower(dttRepair), 40.f);
    run(2);  // the transition: no cooldown passes
    EXPECT_FLOAT_EQ(mEngine->getTechCooldown(dttRepair), 3.f);
    run(3.1);
    EXPECT_TRUE(mEngine->useTech(dttRepair));

    EXPECT_FALSE(mEngine->useTech(3));
    EXPECT_EQ(mEngine->getTechCooldown(3), 0.f);
    EXPECT_TRUE(mLog.asserted("!\"Invalid defense tech type\""));
}

// A second battle reports its own damage and the elapsed time of its wave.
TEST_F(DefenseWavesTest, EachBattleReportsItsOwnTotals) {
    for (int battle = 0; battle < 2; ++battle) {
        reports.clear();
        make(document());
        mEngine->prepareToStart(1, {});
        mEngine->onBattleStarted();
        mEngine->addDamage(300);
        run(2 + 10 + 1.0 / 30);
        ASSERT_EQ(reports.size(), 1u) << battle;
        EXPECT_EQ(reports[0].damage, "300.000000");
        EXPECT_EQ(reports[0].battleTime, 11);
        EXPECT_EQ(mEngine->getTotalDamage(), 300);
        run(16.5);
        mEngine->onBattleFinishing(0);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1].battleTime, 17);
    }
}

TEST_F(DefenseWavesTest, BrokenDocumentFallsBackToDefaults) {
    make("<plist version=\"1.0\"><dict/></plist>");
    mEngine->prepareToStart(1, {});
    const WaveState& s = mEngine->state();
    EXPECT_FLOAT_EQ(s.waveTimeLeft, 60.f);
    EXPECT_TRUE(s.queue.empty());
    EXPECT_TRUE(s.lastWave);
    for (const char* text : {"Invalid wave duration!", "Fail to find available wave info!", "Invalid wave capacity!",
                             "Invalid point spawn speed!", "gCurWaveState.rewardResourceCount > 0"})
        EXPECT_TRUE(mLog.asserted(std::string("!\"") + text + "\"") || mLog.asserted(text)) << text;
    for (const SpawnPoint& p : s.points) EXPECT_EQ(p.speed, 10);
}

// The same battle inputs at 30, 60 and 17 frames a second step alike.
TEST_F(DefenseWavesTest, SameStepHashesAtAnyFrameRate) {
    auto hashes = [this](float frame) {
        spawned.clear();
        make(document("space_marine", "<key>robomine_spawn_period</key><real>1.5</real>"), 11);
        mEngine->prepareToStart(1, {});
        battle::Clock clock;
        std::vector<uint64_t> out;
        while (clock.getStepCount() < 30 * 40) {
            clock.advance(frame);
            while (clock.beginStep()) {
                const uint64_t n = clock.getCurrentStep();
                if (n > 30 * 40) break;
                if (n == 15) mEngine->onBattleStarted();
                if (n % 45 == 0) mEngine->addDamage(40);
                attackers = n < 900;
                mEngine->step(battle::kStep);
                battle::StepHash h;
                mEngine->hash(h);
                out.push_back(h.value());
            }
        }
        return out;
    };
    const auto base = hashes(1.f / 30);
    EXPECT_EQ(hashes(1.f / 60), base);
    EXPECT_EQ(hashes(1.f / 17), base);
    EXPECT_GT(spawned.size(), 0u);
}

// Robomines go every period against a wall still standing, from the map's edge in line
// with it, and only while the wave still has spawns queued.
TEST_F(DefenseWavesTest, RobominesHitStandingWallsWhileSpawnsRemain) {
    const std::string robomine =
        "<key>units_info</key><dict><key>1</key><dict>"
        "<key>space_marine</key><dict><key>capacity</key><integer>10</integer><key>min_spawn_count</key>"
        "<integer>5</integer><key>max_spawn_count</key><integer>20</integer><key>base_hp</key><integer>100</integer></dict>"
        "<key>robomine</key><dict><key>base_hp</key><integer>50</integer><key>base_dps</key><integer>500</integer></dict>"
        "</dict></dict>";
    std::string text = document();
    // The entry list of the plain document is replaced by one with a robomine.
    const size_t from = text.find("<key>units_info</key>"), to = text.find("<key>heroes_info</key>");
    text.replace(from, to - from, robomine + "<key>robomine_spawn_period</key><real>2</real>");
    walls = {{1, 30.f, 40.f}, {2, 50.f, 60.f}};
    wallHealth = {{1, 100.f}, {2, 0.f}};
    make(text);
    mEngine->prepareToStart(1, {});
    ASSERT_EQ(mEngine->state().robomineTargets.size(), 2u);
    mEngine->onBattleStarted();
    attackers = true;
    run(2 + 9.5);  // the transition, then the queue's ten seconds
    std::vector<Spawned> mines;
    for (const Spawned& u : spawned)
        if (u.type == kRoboMine) mines.push_back(u);
    ASSERT_EQ(mines.size(), 4u);  // at 2, 4, 6 and 8 s of the wave
    for (const Spawned& m : mines) {
        // Wall 1 only (wall 2 is down), one coordinate moved to an edge.
        const bool xMoved = m.y == 40.f && (m.x == 6.f || m.x == 77.f);
        const bool yMoved = m.x == 30.f && (m.y == 6.f || m.y == 77.f);
        EXPECT_TRUE(xMoved || yMoved) << m.x << "," << m.y;
    }
    EXPECT_EQ(mEngine->state().robomineTargets.size(), 1u);
    run(20);  // the queue is empty: no more robomines
    size_t after = 0;
    for (const Spawned& u : spawned) after += u.type == kRoboMine;
    EXPECT_EQ(after, 4u);
}

// The shipped document builds every wave without a configuration complaint.
TEST_F(DefenseWavesTest, ShippedDocumentBuildsEveryWave) {
    std::ifstream in(std::string(KORVESSA_DATA_DIR) + "/configs/logic/defense_mode.plist", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    make(text.str());
    mEngine->prepareToStart(1, {});
    EXPECT_EQ(mEngine->getRewardResourceType(), kRedCredits);
    for (int32_t wave = 1; wave <= 10; ++wave) {
        mEngine->startWave(wave);
        EXPECT_FALSE(mEngine->state().queue.empty()) << wave;
        EXPECT_GT(mEngine->state().rewardCount, 0) << wave;
        EXPECT_EQ(mEngine->state().lastWave, wave == 10);
    }
    EXPECT_GT(mEngine->state().referenceHP, 0.f);
    EXPECT_GT(mEngine->state().robominePeriod, 0.f);
    EXPECT_GT(mEngine->getTechCooldownMax(dttDurtyBomb), 0.f);
    EXPECT_TRUE(mLog.assertions().empty()) << mLog.assertions()[0].expression;
}

}  // namespace
