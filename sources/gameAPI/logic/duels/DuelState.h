#pragma once
// The client's record of one PvP duel: status, participants, the configured and the
// received reward, the units it requires, and whether its result was already counted.

#include <array>
#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"

namespace game_logic::pvp_duel {
class DuelStateInfo;
}

namespace gameAPI {

class DuelState {
public:
#define QUV_DUEL_STATUSES(X) X(dsNo, 0) X(dsStarted, 1) X(dsFinished, 2)
    enum Status : int32_t { QUV_DUEL_STATUSES(QUV_ENUMERATOR) numDuelStatus = 3 };
    static constexpr unsigned kMaxPlayers = 4;
    static constexpr unsigned kMaxRequiredUnits = 6;
    static constexpr int32_t kNoUnitType = 10;

    struct Player {
        simple_string<64> id;
        simple_string<64> name;
        simple_string<64> corporationId;
        simple_string<64> corporationName;
        simple_string<64> country;
        int32_t opponentWins = 0;
        int32_t wins = 0;
        int32_t losses = 0;
        int32_t streak = 0;
        int32_t matchId = 0;
        int32_t finishTimestamp = 0;
        int32_t destroyPercent = 0;
        bool winner = false;
        bool loser = false;
        bool goldNick = false;
    };

    struct Reward {
        int32_t redCredits = 0;
        int32_t duelTickets = 0;
        int32_t crystals = 0;
        int32_t antimatter = 0;
        int32_t speedup = 0;
        bool isModule = false;
        int32_t moduleType = 35;
        int32_t moduleTier = 3;
        int32_t moduleLevel = 0;
        int32_t medals = 0;
        int32_t miniBoostType = 7;
        int32_t miniBoostTarget = -1;
        int32_t resourceType = 3;
        int32_t resourceCount = 0;
    };

    struct RequiredUnit {
        int32_t type = kNoUnitType;
        int32_t level = 0;
    };

    // False for a null message (nothing changes then). The own participant is the one with
    // the player id of `base`, the base whose record holds the duel (none without it).
    bool load(const game_logic::pvp_duel::DuelStateInfo* info, BaseContext* base);

    int32_t getStatus() const { return mStatus; }
    void setStatus(int32_t status) { mStatus = status; }
    int32_t getRank() const { return mRank; }
    int32_t getFinishTimestamp() const { return mFinishTimestamp; }
    int32_t getPlayersNum() const { return static_cast<int32_t>(mPlayers.size()); }
    int32_t getWinToNextLevel() const { return mWinToNextLevel; }
    int32_t getUpdatePeriodState() const { return mUpdatePeriodState; }
    int64_t getWaitTimestamp() const { return mWaitTimestamp; }
    bool isValid() const { return mValid; }
    bool isFake() const { return mFake; }
    bool isPlayersChanged() const { return mPlayersChanged; }

    // Bad indexes are reported and give the empty text, 0 or false.
    const char* getPlayerId(int32_t index) const;
    const char* getPlayerName(int32_t index) const;
    const char* getPlayerCorporationId(int32_t index) const;
    const char* getPlayerCorporationName(int32_t index) const;
    const char* getPlayerCountry(int32_t index) const;
    int32_t getPlayerOpponentWins(int32_t index) const;
    int32_t getPlayerWins(int32_t index) const;
    int32_t getPlayerLosses(int32_t index) const;
    int32_t getPlayerStreak(int32_t index) const;
    int32_t getPlayerMatchId(int32_t index) const;
    int32_t getPlayerFinishTimestamp(int32_t index) const;
    int32_t getPlayerDestroyPercent(int32_t index) const;
    bool getPlayerIsWinner(int32_t index) const;
    bool getPlayerIsLooser(int32_t index) const;
    bool getPlayerGoldNick(int32_t index) const;
    // The first participant with the player id of `base`; null when absent.
    const Player* findOwnPlayer(const BaseContext* base) const;

    const Reward& getConfigReward() const { return mConfigReward; }
    const Reward& getRealReward() const { return mRealReward; }
    PlayerReward& getReward() { return mReward; }
    const PlayerReward& getReward() const { return mReward; }

    int32_t getRequiredUnitsNum() const { return static_cast<int32_t>(mRequiredUnits.size()); }
    int32_t getRequiredUnitType(int32_t index) const;
    int32_t getRequiredUnitLevel(int32_t index) const;

private:
    const Player* player(int32_t index) const;
    void fillRealReward();
    void countResult(const char* ownId);

    int32_t mStatus = numDuelStatus;
    simple_array<Player, kMaxPlayers> mPlayers;
    int32_t mRank = 0;
    int32_t mFinishTimestamp = 0;
    int32_t mWinToNextLevel = 0;
    int32_t mUpdatePeriodState = 0;
    int64_t mWaitTimestamp = 0;
    Reward mConfigReward;
    Reward mRealReward;
    simple_array<RequiredUnit, kMaxRequiredUnits> mRequiredUnits;
    bool mValid = false;
    bool mResultCounted = false;
    bool mFake = false;
    bool mPlayersChanged = false;
    PlayerReward mReward;
};

}  // namespace gameAPI
