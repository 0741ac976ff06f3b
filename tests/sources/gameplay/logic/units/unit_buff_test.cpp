// Buff slots: reference counts, what an add keeps, what a removal tells the script, and
// how the unit's step times them out.
#include <gtest/gtest.h>

#include "sources/gameplay/battle/battle_clock.h"
#include "sources/gameplay/logic/unit_buff.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "tests/sources/gameplay/logic/units/FakeScripts.h"
#include "tests/support/LogCapture.h"

namespace units_test {
namespace {

constexpr int32_t kSelf = 1;

struct BuffAddCase {
    float value, time;
    bool accepted;
};

TEST(UnitBuff, AddsBelowTheThresholdInBothValueAndTimeAreIgnored) {
    const BuffAddCase cases[] = {
        {0.0005f, 0.0005f, false}, {0.f, 5.f, true}, {5.f, 0.f, true}, {-3.f, 0.f, true}, {-0.0005f, 0.f, false},
    };
    for (const BuffAddCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " for " << c.time << " s");
        UnitBuff buff;
        EXPECT_EQ(buff.add(BuffType::attackDPS, c.value, c.time), c.accepted);
        EXPECT_EQ(buff.getRefs(), c.accepted ? 1 : 0);
        EXPECT_EQ(buff.getType(), c.accepted ? BuffType::attackDPS : BuffType::NUM);
    }
}

TEST(UnitBuff, ASecondAddTakesAReferenceAndReplacesValueAndTime) {
    UnitBuff buff;
    EXPECT_TRUE(buff.add(BuffType::kineticArmor, 10.f, 4.f));
    EXPECT_FALSE(buff.add(BuffType::kineticArmor, 3.f, 2.f));
    EXPECT_EQ(buff.getRefs(), 2);
    EXPECT_EQ(buff.getValue(), 3.f);
    EXPECT_EQ(buff.getMaxValue(), 3.f);
    EXPECT_EQ(buff.getTime(), 2.f);
}

TEST(UnitBuff, AnotherTypeIntoAHeldSlotAssertsAndOverwrites) {
    test::LogCapture log;
    UnitBuff buff;
    buff.add(BuffType::moveSpeed, 1.f, 1.f);
    buff.add(BuffType::attackRange, 2.f, 1.f);
    EXPECT_TRUE(log.asserted("mTypeID == BuffType::NUM || mTypeID == type"));
    EXPECT_EQ(buff.getType(), BuffType::attackRange);
}

TEST(UnitBuffRemoval, OnlyTheLastReferenceEmptiesTheSlotAndTellsTheScript) {
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    unit.setScriptRef(kSelf);
    EXPECT_TRUE(unit.addBuff(BuffType::healthRecover, 5.f, 0.f));
    EXPECT_FALSE(unit.addBuff(BuffType::healthRecover, 6.f, 0.f));
    EXPECT_FALSE(unit.removeBuff(BuffType::healthRecover));
    EXPECT_EQ(scripts.count(kSelf, "onRemoveBuff"), 0);
    EXPECT_TRUE(unit.hasBuff(BuffType::healthRecover));
    EXPECT_TRUE(unit.removeBuff(BuffType::healthRecover));
    ASSERT_EQ(scripts.count(kSelf, "onRemoveBuff"), 1);
    EXPECT_EQ(scripts.callsOf(kSelf, "onRemoveBuff")[0].args[0].number, BuffType::healthRecover);
    const UnitBuff* slot = unit.getBuff(BuffType::healthRecover);
    EXPECT_EQ(slot->getType(), BuffType::NUM);
    EXPECT_EQ(slot->getValue(), 0.f);
}

TEST(UnitBuffRemoval, WrongTypesAndEmptySlotsAreRefusedWithALog) {
    test::LogCapture log;
    FakeScripts scripts;
    GamePosition position;
    UnitUpdateLogic unit(&position, nullptr, false);
    for (int32_t type : {7, 100, -1}) EXPECT_FALSE(unit.removeBuff(type));
    EXPECT_TRUE(log.contains("Wrong Buff type(7)!"));
    EXPECT_TRUE(log.contains("Wrong Buff type(-1)!"));
    EXPECT_FALSE(unit.removeBuff(BuffType::kineticArmor));
    EXPECT_TRUE(log.asserted("mRefs > 0"));
    EXPECT_TRUE(log.contains("error: try to destroy unreferenced buf!"));
    EXPECT_FALSE(unit.addBuff(BuffType::NUM, 1.f, 1.f));
    EXPECT_TRUE(scripts.calls().empty());
}

TEST(UnitBuffTime, ATimedBuffRunsOutInTheStepItsTimeReachesZero) {
    FakeScripts scripts;
    GamePosition position{};
    position.x = position.y = 10.f;
    UnitUpdateLogic single(&position, nullptr, false);
    single.setScriptRef(kSelf);
    UnitUpdateLogic shared(&position, nullptr, false);
    shared.setScriptRef(kSelf + 1);
    // Exactly three steps long (steps of a quarter second add up without rounding).
    const float time = 0.75f;
    single.addBuff(BuffType::attackDPS, 2.f, time);
    shared.addBuff(BuffType::attackDPS, 2.f, time);
    shared.addBuff(BuffType::attackDPS, 2.f, time);
    int32_t steps = 0;
    while (single.hasBuff(BuffType::attackDPS) && steps < 10) {
        single.update(0.25f);
        shared.update(0.25f);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(scripts.count(kSelf, "onRemoveBuff"), 1);
    // Two holders: one reference goes with the time, the rest stays untimed.
    const UnitBuff* rest = shared.getBuff(BuffType::attackDPS);
    EXPECT_EQ(rest->getRefs(), 1);
    EXPECT_LE(rest->getTime(), 0.f);
    for (int i = 0; i < 30; ++i) shared.update(battle::kStep);
    EXPECT_EQ(rest->getRefs(), 1);
    EXPECT_EQ(scripts.count(kSelf + 1, "onRemoveBuff"), 0);
}

TEST(UnitBuffTime, BuffsStandStillOutsideTheAliveAndDurabilityStates) {
    FakeScripts scripts;
    GamePosition position{};
    for (int32_t state : {int32_t(UnitUpdateLogic::stateDead), int32_t(UnitUpdateLogic::stateRising),
                          int32_t(UnitUpdateLogic::statePaused)}) {
        SCOPED_TRACE(state);
        UnitUpdateLogic unit(&position, nullptr, false);
        unit.addBuff(BuffType::attackDPS, 1.f, 0.5f);
        unit.setState(state);
        for (int i = 0; i < 30; ++i) unit.update(battle::kStep);
        EXPECT_EQ(unit.getBuff(BuffType::attackDPS)->getTime(), 0.5f);
    }
}

}  // namespace
}  // namespace units_test
