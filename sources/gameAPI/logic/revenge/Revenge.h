#pragma once
// The revenge the server offers after the player's base was attacked: a limited time to
// attack back, with trophies per result. Each star base keeps the attacker's record and
// the two match records; whether a revenge runs, until when, its result and trophies are
// process-wide, since they outlive the base that loaded them. Main thread only.

#include <cstdint>
#include <memory>

#include "core/containers/simple_string.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class MatchLog;
class BaseContext;

class Revenge {
public:
    static constexpr int32_t kNumResults = 4;  // 0: nothing reached, 1 to 3: trophies

    explicit Revenge(BaseContext* starBase);
    ~Revenge();
    Revenge(const Revenge&) = delete;
    Revenge& operator=(const Revenge&) = delete;

    // Only the own base loads; false (and nothing changed) without a record or while the
    // feature is locked.
    bool load(const game_logic::profile_data::ProfileData& profile);

    bool isLoaded() const { return mIsLoaded; }
    const char* getAttackPlayerName() const { return mAttackPlayerName.c_str(); }
    uint32_t getAttackPlayerLevel() const { return mAttackPlayerLevel; }
    PlayerRank* getAttackPlayerRating() { return &mAttackPlayerRating; }
    MatchLog* getBestMatchLog() const { return mBestMatchLog.get(); }
    MatchLog* getHasBeenAttackedMatchLog() const { return mHasBeenAttackedMatchLog.get(); }
    int32_t getNumNewLogs() const { return mNumNewLogs; }
    void clearNumNewLogs() { mNumNewLogs = 0; }

    // The process-wide part.
    static bool isActive();
    static bool isTutorial();
    static int64_t getFinishTime();
    static uint32_t getDurationTime();
    static uint32_t getBonusTime();
    static uint32_t getCurrentResult();
    // 0 for result 0 and (logged) for a result outside 0 to 3.
    static uint32_t getAvaibleTrophies(int32_t result);
    static void updateCurrentResult(int32_t result);
    // Seconds added: the bonus while less than one bonus is left, else 0.
    static uint32_t addBonusTime();
    static void abortRevenge();
    static void saveCurrentMatchLogID(const char* id);
    static const char* getCurrentMatchLogID();
    // Back to the state at start-up (tests).
    static void resetProcessState();

private:
    std::unique_ptr<MatchLog> mBestMatchLog;
    std::unique_ptr<MatchLog> mHasBeenAttackedMatchLog;
    int32_t mNumNewLogs = 0;
    bool mIsLoaded = false;
    simple_string<64> mAttackPlayerName;
    uint32_t mAttackPlayerLevel = 0;
    PlayerRank mAttackPlayerRating;
    BaseContext* mStarBase;
};

}  // namespace gameAPI
