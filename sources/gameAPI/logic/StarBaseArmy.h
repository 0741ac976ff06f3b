#pragma once
// The player's army holdings the base carries: modules and their summons, artifacts and
// their protections, heroes, researched unlocks and the VIP level.

#include <cstdint>

#include "sources/gameAPI/logic/army/ArtifactProtections.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/army/Vip.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;
class StarBase;
struct BaseParts;

class PlayerArmy {
public:
    // The holdings act on and report to this base.
    explicit PlayerArmy(BaseContext* starBase)
        : mInventory(starBase),
          mArtifactList(starBase),
          mArtifactProtections(starBase),
          mHeroesInventory(starBase),
          mVip(starBase) {}

    // Before the buildings, which read the unlocks, modules and VIP bonuses.
    void load(const game_logic::profile_data::ProfileData& profile);
    // Finishes the module and artifact upgrades whose time came; counts the free summons.
    void update(float x);
    // Enters the holdings in the base's list of parts.
    void listParts(BaseParts& parts);

private:
    Inventory mInventory;
    ArtifactList mArtifactList;
    ArtifactProtections mArtifactProtections;
    HeroesInventory mHeroesInventory;
    ResearchedUnlocks mResearchedUnlocks;
    Vip mVip;
};

}  // namespace gameAPI
