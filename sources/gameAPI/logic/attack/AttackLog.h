#pragma once
// The attack record. During an attack the log writes every battle event as a code byte
// and a fixed little-endian payload, preceded by delay records when time passed, and
// hands the new bytes to the server as "attack_log" actions about once a second; the
// finish seals it with its size and MD5 digest. During a replay the same class reads the
// record the server kept and drives the battle through a ReplayListener.
//
// Time follows the battle clock: with the battle's step source installed the log moves
// in whole battle steps (at most once per step, whatever the frame rate), so the bytes of
// a recorded battle and the moment each replayed record acts do not depend on frames.
// Main thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

#include "core/Vary.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "tools/MemoryBuffer.h"

namespace gameAPI {

class AttackLog : public Vary {
public:
    enum Mode : int32_t { modeRecorder = 0, modePlayer = 1, numModes = 2 };
    enum Status : int32_t { sInitial = 0, sRecording = 1, sPlaying = 2, sDone = 3, numStatuses = 4 };

    enum LogAction : int32_t {
        laDelay = 0,
        laSkipMinute = 1,
        laSpawnMain = 2,
        laSpawnReinforcement = 3,
        laSpawnMercenary = 4,
        laUnitHit = 5,
        laUnitAttack = 6,
        laUnitMove = 7,
        laUnitTarget = 8,
        laBuildingDamage = 9,
        laTowerTarget = 10,
        laTowerClearTarget = 11,
        laFinish = 12,
        laUnitShield = 13,
        laChecksum = 14,
        laTimer = 15,
        laSpawnDaily = 16,
        laTechSpawn = 17,
        laTechAction = 18,
        laTechUpdateBuff = 19,
        laTechFinish = 20,
        laUnitRespawn = 21,
        laUnitAnabiosis = 22,
        laUnitClone = 23,
        laUnitCrit = 24,
        laUnitBerserk = 25,
        laUnitQuantum = 26,
        laUnitDurability = 27,
        laUnitAbsorbDamage = 28,
        laUnitReactivity = 29,
        laUnitReversibility = 30,
        laUnitReflectDamage = 31,
        laHeroSpawn = 32,
        laHeroHealth = 33,
        laHeroAbility = 34,
        laHeroGoToPad = 35,
        laHealEffect = 36,
        laDefenderSpawn = 37,
        laTowerDurability = 38,
        laTowerReflectDamage = 39,
        laTowerAbsorbDamage = 40,
        laTowerQuantum = 41,
        laTowerCrit = 42,
        laTowerBerserk = 43,
        laHeroRestore = 44,
        numLogActions = 45,
    };

    static constexpr uint8_t kVersion = 18;
    static constexpr uint32_t kInitialCapacity = 8192;
    // The record's size field and digest of the seal: 32 hexadecimal digits and a zero.
    static constexpr uint32_t kDigestBytes = 33;
    static constexpr float kUploadInterval = 1.0f;
    // Replay time when playback starts: the first records act two seconds in.
    static constexpr float kPlaybackStartTime = -2.0f;
    static constexpr int32_t kMaxReplaySpeed = 4;
    // Path points and positions of a unit move are stored as signed bytes.
    static constexpr float kMaxCell = 127.0f;

    // What a replay drives, one operation per record (the slot order is fixed). Ids are
    // the 16-bit values of the record, positions whole map cells. The path of unitMove is
    // the record's own bytes, valid during the call only: x, y pairs of signed bytes, so
    // it holds path.size() / 2 points.
    class ReplayListener {
    public:
        virtual void spawnMainUnit(int32_t group, int32_t x, int32_t y) = 0;           // 2
        virtual void spawnReinforcementUnit(int32_t group, int32_t x, int32_t y) = 0;  // 3
        virtual void spawnMercenaryUnit(int32_t group, int32_t x, int32_t y) = 0;      // 4
        virtual void spawnDailyUnit(int32_t group, int32_t x, int32_t y) = 0;          // 16
        virtual void cloneUnit(int32_t group, int32_t x, int32_t y) = 0;               // 23
        virtual void unitReceiveDamage(int32_t unit, int32_t percent) = 0;             // 5
        virtual void unitRespawn(int32_t unit) = 0;                                    // 21
        virtual void unitAnabiosis(int32_t unit) = 0;                                  // 22
        virtual void unitDurability(int32_t unit, bool on) = 0;                        // 27
        virtual void towerDurability(int32_t tower, int32_t value) = 0;                // 38
        virtual void towerAbsorbDamage(int32_t tower) = 0;                             // 40
        virtual void unitAbsorbDamage(int32_t unit) = 0;                               // 28
        virtual void unitStartReactivity(int32_t unit, float value) = 0;               // 29
        virtual void unitStartReversibility(int32_t unit) = 0;                         // 30
        virtual void unitAttackTarget(int32_t unit) = 0;                               // 6
        virtual void unitMove(int32_t unit, float curX, float curY, float endX, float endY,
                              std::span<const int8_t> path, float speed) = 0;          // 7
        virtual void unitSetTarget(int32_t unit, int32_t targetKind, int32_t target) = 0;  // 8
        virtual void unitTargetCrit(int32_t unit) = 0;                                 // 24
        virtual void towerTargetCrit(int32_t tower, int32_t target) = 0;               // 42
        virtual void unitStartBerserk(int32_t unit) = 0;                               // 25
        virtual void towerStartBerserk(int32_t tower) = 0;                             // 43
        virtual void unitStartQuantum(int32_t unit) = 0;                               // 26
        virtual void unitReflectDamage(int32_t unit, int32_t value) = 0;               // 31
        virtual void towerReflectDamage(int32_t tower, int32_t value) = 0;             // 39
        virtual void towerStartQuantum(int32_t tower) = 0;                             // 41
        virtual void unitSetShield(int32_t unit, bool on) = 0;                         // 13
        virtual void restoreHero(int32_t heroType) = 0;                                // 44
        virtual void spawnHero(int32_t heroType, int32_t x, int32_t y) = 0;            // 32
        virtual void spawnDefenderHero(int32_t heroType) = 0;                          // 37
        virtual void heroSetHealthPercent(int32_t unit, int32_t percent) = 0;          // 33
        virtual void heroAbility(int32_t hero, int32_t abilityKind, float a, float b, float c) = 0;  // 34
        virtual void heroGoToHeroPad(int32_t hero) = 0;                                // 35
        virtual void healEffect(int32_t object) = 0;                                   // 36
        virtual void buildingDamage(int32_t building, int32_t percent) = 0;            // 9
        virtual void towerSetTarget(int32_t tower, int32_t target, bool targetIsUnit) = 0;  // 10
        virtual void towerClearTarget(int32_t tower) = 0;                              // 11
        virtual void battleTimer(float seconds) = 0;                                   // 15
        virtual void startTech(int32_t army, int32_t group, int32_t x, int32_t y) = 0;  // 17
        virtual void techAction(int32_t kind, int32_t object, bool on) = 0;            // 18
        virtual void techUpdateBuff(int32_t kind, int32_t a, int32_t b, int32_t c) = 0;  // 19
        virtual void techFinish(int32_t tech) = 0;                                     // 20
        // Code 12, or a record that ended while still playing.
        virtual void replayFinished() = 0;
        // The replay's speed changed (back to 1 when a faster player goes); whether the
        // battle follows it is the listener's choice.
        virtual void replaySpeedChanged(int32_t /*speed*/) {}
        virtual ~ReplayListener() = default;
    };

    // The battle's step counter, installed by the battle layer: the step being run
    // (counted from 1; -1 outside a battle) and the length of a step in seconds.
    struct BattleSteps {
        int64_t (*currentStep)() = nullptr;
        float stepSeconds = 0.0f;
    };
    static void setBattleSteps(const BattleSteps& steps);

    AttackLog() = default;
    // A replay speed other than 1 is set back to 1 for the battle queues.
    ~AttackLog() override;

    // The session's choice: a recorder for an attack, a player for a replay (the record
    // is copied, read-only and in safe mode). Each asserts a log that was chosen already;
    // the player refuses an empty record.
    bool initRecorder();
    bool initPlayer(const void* data, uint32_t size);

    Mode getMode() const { return mMode; }
    Status getStatus() const { return mStatus; }
    bool isRecording() const { return mMode == modeRecorder && mStatus == sRecording; }
    bool isPlaying() const { return mMode == modePlayer && mStatus == sPlaying; }

    // --- recorder ---

    // The battle starts: log time 0, the timer at the whole seconds of `battleTimer`, into
    // update queue 14. The buffer comes with the first record.
    bool startRecording(float battleTimer);
    // The entry of every record: the header on the first one, the delay records, the code.
    // The caller may then write the payload into getActionBuffer(); the typed writers do.
    bool writeAction(int32_t action);

    // One writer per event record. Each records nothing and answers true while the log
    // has not started (sInitial), false when the log refuses the record, else whether
    // every byte was written. Integer arguments are truncated to their field's width.
    bool writeSpawnMain(int32_t group, int32_t x, int32_t y);           // 2
    bool writeSpawnReinforcement(int32_t group, int32_t x, int32_t y);  // 3
    bool writeSpawnMercenary(int32_t group, int32_t x, int32_t y);      // 4
    bool writeUnitHit(int32_t unit, int32_t percent);                   // 5, percent clamped to -100..100
    bool writeUnitAttack(int32_t unit);                                 // 6
    // 7: `speed` x 1000 is clamped to 16 bits. A position or path point outside -127..127
    // is refused with a logged error and nothing is written; so is a path that does not
    // match its length.
    bool writeUnitMove(int32_t unit, const vec2& curPos, const vec2* path, int32_t pathLen, float speed);
    bool writeUnitTarget(int32_t unit, int32_t targetKind, int32_t target);  // 8
    bool writeBuildingDamage(int32_t building, int32_t percent);             // 9, clamped to -100..100
    bool writeTowerTarget(int32_t tower, int32_t target, bool targetIsUnit);  // 10
    bool writeTowerClearTarget(int32_t tower);                               // 11
    bool writeUnitShield(int32_t unit, bool on);                             // 13
    // 15 while recording once the record has begun; the log's timer copy follows `seconds`
    // (never below 0) whenever the log has started. Called once per battle step.
    bool writeTimer(float seconds);
    bool writeSpawnDaily(int32_t group, int32_t x, int32_t y);                  // 16
    bool writeTechSpawn(int32_t army, int32_t group, int32_t x, int32_t y);     // 17
    bool writeTechAction(int32_t kind, int32_t object, bool on);                // 18
    bool writeTechUpdateBuff(int32_t kind, int32_t a, int32_t b, int32_t c);    // 19
    bool writeTechFinish(int32_t tech);                                         // 20
    bool writeUnitRespawn(int32_t unit);                                        // 21
    bool writeUnitAnabiosis(int32_t unit);                                      // 22
    bool writeUnitClone(int32_t group, int32_t x, int32_t y);                   // 23
    bool writeUnitCrit(int32_t unit);                                           // 24
    bool writeUnitBerserk(int32_t unit);                                        // 25
    bool writeUnitQuantum(int32_t unit);                                        // 26
    bool writeUnitDurability(int32_t unit, bool on);                            // 27
    bool writeUnitAbsorbDamage(int32_t unit);                                   // 28
    bool writeUnitReactivity(int32_t unit, float value);                        // 29
    bool writeUnitReversibility(int32_t unit);                                  // 30
    bool writeUnitReflectDamage(int32_t unit, int32_t value);                   // 31
    bool writeHeroSpawn(int32_t heroType, int32_t x, int32_t y);                // 32
    bool writeHeroHealth(int32_t unit, int32_t percent);                        // 33, capped at 0..100
    bool writeHeroAbility(int32_t hero, int32_t abilityKind, float a, float b, float c);  // 34
    bool writeHeroGoToPad(int32_t hero);                                        // 35
    bool writeHealEffect(int32_t object);                                       // 36
    bool writeDefenderSpawn(int32_t heroType);                                  // 37
    bool writeTowerDurability(int32_t tower, int32_t value);                    // 38
    bool writeTowerReflectDamage(int32_t tower, int32_t value);                 // 39
    bool writeTowerQuantum(int32_t tower);                                      // 41
    bool writeTowerCrit(int32_t tower, int32_t target);                         // 42
    bool writeTowerBerserk(int32_t tower);                                      // 43
    bool writeHeroRestore(int32_t heroType);                                    // 44

    // Queues the bytes not handed over yet as the action "attack_log" (only on an attack
    // base with actions enabled); bytes that could not be queued go with the next upload.
    void upload();
    uint32_t getUploadedSize() const { return mUploadedSize; }

    // The battle's end. A recorder seals the record (codes 12 and 14, size, digest),
    // uploads, forces the action batch out and is done; a player is done.
    bool finish();

    // --- player ---

    // The battle starts: replay time -2 s, version and header read, the timer fixed (the
    // session sets its battle timer to getTimer()), into update queue 14.
    bool startPlayback(float battleTimer);
    // The listener is the caller's: the log only points at it.
    void setReplayListener(ReplayListener* listener);
    ReplayListener* getReplayListener() const { return mListener; }
    // Detaches the listener and gives it back.
    ReplayListener* takeReplayListener();
    // 1 to 4; also the battle queues' speed.
    bool setReplaySpeed(int32_t speed);
    int32_t getReplaySpeed() const { return mReplaySpeed; }
    // Plays the records that are due.
    void processReplay();
    // At a code 14: checks the seal's size and digest against the bytes before it. Only
    // reported; playback goes on either way.
    bool validateReplay();
    // The session's army, so that a record's group is checked before it reaches the
    // listener: the number of unit (or technology) groups of an army. Without it any group
    // of an army 0..3 passes.
    using GroupCount = std::function<int32_t(int32_t army, bool techs)>;
    void setGroupCount(GroupCount count) { mGroupCount = std::move(count); }

    uint8_t getVersion() const { return mVersion; }
    float getHeaderTimer() const { return mHeaderTimer; }
    bool isTimerRecorded() const { return mTimerRecorded; }

    // --- both ---

    // Queue 14's pass. In a battle the log runs the battle steps it has not seen; outside
    // one it moves by dt. Always true.
    bool update(float dt) override;
    // Runs the log up to the battle's current step; the battle may call it at the start of
    // each step, so that replayed records act before the step's objects.
    void syncToBattle();
    // One step of dt seconds: a recorder's time, timer and upload, a player's time, own
    // timer and due records.
    void advance(float dt);

    float getLogTime() const { return mLogTime; }
    float getTimer() const { return mTimer; }
    MemoryBuffer& getActionBuffer() { return mActionBuffer; }
    const MemoryBuffer& getActionBuffer() const { return mActionBuffer; }

private:
    // One payload field as written or read: an integer of any width, or a float.
    struct Field {
        int32_t i = 0;
        float f = 0.0f;
        Field(int32_t v) : i(v) {}
        Field(bool v) : i(v ? 1 : 0) {}
        Field(float v) : f(v) {}
    };
    // A record kind, one row per code in code order: writing, reading and playing all go
    // by it. The layout has a letter per payload field: B u8, b i8, H u16, h i16, f f32.
    struct RecordKind {
        const char* name;
        const char* layout;
        void (*play)(AttackLog& log, const Field* fields);
        // A field that older records lack: the field's index, the first version that has
        // it and the value it takes before.
        int8_t lateField = -1;
        uint8_t since = 0;
        int32_t before = 0;
    };
    static const RecordKind kRecordKinds[];
    static constexpr int kMaxFields = 8;
    static uint32_t payloadSize(uint8_t code, uint8_t version);

    bool writeBytes(const void* data, uint32_t size);
    template <typename T>
    bool put(T value) {
        return writeBytes(&value, sizeof(value));
    }
    // writeAction and the payload laid out as the code's row says; the typed writers' result.
    bool record(LogAction action, std::initializer_list<Field> payload);
    bool writeFields(LogAction action, std::initializer_list<Field> payload);
    void addToQueue();
    void playRecord(uint8_t code);
    void endStream(const char* why);
    bool groupInRange(int32_t army, int32_t group, bool techs) const;

    Mode mMode = numModes;
    Status mStatus = numStatuses;
    float mHeaderTimer = 0.0f;
    float mLogTime = 0.0f;
    float mUploadTimer = 0.0f;
    MemoryBuffer mActionBuffer;
    float mLastActionTime = 0.0f;  // the log time of the record's first action
    int64_t mRecordedMs = 0;       // the record's time in its delays
    uint32_t mUploadedSize = 0;
    float mNextActionTime = 0.0f;
    ReplayListener* mListener = nullptr;
    uint8_t mVersion = 0;
    int32_t mReplaySpeed = 1;
    bool mTimerRecorded = false;
    float mTimer = 0.0f;

    int64_t mSeenStep = -1;     // the last battle step the log ran
    bool mEndReported = false;  // the unexpected end is reported once
    bool* mAlive = nullptr;     // cleared by the destructor while a listener call runs
    GroupCount mGroupCount;
};

}  // namespace gameAPI
