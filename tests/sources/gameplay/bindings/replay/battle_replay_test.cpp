// A battle of our own scripts is recorded through the real attack log, then played back
// headless through the replay listener: the replay ends where the record says (building
// health, destruction, attackers brought in, battle timer), finishes once, and two
// replays, also at other frame rates, run through the same step hashes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameplay/battle/replay_bridge.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "tests/sources/gameplay/bindings/scripted/ScriptedBattle.h"

namespace {

using scripted_battle::Outcome;
using scripted_battle::Plan;

Plan livePlan() {
    Plan plan;
    plan.units = 60;
    plan.seconds = 24;
    plan.arrival = 10.0;
    plan.record = true;
    return plan;
}

const Outcome& live() {
    static const Outcome out = scripted_battle::run(scripted_battle::replayData(), livePlan(), scripted_battle::fixedRate(1.f / 30.f));
    return out;
}

// Playback starts two seconds into the battle; a few more let the record's end arrive.
Plan replayPlan() {
    Plan plan = livePlan();
    plan.record = false;
    plan.replay = live().record;
    plan.seconds = livePlan().seconds + 4;
    return plan;
}

Outcome replay(const scripted_battle::Frames& frames) {
    return scripted_battle::run(scripted_battle::replayData(), replayPlan(), frames);
}

TEST(BattleReplay, TheReplayEndsInTheStateTheRecordCarries) {
    const Outcome& recorded = live();
    ASSERT_GT(recorded.record.size(), 44u);
    EXPECT_EQ(uint8_t(recorded.record[0]), 18);
    EXPECT_EQ(recorded.scriptErrors, 0);
    // The battle is worth comparing: buildings were hit and some fell.
    EXPECT_GT(recorded.buildingsDestroyed, 0);

    const Outcome played = replay(scripted_battle::fixedRate(1.f / 30.f));
    EXPECT_EQ(played.scriptErrors, 0);
    EXPECT_EQ(played.healthPercents, recorded.healthPercents);
    EXPECT_EQ(played.destroyedPercent, recorded.destroyedPercent);
    EXPECT_EQ(played.attackers, recorded.attackers);
    EXPECT_GT(recorded.battleTimer, 0);
    EXPECT_EQ(played.battleTimer, recorded.battleTimer);
    // The record's finish took the listener away and gave the towers back.
    EXPECT_EQ(gameAPI::gAttackListener, nullptr);
    EXPECT_FALSE(gIsReplayPlaying);
}

TEST(BattleReplay, ReplaysRunThroughTheSameStepsAtAnyFrameRate) {
    const Outcome first = replay(scripted_battle::fixedRate(1.f / 30.f));
    ASSERT_FALSE(first.hashes.empty());
    int schedule = 0;
    for (const scripted_battle::Frames& frames :
         {scripted_battle::fixedRate(1.f / 30.f), scripted_battle::fixedRate(1.f / 60.f), scripted_battle::jittered()}) {
        SCOPED_TRACE(++schedule);
        const Outcome again = replay(frames);
        ASSERT_EQ(again.hashes.size(), first.hashes.size());
        for (size_t i = 0; i < first.hashes.size(); ++i)
            ASSERT_EQ(again.hashes[i], first.hashes[i]) << "first different step " << i + 1;
        EXPECT_EQ(again.healthPercents, first.healthPercents);
    }
}

// An EMP strike holds a hero: the hero's script writes the block's start and end into the
// attack log, since a replay runs no strike, and the replay holds the same hero as long.
TEST(BattleReplay, AHeroHeldByAnEmpStrikeIsHeldInTheReplayAsLong) {
    const auto firstHero = [] { return HeroUpdateLogic::getHeroCount() > 0 ? HeroUpdateLogic::getHero(0) : nullptr; };
    // The steps from 4 s to 12 s in which the first hero is held.
    const auto countHeld = [&](scripted_battle::Battle& battle, int32_t& held) {
        for (int32_t step = 4 * 30; step < 12 * 30; ++step)
            battle.at(step / 30.0, [&] {
                if (HeroUpdateLogic* hero = firstHero(); hero && hero->getEmpTime() > 0.f) ++held;
            });
    };
    Plan plan = livePlan();
    plan.seconds = 14;
    std::string record;
    int32_t heldLive = 0;
    {
        scripted_battle::Battle battle(scripted_battle::replayData(), plan);
        ASSERT_TRUE(battle.ready());
        battle.at(6.0, [&] {
            HeroUpdateLogic* hero = firstHero();
            ASSERT_NE(hero, nullptr);
            hero->startEmpBlock(2.f);
        });
        countHeld(battle, heldLive);
        battle.at(double(plan.seconds), [&] { record = battle.outcome().record; });
        while (record.empty() && battle.stepCount() <= uint64_t(plan.seconds) * 30u) battle.frame(1.f / 30.f);
    }
    ASSERT_FALSE(record.empty());
    ASSERT_NEAR(heldLive, 60, 1);

    // The replay plays the record on its own clock, which may run a little behind the live one.
    Plan again = plan;
    again.record = false;
    again.replay = record;
    again.seconds = plan.seconds + 4;
    scripted_battle::Battle replayed(scripted_battle::replayData(), again);
    ASSERT_TRUE(replayed.ready());
    int32_t heldReplayed = 0;
    countHeld(replayed, heldReplayed);
    // Played to the record's end, which gives the towers back to the battles that follow.
    while (!replayed.finished() && replayed.stepCount() <= uint64_t(again.seconds) * 30u) replayed.frame(1.f / 30.f);
    EXPECT_NEAR(heldReplayed, heldLive, 1);
    EXPECT_EQ(replayed.outcome().scriptErrors, 0);
    EXPECT_FALSE(gIsReplayPlaying);
}

}  // namespace
