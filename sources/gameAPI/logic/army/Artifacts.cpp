#include "sources/gameAPI/logic/army/Artifacts.h"

#include "modules.pb.h"

namespace gameAPI {

void ArtifactList::load(const game_logic::modules::PlayerModules& info) {
    mArtifacts.clear();
    mArtifacts.reserve(static_cast<size_t>(info.artifacts_size()));
    for (const auto& record : info.artifacts()) {
        Artifact artifact;
        artifact.type = static_cast<int32_t>(record.type()) - 1;
        artifact.level = static_cast<int32_t>(record.level());
        artifact.upgradeEndTime = static_cast<int32_t>(record.upgrade_end_time());
        mArtifacts.push_back(artifact);
    }
}

}  // namespace gameAPI
