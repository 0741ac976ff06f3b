#pragma once
// The player's corporation as the star base reads it: membership, level and the level's
// bonuses to tower health and mining.

#include <cstdint>

#include "core/containers/simple_string.h"

namespace game_logic::profile_data {
class CorporationInfo;
}

namespace gameAPI {

class CorporationInfo {
public:
    bool load(const game_logic::profile_data::CorporationInfo& info);
    bool isInCorporation() const { return mLoaded && !mId.empty(); }
    const char* getId() const { return mId.c_str(); }
    const char* getName() const { return mName.c_str(); }
    int32_t getLevel() const { return mLevel; }
    int32_t getTrophies() const { return mTrophies; }
    const char* getPlayerPosition() const { return mPlayerPosition.c_str(); }
    bool isInWar() const { return mIsInWar; }
    int32_t getWarPoints() const { return mWarPoints; }

    // 1 + the level's "builds_defense" percent / 100, never below 1.
    float getBuildsDefenseCoef() const;
    // The level's "titan_mining" or "energy_mininig" percent; 0 outside a corporation.
    int32_t getMiningBonusPercent(int32_t resourceType) const;

private:
    bool mLoaded = false;
    simple_string<128> mId;
    simple_string<128> mName;
    int32_t mLevel = 0;
    int32_t mTrophies = 0;
    simple_string<64> mPlayerPosition;
    bool mIsInWar = false;
    int32_t mWarPoints = 0;
};

}  // namespace gameAPI
