#pragma once
// What the tower tests share: a running battle, fake script objects that record every
// call and answer from a small table, a recording environment (battle, attack log,
// analytics), enemy units placed on the map and towers made on positions of their own.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/tower_kinds.h"
#include "sources/gameplay/logic/tower_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/script_calls.h"
#include "tests/support/Restore.h"

namespace tower_test {

// One call into a script object.
struct Call {
    int32_t ref;
    std::string method;
    std::vector<gameAPI::ScriptArg> args;
};

// The script side: every call recorded, answers by (reference, method).
struct Scripts {
    std::vector<Call> calls;
    std::map<std::pair<int32_t, std::string>, gameAPI::ScriptResult> answers;
    std::map<int32_t, int32_t> unitTypes;  // getUnitCType by reference

    // The amounts `receiveDamage` brought to `ref`.
    std::vector<double> damageTo(int32_t ref) const;
    int32_t count(int32_t ref, const std::string& method) const;
    int32_t count(const std::string& method) const;
};

// The attack log and analytics as the towers record them.
struct Records {
    std::vector<uint16_t> attacks;
    std::vector<std::pair<uint16_t, uint16_t>> crits;
    std::vector<uint16_t> quantums;
    std::vector<std::pair<int32_t, bool>> targets;
    std::vector<float> analytics;
};

// The battle, the fakes and the objects of one test; the star-base tests mix it in.
class TowerWorld {
public:
    static constexpr int32_t kTowerRef = 1;
    static constexpr int32_t kFirstUnitRef = 100;

    static Scripts* gScripts;
    static Records* gRecords;
    static bool gRecording;
    static bool gReplay;
    static int32_t gDestructionPercent;

    void setUpWorld();
    void tearDownWorld();

    // An enemy unit at `cell`; its script reference is kFirstUnitRef + the units made before.
    UnitUpdateLogic* addUnit(glm::vec2 cell, int32_t unitType = 0, bool flying = false);
    // Deletes a unit as its script would.
    void destroyUnit(UnitUpdateLogic* unit);
    template <class T>
    T* addTower(glm::vec2 cell, float dps = 30.f, float cycle = 1.f, float range = 10.f) {
        mPositions.emplace_back();
        GamePosition& p = mPositions.back();
        p.x = cell.x;
        p.y = cell.y;
        auto tower = std::make_unique<T>(&p);
        tower->setScriptRef(kTowerRef);
        tower->setDPS(dps);
        tower->setAttackCycleTime(cycle);
        tower->setAttackRange(range);
        T* raw = tower.get();
        mTowers.push_back(std::move(tower));
        return raw;
    }
    // `count` steps of 1/30 s; the step (from 1) in which `until` first held, else 0.
    template <class Until>
    int32_t steps(towers_logic::TowerLogicBase& tower, int32_t count, Until until) {
        for (int32_t i = 1; i <= count; ++i) {
            tower.update(battle::kStep);
            if (until()) return i;
        }
        return 0;
    }
    void steps(towers_logic::TowerLogicBase& tower, int32_t count) {
        steps(tower, count, [] { return false; });
    }
    int32_t refOf(const UnitUpdateLogic* unit) const { return unit->getScriptRef(); }

    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    battle::Battle mBattle;
    Scripts mScripts;
    Records mRecords;
    std::deque<GamePosition> mPositions;
    std::vector<std::unique_ptr<UnitUpdateLogic>> mUnits;
    std::vector<std::unique_ptr<towers_logic::TowerLogicBase>> mTowers;
    int32_t mNextUnitRef = kFirstUnitRef;
};

class TowerTest : public ::testing::Test, public TowerWorld {
protected:
    void SetUp() override { setUpWorld(); }
    void TearDown() override { tearDownWorld(); }
};

}  // namespace tower_test
