#pragma once
// The player's progress in the single-player campaign: one record per campaign mission
// as the profile lists them (its company missions), with the played flag and the stars
// earned. The star base loads it when it is built; scripts read it by mission index.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "profile_data.pb.h"

namespace gameAPI {

class SinglePlayer {
public:
    static constexpr unsigned kMaxMissions = 64;
    // The campaign's reference missions, "singleplayer01" to "singleplayer50"; an index
    // outside them is asserted and named "".
    static int32_t getInfo_getReferenceNumMissions() { return 50; }
    static const char* getInfo_getReferenceMissionName(int32_t index);

    struct Mission {
        simple_string<32> name;
        bool played = false;
        int32_t stars = 0;
    };

    // Keeps the first kMaxMissions of the list (asserting once for the rest).
    bool load(const google::protobuf::RepeatedPtrField<game_logic::profile_data::CompanyMission>& missions);

    int32_t getNumMissions() const { return static_cast<int32_t>(mMissions.size()); }
    // Null, asserted, for an index outside the list.
    const Mission* getMission(int32_t index) const;

private:
    simple_array<Mission, kMaxMissions> mMissions;
};

}  // namespace gameAPI
