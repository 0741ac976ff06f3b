#pragma once
// A player's PvP duels: the counters of the player record, the current duel, the last
// duels, and the requests around them. Each player record holds one; only the record that
// sent a request takes its answer, and it acts on the base whose record it is (its script
// handler, missions, tickets and the reward).

#include <array>
#include <cstdint>

#include "sources/gameAPI/logic/duels/DuelState.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::pvp_duel {
class PlayerDuelInfo;
}

namespace gameAPI {

class DuelInfo {
public:
    static constexpr unsigned kMaxHistory = 24;
    // Missions events of a claimed duel.
    static constexpr int32_t kMissionDuelVictory = 8;
    static constexpr int32_t kMissionDuelParticipate = 9;

    // `starBase`: the base of the record; null for records that send no requests (a match log's).
    explicit DuelInfo(BaseContext* starBase) : mStarBase(starBase) {}
    ~DuelInfo();
    DuelInfo(const DuelInfo&) = delete;
    DuelInfo& operator=(const DuelInfo&) = delete;

    // The counters of the player record.
    void load(const game_logic::pvp_duel::PlayerDuelInfo& info);

    // Each does nothing while its own request is pending.
    void requestCurrentDuelState();
    void requestSearch();
    void requestDuelHistory();
    void requestClear();
    void requestClaimReward();

    // The state and history answers; false (and nothing changed) for a body that does not
    // parse. Public so that the answers can be fed without a server.
    bool applyStateAnswer(const void* data, int size, bool search);
    bool applyHistoryAnswer(const void* data, int size);

    bool isValid() const { return mLoaded; }
    int32_t getRank() const { return mRank; }
    int32_t getCurrentWins() const { return mCurrentWins; }
    int32_t getTotalWins() const { return mTotalWins; }
    int32_t getWinsStreak() const { return mWinsStreak; }
    int32_t getLosses() const { return mLosses; }
    DuelState* getCurrentDuelState() { return &mCurrentState; }
    bool isHistoryLoaded() const { return mHistoryLoaded; }
    int32_t getDuelHistoryNum() const { return static_cast<int32_t>(mHistoryCount); }
    // Null (reported) outside the history.
    DuelState* getDuelHistory(int32_t index);
    int32_t getCurrentDuelStatus() const { return mCurrentDuelStatus; }
    // Seconds until the current duel's wait ends; never negative.
    int32_t getWaitTime() const;
    static int32_t getInfo_minHQLevel();

    bool isStateRequestPending() const { return mStateRequest.isPending(); }
    bool isSearchPending() const { return mSearchRequest.isPending(); }
    bool isHistoryRequestPending() const { return mHistoryRequest.isPending(); }
    bool isClearPending() const { return mClearRequest.isPending(); }

private:
    bool start(protocol::Request& request, const char* path, protocol::Request::Answer onAnswer);
    void onStateAnswered(const GSResponseInfo& info, bool search);
    void onHistoryAnswered(const GSResponseInfo& info);
    void onClearAnswered(const GSResponseInfo& info);

    BaseContext* mStarBase;
    bool mLoaded = false;
    int32_t mRank = 0;
    int32_t mCurrentWins = 0;
    int32_t mTotalWins = 0;
    int32_t mWinsStreak = 0;
    int32_t mLosses = 0;
    DuelState mCurrentState;
    std::array<DuelState, kMaxHistory> mDuelHistory;
    unsigned mHistoryCount = 0;
    bool mHistoryLoaded = false;
    int32_t mCurrentDuelStatus = DuelState::numDuelStatus;
    // The server must see the player's pending actions before it judges the duel; the
    // history does not need them.
    protocol::Request mStateRequest{nullptr};
    protocol::Request mHistoryRequest{nullptr, false};
    protocol::Request mSearchRequest{nullptr};
    protocol::Request mClearRequest{nullptr};
};

}  // namespace gameAPI
