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
AttackLog::BattleSpeedHook gSpeedHook = nullptr;

constexpr int32_t kNumArmies = 4;
constexpr int32_t kNumTargetKinds = 2;  // unit, building
constexpr float kMaxHeaderTimer = 1e9f;   // what wholeSeconds keeps

// Whole seconds, kept inside what the conversions can hold; NaN counts as 0.
float wholeSeconds(float seconds) {
    if (!(seconds > -1e9f)) return seconds > 0.0f ? 1e9f : 0.0f;
    if (seconds > 1e9f) return 1e9f;
    return std::trunc(seconds);
}

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

bool inCellRange(float v) { return v >= -AttackLog::kMaxCell && v <= AttackLog::kMaxCell; }

// The payload bytes after a code byte (a unit move: up to its path).
uint32_t payloadSize(uint8_t code, uint8_t version) {
    static constexpr uint8_t kSizes[AttackLog::numLogActions] = {
        2, 0, 5, 5, 5, 3, 2, 22, 5, 3, 5, 2, 0, 3, 0, 2, 5, 6, 4, 7, 2, 2, 2,
        5, 2, 2, 2, 3, 2, 6, 2, 4, 5, 3, 15, 2, 2, 2, 3, 4, 2, 2, 4, 2, 1};
    if (code == AttackLog::laUnitTarget && version < 7) return 4;
    if (code == AttackLog::laTowerTarget && version < 6) return 4;
    return code < AttackLog::numLogActions ? kSizes[code] : 0;
}

int32_t armyOfSpawn(uint8_t code) {
    switch (code) {
        case AttackLog::laSpawnReinforcement: return 1;
        case AttackLog::laSpawnMercenary: return 2;
        case AttackLog::laSpawnDaily: return 3;
        default: return 0;  // main army and its clones
    }
}

}  // namespace

void AttackLog::setBattleSteps(const BattleSteps& steps) { gSteps = steps; }

void AttackLog::setBattleSpeedHook(BattleSpeedHook hook) { gSpeedHook = hook; }

AttackLog::~AttackLog() {
    if (mAlive) *mAlive = false;
    if (mReplaySpeed != 1 && gSpeedHook) gSpeedHook(1);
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
    mTimer = wholeSeconds(battleTimer);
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

template <typename... T>
bool AttackLog::record(int32_t action, T... payload) {
    if (mStatus == sInitial) return true;
    if (!writeAction(action)) return false;
    bool ok = true;
    ((ok = put(payload) && ok), ...);
    return ok;
}

bool AttackLog::writeSpawn(int32_t action, int32_t group, int32_t x, int32_t y) {
    return record(action, static_cast<uint8_t>(group), static_cast<int16_t>(x), static_cast<int16_t>(y));
}

bool AttackLog::writeSpawnMain(int32_t group, int32_t x, int32_t y) { return writeSpawn(laSpawnMain, group, x, y); }

bool AttackLog::writeSpawnReinforcement(int32_t group, int32_t x, int32_t y) {
    return writeSpawn(laSpawnReinforcement, group, x, y);
}

bool AttackLog::writeSpawnMercenary(int32_t group, int32_t x, int32_t y) {
    return writeSpawn(laSpawnMercenary, group, x, y);
}

bool AttackLog::writeSpawnDaily(int32_t group, int32_t x, int32_t y) { return writeSpawn(laSpawnDaily, group, x, y); }

bool AttackLog::writeUnitClone(int32_t group, int32_t x, int32_t y) { return writeSpawn(laUnitClone, group, x, y); }

bool AttackLog::writeUnitHit(int32_t unit, int32_t percent) {
    return record(laUnitHit, static_cast<int16_t>(unit), static_cast<int8_t>(clampInt(percent, -100, 100)));
}

bool AttackLog::writeUnitAttack(int32_t unit) { return record(laUnitAttack, static_cast<int16_t>(unit)); }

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
    if (!writeAction(laUnitMove)) return false;
    const vec2 end = pathLen > 0 ? path[pathLen - 1] : vec2{};
    float scaled = speed * 1000.0f;
    if (!(scaled == scaled)) scaled = 0.0f;
    scaled = std::min(std::max(scaled, static_cast<float>(INT16_MIN)), static_cast<float>(INT16_MAX));
    bool ok = put(static_cast<int16_t>(unit));
    ok = put(curPos.x) && ok;
    ok = put(curPos.y) && ok;
    ok = put(end.x) && ok;
    ok = put(end.y) && ok;
    ok = put(static_cast<int16_t>(scaled)) && ok;
    ok = put(static_cast<int16_t>(pathLen)) && ok;
    for (int32_t i = 0; i < pathLen; ++i) {
        ok = put(static_cast<int8_t>(path[i].x)) && ok;
        ok = put(static_cast<int8_t>(path[i].y)) && ok;
    }
    return ok;
}

bool AttackLog::writeUnitTarget(int32_t unit, int32_t targetKind, int32_t target) {
    return record(laUnitTarget, static_cast<int16_t>(unit), static_cast<uint8_t>(targetKind),
                  static_cast<int16_t>(target));
}

bool AttackLog::writeBuildingDamage(int32_t building, int32_t percent) {
    return record(laBuildingDamage, static_cast<int16_t>(building), static_cast<int8_t>(clampInt(percent, -100, 100)));
}

bool AttackLog::writeTowerTarget(int32_t tower, int32_t target, bool targetIsUnit) {
    return record(laTowerTarget, static_cast<int16_t>(tower), static_cast<int16_t>(target),
                  static_cast<uint8_t>(targetIsUnit ? 1 : 0));
}

bool AttackLog::writeTowerClearTarget(int32_t tower) { return record(laTowerClearTarget, static_cast<int16_t>(tower)); }

bool AttackLog::writeUnitShield(int32_t unit, bool on) {
    return record(laUnitShield, static_cast<int16_t>(unit), static_cast<uint8_t>(on ? 1 : 0));
}

bool AttackLog::writeTimer(float seconds) {
    const float v = seconds > 0.0f ? seconds : 0.0f;
    if (mMode == numModes || mStatus == sInitial || mStatus == numStatuses) return true;
    mTimer = v;
    if (!isRecording() || !mActionBuffer.getData()) return true;
    const float whole = std::min(wholeSeconds(v), static_cast<float>(INT16_MAX));
    return record(laTimer, static_cast<int16_t>(whole));
}

bool AttackLog::writeTechSpawn(int32_t army, int32_t group, int32_t x, int32_t y) {
    return record(laTechSpawn, static_cast<uint8_t>(army), static_cast<uint8_t>(group), static_cast<int16_t>(x),
                  static_cast<int16_t>(y));
}

bool AttackLog::writeTechAction(int32_t kind, int32_t object, bool on) {
    return record(laTechAction, static_cast<uint8_t>(kind), static_cast<int16_t>(object),
                  static_cast<uint8_t>(on ? 1 : 0));
}

bool AttackLog::writeTechUpdateBuff(int32_t kind, int32_t a, int32_t b, int32_t c) {
    return record(laTechUpdateBuff, static_cast<uint8_t>(kind), static_cast<int16_t>(a), static_cast<int16_t>(b),
                  static_cast<int16_t>(c));
}

bool AttackLog::writeTechFinish(int32_t tech) { return record(laTechFinish, static_cast<int16_t>(tech)); }
bool AttackLog::writeUnitRespawn(int32_t unit) { return record(laUnitRespawn, static_cast<int16_t>(unit)); }
bool AttackLog::writeUnitAnabiosis(int32_t unit) { return record(laUnitAnabiosis, static_cast<int16_t>(unit)); }
bool AttackLog::writeUnitCrit(int32_t unit) { return record(laUnitCrit, static_cast<int16_t>(unit)); }
bool AttackLog::writeUnitBerserk(int32_t unit) { return record(laUnitBerserk, static_cast<int16_t>(unit)); }
bool AttackLog::writeUnitQuantum(int32_t unit) { return record(laUnitQuantum, static_cast<int16_t>(unit)); }

bool AttackLog::writeUnitDurability(int32_t unit, bool on) {
    return record(laUnitDurability, static_cast<int16_t>(unit), static_cast<uint8_t>(on ? 1 : 0));
}

bool AttackLog::writeUnitAbsorbDamage(int32_t unit) { return record(laUnitAbsorbDamage, static_cast<int16_t>(unit)); }

bool AttackLog::writeUnitReactivity(int32_t unit, float value) {
    return record(laUnitReactivity, static_cast<int16_t>(unit), value);
}

bool AttackLog::writeUnitReversibility(int32_t unit) {
    return record(laUnitReversibility, static_cast<int16_t>(unit));
}

bool AttackLog::writeUnitReflectDamage(int32_t unit, int32_t value) {
    return record(laUnitReflectDamage, static_cast<int16_t>(unit), static_cast<int16_t>(value));
}

bool AttackLog::writeHeroSpawn(int32_t heroType, int32_t x, int32_t y) {
    return record(laHeroSpawn, static_cast<uint8_t>(heroType), static_cast<int16_t>(x), static_cast<int16_t>(y));
}

bool AttackLog::writeHeroHealth(int32_t unit, int32_t percent) {
    return record(laHeroHealth, static_cast<int16_t>(unit), static_cast<uint8_t>(clampInt(percent, 0, 100)));
}

bool AttackLog::writeHeroAbility(int32_t hero, int32_t abilityKind, float a, float b, float c) {
    return record(laHeroAbility, static_cast<int16_t>(hero), static_cast<uint8_t>(abilityKind), a, b, c);
}

bool AttackLog::writeHeroGoToPad(int32_t hero) { return record(laHeroGoToPad, static_cast<int16_t>(hero)); }
bool AttackLog::writeHealEffect(int32_t object) { return record(laHealEffect, static_cast<int16_t>(object)); }
bool AttackLog::writeDefenderSpawn(int32_t heroType) { return record(laDefenderSpawn, static_cast<int16_t>(heroType)); }

bool AttackLog::writeTowerDurability(int32_t tower, int32_t value) {
    return record(laTowerDurability, static_cast<int16_t>(tower), static_cast<uint8_t>(value));
}

bool AttackLog::writeTowerReflectDamage(int32_t tower, int32_t value) {
    return record(laTowerReflectDamage, static_cast<int16_t>(tower), static_cast<int16_t>(value));
}

bool AttackLog::writeTowerQuantum(int32_t tower) { return record(laTowerQuantum, static_cast<int16_t>(tower)); }

bool AttackLog::writeTowerCrit(int32_t tower, int32_t target) {
    return record(laTowerCrit, static_cast<int16_t>(tower), static_cast<int16_t>(target));
}

bool AttackLog::writeTowerBerserk(int32_t tower) { return record(laTowerBerserk, static_cast<int16_t>(tower)); }
bool AttackLog::writeHeroRestore(int32_t heroType) { return record(laHeroRestore, static_cast<uint8_t>(heroType)); }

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
    mTimer = mVersion >= kVersion ? mHeaderTimer : wholeSeconds(battleTimer) - mHeaderTimer;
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
    if (gSpeedHook) gSpeedHook(speed);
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

void AttackLog::playRecord(uint8_t code) {
    MemoryBuffer& b = mActionBuffer;
    auto i16 = [&b] { return static_cast<int32_t>(static_cast<int16_t>(b.readUInt16())); };
    auto i8 = [&b] { return static_cast<int32_t>(static_cast<int8_t>(b.readByte())); };
    auto u8 = [&b] { return static_cast<int32_t>(b.readByte()); };
    auto f32 = [&b] { return b.readFloatOr(0.0f); };
    ReplayListener* l = mListener;

    // A record cut short reaches no one. The seal reads within the record by itself, and
    // its closing zero byte is a delay of nothing.
    const uint32_t left = b.getSize() - b.getPosition();
    if (code == laDelay && left == 0) return;
    if (code != laChecksum && payloadSize(code, mVersion) > left) {
        endStream("the last record is cut short");
        return;
    }

    switch (code) {
        case laDelay: mNextActionTime += static_cast<float>(b.readUInt16()) * 0.001f; return;
        case laSkipMinute: mNextActionTime += 60.0f; return;
        case laSpawnMain:
        case laSpawnReinforcement:
        case laSpawnMercenary:
        case laSpawnDaily:
        case laUnitClone: {
            const int32_t group = u8();
            const int32_t x = i16();
            const int32_t y = i16();
            if (!groupInRange(armyOfSpawn(code), group, false)) {
                QUV_LOG_ERROR("Replay spawn (code %d): no group %d in army %d\n", code, group, armyOfSpawn(code));
                return;
            }
            if (!l) return;
            switch (code) {
                case laSpawnMain: l->spawnMainUnit(group, x, y); break;
                case laSpawnReinforcement: l->spawnReinforcementUnit(group, x, y); break;
                case laSpawnMercenary: l->spawnMercenaryUnit(group, x, y); break;
                case laSpawnDaily: l->spawnDailyUnit(group, x, y); break;
                default: l->cloneUnit(group, x, y); break;
            }
            return;
        }
        case laUnitHit: {
            const int32_t unit = i16();
            const int32_t percent = i8();
            if (l) l->unitReceiveDamage(unit, percent);
            return;
        }
        case laUnitAttack: {
            const int32_t unit = i16();
            if (l) l->unitAttackTarget(unit);
            return;
        }
        case laUnitMove: {
            const int32_t unit = i16();
            const float curX = f32(), curY = f32(), endX = f32(), endY = f32();
            const float speed = static_cast<float>(i16()) / 1000.0f;
            const int32_t count = i16();
            if (count < 0 || static_cast<uint32_t>(count) * 2 > b.getSize() - b.getPosition()) {
                endStream("a unit move's path is longer than the record");
                return;
            }
            const std::span<const int8_t> path(reinterpret_cast<const int8_t*>(b.getData() + b.getPosition()),
                                               static_cast<size_t>(count) * 2);
            b.skip(count * 2);
            if (!std::isfinite(curX) || !std::isfinite(curY) || !std::isfinite(endX) || !std::isfinite(endY)) {
                QUV_LOG_ERROR("Replay move of unit %d: a position is not a number\n", unit);
                return;
            }
            if (l) l->unitMove(unit, curX, curY, endX, endY, path, speed);
            return;
        }
        case laUnitTarget: {
            const int32_t unit = i16();
            const int32_t kind = mVersion >= 7 ? u8() : 1;
            const int32_t target = i16();
            if (kind >= kNumTargetKinds) {
                QUV_LOG_ERROR("Replay target of unit %d: unknown target kind %d\n", unit, kind);
                return;
            }
            if (l) l->unitSetTarget(unit, kind, target);
            return;
        }
        case laBuildingDamage: {
            const int32_t building = i16();
            const int32_t percent = i8();
            if (l) l->buildingDamage(building, percent);
            return;
        }
        case laTowerTarget: {
            const int32_t tower = i16();
            const int32_t target = i16();
            const bool isUnit = mVersion >= 6 ? u8() != 0 : true;
            if (l) l->towerSetTarget(tower, target, isUnit);
            return;
        }
        case laTowerClearTarget: {
            const int32_t tower = i16();
            if (l) l->towerClearTarget(tower);
            return;
        }
        case laFinish:
            if (l) l->replayFinished();
            return;
        case laUnitShield: {
            const int32_t unit = i16();
            const bool on = u8() != 0;
            if (l) l->unitSetShield(unit, on);
            return;
        }
        case laChecksum: validateReplay(); return;
        case laTimer: {
            const float seconds = static_cast<float>(std::max(i16(), 0));
            mTimer = seconds;
            if (l) l->battleTimer(seconds);
            return;
        }
        case laTechSpawn: {
            const int32_t army = u8();
            const int32_t group = u8();
            const int32_t x = i16();
            const int32_t y = i16();
            if (!groupInRange(army, group, true)) {
                QUV_LOG_ERROR("Replay technology: no group %d in army %d\n", group, army);
                return;
            }
            if (l) l->startTech(army, group, x, y);
            return;
        }
        case laTechAction: {
            const int32_t kind = u8();
            const int32_t object = i16();
            const bool on = u8() != 0;
            if (l) l->techAction(kind, object, on);
            return;
        }
        case laTechUpdateBuff: {
            const int32_t kind = u8();
            const int32_t a = i16();
            const int32_t bb = i16();
            const int32_t c = i16();
            if (l) l->techUpdateBuff(kind, a, bb, c);
            return;
        }
        case laTechFinish: {
            const int32_t tech = i16();
            if (l) l->techFinish(tech);
            return;
        }
        case laUnitRespawn: {
            const int32_t unit = i16();
            if (l) l->unitRespawn(unit);
            return;
        }
        case laUnitAnabiosis: {
            const int32_t unit = i16();
            if (l) l->unitAnabiosis(unit);
            return;
        }
        case laUnitCrit: {
            const int32_t unit = i16();
            if (l) l->unitTargetCrit(unit);
            return;
        }
        case laUnitBerserk: {
            const int32_t unit = i16();
            if (l) l->unitStartBerserk(unit);
            return;
        }
        case laUnitQuantum: {
            const int32_t unit = i16();
            if (l) l->unitStartQuantum(unit);
            return;
        }
        case laUnitDurability: {
            const int32_t unit = i16();
            const bool on = u8() != 0;
            if (l) l->unitDurability(unit, on);
            return;
        }
        case laUnitAbsorbDamage: {
            const int32_t unit = i16();
            if (l) l->unitAbsorbDamage(unit);
            return;
        }
        case laUnitReactivity: {
            const int32_t unit = i16();
            const float value = f32();
            if (!std::isfinite(value)) {
                QUV_LOG_ERROR("Replay reactivity of unit %d: the value is not a number\n", unit);
                return;
            }
            if (l) l->unitStartReactivity(unit, value);
            return;
        }
        case laUnitReversibility: {
            const int32_t unit = i16();
            if (l) l->unitStartReversibility(unit);
            return;
        }
        case laUnitReflectDamage: {
            const int32_t unit = i16();
            const int32_t value = i16();
            if (l) l->unitReflectDamage(unit, value);
            return;
        }
        case laHeroSpawn: {
            const int32_t type = u8();
            const int32_t x = i16();
            const int32_t y = i16();
            if (type >= heroes::numHeroTypes) {
                QUV_LOG_ERROR("Replay hero spawn: unknown hero type %d\n", type);
                return;
            }
            if (l) l->spawnHero(type, x, y);
            return;
        }
        case laHeroHealth: {
            const int32_t unit = i16();
            const int32_t percent = u8();
            if (l) l->heroSetHealthPercent(unit, percent);
            return;
        }
        case laHeroAbility: {
            const int32_t hero = i16();
            const int32_t kind = u8();
            const float p1 = f32(), p2 = f32(), p3 = f32();
            if (kind >= Hero::numAbilityTypes) {
                QUV_LOG_ERROR("Replay ability of hero %d: unknown ability kind %d\n", hero, kind);
                return;
            }
            if (!std::isfinite(p1) || !std::isfinite(p2) || !std::isfinite(p3)) {
                QUV_LOG_ERROR("Replay ability of hero %d: a parameter is not a number\n", hero);
                return;
            }
            if (l) l->heroAbility(hero, kind, p1, p2, p3);
            return;
        }
        case laHeroGoToPad: {
            const int32_t hero = i16();
            if (l) l->heroGoToHeroPad(hero);
            return;
        }
        case laHealEffect: {
            const int32_t object = i16();
            if (l) l->healEffect(object);
            return;
        }
        case laDefenderSpawn: {
            const int32_t type = i16();
            if (type < 0 || type >= heroes::numHeroTypes) {
                QUV_LOG_ERROR("Replay defender: unknown hero type %d\n", type);
                return;
            }
            if (l) l->spawnDefenderHero(type);
            return;
        }
        case laTowerDurability: {
            const int32_t tower = i16();
            const int32_t value = u8();
            if (l) l->towerDurability(tower, value);
            return;
        }
        case laTowerReflectDamage: {
            const int32_t tower = i16();
            const int32_t value = i16();
            if (l) l->towerReflectDamage(tower, value);
            return;
        }
        case laTowerAbsorbDamage: {
            const int32_t tower = i16();
            if (l) l->towerAbsorbDamage(tower);
            return;
        }
        case laTowerQuantum: {
            const int32_t tower = i16();
            if (l) l->towerStartQuantum(tower);
            return;
        }
        case laTowerCrit: {
            const int32_t tower = i16();
            const int32_t target = i16();
            if (l) l->towerTargetCrit(tower, target);
            return;
        }
        case laTowerBerserk: {
            const int32_t tower = i16();
            if (l) l->towerStartBerserk(tower);
            return;
        }
        case laHeroRestore: {
            const int32_t type = u8();
            if (type >= heroes::numHeroTypes) {
                QUV_LOG_ERROR("Replay hero restore: unknown hero type %d\n", type);
                return;
            }
            if (l) l->restoreHero(type);
            return;
        }
        default: return;
    }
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
        if (static_cast<unsigned char>(digest[i]) < 0x20 || static_cast<unsigned char>(digest[i]) > 0x7e) digest[i] = '?';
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
