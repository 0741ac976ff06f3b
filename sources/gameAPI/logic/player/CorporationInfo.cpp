#include "sources/gameAPI/logic/player/CorporationInfo.h"

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

bool CorporationInfo::load(const game_logic::profile_data::CorporationInfo& info) {
    mId = info.id().substr(0, 127).c_str();
    mName.clear();
    mName.append(info.name().c_str(), static_cast<unsigned>(info.name().size() < 127 ? info.name().size() : 127));
    mLevel = static_cast<int32_t>(info.level());
    if (mLevel == 0) mLevel = 1;
    mTrophies = static_cast<int32_t>(info.trophies());
    mPlayerPosition = info.player_position().substr(0, 63).c_str();
    mIsInWar = info.is_in_war();
    mWarPoints = static_cast<int32_t>(info.war_points());
    mLoaded = true;
    return true;
}

float CorporationInfo::getBuildsDefenseCoef() const {
    if (!isInCorporation()) return 1.0f;
    const float coef =
        1.0f + cfg::get(cfg::docCorporationBonuces).getAt(mLevel).get("builds_defense").getFloat(0.0f) / 100.0f;
    return coef < 1.0f ? 1.0f : coef;
}

int32_t CorporationInfo::getMiningBonusPercent(int32_t resourceType) const {
    if (!isInCorporation()) return 0;
    const char* key = resourceType == resources::rtTitan ? "titan_mining" : "energy_mininig";
    plist::Elem attr = cfg::get(cfg::docCorporationBonuces).getAt(mLevel).get(key);
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return attr.getInt(0);
}

}  // namespace gameAPI
