#pragma once
// The rank part of a player's record as the server's rating gives it: the rank (0 to
// 19), the gold nick, the medals, the rating tutorial's flags and the places in the
// strongest top. Scripts may overwrite the rank, the gold nick and the medals in memory.

#include <cstdint>

namespace game_logic::ratings {
class PlayerRating;
}

namespace gameAPI {

class PlayerRank {
public:
    // `tutorialUnlockState` is the player's state of the rating tutorial's unlock.
    void load(const game_logic::ratings::PlayerRating& rating, int32_t tutorialUnlockState);

    int32_t getCurrentRank() const { return mCurrentRank; }
    bool isGold() const { return mIsGold; }
    uint32_t getMedals() const { return mMedals; }
    bool isTutor() const { return mIsTutor; }
    bool isTutorComplete() const { return mIsTutorComplete; }
    int32_t getStrongestTopPlace() const { return mStrongestTopPlace; }
    int32_t getStrongestTopCountryPlace() const { return mStrongestTopCountryPlace; }
    void setRank(int32_t rank) { mCurrentRank = rank; }
    void setGold(bool gold) { mIsGold = gold; }
    void setMedals(uint32_t medals) { mMedals = medals; }
    void setTutorComplete(bool complete) { mIsTutorComplete = complete; }
    // The chat presence's gold nick and strongest-top place; the own player's record only.
    void publishPresence() const;

private:
    int32_t mCurrentRank = 0;
    bool mIsGold = false;
    uint32_t mMedals = 0;
    bool mIsTutor = false;
    bool mIsTutorComplete = true;
    int32_t mStrongestTopPlace = 0;
    int32_t mStrongestTopCountryPlace = 0;
};

}  // namespace gameAPI
