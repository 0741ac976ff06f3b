#include "sources/gameAPI/logic/army/ArtifactProtections.h"

#include <algorithm>
#include <cstdint>

#include "artifact_protection.pb.h"
#include "core/quv_log.h"

namespace gameAPI {

namespace {

int32_t toInt(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }

}  // namespace

bool ArtifactProtections::load(const game_logic::artifact_protection::ArtifactProtections* info) {
    if (!info) return false;
    mAmplifyingPoints = toInt(info->amplifying_points());
    std::fill(std::begin(mLevels), std::end(mLevels), 0);
    for (const auto& protection : info->protections()) {
        const int32_t type = static_cast<int32_t>(protection.artifact_type()) - 1;  // the wire counts from 1
        if (type < 0 || type >= kNumTypes) {
            QUV_LOG_ERROR("Artifact protection of unknown artifact type %d left out\n", type + 1);
            continue;
        }
        mLevels[type] = toInt(protection.protect_level());
    }
    return true;
}

int32_t ArtifactProtections::getLevel(int32_t artifactType) const {
    return artifactType >= 0 && artifactType < kNumTypes ? mLevels[artifactType] : 0;
}

}  // namespace gameAPI
