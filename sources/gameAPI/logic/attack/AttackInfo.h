#pragma once
// The attack session of a star base: one battle from its preview through the start
// request to the finish request and its answer. The attacker's armies (AttackArmies) and
// what the battle stakes and wins (AttackLedger) are parts of it. Valid only in a base entered to attack (or for the
// defense-mode battle) or to replay. Main thread only.
//
// The session sits below the profile module and the battle: what it needs of them (the
// start and finish requests, the battle speed, the defense waves) it reaches through
// ProfileRequests and GameSession, which the root installs. The battle timer
// moves on battle steps once the battle clock drives it, so its value and the log's
// timer records do not depend on the frame rate.

#include <cstdint>
#include <memory>
#include <string>

#include "core/containers/simple_string.h"
#include "core/event.h"
#include "sources/gameAPI/logic/AttackStatus.h"
#include "sources/gameAPI/logic/attack/AttackArmies.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/logic/attack/AttackLedger.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/match_logs/MatchLog.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"

namespace game_logic::profile_data {
class AttackModeData;
}
namespace game_logic::pvp_match {
class PVPMatch;
}

namespace gameAPI {

class ArtifactList;
class Inventory;
class BaseContext;

class AttackInfo : public event::Listener, public AttackStatus {
public:
    using enum AttackArmies::ArmyType;

    explicit AttackInfo(BaseContext* starBase);
    ~AttackInfo() override;
    AttackInfo(const AttackInfo&) = delete;
    AttackInfo& operator=(const AttackInfo&) = delete;

    // The revenge feature's tutorial state (the timer never ends the battle then).
    static void setRevengeTutorial(bool tutorial);
    // Set while the battle clock calls updateBattleTimer once per battle step: the star
    // base's per-frame update then leaves the battle's timer alone.
    static void setSteppedByBattle(bool stepped);
    static bool isSteppedByBattle();
    // A duration of the "attack" document in seconds: a duration text, or a plain number.
    static int32_t attackDuration(const char* key);
    // A user action of the attack, only while the action queue serves an attack base.
    static bool attackActionsOpen();

    // ---- initialisation (the star base's constructor) ----
    bool initAttack(const game_logic::profile_data::AttackModeData& data);
    bool initReplay(const game_logic::profile_data::AttackModeData& data, const void* record, uint32_t size);
    bool initDefense();
    bool loadAttackModeData(const game_logic::profile_data::AttackModeData& data);

    // ---- flow ----
    int32_t getStatus() const { return mStatus; }
    bool isValid() const { return mStatus >= sInited && mStatus <= sFinished; }
    bool inBattle() const { return mStatus == sBattle; }
    bool startPreview();
    bool goToBattle();
    bool finishBattle(const char* reason);
    int32_t getBattleTime() const;
    float getBattleTimer() const { return mBattleTimer; }
    void updateBattleTimer(float dt);
    // The star base's per-frame update.
    void updateFrame(float dt);
    void setBattleTimerSeconds(float seconds);
    void onEvent(uint8_t id, void* data) override;
    // Posts event 137 and tells the platform whether a battle is in progress; the battle
    // tests also set a state directly.
    void setStatus(int32_t status);

    // ---- the parts ----
    AttackArmies* getArmiesPtr() { return &mArmies; }
    const AttackArmies& getArmies() const { return mArmies; }
    AttackLedger* getLedgerPtr() { return &mLedger; }
    const AttackLedger& getLedger() const { return mLedger; }
    AttackInfoAdsHelper* getAdsHelperPtr() { return &mAdsHelper; }
    AttackLog* getAttackLogPtr() { return &mLog; }
    MatchLog* getMatchLogPtr() { return &mMatchLog; }

    // ---- the attack-mode data ----
    PlayerInfo* getAttackerInfoPtr() { return &mAttackerInfo; }
    const PlayerInfo& getAttackerInfo() const { return mAttackerInfo; }
    int32_t getHQLevel() const { return mHQLevel; }
    const char* getQuerySession() const { return mQuerySession.c_str(); }
    bool canSearchOther() const { return mCanSearchOther; }
    int32_t getBattleWindowStart() const { return mBattleWindowStart; }
    int32_t getBattleWindowEnd() const { return mBattleWindowEnd; }
    bool getHasNext() const { return mHasNext; }
    bool getTimerEnabled() const { return mTimerEnabled; }
    bool isDefenseMode() const { return mDefenseMode; }
    int32_t getPlatformBuildCount() const { return mPlatformBuildCount; }
    void setSukaMark(bool mark) { mSukaMark = mark; }
    bool getSukaMark() const { return mSukaMark; }
    int32_t getFinalBattleTime() const { return mFinalBattleTime; }
    CorporationInfo& getCorporationInfo() { return mCorporationInfo; }
    // The attacker's module inventory and artifact list (field 17 of the attack-mode
    // data); null while the session is not valid.
    Inventory* getAttackerInventory() const;
    ArtifactList* getAttackerArtifactList() const;

    // ---- battle records: written only while the log records; false outside sBattle
    // and, for the unit ones, for an id that is no spawned record:
    //   info.recordUnit<&AttackLog::writeUnitAttack>(objectId) ----
    template <auto Write, class... A>
    bool recordUnit(int32_t objectId, A... a) {
        if (!inBattle() || !mArmies.isSpawnedRecord(objectId)) return false;
        return !mLog.isRecording() || (mLog.*Write)(objectId, a...);
    }
    template <auto Write, class... A>
    bool record(A... a) {
        if (!inBattle()) return false;
        return !mLog.isRecording() || (mLog.*Write)(a...);
    }

private:
    bool startBattle();
    void onLoadingFinished(void* data);
    void onFinishAnswer(void* data);
    // The finish answer into the match record.
    void loadMatch(const game_logic::pvp_match::PVPMatch& match);
    void checkStart();
    void registerFor(uint8_t id);
    void unregisterFrom(uint8_t id);
    void callScript(const char* method);
    // Made with the first load: a base that is never attacked carries none.
    void makeAttackerLists();

    BaseContext* mStarBase;
    int32_t mStatus = sInvalid;
    float mBattleTimer = 0.0f;
    int32_t mFinalBattleTime = 0;
    PlayerInfo mAttackerInfo;
    int32_t mHQLevel = 0;
    simple_string<512> mQuerySession;
    bool mCanSearchOther = false;
    int32_t mBattleWindowStart = 0;
    int32_t mBattleWindowEnd = 0;
    bool mHasNext = true;
    bool mTimerEnabled = true;
    bool mDefenseMode = false;
    int32_t mPlatformBuildCount = 0;
    bool mStartAnswered = false;
    bool mLoadingFinished = false;
    bool mSukaMark = false;
    bool mRegistered[256] = {};

    CorporationInfo mCorporationInfo;
    std::unique_ptr<Inventory> mAttackerInventory;
    std::unique_ptr<ArtifactList> mAttackerArtifacts;
    AttackArmies mArmies;
    AttackLedger mLedger;
    AttackInfoAdsHelper mAdsHelper;
    AttackLog mLog;
    MatchLog mMatchLog;
};

}  // namespace gameAPI
