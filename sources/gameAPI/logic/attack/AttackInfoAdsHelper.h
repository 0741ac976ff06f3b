#pragma once
// The rewarded videos around a battle: whether each bonus may be offered (the "ad"
// document's "battle_ads" sections, the payer flag, cool-downs from install and from the
// last watch), which bonuses the player took, their amounts, and the "watch_video"
// report of every watched video. One per attack session. Main thread only.

#include <cstdint>

#include "core/enum_list.h"

namespace game_logic::profile_data {
class AttackModeData;
}
namespace game_logic::pvp_match {
class PVPMatch;
}

namespace gameAPI {

class BaseContext;

class AttackInfoAdsHelper {
public:
    // hrsCantUse is answered only, never stored.
#define QUV_HEROES_RESTORE_STATES(X) X(hrsCanUse, 0) X(hrsAlreadyUsed, 1) X(hrsCantUse, 2)
    enum HeroesRestoreState : int32_t { QUV_HEROES_RESTORE_STATES(QUV_ENUMERATOR) numHeroesRestoreStates = 3 };

    // The "video_type" argument of "watch_video".
    enum VideoType : int32_t {
        vtForcedAfterBattle = 1,
        vtResources = 2,
        vtMedalsAndPoints = 3,
        vtInstantTraining = 4,
        vtPowerUp = 5,
        vtHeroesRestore = 6,
    };

    static constexpr int32_t kNumHeroTypes = 3;

    static constexpr const char* kPowerUpSection = "power_up_army_ads";
    static constexpr const char* kHeroesRestoreSection = "extra_life_for_heroes_ads";
    static constexpr const char* kResourcesSection = "multiplication_of_resources_ads";
    static constexpr const char* kMedalsSection = "multiplication_of_medals_and_points_ads";
    static constexpr const char* kInstantTrainingSection = "instant_training_ads";

    // The attacker's install time from the attack-mode data.
    void loadAttackModeData(const game_logic::profile_data::AttackModeData& data);
    // The last-watch times of kinds 2 to 4 from a finish answer's video offer.
    void takeMatchVideos(const game_logic::pvp_match::PVPMatch& match);

    bool canEnablePowerUp() const { return isAdEnabled(kPowerUpSection, 0); }
    bool canUseHeroesRestore() const { return isAdEnabled(kHeroesRestoreSection, 0); }
    bool canEnableResources() const { return isAdEnabled(kResourcesSection, mResourcesLastWatch); }
    bool canEnableMedalsAndPoints() const { return isAdEnabled(kMedalsSection, mMedalsLastWatch); }
    bool canUseFastConstruction() const { return isAdEnabled(kInstantTrainingSection, mTrainingLastWatch); }

    void enablePowerUp();
    bool isPowerUpEnabled() const { return mPowerUpEnabled; }
    float getPowerUpMultiplier() const { return mPowerUpMultiplier; }

    int32_t getHeroesRestoreState(int32_t heroType) const;
    void markHeroAsRestored(int32_t heroType);

    void enableResources();
    bool isResourcesEnabled() const { return mResourcesEnabled; }
    int32_t calcBonusResource(int32_t amount) const;

    void enableMedalsAndPoints();
    bool isMedalsAndPointsEnabled() const { return mMedalsEnabled; }
    int32_t calcBonusMedalsAndPoints(int32_t amount) const;

    // These need no session; the fast construction tells the source's current base.
    static void useFastConstruction();
    static void useForceVideoAfterBattle(const char* videoId);
    static int32_t getPowerUpPercent();
    static float getResourcesAdsMultiplicator();
    static float getMedalsAndPointsAdsMultiplicator();

    // Section N of "battle_ads" allows an offer whose last watch was at `lastWatch`.
    bool isAdEnabled(const char* section, int64_t lastWatch) const;
    // Reports a watched video ("watch_video" in an attack) and forces the batch out.
    static void watchVideo(int32_t videoType, const char* videoId);

    uint32_t getInstallTime() const { return mInstallTime; }
    void setInstallTime(uint32_t time) { mInstallTime = time; }
    int64_t getResourcesLastWatch() const { return mResourcesLastWatch; }
    int64_t getMedalsLastWatch() const { return mMedalsLastWatch; }
    int64_t getTrainingLastWatch() const { return mTrainingLastWatch; }

private:
    uint32_t mInstallTime = 0;
    bool mPowerUpEnabled = false;
    float mPowerUpMultiplier = 1.0f;
    int32_t mHeroesRestore[kNumHeroTypes] = {hrsCanUse, hrsCanUse, hrsCanUse};
    bool mResourcesEnabled = false;
    float mResourcesBonus = 1.0f;
    int64_t mResourcesLastWatch = 0;
    bool mMedalsEnabled = false;
    float mMedalsBonus = 1.0f;
    int64_t mMedalsLastWatch = 0;
    int64_t mTrainingLastWatch = 0;
};

}  // namespace gameAPI
