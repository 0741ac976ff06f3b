#pragma once
// The artifacts of a base: levels and upgrade end times, with an optional listener told
// when an upgrade is over.

#include <cstdint>
#include <vector>

#include "sources/gameAPI/logic/army/Inventory.h"

namespace game_logic::modules {
class PlayerModules;
}  // namespace game_logic::modules

namespace gameAPI {

struct Artifact {
    int32_t type = 0;
    int32_t level = 0;
    int32_t upgradeEndTime = 0;
    UpgradeListener* listener = nullptr;
};

class ArtifactList {
public:
    void load(const game_logic::modules::PlayerModules& info);
    std::vector<Artifact>& getArtifacts() { return mArtifacts; }

private:
    std::vector<Artifact> mArtifacts;
};

}  // namespace gameAPI
