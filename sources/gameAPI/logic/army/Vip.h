#pragma once
// The player's VIP level and experience, and the level's bonuses to times and amounts.

#include <cstdint>

namespace game_logic::profile_data {
class PlayerVipLevel;
}

namespace gameAPI {

class StarBase;

class Vip {
public:
    enum Bonus : int32_t {
        vbBuildingBuilds = 0,
        vbBuildingTowers,
        vbHeroesUpgrade,
        vbUnitsUpgrade,
        vbTechnologiesUpgrade,
        vbResearching,
        vbGenerateAmFromEnergy,
        vbGenerateAmFromTitan,
        vbReceivingRedCredits,
        vbReceivingBlueCredits,
        numBonuses,
    };

    explicit Vip(StarBase* starBase) : mStarBase(starBase) {}
    bool load(const game_logic::profile_data::PlayerVipLevel* info);
    int32_t getLevel() const { return mLevel; }
    int32_t getExp() const { return mExp; }
    // Raises the experience.
    void addExp(int32_t count);

    static const char* getBonusName(int32_t bonus);
    static float getInfo_bonus(int32_t level, int32_t bonus);
    // Divides a time (bonuses 0..5) or multiplies an amount (6..9); false when nothing applies.
    bool applyBonus(int32_t& value, int32_t bonus) const;

private:
    StarBase* mStarBase;
    int32_t mLevel = 0;
    int32_t mExp = 0;
};

}  // namespace gameAPI
