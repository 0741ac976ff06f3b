#include "sources/gameAPI/logic/attack/AttackLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tools/tools.h"

namespace gameAPI {

namespace {

AttackLog::BattleSteps gSteps;

constexpr int32_t kNumArmies = 4;
constexpr int32_t kNumTargetKinds = 2;  // unit, building
constexpr float kMaxHeaderTimer = 1e9f;  // what wholeTimerSeconds keeps

// Whole seconds, kept inside what the conversions can hold; NaN counts as 0.
float wholeTimerSeconds(float seconds) {
    if (!(seconds > -1e9f)) return seconds > 0.0f ? 1e9f : 0.0f;
    if (seconds > 1e9f) return 1e9f;
    return std::trunc(seconds);
}

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

bool inCellRange(float v) { return v >= -AttackLog::kMaxCell && v <= AttackLog::kMaxCell; }

}  // namespace

void AttackLog::setBattleSteps(const BattleSteps& steps) { gSteps = steps; }

AttackLog::~AttackLog() {
    if (mAlive) *mAlive = false;
    if (mReplaySpeed != 1 && mListener) mListener->replaySpeedChanged(1);
}

bool AttackLog::initRecorder() {
    if (!QUV_CHECK_AS(mMode == numModes && mStatus == numStatuses, "mMode == numModes && mStatus == numStatuses"))
        return false;
    mMode = modeRecorder;
    mStatus = sInitial;
    return true;
}

bool AttackLog::initPlayer(const void* data, uint32_t size) {
    if (!QUV_CHECK_AS(mMode == numModes && mStatus == numStatuses && data && size > 0,
                      "mMode == numModes && mStatus == numStatuses && data && dataSize > 0"))
        return false;
    if (!mActionBuffer.setData(data, size, MemoryBuffer::fReadOnly | MemoryBuffer::fSafeMode)) {
        QUV_LOG_ERROR("The replay record of %u bytes could not be copied\n", size);
        return false;
    }
    mMode = modePlayer;
    mStatus = sInitial;
    return true;
}

void AttackLog::addToQueue() {
    mSeenStep = gSteps.currentStep ? gSteps.currentStep() : -1;
    if (_getQueue() >= 0 || !gDefaultManager) return;  // a headless battle steps the log itself
    if (!gDefaultManager->hasQueue(GAME_ATTACK_LOG_QUEUE)) {
        QUV_LOG_INFO("No attack log queue: the log moves only with the battle's steps\n");
        return;
    }
    vary::addToQueue(this, GAME_ATTACK_LOG_QUEUE);
}

// --- recorder ---

bool AttackLog::startRecording(float battleTimer) {
    if (!QUV_CHECK_AS(mMode == modeRecorder && mStatus == sInitial, "mMode == modeRecorder && mStatus == sInitial"))
        return false;
    mLogTime = 0.0f;
    mUploadTimer = 0.0f;
    mLastActionTime = 0.0f;
    mTimer = wholeTimerSeconds(battleTimer);
    mStatus = sRecording;
    addToQueue();
    return true;
}

bool AttackLog::writeBytes(const void* data, uint32_t size) { return mActionBuffer.write(data, size); }

bool AttackLog::writeAction(int32_t action) {
    if (mMode != modeRecorder) return false;
    if (!QUV_CHECK_AS(action >= 0 && action < numLogActions && mStatus == sRecording,
                      "action < numLogActions && mStatus == sRecording && mMode == modeRecorder"))
        return false;
    // The record takes the time of the battle step it is written in.
    syncToBattle();
    bool res = true;
    if (!mActionBuffer.getData()) {
        mActionBuffer.setFlags(MemoryBuffer::fResizable | MemoryBuffer::fSafeMode);
        mActionBuffer.allocate(kInitialCapacity);
        mHeaderTimer = mTimer;
        mLastActionTime = mLogTime;
        mRecordedMs = 0;
        res = put<uint8_t>(kVersion) && res;
        res = put<float>(mHeaderTimer) && res;
    }
    // The record counts whole milliseconds from its first action. Each delay brings the
    // record's time to the action's, so what one delay leaves out the next one adds and a
    // long battle's replay does not run ahead of it. In a battle an action stands half a step
    // after the step it was written after: a replay, whose log time is at the end of the
    // step it runs, plays it before the step that followed it live, whatever the rounding.
    const double half = gSteps.currentStep && gSteps.stepSeconds > 0.0f ? 0.5 * gSteps.stepSeconds : 0.0;
    const double since = static_cast<double>(mLogTime) - static_cast<double>(mLastActionTime) + half;
    const int64_t target = since > 0.0 ? static_cast<int64_t>(std::min(since, 1e9) * 1000.0) : 0;
    int64_t delay = std::max<int64_t>(target - mRecordedMs, 0);
    mRecordedMs += delay;
    for (; delay >= 60000; delay -= 60000) res = put<uint8_t>(laSkipMinute) && res;
    if (delay >= 1) {
        res = put<uint8_t>(laDelay) && res;
        res = put<uint16_t>(static_cast<uint16_t>(delay)) && res;
    }
    res = put<uint8_t>(static_cast<uint8_t>(action)) && res;
    if (!res) {
        QUV_ASSERT(res);
        return false;
    }
    return true;
}

bool AttackLog::record(LogAction action, std::initializer_list<Field> payload) {
    if (mStatus == sInitial) return true;
    return writeAction(action) && writeFields(action, payload);
}

bool AttackLog::writeFields(LogAction action, std::initializer_list<Field> payload) {
    const char* layout = kRecordKinds[action].layout;
    if (!QUV_CHECK_AS(payload.size() == strlen(layout), "payload.size() == strlen(layout)")) return false;
    bool ok = true;
    const Field* field = payload.begin();
    for (const char* at = layout; *at; ++at, ++field) {
        switch (*at) {
            case 'B':
                ok = put(static_cast<uint8_t>(field->i)) && ok;
                break;
            case 'b':
                ok = put(static_cast<int8_t>(field->i)) && ok;
                break;
            case 'H':
                ok = put(static_cast<uint16_t>(field->i)) && ok;
                break;
            case 'h':
                ok = put(static_cast<int16_t>(field->i)) && ok;
                break;
            default:
                ok = put(field->f) && ok;
                break;
        }
    }
    return ok;
}

bool AttackLog::writeSpawnMain(int32_t group, int32_t x, int32_t y) { return record(laSpawnMain, {group, x, y}); }

bool AttackLog::writeSpawnReinforcement(int32_t group, int32_t x, int32_t y) {
    return record(laSpawnReinforcement, {group, x, y});
}

bool AttackLog::writeSpawnMercenary(int32_t group, int32_t x, int32_t y) {
    return record(laSpawnMercenary, {group, x, y});
}

bool AttackLog::writeSpawnDaily(int32_t group, int32_t x, int32_t y) { return record(laSpawnDaily, {group, x, y}); }
bool AttackLog::writeUnitClone(int32_t group, int32_t x, int32_t y) { return record(laUnitClone, {group, x, y}); }

bool AttackLog::writeUnitHit(int32_t unit, int32_t percent) {
    return record(laUnitHit, {unit, clampInt(percent, -100, 100)});
}

bool AttackLog::writeUnitAttack(int32_t unit) { return record(laUnitAttack, {unit}); }

bool AttackLog::writeUnitMove(int32_t unit, const vec2& curPos, const vec2* path, int32_t pathLen, float speed) {
    if (mStatus == sInitial) return true;
    if (!QUV_CHECK_AS((path && pathLen > 0) || (!path && pathLen == 0),
                      "(path && pathLen > 0) || (!path && pathLen == 0)"))
        return false;
    if (pathLen > INT16_MAX) {
        QUV_LOG_ERROR("Unit %d: a path of %d points does not fit the record\n", unit, pathLen);
        return false;
    }
    // Points are stored as signed bytes: a point outside would land somewhere else.
    if (!inCellRange(curPos.x) || !inCellRange(curPos.y)) {
        QUV_LOG_ERROR("Unit %d: position (%f, %f) is outside -127..127, the move is not recorded\n", unit,
                      static_cast<double>(curPos.x), static_cast<double>(curPos.y));
        return false;
    }
    for (int32_t i = 0; i < pathLen; ++i) {
        if (!inCellRange(path[i].x) || !inCellRange(path[i].y)) {
            QUV_LOG_ERROR("Unit %d: path point %d (%f, %f) is outside -127..127, the move is not recorded\n", unit, i,
                          static_cast<double>(path[i].x), static_cast<double>(path[i].y));
            return false;
        }
    }
    const vec2 end = pathLen > 0 ? path[pathLen - 1] : vec2{};
    float scaled = speed * 1000.0f;
    if (!(scaled == scaled)) scaled = 0.0f;
    scaled = std::min(std::max(scaled, static_cast<float>(INT16_MIN)), static_cast<float>(INT16_MAX));
    if (!writeAction(laUnitMove)) return false;
    // The path's points follow the fixed fields.
    bool ok = writeFields(laUnitMove, {unit, curPos.x, curPos.y, end.x, end.y, static_cast<int32_t>(scaled), pathLen});
    for (int32_t i = 0; i < pathLen; ++i) {
        ok = put(static_cast<int8_t>(path[i].x)) && ok;
        ok = put(static_cast<int8_t>(path[i].y)) && ok;
    }
    return ok;
}

bool AttackLog::writeUnitTarget(int32_t unit, int32_t targetKind, int32_t target) {
    return record(laUnitTarget, {unit, targetKind, target});
}

bool AttackLog::writeBuildingDamage(int32_t building, int32_t percent) {
    return record(laBuildingDamage, {building, clampInt(percent, -100, 100)});
}

bool AttackLog::writeTowerTarget(int32_t tower, int32_t target, bool targetIsUnit) {
    return record(laTowerTarget, {tower, target, targetIsUnit});
}

bool AttackLog::writeTowerClearTarget(int32_t tower) { return record(laTowerClearTarget, {tower}); }
bool AttackLog::writeUnitShield(int32_t unit, bool on) { return record(laUnitShield, {unit, on}); }

bool AttackLog::writeTimer(float seconds) {
    const float v = seconds > 0.0f ? seconds : 0.0f;
    if (mMode == numModes || mStatus == sInitial || mStatus == numStatuses) return true;
    mTimer = v;
    if (!isRecording() || !mActionBuffer.getData()) return true;
    const float whole = std::min(wholeTimerSeconds(v), static_cast<float>(INT16_MAX));
    return record(laTimer, {static_cast<int32_t>(whole)});
}

bool AttackLog::writeTechSpawn(int32_t army, int32_t group, int32_t x, int32_t y) {
    return record(laTechSpawn, {army, group, x, y});
}

bool AttackLog::writeTechAction(int32_t kind, int32_t object, bool on) {
    return record(laTechAction, {kind, object, on});
}

bool AttackLog::writeTechUpdateBuff(int32_t kind, int32_t a, int32_t b, int32_t c) {
    return record(laTechUpdateBuff, {kind, a, b, c});
}

bool AttackLog::writeTechFinish(int32_t tech) { return record(laTechFinish, {tech}); }
bool AttackLog::writeUnitRespawn(int32_t unit) { return record(laUnitRespawn, {unit}); }
bool AttackLog::writeUnitAnabiosis(int32_t unit) { return record(laUnitAnabiosis, {unit}); }
bool AttackLog::writeUnitCrit(int32_t unit) { return record(laUnitCrit, {unit}); }
bool AttackLog::writeUnitBerserk(int32_t unit) { return record(laUnitBerserk, {unit}); }
bool AttackLog::writeUnitQuantum(int32_t unit) { return record(laUnitQuantum, {unit}); }
bool AttackLog::writeUnitDurability(int32_t unit, bool on) { return record(laUnitDurability, {unit, on}); }
bool AttackLog::writeUnitAbsorbDamage(int32_t unit) { return record(laUnitAbsorbDamage, {unit}); }
bool AttackLog::writeUnitReactivity(int32_t unit, float value) { return record(laUnitReactivity, {unit, value}); }
bool AttackLog::writeUnitReversibility(int32_t unit) { return record(laUnitReversibility, {unit}); }

bool AttackLog::writeUnitReflectDamage(int32_t unit, int32_t value) {
    return record(laUnitReflectDamage, {unit, value});
}

bool AttackLog::writeHeroSpawn(int32_t heroType, int32_t x, int32_t y) { return record(laHeroSpawn, {heroType, x, y}); }

bool AttackLog::writeHeroHealth(int32_t unit, int32_t percent) {
    return record(laHeroHealth, {unit, clampInt(percent, 0, 100)});
}

bool AttackLog::writeHeroAbility(int32_t hero, int32_t abilityKind, float a, float b, float c) {
    return record(laHeroAbility, {hero, abilityKind, a, b, c});
}

bool AttackLog::writeHeroGoToPad(int32_t hero) { return record(laHeroGoToPad, {hero}); }
bool AttackLog::writeHealEffect(int32_t object) { return record(laHealEffect, {object}); }
bool AttackLog::writeDefenderSpawn(int32_t heroType) { return record(laDefenderSpawn, {heroType}); }
bool AttackLog::writeTowerDurability(int32_t tower, int32_t value) { return record(laTowerDurability, {tower, value}); }

bool AttackLog::writeTowerReflectDamage(int32_t tower, int32_t value) {
    return record(laTowerReflectDamage, {tower, value});
}

bool AttackLog::writeTowerQuantum(int32_t tower) { return record(laTowerQuantum, {tower}); }
bool AttackLog::writeTowerCrit(int32_t tower, int32_t target) { return record(laTowerCrit, {tower, target}); }
bool AttackLog::writeTowerBerserk(int32_t tower) { return record(laTowerBerserk, {tower}); }
bool AttackLog::writeHeroRestore(int32_t heroType) { return record(laHeroRestore, {heroType}); }

void AttackLog::upload() {
    if (!QUV_CHECK_AS(isRecording(), "mMode == modeRecorder && mStatus == sRecording")) return;
    const uint32_t end = mActionBuffer.getPosition();
    if (end > mUploadedSize) {
        // Bytes that cannot go now stay for the next upload: the server's copy must be
        // whole for its seal to hold.
        if (protocol::getMode() == StarBaseModes::modeAttack && !protocol::areActionsDisabled()) {
            protocol::beginAction("attack_log", 0);
            protocol::addActionParam(
                protocol::bytesParam("data", mActionBuffer.getData() + mUploadedSize, end - mUploadedSize));
            protocol::commitAction();
            mUploadedSize = end;
        }
    }
    mUploadTimer = 0.0f;
}

bool AttackLog::finish() {
    if (mMode == modePlayer) {
        if (!QUV_CHECK_AS(mStatus == sPlaying, "mMode == modePlayer && mStatus == sPlaying")) return false;
        mStatus = sDone;
        return true;
    }
    if (!isRecording()) return false;
    if (!writeAction(laFinish)) return false;
    if (writeAction(laChecksum)) {
        // The size counts the header, every record and the code 14; the digest covers them.
        const uint32_t size = mActionBuffer.getPosition();
        simple_string<33> digest;
        tools::md5Hex(mActionBuffer.getData(), static_cast<int>(size), digest);
        bool ok = put<uint32_t>(size);
        ok = writeBytes(digest.c_str(), kDigestBytes - 1) && ok;
        ok = put<uint8_t>(0) && ok;
        if (!ok) QUV_LOG_ERROR("The attack record's seal could not be written\n");
    }
    upload();
    protocol::sendActions(true);
    mStatus = sDone;
    return true;
}

// --- player ---

bool AttackLog::startPlayback(float battleTimer) {
    if (!QUV_CHECK_AS(mMode == modePlayer && mStatus == sInitial && mActionBuffer.getData(),
                      "mMode == modePlayer && mStatus == sInitial && mActionBuffer.isCreated()"))
        return false;
    mLogTime = kPlaybackStartTime;
    mStatus = sPlaying;
    mNextActionTime = 0.0f;
    mEndReported = false;
    mActionBuffer.setPosition(0);
    mVersion = mActionBuffer.readByteOr(0);
    mHeaderTimer = mActionBuffer.readFloatOr(0.0f);
    if (!std::isfinite(mHeaderTimer)) {
        QUV_LOG_ERROR("The replay's header timer is not a number; 0 is taken\n");
        mHeaderTimer = 0.0f;
    } else if (std::fabs(mHeaderTimer) > kMaxHeaderTimer) {
        // The battle's whole seconds are ints: a timer past them would not convert.
        QUV_LOG_ERROR("The replay's header timer %g is out of range; 0 is taken\n", double(mHeaderTimer));
        mHeaderTimer = 0.0f;
    }
    mTimerRecorded = mVersion >= 3;
    // Before version 18 the header held the time already run, not the timer.
    mTimer = mVersion >= kVersion ? mHeaderTimer : wholeTimerSeconds(battleTimer) - mHeaderTimer;
    addToQueue();
    return true;
}

void AttackLog::setReplayListener(ReplayListener* listener) {
    if (!QUV_CHECK_AS(mMode == modePlayer, "mMode == modePlayer")) return;
    mListener = listener;
}

AttackLog::ReplayListener* AttackLog::takeReplayListener() {
    if (!QUV_CHECK_AS(mMode == modePlayer, "mMode == modePlayer")) return nullptr;
    ReplayListener* listener = mListener;
    mListener = nullptr;
    return listener;
}

bool AttackLog::setReplaySpeed(int32_t speed) {
    if (!QUV_CHECK_AS(mMode == modePlayer, "mMode == modePlayer")) return false;
    if (!QUV_CHECK_AS(speed > 0 && speed <= kMaxReplaySpeed, "speed > 0 && speed <= 4")) return false;
    mReplaySpeed = speed;
    if (mListener) mListener->replaySpeedChanged(speed);
    return true;
}

bool AttackLog::groupInRange(int32_t army, int32_t group, bool techs) const {
    if (army < 0 || army >= kNumArmies) return false;
    return !mGroupCount || group < mGroupCount(army, techs);
}

void AttackLog::endStream(const char* why) {
    QUV_LOG_ERROR("The replay record ends here: %s\n", why);
    mActionBuffer.setPosition(mActionBuffer.getSize());
}

void AttackLog::processReplay() {
    if (!QUV_CHECK_AS(isPlaying(), "mMode == modePlayer && mStatus == sPlaying")) return;
    bool alive = true;
    bool* outer = mAlive;
    mAlive = &alive;
    while (mStatus == sPlaying && mLogTime >= mNextActionTime &&
           mActionBuffer.getPosition() < mActionBuffer.getSize()) {
        const uint8_t code = mActionBuffer.readByte();
        if (code >= numLogActions) {
            QUV_LOG_ERROR("Unknown log action '%d'\n", code);
            QUV_ASSERT(!"Unknown log action!");
            break;
        }
        playRecord(code);
        if (!alive) {
            if (outer) *outer = false;
            return;
        }
    }
    if (mStatus == sPlaying && mActionBuffer.getPosition() >= mActionBuffer.getSize() && !mEndReported) {
        // Reported once: a listener that does not finish the battle is not told again.
        mEndReported = true;
        QUV_ASSERT(!"Unexpected end of replay stream!");
        if (mListener) mListener->replayFinished();
        if (!alive) {
            if (outer) *outer = false;
            return;
        }
    }
    mAlive = outer;
}

// The rows play the records for playRecord, and their errors are reported as its own.
#define KRV_REPLAY_ERROR(...) ::quv_log(elError, __FILE__, "gameAPI::AttackLog::playRecord", __LINE__, __VA_ARGS__)

namespace {

using Listener = AttackLog::ReplayListener;

bool knownHero(int32_t type, const char* record) {
    if (type >= 0 && type < heroes::numHeroTypes) return true;
    KRV_REPLAY_ERROR("Replay %s: unknown hero type %d\n", record, type);
    return false;
}

}  // namespace

// The rows that only hand their fields on.
#define KRV_PLAY1(slot)                                   \
    [](AttackLog& log, const Field* v) {                  \
        if (Listener* l = log.mListener) l->slot(v[0].i); \
    }
#define KRV_PLAY2(slot)                                           \
    [](AttackLog& log, const Field* v) {                          \
        if (Listener* l = log.mListener) l->slot(v[0].i, v[1].i); \
    }
#define KRV_PLAY2B(slot)                                               \
    [](AttackLog& log, const Field* v) {                               \
        if (Listener* l = log.mListener) l->slot(v[0].i, v[1].i != 0); \
    }
#define KRV_SPAWN(army, code, slot)                                                                              \
    [](AttackLog& log, const Field* v) {                                                                         \
        if (!log.groupInRange(army, v[0].i, false)) {                                                            \
            KRV_REPLAY_ERROR("Replay spawn (code %d): no group %d in army %d\n", static_cast<int>(code), v[0].i, \
                             army);                                                                              \
            return;                                                                                              \
        }                                                                                                        \
        if (Listener* l = log.mListener) l->slot(v[0].i, v[1].i, v[2].i);                                        \
    }

const AttackLog::RecordKind AttackLog::kRecordKinds[] = {
    {"delay", "H", [](AttackLog& log, const Field* v) { log.mNextActionTime += static_cast<float>(v[0].i) * 0.001f; }},
    {"skip_minute", "", [](AttackLog& log, const Field*) { log.mNextActionTime += 60.0f; }},
    {"spawn_main", "Bhh", KRV_SPAWN(0, laSpawnMain, spawnMainUnit)},
    {"spawn_reinforcement", "Bhh", KRV_SPAWN(1, laSpawnReinforcement, spawnReinforcementUnit)},
    {"spawn_mercenary", "Bhh", KRV_SPAWN(2, laSpawnMercenary, spawnMercenaryUnit)},
    {"unit_hit", "hb", KRV_PLAY2(unitReceiveDamage)},
    {"unit_attack", "h", KRV_PLAY1(unitAttackTarget)},
    // The path's points follow: x, y pairs of signed bytes, as many as the last field.
    {"unit_move", "hffffhh",
     [](AttackLog& log, const Field* v) {
         MemoryBuffer& b = log.mActionBuffer;
         const int32_t unit = v[0].i, count = v[6].i;
         const float speed = static_cast<float>(v[5].i) / 1000.0f;
         if (count < 0 || static_cast<uint32_t>(count) * 2 > b.getSize() - b.getPosition()) {
             log.endStream("a unit move's path is longer than the record");
             return;
         }
         const std::span<const int8_t> path(reinterpret_cast<const int8_t*>(b.getData() + b.getPosition()),
                                            static_cast<size_t>(count) * 2);
         b.skip(count * 2);
         if (!std::isfinite(v[1].f) || !std::isfinite(v[2].f) || !std::isfinite(v[3].f) || !std::isfinite(v[4].f)) {
             KRV_REPLAY_ERROR("Replay move of unit %d: a position is not a number\n", unit);
             return;
         }
         if (Listener* l = log.mListener) l->unitMove(unit, v[1].f, v[2].f, v[3].f, v[4].f, path, speed);
     }},
    // Before version 7 the target is always a unit.
    {"unit_target", "hBh",
     [](AttackLog& log, const Field* v) {
         if (v[1].i >= kNumTargetKinds) {
             KRV_REPLAY_ERROR("Replay target of unit %d: unknown target kind %d\n", v[0].i, v[1].i);
             return;
         }
         if (Listener* l = log.mListener) l->unitSetTarget(v[0].i, v[1].i, v[2].i);
     },
     1, 7, 1},
    {"building_damage", "hb", KRV_PLAY2(buildingDamage)},
    // Before version 6 the target is always a unit.
    {"tower_target", "hhB",
     [](AttackLog& log, const Field* v) {
         if (Listener* l = log.mListener) l->towerSetTarget(v[0].i, v[1].i, v[2].i != 0);
     },
     2, 6, 1},
    {"tower_clear_target", "h", KRV_PLAY1(towerClearTarget)},
    {"finish", "", [](AttackLog& log, const Field*) { if (Listener* l = log.mListener) l->replayFinished(); }},
    {"unit_shield", "hB", KRV_PLAY2B(unitSetShield)},
    // The seal reads its size and digest itself.
    {"checksum", "", [](AttackLog& log, const Field*) { log.validateReplay(); }},
    {"timer", "h",
     [](AttackLog& log, const Field* v) {
         const float seconds = static_cast<float>(std::max(v[0].i, 0));
         log.mTimer = seconds;
         if (Listener* l = log.mListener) l->battleTimer(seconds);
     }},
    {"spawn_daily", "Bhh", KRV_SPAWN(3, laSpawnDaily, spawnDailyUnit)},
    {"tech_spawn", "BBhh",
     [](AttackLog& log, const Field* v) {
         if (!log.groupInRange(v[0].i, v[1].i, true)) {
             KRV_REPLAY_ERROR("Replay technology: no group %d in army %d\n", v[1].i, v[0].i);
             return;
         }
         if (Listener* l = log.mListener) l->startTech(v[0].i, v[1].i, v[2].i, v[3].i);
     }},
    {"tech_action", "BhB",
     [](AttackLog& log, const Field* v) {
         if (Listener* l = log.mListener) l->techAction(v[0].i, v[1].i, v[2].i != 0);
     }},
    {"tech_update_buff", "Bhhh",
     [](AttackLog& log, const Field* v) {
         if (Listener* l = log.mListener) l->techUpdateBuff(v[0].i, v[1].i, v[2].i, v[3].i);
     }},
    {"tech_finish", "h", KRV_PLAY1(techFinish)},
    {"unit_respawn", "h", KRV_PLAY1(unitRespawn)},
    {"unit_anabiosis", "h", KRV_PLAY1(unitAnabiosis)},
    {"unit_clone", "Bhh", KRV_SPAWN(0, laUnitClone, cloneUnit)},
    {"unit_crit", "h", KRV_PLAY1(unitTargetCrit)},
    {"unit_berserk", "h", KRV_PLAY1(unitStartBerserk)},
    {"unit_quantum", "h", KRV_PLAY1(unitStartQuantum)},
    {"unit_durability", "hB", KRV_PLAY2B(unitDurability)},
    {"unit_absorb_damage", "h", KRV_PLAY1(unitAbsorbDamage)},
    {"unit_reactivity", "hf",
     [](AttackLog& log, const Field* v) {
         if (!std::isfinite(v[1].f)) {
             KRV_REPLAY_ERROR("Replay reactivity of unit %d: the value is not a number\n", v[0].i);
             return;
         }
         if (Listener* l = log.mListener) l->unitStartReactivity(v[0].i, v[1].f);
     }},
    {"unit_reversibility", "h", KRV_PLAY1(unitStartReversibility)},
    {"unit_reflect_damage", "hh", KRV_PLAY2(unitReflectDamage)},
    {"hero_spawn", "Bhh",
     [](AttackLog& log, const Field* v) {
         if (!knownHero(v[0].i, "hero spawn")) return;
         if (Listener* l = log.mListener) l->spawnHero(v[0].i, v[1].i, v[2].i);
     }},
    {"hero_health", "hB", KRV_PLAY2(heroSetHealthPercent)},
    {"hero_ability", "hBfff",
     [](AttackLog& log, const Field* v) {
         if (v[1].i >= Hero::numAbilityTypes) {
             KRV_REPLAY_ERROR("Replay ability of hero %d: unknown ability kind %d\n", v[0].i, v[1].i);
             return;
         }
         if (!std::isfinite(v[2].f) || !std::isfinite(v[3].f) || !std::isfinite(v[4].f)) {
             KRV_REPLAY_ERROR("Replay ability of hero %d: a parameter is not a number\n", v[0].i);
             return;
         }
         if (Listener* l = log.mListener) l->heroAbility(v[0].i, v[1].i, v[2].f, v[3].f, v[4].f);
     }},
    {"hero_go_to_pad", "h", KRV_PLAY1(heroGoToHeroPad)},
    {"heal_effect", "h", KRV_PLAY1(healEffect)},
    {"defender_spawn", "h",
     [](AttackLog& log, const Field* v) {
         if (!knownHero(v[0].i, "defender")) return;
         if (Listener* l = log.mListener) l->spawnDefenderHero(v[0].i);
     }},
    {"tower_durability", "hB", KRV_PLAY2(towerDurability)},
    {"tower_reflect_damage", "hh", KRV_PLAY2(towerReflectDamage)},
    {"tower_absorb_damage", "h", KRV_PLAY1(towerAbsorbDamage)},
    {"tower_quantum", "h", KRV_PLAY1(towerStartQuantum)},
    {"tower_crit", "hh", KRV_PLAY2(towerTargetCrit)},
    {"tower_berserk", "h", KRV_PLAY1(towerStartBerserk)},
    {"hero_restore", "B",
     [](AttackLog& log, const Field* v) {
         if (!knownHero(v[0].i, "hero restore")) return;
         if (Listener* l = log.mListener) l->restoreHero(v[0].i);
     }},
};

#undef KRV_PLAY1
#undef KRV_PLAY2
#undef KRV_PLAY2B
#undef KRV_SPAWN
#undef KRV_REPLAY_ERROR

uint32_t AttackLog::payloadSize(uint8_t code, uint8_t version) {
    static_assert(std::size(kRecordKinds) == numLogActions, "one row per code");
    if (code >= numLogActions) return 0;
    const RecordKind& kind = kRecordKinds[code];
    uint32_t size = 0;
    for (int i = 0; kind.layout[i]; ++i) {
        if (i == kind.lateField && version < kind.since) continue;
        const char letter = kind.layout[i];
        size += letter == 'f' ? 4 : letter == 'h' || letter == 'H' ? 2 : 1;
    }
    return size;
}

void AttackLog::playRecord(uint8_t code) {
    MemoryBuffer& b = mActionBuffer;
    // A record cut short reaches no one. The seal reads within the record by itself, and
    // its closing zero byte is a delay of nothing.
    const uint32_t left = b.getSize() - b.getPosition();
    if (code == laDelay && left == 0) return;
    if (code != laChecksum && payloadSize(code, mVersion) > left) {
        endStream("the last record is cut short");
        return;
    }
    const RecordKind& kind = kRecordKinds[code];
    Field fields[kMaxFields] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; kind.layout[i] && i < kMaxFields; ++i) {
        if (i == kind.lateField && mVersion < kind.since) {
            fields[i] = Field(kind.before);
            continue;
        }
        switch (kind.layout[i]) {
            case 'B':
                fields[i] = Field(static_cast<int32_t>(b.readByte()));
                break;
            case 'b':
                fields[i] = Field(static_cast<int32_t>(static_cast<int8_t>(b.readByte())));
                break;
            case 'H':
                fields[i] = Field(static_cast<int32_t>(b.readUInt16()));
                break;
            case 'h':
                fields[i] = Field(static_cast<int32_t>(static_cast<int16_t>(b.readUInt16())));
                break;
            default:
                fields[i] = Field(b.readFloatOr(0.0f));
                break;
        }
    }
    kind.play(*this, fields);
}

bool AttackLog::validateReplay() {
    MemoryBuffer& b = mActionBuffer;
    const uint32_t expected = b.getPosition();
    const uint32_t recorded = b.readUInt32Or(0);
    bool ok = true;
    if (recorded != expected) {
        QUV_LOG_ERROR("Recorded size '%u' not equal actual size '%u'\n", recorded, expected);
        QUV_ASSERT(!"Incorrect replay buffer size!");
        ok = false;
    }
    simple_string<33> actual;
    tools::md5Hex(b.getData(), static_cast<int>(expected), actual);
    // As many digest bytes as the record still holds, shown only as printable text.
    char digest[kDigestBytes] = {};
    const uint32_t n = std::min<uint32_t>(kDigestBytes - 1, b.getSize() - b.getPosition());
    if (n > 0) memcpy(digest, b.getData() + b.getPosition(), n);
    b.skip(static_cast<int>(n));
    for (uint32_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(digest[i]) < 0x20 || static_cast<unsigned char>(digest[i]) > 0x7e)
            digest[i] = '?';
    if (n != kDigestBytes - 1 || memcmp(digest, actual.c_str(), kDigestBytes - 1) != 0) {
        QUV_LOG_ERROR("Recorded md5 '%s' not equal actual md5 '%s'\n", digest, actual.c_str());
        QUV_ASSERT(!"Incorrect replay buffer MD5!");
        ok = false;
    }
    return ok;
}

// --- both ---

bool AttackLog::update(float dt) {
    if (gSteps.currentStep && gSteps.stepSeconds > 0.0f && gSteps.currentStep() >= 0) {
        syncToBattle();
        return true;
    }
    advance(dt);
    return true;
}

void AttackLog::syncToBattle() {
    if (!gSteps.currentStep || !(gSteps.stepSeconds > 0.0f)) return;
    const int64_t current = gSteps.currentStep();
    if (current < 0) return;
    // A log that first sees this battle, or sees it begun again, starts from here.
    if (mSeenStep < 0 || mSeenStep > current) mSeenStep = current;
    bool alive = true;
    bool* outer = mAlive;
    mAlive = &alive;
    while (mSeenStep < current) {
        ++mSeenStep;
        advance(gSteps.stepSeconds);
        if (!alive) {
            if (outer) *outer = false;
            return;
        }
    }
    mAlive = outer;
}

void AttackLog::advance(float dt) {
    if (!(dt >= 0.0f && dt < 1e6f)) {
        QUV_LOG_ERROR("Attack log step of %f s refused\n", static_cast<double>(dt));
        return;
    }
    if (mStatus == sRecording) {
        mLogTime += dt;
        mTimer -= dt;
        if (!QUV_CHECK_AS(mMode == modeRecorder, "mMode == modeRecorder && mStatus == sRecording")) return;
        mUploadTimer += dt;
        if (mUploadTimer > kUploadInterval) upload();
    } else if (mStatus == sPlaying) {
        mLogTime += dt;
        if (!mTimerRecorded) {
            mTimer -= dt;
            if (mListener) {
                bool alive = true;
                bool* outer = mAlive;
                mAlive = &alive;
                mListener->battleTimer(mTimer);
                if (!alive) {
                    if (outer) *outer = false;
                    return;
                }
                mAlive = outer;
            }
        }
        if (mStatus == sPlaying) processReplay();
    }
}

}  // namespace gameAPI
