#include "sources/gameAPI/logic/progress/SinglePlayerMissions.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/prerequisites.h"

namespace gameAPI {

bool SinglePlayer::load(const google::protobuf::RepeatedPtrField<game_logic::profile_data::CompanyMission>& missions) {
    mMissions.clear();
    for (const auto& record : missions) {
        if (!QUV_CHECK_AS(mMissions.canAdd(), "mMissions.canAdd()")) break;
        Mission mission;
        // An id longer than the record holds is cut, not refused.
        const std::string& id = record.id();
        mission.name.append(id.c_str(), static_cast<unsigned>(std::min<size_t>(id.size(), 31)));
        mission.played = record.played();
        mission.stars = static_cast<int32_t>(record.stars());
        mMissions.add(mission);
    }
    return true;
}

const SinglePlayer::Mission* SinglePlayer::getMission(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < getNumMissions(), "index >= 0 && index < (int)mMissions.size()"))
        return nullptr;
    return &mMissions[static_cast<unsigned>(index)];
}

const char* SinglePlayer::getInfo_getReferenceMissionName(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < getInfo_getReferenceNumMissions(),
                      "index >= 0 && index < getInfo_getReferenceNumMissions()"))
        return "";
    static char name[32];
    std::snprintf(name, sizeof(name), "singleplayer%02d", index + 1);
    return name;
}

}  // namespace gameAPI
