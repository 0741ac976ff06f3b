// The one-step mover: buildings moved together settle in an order in which none lands on
// cells another has not left yet; cycles and destroyed buildings end the settling too.
#include "sources/gameplay/map/pathfinder_mover.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/script_calls.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Restore.h"

namespace {

class KindLogic : public UpdateLogic {
public:
    explicit KindLogic(LogicType type) : mType(type) {}
    bool update(float) override { return true; }
    LogicType getType() const override { return mType; }

private:
    LogicType mType;
};

std::vector<int32_t> gSettled;

bool record(int32_t ref, const char* method, const gameAPI::ScriptArg*, int32_t, gameAPI::ScriptResult*) {
    if (std::string(method) == "establishHere") gSettled.push_back(ref);
    return true;
}

class MoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameplay::ScriptHooks hooks;
        hooks.call = &record;
        gameplay::setScriptHooks(hooks);
        gSettled.clear();
    }
    void TearDown() override {
        one_step_mover::clear();
        objects.clear();
        gameplay::setScriptHooks({});
    }
    // A building of `size` with its corner at `corner`, script reference `ref`.
    GameLuaObject* building(int32_t ref, int column, int row, int size,
                            UpdateLogic::LogicType type = UpdateLogic::LogicType::ltBuilding) {
        objects.push_back(std::make_unique<GameLuaObject>());
        GameLuaObject* o = objects.back().get();
        o->setUpdateLogic(new KindLogic(type));
        o->setScriptRef(ref);
        o->getGamePosition().size = size;
        moveTo(o, column, row);
        return o;
    }
    void moveTo(GameLuaObject* o, int column, int row) {
        const int size = o->getGamePosition().size;
        o->getGamePosition().x = float(column) + float(size - 1) / 2.f;
        o->getGamePosition().y = float(row) + float(size - 1) / 2.f;
    }
    test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};
    std::vector<std::unique_ptr<GameLuaObject>> objects;
};

TEST_F(MoverTest, BuildingsSettleAfterTheCellsTheyMoveOntoAreLeft) {
    const struct {
        const char* name;
        int aTo, bTo;  // new corner columns of A (from 10) and B (from 20), both on row 10
        std::vector<int32_t> order;
    } cases[] = {
        {"A onto B's old place, B onward", 20, 30, {2, 1}},
        {"both onto free cells", 40, 50, {1, 2}},
        {"exchanging places: a cycle settles in list order", 20, 10, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gSettled.clear();
        GameLuaObject* a = building(1, 10, 10, 3);
        GameLuaObject* b = building(2, 20, 10, 3);
        ASSERT_TRUE(one_step_mover::add(a));
        ASSERT_TRUE(one_step_mover::add(b));
        moveTo(a, c.aTo, 10);
        moveTo(b, c.bTo, 10);
        one_step_mover::establish();
        EXPECT_EQ(gSettled, c.order);
        EXPECT_EQ(one_step_mover::count(), 0);
    }
}

TEST_F(MoverTest, OnlyBuildingsJoinOnceAndDestroyedOnesAreLeftOut) {
    test::LogCapture log;
    GameLuaObject* unit = building(5, 30, 30, 1, UpdateLogic::LogicType::ltUnit);
    EXPECT_FALSE(one_step_mover::add(unit));
    EXPECT_FALSE(one_step_mover::add(nullptr));
    EXPECT_EQ(log.count("Invalid object for use with one step mover!"), 2);
    GameLuaObject* a = building(1, 10, 10, 2);
    GameLuaObject* b = building(2, 12, 10, 2);
    EXPECT_TRUE(one_step_mover::add(a));
    EXPECT_FALSE(one_step_mover::add(a));
    EXPECT_TRUE(log.asserted("Duplicate object found in one step mover!"));
    EXPECT_TRUE(one_step_mover::add(b));
    EXPECT_EQ(one_step_mover::count(), 2);
    // A moves onto B's old place, and B is destroyed before settling: A settles alone.
    moveTo(a, 12, 10);
    objects[2].reset();
    one_step_mover::establish();
    EXPECT_EQ(gSettled, std::vector<int32_t>{1});
    // Clearing forgets without settling.
    EXPECT_TRUE(one_step_mover::add(a));
    one_step_mover::clear();
    one_step_mover::establish();
    EXPECT_EQ(gSettled, std::vector<int32_t>{1});
}

}  // namespace
