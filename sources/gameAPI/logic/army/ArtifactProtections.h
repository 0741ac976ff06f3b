#pragma once
// The base's protections against the 22 artifact types: a level per type (0 none) and the
// amplifying points that buy them, from the star-base record.

#include <cstdint>

namespace game_logic::artifact_protection {
class ArtifactProtections;
}

namespace gameAPI {

class ArtifactProtections {
public:
    static constexpr int32_t kNumTypes = 22;

    // False for a null record; otherwise every level is set again from it.
    bool load(const game_logic::artifact_protection::ArtifactProtections* info);
    // 0 for a type outside 0..21.
    int32_t getLevel(int32_t artifactType) const;
    int32_t getAmplifyingPoints() const { return mAmplifyingPoints; }

private:
    int32_t mLevels[kNumTypes] = {};
    int32_t mAmplifyingPoints = 0;
};

}  // namespace gameAPI
