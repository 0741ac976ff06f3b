#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/random.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/battle_runner.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/bullet.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "sources/tools/GameRandom.h"
#include "tests/support/LogCapture.h"

namespace {

// Wanders by the battle's draws and fires by a GameRandom deck; its timer and shots are
// in the step hash.
class WanderLogic : public UpdateLogic {
public:
    explicit WanderLogic(GameLuaObject* owner) : mOwner(owner) { mFire.init(1, 3, 0.5); }
    bool update(float dt) override {
        GamePosition& p = mOwner->getGamePosition();
        p.x += (battle::rand() / 32767.f - 0.5f) * dt;
        p.y += (battle::rand() / 32767.f - 0.5f) * dt * mPace;
        mTimer += dt;
        if (mFire.getRandomValue()) ++mShots;
        return true;
    }
    LogicType getType() const override { return LogicType::ltUnit; }
    void hash(battle::StepHash& h) const override {
        h.add(mTimer);
        h.add(mShots);
        h.add(mPace);
    }
    float mPace = 1.f;

private:
    GameLuaObject* mOwner;
    GameRandom mFire;
    float mTimer = 0.f;
    int32_t mShots = 0;
};

struct BattleRun {
    std::vector<uint64_t> hashes;
    uint64_t steps;
    int32_t maxFrameSteps;
};

// Ten seconds of battle in the given frames (then frames of 0 until nothing is carried),
// with an input at 2.5 s.
BattleRun runBattle(const std::vector<float>& frames) {
    battle::Runner runner(77);
    auto* a = runner.addObject({20.f, 20.f}, 1, nullptr);
    a->setUpdateLogic(new WanderLogic(a));
    auto* b = runner.addObject({40.f, 30.f}, 3, nullptr);
    auto* wanderer = new WanderLogic(b);
    b->setUpdateLogic(wanderer);
    runner.addInput(2.5, [wanderer](battle::Runner&) { wanderer->mPace = 3.f; });
    BattleRun run{{}, 0, 0};
    for (float dt : frames) run.maxFrameSteps = std::max(run.maxFrameSteps, runner.frame(dt));
    while (runner.frame(0.f) > 0) {
    }
    run.hashes = runner.stepHashes();
    run.steps = runner.battle().clock().getStepCount();
    return run;
}

TEST(BattleRunner, FrameRateChangesNeitherTheStepsNorTheirHashes) {
    auto regular = [](float dt, int count) { return std::vector<float>(size_t(count), dt); };
    // Jittered frames in 1/1024 s, exact in floats, some long enough to pass the limit of
    // 8 steps a frame; they add up to exactly 10 s.
    std::vector<float> jittered;
    quv_random::Generator g(9);
    int32_t left = 10240;
    while (left > 0) {
        int32_t k = g.below(10) == 0 ? 512 : int32_t(g.between(1, 120));
        if (k > left) k = left;
        jittered.push_back(float(k) / 1024.f);
        left -= k;
    }
    const BattleRun reference = runBattle(regular(1.f / 30.f, 300));
    EXPECT_EQ(reference.steps, 300u);
    ASSERT_EQ(reference.hashes.size(), 300u);
    const struct {
        const char* name;
        std::vector<float> frames;
    } cases[] = {
        {"1/60", regular(1.f / 60.f, 600)},
        {"1/144", regular(1.f / 144.f, 1440)},
        {"jittered", jittered},
    };
    for (const auto& c : cases) {
        const BattleRun run = runBattle(c.frames);
        EXPECT_EQ(run.steps, reference.steps) << c.name;
        EXPECT_LE(run.maxFrameSteps, battle::kMaxStepsPerFrame) << c.name;
        EXPECT_EQ(run.hashes, reference.hashes) << c.name;
    }
    EXPECT_GT(runBattle(jittered).maxFrameSteps, 7);  // the limit was reached
}

TEST(BattleRunner, TheSeedTheInputsAndTheStateAllReachTheHash) {
    auto hashes = [](uint64_t seed, double inputTime, bool occupy) {
        battle::Runner runner(seed);
        auto* o = runner.addObject({10.f, 10.f}, 1, nullptr);
        auto* logic = new WanderLogic(o);
        o->setUpdateLogic(logic);
        runner.addInput(inputTime, [logic](battle::Runner&) { logic->mPace = 2.f; });
        if (occupy) pathfinder::getGrid()->node(3, 4)->objectType = 2;
        for (int i = 0; i < 30; ++i) runner.frame(1.f / 30.f);
        return runner.stepHashes();
    };
    const auto base = hashes(1, 0.5, false);
    EXPECT_EQ(hashes(1, 0.5, false), base);
    EXPECT_NE(hashes(2, 0.5, false), base);
    EXPECT_NE(hashes(1, 0.6, false), base);
    EXPECT_NE(hashes(1, 0.5, true), base);
    // The input at 0.5 s runs before step 15: the steps before it agree.
    const auto later = hashes(1, 0.6, false);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(later[i], base[i]) << i;
}

// A battle at rest: a unit, a building and a tower with a bullet in flight on a grid with
// a few marks. Each kind of state, changed once, changes the state hash; a grid cell put
// back gives the hash back (its share is kept up to date cell by cell, never recomputed).
struct RestingBattle {
    std::unique_ptr<Path> path{path::createPath({20.f, 20.f}, 1.f, 1, 0, nullptr)};  // outlives its unit
    battle::Runner runner{5};
    GameLuaObject* unitObject = runner.addObject({20.f, 20.f}, 1, nullptr);
    UnitUpdateLogic* unit = new UnitUpdateLogic(&unitObject->getGamePosition(), path.get(), true);
    GameLuaObject* buildingObject = runner.addObject({30.f, 30.f}, 3, nullptr);
    BuildingUpdateLogic* building = new BuildingUpdateLogic(&buildingObject->getGamePosition());
    GameLuaObject* towerObject = runner.addObject({40.f, 40.f}, 2, nullptr);
    towers_logic::GatlingUpdateLogic* tower = new towers_logic::GatlingUpdateLogic(&towerObject->getGamePosition());
    map::Grid& grid = *pathfinder::getGrid();

    RestingBattle() {
        unitObject->setUpdateLogic(unit);
        buildingObject->setUpdateLogic(building);
        towerObject->setUpdateLogic(tower);
        tower->addBullet(new towers_logic::LogicalBullet(0.5f, 12.f, unit, tower));
        map::fillCellsWithWeight({29.f, 29.f}, 3, 2, buildingObject);
        grid.setWallTargets(29, 29, 1);
        grid.addOccupancy(20, 20, 1);
    }
    map::GridNode& cell(int32_t column, int32_t row) { return *grid.node(column, row); }
};

TEST(BattleRunner, EveryKindOfStateReachesTheHash) {
    using Change = void (*)(RestingBattle&);
    const struct {
        const char* name;
        Change change;
        Change undo;  // null: the change is not undone
    } cases[] = {
        {"unit position", [](RestingBattle& b) { b.unitObject->getGamePosition().x += 0.25f; }, nullptr},
        {"unit state", [](RestingBattle& b) { b.unit->setState(UpdateLogic::stateDead); }, nullptr},
        {"unit life time", [](RestingBattle& b) { b.unit->setLifeTime(1.f); }, nullptr},
        {"unit flag", [](RestingBattle& b) { b.unit->setIsFlying(true); }, nullptr},
        {"unit buff", [](RestingBattle& b) { b.unit->addBuff(BuffType::attackDPS, 2.f, 5.f); }, nullptr},
        {"unit path's way",
         [](RestingBattle& b) {
             const int8_t way[] = {20, 20, 24, 20};
             b.path->setFromReplay({20.f, 20.f}, {24.f, 20.f}, way, 2, 0.f);
         },
         nullptr},
        {"object size", [](RestingBattle& b) { b.towerObject->getGamePosition().size += 1; },
         [](RestingBattle& b) { b.towerObject->getGamePosition().size -= 1; }},
        {"building", [](RestingBattle& b) { b.building->setNeedExternalUpdate(true); }, nullptr},
        {"tower", [](RestingBattle& b) { b.tower->setAttackRange(7.f); }, nullptr},
        {"another bullet",
         [](RestingBattle& b) { b.tower->addBullet(new towers_logic::LogicalBullet(0.5f, 12.f, b.unit, b.tower)); },
         nullptr},
        {"a bullet's flight", [](RestingBattle& b) { b.tower->getBullet(0)->update(battle::kStep); }, nullptr},
        {"generator", [](RestingBattle&) { battle::rand(); }, nullptr},
        {"uid counter", [](RestingBattle& b) { b.runner.battle().nextUid(); }, nullptr},
        {"cell walkable", [](RestingBattle& b) { b.cell(5, 6).walkable = false; },
         [](RestingBattle& b) { b.cell(5, 6).walkable = true; }},
        {"cell buildable", [](RestingBattle& b) { b.cell(83, 83).buildable = false; },
         [](RestingBattle& b) { b.cell(83, 83).buildable = true; }},
        {"cell type", [](RestingBattle& b) { b.cell(0, 0).objectType = 3; },
         [](RestingBattle& b) { b.cell(0, 0).objectType = 0; }},
        {"cell object", [](RestingBattle& b) { b.cell(10, 10).object = b.unitObject; },
         [](RestingBattle& b) { b.cell(10, 10).object = nullptr; }},
        {"another object on a cell", [](RestingBattle& b) { b.cell(30, 30).object = b.towerObject; },
         [](RestingBattle& b) { b.cell(30, 30).object = b.buildingObject; }},
        {"cell platform", [](RestingBattle& b) { b.cell(11, 10).platform = b.towerObject; },
         [](RestingBattle& b) { b.cell(11, 10).platform = nullptr; }},
        {"cell weight", [](RestingBattle& b) { b.grid.setWeight(29, 30, 3.f); },
         [](RestingBattle& b) { b.grid.setWeight(29, 30, 2.f); }},
        {"cell wall targets", [](RestingBattle& b) { b.grid.setWallTargets(29, 29, 2); },
         [](RestingBattle& b) { b.grid.setWallTargets(29, 29, 1); }},
        {"cell occupancy", [](RestingBattle& b) { b.grid.addOccupancy(21, 20, 1); },
         [](RestingBattle& b) { b.grid.addOccupancy(21, 20, -1); }},
    };
    uint64_t atRest = 0;
    {
        RestingBattle b;
        atRest = b.runner.stateHash();
        EXPECT_EQ(b.runner.stateHash(), atRest);  // asking again changes nothing
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestingBattle b;
        ASSERT_EQ(b.runner.stateHash(), atRest);
        c.change(b);
        EXPECT_NE(b.runner.stateHash(), atRest);
        if (!c.undo) continue;
        c.undo(b);
        EXPECT_EQ(b.runner.stateHash(), atRest);
    }
    // The same mark on another cell is another state.
    auto closed = [](int32_t column, int32_t row) {
        RestingBattle b;
        b.cell(column, row).walkable = false;
        return b.runner.stateHash();
    };
    EXPECT_NE(closed(1, 2), closed(2, 1));
    // A used buff slot counts with what it holds, not only as used.
    auto buffed = [](float value) {
        RestingBattle b;
        b.unit->addBuff(BuffType::attackDPS, value, 5.f);
        return b.runner.stateHash();
    };
    EXPECT_NE(buffed(2.f), buffed(3.f));
}

// Ends at its first step: the runner then deletes its object.
class LeavingLogic : public UpdateLogic {
public:
    bool update(float) override { return false; }
    LogicType getType() const override { return LogicType::ltOther; }
    void hash(battle::StepHash&) const override {}
};

// An object that leaves the battle takes its number off the cells that named it: they hash
// as cells that named none.
TEST(BattleRunner, AnObjectThatLeavesLeavesNoCellBehind) {
    auto finalHash = [](bool cellsNameIt) {
        battle::Runner runner(8);
        GameLuaObject* stays = runner.addObject({10.f, 10.f}, 2, nullptr);
        map::fillCellsWithWeight({9.f, 9.f}, 2, 2, stays);
        GameLuaObject* leaves = runner.addObject({30.f, 30.f}, 2, new LeavingLogic());
        map::fillCellsWithWeight({29.f, 29.f}, 2, 1, cellsNameIt ? leaves : nullptr);
        runner.frame(1.f / 30.f);
        EXPECT_EQ(runner.objects().size(), 1u);
        runner.frame(1.f / 30.f);
        return runner.stepHashes().back();
    };
    EXPECT_EQ(finalHash(true), finalHash(false));
}

// A runner that keeps no step hashes runs the same battle.
TEST(BattleRunner, LeavingTheStepHashesOutChangesNothingElse) {
    auto finalHash = [](bool keep, size_t* kept) {
        battle::Runner runner(3);
        runner.setKeepStepHashes(keep);
        auto* o = runner.addObject({10.f, 10.f}, 1, nullptr);
        o->setUpdateLogic(new WanderLogic(o));
        for (int i = 0; i < 45; ++i) runner.frame(1.f / 30.f);
        *kept = runner.stepHashes().size();
        return runner.stateHash();
    };
    size_t withHashes = 0, without = 0;
    EXPECT_EQ(finalHash(false, &without), finalHash(true, &withHashes));
    EXPECT_EQ(withHashes, 45u);
    EXPECT_EQ(without, 0u);
}

class CountingLogic : public UpdateLogic {
public:
    CountingLogic(int* steps, int lastStep) : mSteps(steps), mLast(lastStep) {}
    bool update(float dt) override {
        EXPECT_EQ(dt, battle::kStep);
        return ++*mSteps < mLast;
    }

private:
    int* mSteps;
    int mLast;
};

// Deletes its own map object in its first step, as a script's removeSelf does.
class SelfRemovingLogic : public UpdateLogic {
public:
    explicit SelfRemovingLogic(GameLuaObject* owner) : mOwner(owner) {}
    bool update(float) override {
        delete mOwner;
        return true;
    }

private:
    GameLuaObject* mOwner;
};

TEST(BattleRunner, FinishedAndSelfRemovedObjectsLeaveTheBattle) {
    battle::Runner runner(1);
    int steps = 0;
    runner.addObject({5.f, 5.f}, 1, new CountingLogic(&steps, 3));
    auto* gone = runner.addObject({6.f, 6.f}, 1, nullptr);
    gone->setUpdateLogic(new SelfRemovingLogic(gone));
    auto* resting = runner.addObject({7.f, 7.f}, 1, nullptr);
    EXPECT_EQ(runner.frame(1.f / 30.f), 1);
    EXPECT_EQ(runner.objects().size(), 2u);
    EXPECT_EQ(runner.frame(0.1f), 3);  // the counter finishes at its third step
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(runner.objects().size(), 1u);
    EXPECT_EQ(runner.objects()[0], resting);
    EXPECT_EQ(runner.stepHashes().size(), 4u);
}

// Adds a map object in its step and deletes it again before the step ends.
class FleetingLogic : public UpdateLogic {
public:
    explicit FleetingLogic(battle::Runner* runner) : mRunner(runner) {}
    bool update(float) override {
        delete mRunner->addObject({9.f, 9.f}, 1, nullptr);
        return true;
    }

private:
    battle::Runner* mRunner;
};

// Scripts delete map objects when they like: in an input, inside another object's step or
// after the last step. The runner neither reads such an object again nor deletes it a
// second time (the sanitizer's build tells).
TEST(BattleRunner, ObjectsDeletedOutsideTheirOwnStepAreLeftAlone) {
    battle::Runner runner(1);
    auto* byInput = runner.addObject({5.f, 5.f}, 1, nullptr);
    auto* resting = runner.addObject({6.f, 6.f}, 1, nullptr);
    auto* maker = runner.addObject({7.f, 7.f}, 1, nullptr);
    maker->setUpdateLogic(new FleetingLogic(&runner));
    runner.addInput(0.0, [byInput](battle::Runner&) { delete byInput; });
    EXPECT_EQ(runner.frame(0.1f), 3);
    EXPECT_EQ(runner.objects(), (std::vector<GameLuaObject*>{resting, maker}));
    EXPECT_EQ(runner.stepHashes().size(), 3u);
    // Made and deleted between steps, then the runner ends.
    delete runner.addObject({8.f, 8.f}, 1, nullptr);
    EXPECT_EQ(runner.objects(), (std::vector<GameLuaObject*>{resting, maker}));
    runner.stateHash();
}

TEST(BattleRunner, AnInputBeforeTheStartIsLoggedAndRunsFirst) {
    battle::Runner runner(1);
    test::LogCapture log;
    std::vector<int> order;
    runner.addInput(0.1, [&](battle::Runner&) { order.push_back(2); });
    runner.addInput(-1.0, [&](battle::Runner&) { order.push_back(1); });
    runner.addInput(0.1, [&](battle::Runner&) { order.push_back(3); });
    EXPECT_TRUE(log.contains("taken at 0"));
    runner.frame(0.f);
    EXPECT_TRUE(order.empty());
    runner.frame(1.f / 30.f);
    EXPECT_EQ(order, std::vector<int>{1});
    runner.frame(0.1f);  // steps 1..3; 0.1 s is the start of step 3
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// An input may add inputs: one for a time gone by runs next, before the step; a later one
// waits for its step, also inside a frame of several steps.
TEST(BattleRunner, InputsAddedByAnInputRunInTimeOrder) {
    battle::Runner runner(1);
    int steps = 0;
    runner.addObject({5.f, 5.f}, 1, new CountingLogic(&steps, 100));
    std::vector<std::pair<int, int>> order;  // (input, steps run before it)
    const auto note = [&](int id) { return [&, id](battle::Runner&) { order.emplace_back(id, steps); }; };
    runner.addInput(2.0 / 30.0, [&](battle::Runner& r) {
        order.emplace_back(1, steps);
        r.addInput(4.0 / 30.0, note(4));
        r.addInput(0.0, note(2));
        r.addInput(2.0 / 30.0, note(3));
    });
    runner.addInput(5.0 / 30.0, note(5));
    runner.frame(8.f / 30.f);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}, {4, 4}, {5, 5}}));
    order.clear();
    runner.addInput(0.0, note(6));
    runner.frame(1.f / 30.f);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{6, 8}}));
}

}  // namespace

namespace {

class RecordingLogic : public UpdateLogic {
public:
    bool update(float dt) override {
        steps.push_back(dt);
        return true;
    }
    std::vector<float> steps;
};

// In a battle a map object runs the battle clock's whole steps, never a remainder step,
// so its steps add up to the same at any frame rate; a pass it misses is caught up, and a
// second pass in one frame (a faster queue) runs nothing more.
TEST(MapObjectInBattle, StepsOnlyTheBattleClocksWholeSteps) {
    const struct {
        float dt;
        int passes;
        int steps;  // after this frame, counted from the start
    } frames[] = {{0.016f, 1, 0}, {0.02f, 1, 1}, {0.05f, 2, 2}, {0.5f, 1, 10}, {0.f, 0, 10}, {0.f, 1, 17}, {1.f / 30.f, 1, 18}};
    GameLuaObject before;  // made before the battle: runs from its start
    auto* early = new RecordingLogic();
    before.setUpdateLogic(early);
    battle::Battle b;
    b.begin(1);
    GameLuaObject o;
    auto* logic = new RecordingLogic();
    o.setUpdateLogic(logic);
    for (const auto& f : frames) {
        battle::advanceFrame(f.dt);
        for (int i = 0; i < f.passes; ++i) {
            EXPECT_TRUE(o.update(f.dt)) << f.dt;
            EXPECT_TRUE(before.update(f.dt)) << f.dt;
        }
        EXPECT_EQ(int(logic->steps.size()), f.steps) << f.dt;
    }
    EXPECT_EQ(early->steps, logic->steps);
    for (float dt : logic->steps) EXPECT_EQ(dt, battle::kStep);
    // One made in the battle starts from the steps handed out.
    GameLuaObject late;
    auto* lateLogic = new RecordingLogic();
    late.setUpdateLogic(lateLogic);
    EXPECT_TRUE(late.update(0.f));
    EXPECT_TRUE(lateLogic->steps.empty());
    battle::advanceFrame(1.f / 30.f);
    EXPECT_TRUE(late.update(0.f));
    EXPECT_EQ(lateLogic->steps.size(), 1u);
    // A new battle: the count starts again, and so do its objects.
    b.begin(1);
    battle::advanceFrame(2.f / 30.f);
    EXPECT_TRUE(late.update(0.f));
    EXPECT_EQ(lateLogic->steps.size(), 1u);
    battle::advanceFrame(1.f / 30.f);
    EXPECT_TRUE(late.update(0.f));
    EXPECT_EQ(lateLogic->steps.size(), 2u);
    b.end();
    EXPECT_EQ(battle::stepCount(), -1);
    battle::advanceFrame(1.f);  // outside a battle: nothing to advance
}

}  // namespace
