// The attack record as the recorder writes it, byte for byte: the header, the delay
// records, every event's payload, the seal, and the battle steps as its clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/sources/gameAPI/logic/attack/attack_log_support.h"
#include "tests/support/LogCapture.h"

namespace {

using attack_log_test::Builder;
using attack_log_test::Bytes;
using attack_log_test::recorded;
using gameAPI::AttackLog;
using gameAPI::vec2;

// A recorder whose battle has started with `timer` seconds on the clock.
void startRecorder(AttackLog& log, float timer = 180.0f) {
    ASSERT_TRUE(log.initRecorder());
    ASSERT_TRUE(log.startRecording(timer));
}

TEST(AttackLogRecorder, ImmediateFinishFromA180SecondTimerIs44Bytes) {
    AttackLog log;
    startRecorder(log, 180.7f);
    ASSERT_TRUE(log.finish());

    // The digest was computed apart from the project's MD5, over the 7 bytes before it.
    const Bytes expected = Builder()
                               .u8(0x12)
                               .f32(180.0f)
                               .u8(AttackLog::laFinish)
                               .u8(AttackLog::laChecksum)
                               .u32(7)
                               .text("b9310dd4d22ad13bc91574fac8a283bb")
                               .u8(0)
                               .b;
    EXPECT_EQ(recorded(log), expected);
    EXPECT_EQ(recorded(log).size(), 44u);
    EXPECT_EQ(log.getStatus(), AttackLog::sDone);
    EXPECT_FALSE(log.writeUnitAttack(10000));  // nothing is added to a sealed record
    EXPECT_EQ(recorded(log).size(), 44u);
}

TEST(AttackLogRecorder, SpawnThenFinish75AndAHalfSecondsLaterIs54Bytes) {
    AttackLog log;
    startRecorder(log);
    ASSERT_TRUE(log.writeSpawnMain(0, 5, -3));
    log.update(75.5f);
    ASSERT_TRUE(log.finish());

    const Bytes expected = Builder()
                               .u8(0x12)
                               .f32(180.0f)
                               .u8(AttackLog::laSpawnMain)
                               .u8(0)
                               .i16(5)
                               .i16(-3)
                               .u8(AttackLog::laSkipMinute)
                               .u8(AttackLog::laDelay)
                               .i16(15500)
                               .u8(AttackLog::laFinish)
                               .u8(AttackLog::laChecksum)
                               .u32(17)
                               .text("d53c4e134f9e4e56a6d4e8e1707457e6")
                               .u8(0)
                               .b;
    EXPECT_EQ(recorded(log), expected);
    EXPECT_EQ(recorded(log).size(), 54u);
}

TEST(AttackLogRecorder, TimingRecordsFollowTheLogTime) {
    AttackLog log;
    startRecorder(log);
    log.update(3.0f);
    log.writeTimer(177.0f);  // nothing before the record begins, but the timer copy follows
    // The first event follows the header directly; the header holds the timer of then.
    ASSERT_TRUE(log.writeUnitAttack(10000));
    ASSERT_TRUE(log.writeUnitAttack(10001));  // same moment: no delay between them
    log.update(0.00048828125f);               // under a millisecond: no delay record
    ASSERT_TRUE(log.writeUnitAttack(10002));
    log.update(120.25f);
    ASSERT_TRUE(log.writeTimer(-4.0f));  // never below 0

    const Bytes expected = Builder()
                               .u8(0x12)
                               .f32(177.0f)
                               .u8(6)
                               .i16(10000)
                               .u8(6)
                               .i16(10001)
                               .u8(6)
                               .i16(10002)
                               .u8(1)
                               .u8(1)
                               .u8(0)
                               .i16(250)
                               .u8(15)
                               .i16(0)
                               .b;
    EXPECT_EQ(recorded(log), expected);
    EXPECT_EQ(log.getTimer(), 0.0f);
}

// The payload after the code byte, per writer.
struct WriterCase {
    const char* name;
    std::function<bool(AttackLog&)> write;
    int code;
    Bytes payload;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class AttackLogWriters : public ::testing::TestWithParam<WriterCase> {};

TEST_P(AttackLogWriters, WritesItsCodeAndPayload) {
    const WriterCase& c = GetParam();
    AttackLog log;
    startRecorder(log);
    ASSERT_TRUE(log.writeTimer(100.0f));  // the record begins with a timer-free header
    ASSERT_TRUE(c.write(log));
    const Bytes expected = Builder().u8(0x12).f32(100.0f).u8(c.code).bytes(c.payload).b;
    EXPECT_EQ(recorded(log), expected);
}

std::vector<WriterCase> writerCases() {
    using L = AttackLog;
    auto b = [] { return Builder(); };
    return {
        {"spawnReinforcement", [](L& l) { return l.writeSpawnReinforcement(2, -7, 300); }, 3, b().u8(2).i16(-7).i16(300).b},
        {"spawnMercenary", [](L& l) { return l.writeSpawnMercenary(1, 0, 1); }, 4, b().u8(1).i16(0).i16(1).b},
        {"unitHit clamped", [](L& l) { return l.writeUnitHit(10001, 150); }, 5, b().i16(10001).u8(100).b},
        {"unitHit negative", [](L& l) { return l.writeUnitHit(10001, -250); }, 5, b().i16(10001).u8(0x9c).b},
        {"unitTarget", [](L& l) { return l.writeUnitTarget(10003, 1, 512); }, 8, b().i16(10003).u8(1).i16(512).b},
        {"buildingDamage", [](L& l) { return l.writeBuildingDamage(77, 12); }, 9, b().i16(77).u8(12).b},
        {"towerTarget", [](L& l) { return l.writeTowerTarget(55, -1, false); }, 10, b().i16(55).i16(-1).u8(0).b},
        {"towerClearTarget", [](L& l) { return l.writeTowerClearTarget(55); }, 11, b().i16(55).b},
        {"unitShield", [](L& l) { return l.writeUnitShield(10000, true); }, 13, b().i16(10000).u8(1).b},
        {"spawnDaily", [](L& l) { return l.writeSpawnDaily(0, 3, 4); }, 16, b().u8(0).i16(3).i16(4).b},
        {"techSpawn", [](L& l) { return l.writeTechSpawn(0, 2, 10, -10); }, 17, b().u8(0).u8(2).i16(10).i16(-10).b},
        {"techAction", [](L& l) { return l.writeTechAction(127, 10004, false); }, 18, b().u8(127).i16(10004).u8(0).b},
        {"techUpdateBuff", [](L& l) { return l.writeTechUpdateBuff(3, 1, -2, 70000); }, 19,
         b().u8(3).i16(1).i16(-2).i16(int16_t(70000)).b},
        {"techFinish", [](L& l) { return l.writeTechFinish(20001); }, 20, b().i16(20001).b},
        {"unitRespawn", [](L& l) { return l.writeUnitRespawn(10000); }, 21, b().i16(10000).b},
        {"unitAnabiosis", [](L& l) { return l.writeUnitAnabiosis(10000); }, 22, b().i16(10000).b},
        {"unitClone", [](L& l) { return l.writeUnitClone(1, 8, 9); }, 23, b().u8(1).i16(8).i16(9).b},
        {"unitCrit", [](L& l) { return l.writeUnitCrit(10000); }, 24, b().i16(10000).b},
        {"unitBerserk", [](L& l) { return l.writeUnitBerserk(10000); }, 25, b().i16(10000).b},
        {"unitQuantum", [](L& l) { return l.writeUnitQuantum(10000); }, 26, b().i16(10000).b},
        {"unitDurability", [](L& l) { return l.writeUnitDurability(10000, false); }, 27, b().i16(10000).u8(0).b},
        {"unitAbsorbDamage", [](L& l) { return l.writeUnitAbsorbDamage(10000); }, 28, b().i16(10000).b},
        {"unitReactivity", [](L& l) { return l.writeUnitReactivity(10000, 0.25f); }, 29, b().i16(10000).f32(0.25f).b},
        {"unitReversibility", [](L& l) { return l.writeUnitReversibility(10000); }, 30, b().i16(10000).b},
        {"unitReflectDamage", [](L& l) { return l.writeUnitReflectDamage(10000, 321); }, 31, b().i16(10000).i16(321).b},
        {"heroSpawn", [](L& l) { return l.writeHeroSpawn(2, 11, 12); }, 32, b().u8(2).i16(11).i16(12).b},
        {"heroHealth capped", [](L& l) { return l.writeHeroHealth(10005, 130); }, 33, b().i16(10005).u8(100).b},
        {"heroHealth at 0", [](L& l) { return l.writeHeroHealth(10005, -5); }, 33, b().i16(10005).u8(0).b},
        {"heroAbility", [](L& l) { return l.writeHeroAbility(10005, 1, 1.5f, 2.0f, 3.0f); }, 34,
         b().i16(10005).u8(1).f32(1.5f).f32(2.0f).f32(3.0f).b},
        {"heroGoToPad", [](L& l) { return l.writeHeroGoToPad(10005); }, 35, b().i16(10005).b},
        {"healEffect", [](L& l) { return l.writeHealEffect(42); }, 36, b().i16(42).b},
        {"defenderSpawn", [](L& l) { return l.writeDefenderSpawn(1); }, 37, b().i16(1).b},
        {"towerDurability", [](L& l) { return l.writeTowerDurability(56, 1); }, 38, b().i16(56).u8(1).b},
        {"towerReflectDamage", [](L& l) { return l.writeTowerReflectDamage(56, 99); }, 39, b().i16(56).i16(99).b},
        {"towerQuantum", [](L& l) { return l.writeTowerQuantum(56); }, 41, b().i16(56).b},
        {"towerCrit", [](L& l) { return l.writeTowerCrit(56, 10002); }, 42, b().i16(56).i16(10002).b},
        {"towerBerserk", [](L& l) { return l.writeTowerBerserk(56); }, 43, b().i16(56).b},
        {"heroRestore", [](L& l) { return l.writeHeroRestore(0); }, 44, b().u8(0).b},
    };
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, AttackLogWriters, ::testing::ValuesIn(writerCases()),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(AttackLogRecorder, UnitMoveWithAPathIs28PayloadBytesAndWithoutOne22) {
    AttackLog log;
    startRecorder(log);
    const vec2 path[3] = {{1.9f, -2.9f}, {-127.0f, 127.0f}, {30.5f, 40.25f}};
    ASSERT_TRUE(log.writeUnitMove(10000, {5.5f, -6.5f}, path, 3, 1.2345f));
    const size_t afterFirst = recorded(log).size();
    ASSERT_TRUE(log.writeUnitMove(10001, {0.0f, 1.0f}, nullptr, 0, -0.5f));

    const Bytes withPath = Builder()
                               .i16(10000)
                               .f32(5.5f)
                               .f32(-6.5f)
                               .f32(30.5f)
                               .f32(40.25f)
                               .i16(1234)
                               .i16(3)
                               .u8(1)
                               .u8(uint8_t(-2))  // toward zero
                               .u8(uint8_t(-127))
                               .u8(127)
                               .u8(30)
                               .u8(40)
                               .b;
    const Bytes without = Builder().i16(10001).f32(0.0f).f32(1.0f).f32(0.0f).f32(0.0f).i16(-500).i16(0).b;
    ASSERT_EQ(withPath.size(), 28u);
    ASSERT_EQ(without.size(), 22u);
    const Bytes all = recorded(log);
    EXPECT_EQ(Bytes(all.begin() + 6, all.begin() + afterFirst), withPath);
    EXPECT_EQ(all[afterFirst], AttackLog::laUnitMove);
    EXPECT_EQ(Bytes(all.begin() + afterFirst + 1, all.end()), without);
}

TEST(AttackLogRecorder, UnitMoveSpeedIsClampedTo16Bits) {
    const struct {
        float speed;
        int16_t stored;
    } cases[] = {{40.0f, 32767}, {-40.0f, -32768}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.0019f, 1}};
    for (const auto& c : cases) {
        AttackLog log;
        startRecorder(log);
        ASSERT_TRUE(log.writeUnitMove(10000, {1.0f, 1.0f}, nullptr, 0, c.speed));
        const Bytes all = recorded(log);
        ASSERT_EQ(all.size(), 5u + 1u + 22u);
        int16_t stored = 0;
        memcpy(&stored, all.data() + 6 + 18, 2);
        EXPECT_EQ(stored, c.stored) << c.speed;
    }
}

TEST(AttackLogRecorder, UnitMoveOutsideTheByteRangeOrWithAMismatchedPathIsRefused) {
    const vec2 inside[2] = {{1.0f, 1.0f}, {2.0f, 2.0f}};
    const vec2 pointOutside[2] = {{1.0f, 1.0f}, {2.0f, 128.0f}};
    const struct {
        const char* name;
        vec2 position;
        const vec2* path;
        int32_t length;
        const char* logged;
    } cases[] = {
        {"position x", {-127.5f, 0.0f}, nullptr, 0, "outside -127..127"},
        {"position y", {0.0f, 200.0f}, inside, 2, "outside -127..127"},
        {"position NaN", {std::nanf(""), 0.0f}, nullptr, 0, "outside -127..127"},
        {"path point", {0.0f, 0.0f}, pointOutside, 2, "path point 1"},
        {"no path with a length", {0.0f, 0.0f}, nullptr, 2, "(path && pathLen > 0) || (!path && pathLen == 0)"},
        {"a path of no length", {0.0f, 0.0f}, inside, 0, "(path && pathLen > 0) || (!path && pathLen == 0)"},
    };
    for (const auto& c : cases) {
        AttackLog log;
        startRecorder(log);
        ASSERT_TRUE(log.writeUnitAttack(10000));
        const Bytes before = recorded(log);
        test::LogCapture capture;
        EXPECT_FALSE(log.writeUnitMove(10000, c.position, c.path, c.length, 1.0f)) << c.name;
        EXPECT_EQ(recorded(log), before) << c.name;
        EXPECT_TRUE(capture.contains(c.logged) || capture.asserted(c.logged)) << c.name << ": " << capture.text();
    }
}

TEST(AttackLogRecorder, RefusesOutsideRecordingAndSucceedsSilentlyBeforeTheBattle) {
    {
        AttackLog unchosen;  // no session chose a mode
        EXPECT_FALSE(unchosen.writeAction(AttackLog::laUnitAttack));
        EXPECT_FALSE(unchosen.writeUnitAttack(10000));
    }
    {
        AttackLog initial;
        ASSERT_TRUE(initial.initRecorder());
        EXPECT_TRUE(initial.writeUnitAttack(10000));
        EXPECT_TRUE(initial.writeUnitMove(10000, {1.0f, 1.0f}, nullptr, 0, 0.0f));
        EXPECT_TRUE(initial.writeTimer(50.0f));
        EXPECT_FALSE(initial.finish());
        EXPECT_TRUE(recorded(initial).empty());
    }
    {
        AttackLog log;
        startRecorder(log);
        ASSERT_TRUE(log.writeUnitAttack(10000));
        const Bytes before = recorded(log);
        test::LogCapture capture;
        EXPECT_FALSE(log.writeAction(AttackLog::numLogActions));
        EXPECT_FALSE(log.writeAction(-1));
        EXPECT_TRUE(capture.asserted("action < numLogActions && mStatus == sRecording && mMode == modeRecorder"));
        EXPECT_EQ(recorded(log), before);
    }
    {
        AttackLog player;
        const uint8_t record[] = {0x12, 0, 0, 0, 0};
        ASSERT_TRUE(player.initPlayer(record, sizeof(record)));
        EXPECT_FALSE(player.writeAction(AttackLog::laUnitAttack));
        test::LogCapture capture;
        EXPECT_FALSE(player.startRecording(10.0f));
        EXPECT_TRUE(capture.asserted("mMode == modeRecorder && mStatus == sInitial"));
    }
}

// The battle's step counter as the battle layer installs it.
int64_t gStep = -1;
int64_t currentStep() { return gStep; }
constexpr float kStep = 1.0f / 30.0f;

// One battle of 300 steps: events written inside given steps, the timer set every step,
// and the log's queue pass after each frame of `stepsPerFrame` steps.
Bytes battleAt(const std::vector<int>& stepsPerFrame) {
    AttackLog::setBattleSteps({&currentStep, kStep});
    gStep = 0;
    AttackLog log;
    log.initRecorder();
    log.startRecording(180.0f);
    size_t frame = 0;
    float timer = 180.0f;
    while (gStep < 300) {
        const int n = stepsPerFrame[frame++ % stepsPerFrame.size()];
        for (int i = 0; i < n && gStep < 300; ++i) {
            ++gStep;
            timer -= kStep;
            log.writeTimer(timer);
            if (gStep % 47 == 0) log.writeUnitAttack(10000 + static_cast<int>(gStep));
            if (gStep == 61) log.writeSpawnMain(0, 1, 2);
        }
        log.update(static_cast<float>(n) * kStep + 0.0071f);  // the frame's own time plays no part
    }
    log.finish();
    AttackLog::setBattleSteps({});
    gStep = -1;
    return recorded(log);
}

// Three minutes of battle with the timer recorded every step, played back on battle steps:
// each action comes before the step that followed it live, two seconds of playback after the
// record's first one, however far into the battle. Each delay makes up for the part of a
// millisecond the ones before it left out, so the record does not run ahead of the battle.
TEST(AttackLogRecorder, AReplayActsOnTheLiveStepsToTheEndOfALongBattle) {
    AttackLog::setBattleSteps({&currentStep, kStep});
    gStep = 0;
    AttackLog recorder;
    recorder.initRecorder();
    recorder.startRecording(180.0f);
    std::vector<int64_t> written;
    float timer = 180.0f;
    while (gStep < 180 * 30) {
        ++gStep;
        timer -= kStep;
        recorder.writeTimer(timer);
        if (gStep == 60 || gStep == 61 || gStep % 97 == 0) {
            recorder.writeUnitAttack(10000 + int32_t(written.size() % 1000));
            written.push_back(gStep);
        }
    }
    recorder.finish();
    const Bytes record = recorded(recorder);

    gStep = 0;
    AttackLog player;
    attack_log_test::RecordingListener listener;
    ASSERT_TRUE(player.initPlayer(record.data(), uint32_t(record.size())));
    player.setReplayListener(&listener);
    ASSERT_TRUE(player.startPlayback(180.0f));
    std::vector<int64_t> played;
    while (gStep < 190 * 30 && player.getStatus() == AttackLog::sPlaying) {
        ++gStep;
        const size_t before = listener.calls.size();
        player.syncToBattle();
        for (size_t k = before; k < listener.calls.size(); ++k)
            if (listener.calls[k].rfind("unitAttackTarget", 0) == 0) played.push_back(gStep);
    }
    AttackLog::setBattleSteps({});
    gStep = -1;
    std::vector<int64_t> expected;
    for (int64_t step : written) expected.push_back(step - written.front() + 61);
    EXPECT_EQ(played, expected);
}

TEST(AttackLogRecorder, TheRecordFollowsBattleStepsAtAnyFrameRate) {
    const Bytes oneStep = battleAt({1});
    ASSERT_GT(oneStep.size(), 250u * 3u);  // a timer record every step once the record has begun
    EXPECT_EQ(battleAt({2}), oneStep);
    EXPECT_EQ(battleAt({8, 1, 3, 0, 5}), oneStep);
}

}  // namespace
