#pragma once
// The war games (the duel tournament) as the player sees them: the tournament's status
// and times, the scoreboard with each player's best and last attack, the reward, and the
// price of skipping the countdown. Each star base owns one; it asks the server for the
// state and for the skip, and tells the scripts of its answers while the game session runs.
// Main thread only.

#include <cstdint>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::pvp_duel_tournament {
class TournamentPlayerAttackInfo;
class TournamentPlayerStateInfo;
}  // namespace game_logic::pvp_duel_tournament

namespace gameAPI {

class BaseContext;

class WarGames : public LiveObject {
public:
#define QUV_WAR_GAME_STATUSES(X) \
    X(wgsInactive, 0)            \
    X(wgsStarted, 1)             \
    X(wgsActive, 2)              \
    X(wgsCountdown, 3)           \
    X(wgsBuffering, 4)           \
    X(wgsFinished, 5)
    enum Status : int32_t { QUV_WAR_GAME_STATUSES(QUV_ENUMERATOR) numWarGameStatus };
    static constexpr uint32_t kMaxRewards = 8;
    // The place of a player missing from the scoreboard.
    static constexpr int32_t kNoPlace = 2147483647;
    // The missions' event that takes the final place.
    static constexpr int32_t kPlaceMissionEvent = 7;
    static constexpr const char* kStatePath = "proto_gs_api/pvp_duel_tournament/state";
    static constexpr const char* kSkipPath = "proto_gs_api/pvp_duel_tournament/skip_countdown";

    // One attack of a scoreboard row. Scripts hold it by checked handle: a new state
    // replaces the rows, and a handle of an old row is refused.
    class AttackInfo : public LiveObject {
    public:
        void load(const game_logic::pvp_duel_tournament::TournamentPlayerAttackInfo* info);
        uint32_t getDestroyPercent() const { return mDestroyPercent; }
        uint32_t getDestroyDuration() const { return mDestroyDuration; }
        const char* getMatchId() const { return mMatchId.c_str(); }

    private:
        uint32_t mDestroyPercent = 0;
        uint32_t mDestroyDuration = 0;
        simple_string<128> mMatchId;
    };

    struct ScoreboardEntry {
        simple_string<128> id;
        simple_string<128> name;
        simple_string<128> corporationName;
        int32_t rewardType = 0;
        AttackInfo bestAttack;
        AttackInfo lastAttack;
        bool isAttacking = false;
        bool goldNick = false;
    };

    struct RewardEntry {
        simple_string<64> name;
        int32_t count = 0;
        int32_t tier = 0;  // the module's tier; 0 for the other kinds
    };

    explicit WarGames(BaseContext* starBase);
    ~WarGames();
    WarGames(const WarGames&) = delete;
    WarGames& operator=(const WarGames&) = delete;

    // Each is dropped (false) while its own request is in flight.
    bool requestCurrentState();
    // Refused (false, logged) outside the countdown or without the crystals; the price is
    // paid only when the server has taken the skip.
    bool requestSkipCountdown();
    // Claims the reward record once; false when there is none or it is claimed.
    bool requestClaimReward();
    // Reads a completed state answer's body into the model; false (logged) when it does not
    // parse, and then only the reward record is emptied.
    bool applyStateAnswer(const void* data, uint32_t size);

    int32_t getStatus() const { return mStatus; }
    uint32_t getFinishTimestamp() const { return mFinishTimestamp; }
    uint32_t getCountdownTimestamp() const { return mCountdownTimestamp; }
    const char* getCurrentPlayerName() const { return mPlayerName.c_str(); }
    const char* getCurrentPlayerId() const { return mPlayerId.c_str(); }
    const char* getCurrentPlayerCorporationName() const { return mPlayerCorporationName.c_str(); }
    bool getIsEvent() const { return mIsEvent; }
    int32_t getCrystalsReward() const { return mCrystalsReward; }
    int32_t getMaxPlayersNum() const { return mMaxPlayers; }

    int32_t getScoreboardSize() const { return static_cast<int32_t>(mScoreboard.size()); }
    // Null (logged) for an index outside the scoreboard.
    const ScoreboardEntry* getRow(int32_t index) const;
    int32_t getRewardsCount() const { return static_cast<int32_t>(mRewards.size()); }
    // Null (logged) for an index outside the entries.
    const RewardEntry* getRewardEntry(int32_t index) const;
    const PlayerReward& getReward() const { return mReward; }

    // The crystals that skipping the countdown costs now; at least 1 outside events.
    int32_t getCrystalsNumForFinishCountdown() const;
    // The place the last finished state reported to the missions; 0 when none did.
    int32_t getReportedPlace() const { return mReportedPlace; }
    bool isStateRequestPending() const { return mStateRequest.isPending(); }
    bool isSkipRequestPending() const { return mSkipRequest.isPending(); }

    // Process-wide: the player's last tournament attack and the HUD flag.
    static uint32_t getLastPercent();
    static uint32_t getLastDuration();
    static void setNeedShowInHUD(bool show);
    static bool isNeedShowInHUD();
    // "hq_required" of the tournament document; 15 (asserted) when missing.
    static int32_t getInfo_minHQLevel();

private:
    void applyState(const game_logic::pvp_duel_tournament::TournamentPlayerStateInfo& state);
    void onStateAnswered(const GSResponseInfo& info);
    void onSkipAnswered(bool completed);
    void notifyScripts();

    BaseContext* mStarBase;
    std::vector<ScoreboardEntry> mScoreboard;
    // Neither forces the pending actions out; a refusal is reported here.
    protocol::Request mStateRequest{nullptr, false};
    protocol::Request mSkipRequest{nullptr, false};
    int32_t mStatus = numWarGameStatus;
    uint32_t mFinishTimestamp = 0;
    uint32_t mCountdownTimestamp = 0;
    simple_string<128> mPlayerName;
    simple_string<128> mPlayerId;
    simple_string<128> mPlayerCorporationName;
    simple_array<RewardEntry, kMaxRewards> mRewards;
    PlayerReward mReward;
    bool mIsEvent = false;
    int32_t mCrystalsReward = 0;
    int32_t mFinishCountdownCrystals = 0;
    int32_t mMaxPlayers = 0;
    // The price quoted when the skip was sent; paid when the server takes it.
    int32_t mSkipPrice = 0;
    int32_t mReportedPlace = 0;
};

}  // namespace gameAPI
