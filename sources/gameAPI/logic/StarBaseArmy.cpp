#include "sources/gameAPI/logic/StarBaseArmy.h"

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"

namespace gameAPI {

void PlayerArmy::load(const game_logic::profile_data::ProfileData& profile) {
    if (profile.has_vip_level()) mVip.load(&profile.vip_level());
    mResearchedUnlocks.load(profile.researched_unlocks());
    const auto& main = profile.star_base();
    mInventory.setPayer(profile.is_payer());
    mInventory.load(&main.modules());
    if (profile.has_modules_summon() && profile.modules_summon().has_free_summons())
        mInventory.loadSummons(profile.modules_summon(), clock().getServerTimeCurrent());
    mArtifactList.load(main.modules());
    mArtifactProtections.load(&main.artifact_protections());
}

void PlayerArmy::update(float x) {
    Clock& clk = clock();
    const int64_t upgradeNow = clk.getServerTime() != 0 ? clk.getServerTimeCurrent() : clk.getSecondsSince1970();
    mInventory.completeUpgrades(upgradeNow);
    if (mInventory.isFreeSummonEnabled()) mInventory.updateFreeSummons(x, clk.getServerTimeCurrent());
    mArtifactList.finishElapsedUpgrades();
}

void PlayerArmy::listParts(BaseParts& parts) {
    parts.inventory = &mInventory;
    parts.artifactList = &mArtifactList;
    parts.artifactProtections = &mArtifactProtections;
    parts.heroesInventory = &mHeroesInventory;
    parts.researchedUnlocks = &mResearchedUnlocks;
    parts.vip = &mVip;
}

}  // namespace gameAPI
