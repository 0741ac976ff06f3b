// The replay player: what the listener is told for each record and when, the older
// record versions, the replay speed, and records that are cut, damaged or hostile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/sources/gameAPI/logic/attack/attack_log_support.h"
#include "tests/support/LogCapture.h"

namespace {

using attack_log_test::Builder;
using attack_log_test::Bytes;
using attack_log_test::recorded;
using attack_log_test::RecordingListener;
using gameAPI::AttackLog;
using gameAPI::vec2;
using Calls = std::vector<std::string>;

// A player on `record` with `listener`, its battle started with `timer` on the clock.
void startPlayer(AttackLog& log, const Bytes& record, RecordingListener& listener, float timer = 180.0f) {
    ASSERT_TRUE(log.initPlayer(record.data(), static_cast<uint32_t>(record.size())));
    log.setReplayListener(&listener);
    listener.finishes = &log;
    ASSERT_TRUE(log.startPlayback(timer));
}

// Frames of dt until the log is done or `seconds` have passed.
void play(AttackLog& log, float seconds, float dt = 0.1f) {
    for (float t = 0.0f; t < seconds && log.getStatus() == AttackLog::sPlaying; t += dt) log.update(dt);
}

Builder header(int version, float timer) { return Builder().u8(version).f32(timer); }

// A sealed version-18 record of every event the client records, from the recorder itself.
Bytes everyEvent() {
    AttackLog log;
    log.initRecorder();
    log.startRecording(180.0f);
    log.writeSpawnMain(0, 5, -3);
    log.writeSpawnReinforcement(1, 6, 7);
    log.writeSpawnMercenary(2, -8, 9);
    log.writeSpawnDaily(0, 10, 11);
    log.writeUnitClone(1, 12, 13);
    log.update(1.5f);
    log.writeUnitHit(10000, -25);
    log.writeUnitRespawn(10000);
    log.writeUnitAnabiosis(10001);
    log.writeUnitDurability(10001, true);
    log.writeTowerDurability(50, 1);
    log.writeUnitAbsorbDamage(10002);
    log.writeUnitReactivity(10002, 0.5f);
    log.writeUnitReversibility(10002);
    log.writeUnitAttack(10003);
    const vec2 path[2] = {{2.0f, 3.0f}, {4.0f, -5.0f}};
    log.writeUnitMove(10003, {1.5f, 2.5f}, path, 2, 0.75f);
    log.writeUnitTarget(10003, 0, 10004);
    log.writeUnitCrit(10003);
    log.writeTowerCrit(51, 10003);
    log.writeUnitBerserk(10004);
    log.writeTowerBerserk(52);
    log.writeUnitQuantum(10004);
    log.writeUnitReflectDamage(10004, 33);
    log.writeTowerReflectDamage(53, 44);
    log.writeTowerQuantum(54);
    log.writeUnitShield(10004, false);
    log.update(61.0f);
    log.writeHeroRestore(1);
    log.writeHeroSpawn(2, 14, 15);
    log.writeDefenderSpawn(0);
    log.writeHeroHealth(10005, 80);
    log.writeHeroAbility(10005, 2, 1.0f, 2.0f, 3.0f);
    log.writeHeroGoToPad(10005);
    log.writeHealEffect(10006);
    log.writeBuildingDamage(60, 7);
    log.writeTowerTarget(55, 10003, true);
    log.writeTowerClearTarget(55);
    log.writeTimer(117.4f);
    log.writeTechSpawn(0, 1, 16, 17);
    log.writeTechAction(4, 10005, true);
    log.writeTechUpdateBuff(1, 2, 3, -4);
    log.writeTechFinish(20000);
    log.finish();
    return recorded(log);
}

TEST(AttackLogPlayer, EveryRecordReachesItsOperationInOrderAndOnTime) {
    const Bytes record = everyEvent();
    AttackLog log;
    RecordingListener listener;
    test::LogCapture capture;
    startPlayer(log, record, listener);
    EXPECT_EQ(log.getVersion(), 18);
    EXPECT_TRUE(log.isTimerRecorded());
    EXPECT_EQ(log.getTimer(), 180.0f);

    // The first records play two seconds into the battle, the next ones 1.5 s later.
    log.update(1.9f);
    EXPECT_TRUE(listener.calls.empty());
    log.update(0.2f);
    EXPECT_EQ(listener.calls.size(), 5u);
    log.update(1.3f);
    EXPECT_EQ(listener.calls.size(), 5u);
    play(log, 70.0f);

    const Calls expected = {
        "spawnMainUnit(0,5,-3)",
        "spawnReinforcementUnit(1,6,7)",
        "spawnMercenaryUnit(2,-8,9)",
        "spawnDailyUnit(0,10,11)",
        "cloneUnit(1,12,13)",
        "unitReceiveDamage(10000,-25)",
        "unitRespawn(10000)",
        "unitAnabiosis(10001)",
        "unitDurability(10001,1)",
        "towerDurability(50,1)",
        "unitAbsorbDamage(10002)",
        "unitStartReactivity(10002,0.5)",
        "unitStartReversibility(10002)",
        "unitAttackTarget(10003)",
        "unitMove(10003,1.5,2.5,4,-5,[2:3 4:-5],0.75)",
        "unitSetTarget(10003,0,10004)",
        "unitTargetCrit(10003)",
        "towerTargetCrit(51,10003)",
        "unitStartBerserk(10004)",
        "towerStartBerserk(52)",
        "unitStartQuantum(10004)",
        "unitReflectDamage(10004,33)",
        "towerReflectDamage(53,44)",
        "towerStartQuantum(54)",
        "unitSetShield(10004,0)",
        "restoreHero(1)",
        "spawnHero(2,14,15)",
        "spawnDefenderHero(0)",
        "heroSetHealthPercent(10005,80)",
        "heroAbility(10005,2,1,2,3)",
        "heroGoToHeroPad(10005)",
        "healEffect(10006)",
        "buildingDamage(60,7)",
        "towerSetTarget(55,10003,1)",
        "towerClearTarget(55)",
        "battleTimer(117)",
        "startTech(0,1,16,17)",
        "techAction(4,10005,1)",
        "techUpdateBuff(1,2,3,-4)",
        "techFinish(20000)",
        "replayFinished()",
    };
    EXPECT_EQ(listener.calls, expected);
    EXPECT_EQ(log.getStatus(), AttackLog::sDone);
    EXPECT_EQ(log.getTimer(), 117.0f);
    EXPECT_TRUE(capture.assertions().empty()) << capture.text();
}

int assertionsOf(const test::LogCapture& capture, const std::string& expression) {
    int n = 0;
    for (const test::AssertionRecord& a : capture.assertions()) n += a.expression == expression;
    return n;
}

TEST(AttackLogPlayer, TheSealOfARecordedBattleHoldsAndItsZeroByteAddsNoTime) {
    const Bytes record = everyEvent();
    AttackLog log;
    RecordingListener listener;
    test::LogCapture capture;
    startPlayer(log, record, listener);
    listener.finishes = nullptr;  // a listener that lets the record run on past its finish
    play(log, 70.0f);
    EXPECT_EQ(assertionsOf(capture, "!\"Incorrect replay buffer size!\""), 0);
    EXPECT_EQ(assertionsOf(capture, "!\"Incorrect replay buffer MD5!\""), 0);
    EXPECT_FALSE(capture.contains("cut short")) << capture.text();
    // Nothing follows the seal, so the end comes unexpected; once, however long it plays.
    EXPECT_EQ(assertionsOf(capture, "!\"Unexpected end of replay stream!\""), 1);
    const Calls ends = {"replayFinished()", "replayFinished()"};
    EXPECT_EQ(Calls(listener.calls.end() - 2, listener.calls.end()), ends);
}

TEST(AttackLogPlayer, AVersion2RecordRunsItsOwnTimerAndReadsTheShortRecords) {
    // Before version 3 no timer records; before 6 a tower target has no unit flag; before
    // 7 a unit target has no kind. The header float is the time already run.
    const Bytes record = header(2, 30.0f)
                             .u8(AttackLog::laTowerTarget)
                             .i16(50)
                             .i16(10000)
                             .u8(AttackLog::laUnitTarget)
                             .i16(10000)
                             .i16(51)
                             .u8(AttackLog::laDelay)
                             .i16(1000)
                             .u8(AttackLog::laFinish)
                             .b;
    AttackLog log;
    RecordingListener listener;
    startPlayer(log, record, listener, 180.9f);
    EXPECT_FALSE(log.isTimerRecorded());
    EXPECT_EQ(log.getTimer(), 150.0f);

    play(log, 5.0f, 0.5f);
    const Calls expected = {"towerSetTarget(50,10000,1)", "unitSetTarget(10000,1,51)", "replayFinished()"};
    EXPECT_EQ(listener.events(), expected);
    // The timer counted down by itself, once a frame.
    ASSERT_GE(listener.calls.size(), 7u);
    EXPECT_EQ(listener.calls[0], "battleTimer(149.5)");
    EXPECT_EQ(log.getStatus(), AttackLog::sDone);
}

TEST(AttackLogPlayer, AVersion6RecordHasTheTowerFlagButNoTargetKind) {
    const Bytes record = header(6, 20.0f)
                             .u8(AttackLog::laTimer)
                             .i16(150)
                             .u8(AttackLog::laTowerTarget)
                             .i16(50)
                             .i16(70)
                             .u8(0)
                             .u8(AttackLog::laUnitTarget)
                             .i16(10000)
                             .i16(51)
                             .u8(AttackLog::laFinish)
                             .b;
    AttackLog log;
    RecordingListener listener;
    startPlayer(log, record, listener, 170.0f);
    EXPECT_TRUE(log.isTimerRecorded());
    EXPECT_EQ(log.getTimer(), 150.0f);
    play(log, 3.0f);
    const Calls expected = {"battleTimer(150)", "towerSetTarget(50,70,0)", "unitSetTarget(10000,1,51)",
                            "replayFinished()"};
    EXPECT_EQ(listener.calls, expected);
}

// A version-18 record of `body`, unsealed.
Bytes v18(const Builder& body) { return header(18, 90.0f).bytes(body.b).b; }

struct HostileCase {
    const char* name;
    Bytes record;
    Calls calls;
    const char* logged;  // a log line or an assertion
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class AttackLogHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(AttackLogHostile, IsReadWithinTheRecordAndEndsOnce) {
    const HostileCase& c = GetParam();
    AttackLog log;
    log.setGroupCount([](int32_t army, bool techs) { return techs ? 2 : army + 1; });
    RecordingListener listener;
    test::LogCapture capture;
    startPlayer(log, c.record, listener);
    play(log, 10.0f);
    EXPECT_EQ(listener.events(), c.calls);
    EXPECT_TRUE(capture.contains(c.logged) || capture.asserted(c.logged)) << capture.text();
    EXPECT_EQ(log.getStatus(), AttackLog::sDone);
}

std::vector<HostileCase> hostileCases() {
    auto b = [] { return Builder(); };
    const Calls ended = {"replayFinished()"};
    const Calls attackThenEnd = {"unitAttackTarget(7)", "replayFinished()"};
    const Builder move = b().u8(7).i16(10000).f32(1).f32(2).f32(3).f32(4).i16(500);
    return {
        {"path longer than the record", v18(b().bytes(move.b).i16(3).u8(1).u8(2)), ended,
         "a unit move's path is longer than the record"},
        {"negative path length", v18(b().bytes(move.b).i16(-1).u8(6).i16(7)), ended,
         "a unit move's path is longer than the record"},
        {"path of NaN position", v18(b().u8(7).i16(1).f32(std::nanf("")).f32(0).f32(0).f32(0).i16(0).i16(0).u8(6).i16(7)),
         attackThenEnd, "a position is not a number"},
        {"unknown code", v18(b().u8(200).u8(6).i16(7)), attackThenEnd, "Unknown log action '200'"},
        {"hero type", v18(b().u8(32).u8(3).i16(1).i16(1).u8(44).u8(9).u8(37).i16(-1).u8(6).i16(7)), attackThenEnd,
         "unknown hero type 3"},
        {"ability kind", v18(b().u8(34).i16(1).u8(3).f32(1).f32(1).f32(1).u8(6).i16(7)), attackThenEnd,
         "unknown ability kind 3"},
        {"target kind", v18(b().u8(8).i16(1).u8(2).i16(5).u8(6).i16(7)), attackThenEnd, "unknown target kind 2"},
        {"unit group", v18(b().u8(3).u8(2).i16(0).i16(0).u8(2).u8(1).i16(0).i16(0).u8(6).i16(7)), attackThenEnd,
         "no group 2 in army 1"},
        {"technology army", v18(b().u8(17).u8(4).u8(0).i16(0).i16(0).u8(17).u8(0).u8(2).i16(0).i16(0).u8(6).i16(7)),
         attackThenEnd, "no group 0 in army 4"},
        {"header timer past any battle", header(18, 7e22f).bytes(b().u8(6).i16(7).b).b, attackThenEnd,
         "header timer 7e+22 is out of range; 0 is taken"},
        {"cut inside a record", v18(b().u8(6).i16(7).u8(5).u8(1)), attackThenEnd, "the last record is cut short"},
        {"cut inside a move's path", v18(b().u8(6).i16(7).bytes(move.b)), attackThenEnd, "the last record is cut short"},
        {"seal of the wrong size", v18(b().u8(14).u32(99).text("0123456789abcdef0123456789abcdef").u8(0)), ended,
         "Recorded size '99' not equal actual size '6'"},
        {"seal of the wrong digest", v18(b().u8(6).i16(7).u8(14).u32(9).text("0123456789abcdef0123456789abcdef").u8(0)),
         attackThenEnd, "!\"Incorrect replay buffer MD5!\""},
        {"seal cut short", v18(b().u8(14).u32(6).text("b9310dd4")), ended, "!\"Incorrect replay buffer MD5!\""},
    };
}

INSTANTIATE_TEST_SUITE_P(Records, AttackLogHostile, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Code 40 has no writer here, yet a record from the server holds it; and the errors of
// every kind of record are logged as the player's own.
TEST(AttackLogPlayer, ATowerAbsorbRecordPlaysAndRecordErrorsNameThePlayer) {
    const Bytes record = v18(Builder()
                                 .u8(AttackLog::laTowerAbsorbDamage)
                                 .i16(57)
                                 .u8(AttackLog::laHeroSpawn)
                                 .u8(3)
                                 .i16(1)
                                 .i16(1)
                                 .u8(AttackLog::laFinish));
    AttackLog log;
    RecordingListener listener;
    test::LogCapture capture;
    startPlayer(log, record, listener);
    play(log, 5.0f);
    const Calls expected = {"towerAbsorbDamage(57)", "replayFinished()"};
    EXPECT_EQ(listener.events(), expected);
    EXPECT_TRUE(capture.contains("AttackLog.cpp > gameAPI::AttackLog::playRecord() [")) << capture.text();
    EXPECT_TRUE(capture.contains("]:  Replay hero spawn: unknown hero type 3\n")) << capture.text();
}

TEST(AttackLogPlayer, AnUnknownCodeStopsOnlyThatFrame) {
    AttackLog log;
    RecordingListener listener;
    startPlayer(log, v18(Builder().u8(99).u8(6).i16(7).u8(12)), listener);
    test::LogCapture capture;
    log.update(2.0f);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(capture.asserted("!\"Unknown log action!\""));
    log.update(0.01f);
    const Calls expected = {"unitAttackTarget(7)", "replayFinished()"};
    EXPECT_EQ(listener.calls, expected);
}

TEST(AttackLogPlayer, ARecordCutAfterItsFinishEndsTheBattleOnce) {
    AttackLog log;
    RecordingListener listener;
    test::LogCapture capture;
    startPlayer(log, v18(Builder().u8(6).i16(7).u8(12)), listener);
    play(log, 10.0f);
    const Calls expected = {"unitAttackTarget(7)", "replayFinished()"};
    EXPECT_EQ(listener.calls, expected);
    EXPECT_FALSE(capture.asserted("!\"Unexpected end of replay stream!\""));
}

TEST(AttackLogPlayer, WithoutAListenerTheRecordIsStillReadAndItsEndReportedOnce) {
    AttackLog log;
    const Bytes record = v18(Builder().u8(6).i16(7).u8(15).i16(80));
    ASSERT_TRUE(log.initPlayer(record.data(), static_cast<uint32_t>(record.size())));
    ASSERT_TRUE(log.startPlayback(100.0f));
    test::LogCapture capture;
    for (int i = 0; i < 50; ++i) log.update(0.1f);
    EXPECT_EQ(log.getTimer(), 80.0f);
    EXPECT_EQ(assertionsOf(capture, "!\"Unexpected end of replay stream!\""), 1);
}

TEST(AttackLogPlayer, AListenerMayDeleteTheLogWhenTheReplayEnds) {
    auto* log = new AttackLog;
    RecordingListener listener;
    const Bytes record = v18(Builder().u8(12).u8(6).i16(7));
    ASSERT_TRUE(log->initPlayer(record.data(), static_cast<uint32_t>(record.size())));
    log->setReplayListener(&listener);
    listener.deletesOnFinish = log;
    ASSERT_TRUE(log->startPlayback(100.0f));
    log->update(2.5f);  // deleted inside: nothing of it is touched after
    const Calls expected = {"replayFinished()"};
    EXPECT_EQ(listener.calls, expected);
}

// The listener hears of each speed the replay takes.
struct SpeedListener : RecordingListener {
    void replaySpeedChanged(int32_t to) override { speed = to; }
    int32_t speed = 0;
};

TEST(AttackLogPlayer, ReplaySpeedIsOneToFourAndSetBackWhenTheLogGoes) {
    SpeedListener listener;
    {
        AttackLog log;
        const uint8_t record[] = {18, 0, 0, 0, 0, 12};
        ASSERT_TRUE(log.initPlayer(record, sizeof(record)));
        log.setReplayListener(&listener);
        test::LogCapture capture;
        EXPECT_FALSE(log.setReplaySpeed(5));
        EXPECT_FALSE(log.setReplaySpeed(0));
        EXPECT_TRUE(capture.asserted("speed > 0 && speed <= 4"));
        EXPECT_EQ(log.getReplaySpeed(), 1);
        EXPECT_EQ(listener.speed, 0);
        EXPECT_TRUE(log.setReplaySpeed(4));
        EXPECT_EQ(listener.speed, 4);
    }
    EXPECT_EQ(listener.speed, 1);
    {
        AttackLog recorder;
        recorder.initRecorder();
        listener.speed = 0;
        test::LogCapture capture;
        EXPECT_FALSE(recorder.setReplaySpeed(2));
        EXPECT_TRUE(capture.asserted("mMode == modePlayer"));
    }
    EXPECT_EQ(listener.speed, 0);
}

TEST(AttackLogPlayer, PlaybackNeedsALoadedRecord) {
    AttackLog log;
    test::LogCapture capture;
    EXPECT_FALSE(log.initPlayer(nullptr, 4));
    EXPECT_FALSE(log.startPlayback(10.0f));
    EXPECT_TRUE(capture.asserted("mMode == modePlayer && mStatus == sInitial && mActionBuffer.isCreated()"));
    EXPECT_EQ(log.getStatus(), AttackLog::numStatuses);
}

// The battle's step counter as the battle layer installs it.
int64_t gStep = -1;
int64_t currentStep() { return gStep; }
constexpr float kStep = 1.0f / 30.0f;

// The step in which each operation was called, playing `record` with frames of the given
// numbers of steps; the battle calls the log at the start of every step.
Calls stepsAt(const Bytes& record, const std::vector<int>& stepsPerFrame) {
    AttackLog::setBattleSteps({&currentStep, kStep});
    gStep = 0;
    AttackLog log;
    RecordingListener listener;
    startPlayer(log, record, listener);
    Calls out;
    size_t frame = 0;
    while (gStep < 400 && log.getStatus() == AttackLog::sPlaying) {
        const int n = stepsPerFrame[frame++ % stepsPerFrame.size()];
        for (int i = 0; i < n; ++i) {
            ++gStep;
            const size_t before = listener.calls.size();
            log.syncToBattle();
            for (size_t k = before; k < listener.calls.size(); ++k)
                out.push_back(std::to_string(gStep) + " " + listener.calls[k]);
        }
        log.update(0.25f);  // the frame's pass finds nothing left to run
    }
    AttackLog::setBattleSteps({});
    gStep = -1;
    return out;
}

TEST(AttackLogPlayer, RecordsActInTheBattleStepTheyAreDueAtAnyFrameRate) {
    const Bytes record = v18(Builder()
                                 .u8(6)
                                 .i16(1)
                                 .u8(0)
                                 .i16(100)
                                 .u8(6)
                                 .i16(2)
                                 .u8(0)
                                 .i16(2500)
                                 .u8(6)
                                 .i16(3)
                                 .u8(12));
    const Calls oneStep = stepsAt(record, {1});
    ASSERT_EQ(oneStep.size(), 4u);
    EXPECT_EQ(oneStep[0], "61 unitAttackTarget(1)");  // two seconds in
    EXPECT_EQ(stepsAt(record, {3}), oneStep);
    EXPECT_EQ(stepsAt(record, {8, 0, 2, 5}), oneStep);
}

}  // namespace
