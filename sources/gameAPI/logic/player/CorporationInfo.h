#pragma once
// The player's corporation as the star base keeps it: membership, level, experience,
// the corporation crystals, the level's bonuses, and on the class the war rewards and
// the crystal packs of the "corporations" document. Scripts keep the record in step
// with the server's corporation answers through its setters; only the own base changes
// what the player owns (crystals, experience).

#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/live_object.h"

namespace game_logic::profile_data {
class CorporationInfo;
}

namespace gameAPI {

class BaseContext;

// A LiveObject: scripts hold it by a handle that dies with its base.
class CorporationInfo : public LiveObject {
public:
    // The base the record belongs to; none for a record that may never change.
    explicit CorporationInfo(BaseContext* starBase = nullptr) : mStarBase(starBase) {}

    bool load(const game_logic::profile_data::CorporationInfo& info);
    bool isInCorporation() const { return !mId.empty(); }

    const char* getId() const { return mId.c_str(); }
    const char* getName() const { return mName.c_str(); }
    int32_t getLevel() const { return mLevel; }
    // The level the profile came with: the defence, attack and mining bonuses follow it.
    int32_t getBonusLevel() const { return mBonusLevel; }
    int32_t getExp() const { return mExp; }
    int32_t getTrophies() const { return mTrophies; }
    const char* getPlayerPosition() const { return mPlayerPosition.c_str(); }
    bool isInWar() const { return mIsInWar; }
    int32_t getWarPoints() const { return mWarPoints; }
    int32_t getCorporationCrystals() const { return mCorporationCrystals; }

    void setId(const char* id);
    void setName(const char* name);
    void setLevel(uint32_t level);
    void setExp(int32_t exp);
    void setTrophies(uint32_t trophies) { mTrophies = static_cast<int32_t>(trophies); }
    void setPlayerPosition(const char* position);
    void setIsInWar(bool inWar) { mIsInWar = inWar; }
    void setCorporationWarpoints(int32_t points) { mWarPoints = points; }
    void setCorporationCrystals(int32_t crystals);
    // A negative amount takes crystals away, never below zero.
    void addCorporationCrystals(int32_t crystals);

    // Seconds until troops may be requested again (never negative), from a server time
    // given as decimal text.
    float getTimeToNextRequestTroopsAvailable() const;
    void updateTimeToNextRequestTroopsFromString(const char* time);

    // The level's "add_capacity" for every star port; 0 outside a corporation.
    int32_t getPlayerCapacityBonus() const;
    // 1 + the bonus level's "builds_defense" percent / 100, never below 1.
    float getBuildsDefenseCoef() const;
    // 1 + the bonus level's "builds_attack" percent / 100.
    float getBuildsAttackCoef() const;
    // The bonus level's "titan_mining" or "energy_mininig" percent; 0 outside a corporation.
    int32_t getMiningBonusPercent(int32_t resourceType) const;

    // The war rewards of the "corporations" document.
    static const char* getInfo_warRewardType();
    static int32_t getWarGroupReward(int32_t warGroupIndex, const char* forPlace);
    static int32_t getWarGroupSize(const char* forPlace);

    // The crystal packs of the "corporations" document, in the document's order.
    static int32_t getPacksCount();
    static const char* getPackName(int32_t index);
    static int32_t getPackCost(const char* name);
    static int32_t getPackAmount(const char* name);
    static int32_t getPackFreeAmount(const char* name);
    // Own base only, and the player holds the pack's cost in crystals.
    bool canBuyCorporationCrystalsPack(const char* name) const;
    // Pays the cost, books the pack's corporation crystals (the free ones are the
    // server's) and queues "buy_corp_crystals".
    bool buyCorporationCrystalsPack(const char* name);

private:
    // Asserts and answers false outside the own base.
    bool canChange() const;

    simple_string<128> mId;
    simple_string<128> mName;
    int32_t mLevel = 0;
    int32_t mBonusLevel = 0;
    int32_t mTrophies = 0;
    simple_string<16> mPlayerPosition;
    int64_t mNextTroopsRequestTime = 0;
    int32_t mExp = 0;
    bool mIsInWar = false;
    int32_t mWarPoints = 0;
    int32_t mCorporationCrystals = 0;
    BaseContext* mStarBase;
};

}  // namespace gameAPI
