// A battle of our own scripts is recorded through the real attack log, then played back
// headless through the replay listener: the replay ends where the record says (building
// health, destruction, attackers brought in, battle timer), finishes once, and two
// replays, also at other frame rates, run through the same step hashes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameplay/battle/replay_bridge.h"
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

}  // namespace
