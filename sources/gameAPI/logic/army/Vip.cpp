#include "sources/gameAPI/logic/army/Vip.h"

#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {
constexpr const char* kBonusNames[Vip::numBonuses] = {
    "building_builds",      "building_towers",         "heroes_upgrade",         "units_upgrade",
    "technologies_upgrade", "researching",             "generate_am_from_energy", "generate_am_from_titan",
    "receiving_red_credits", "receiving_blue_credits"};
}

const char* Vip::getBonusName(int32_t bonus) { return bonus >= 0 && bonus < numBonuses ? kBonusNames[bonus] : ""; }

bool Vip::load(const game_logic::profile_data::PlayerVipLevel* info) {
    if (!info) return false;
    mLevel = static_cast<int32_t>(info->level());
    mExp = static_cast<int32_t>(info->exp());
    return true;
}

float Vip::getInfo_bonus(int32_t level, int32_t bonus) {
    return cfg::get(cfg::docVip).get("bonuses").getAt(level).get(getBonusName(bonus)).getFloat(0.0f);
}

void Vip::addExp(int32_t count) {
    // Level thresholds come with the VIP levels' own rules.
    mExp += count;
}

bool Vip::applyBonus(int32_t& value, int32_t bonus) const {
    if (!QUV_CHECK(bonus >= 0 && bonus < numBonuses)) return false;
    if (mLevel <= 0) return false;
    if (bonus <= vbResearching && mStarBase && mStarBase->isEventOwnMode()) return false;
    const float p = getInfo_bonus(mLevel, bonus);
    if (p <= 0) return false;
    if (bonus <= vbResearching) value = static_cast<int32_t>(value / (1.0 + p / 100.0));
    else value = static_cast<int32_t>(value + value * p / 100.0);
    return true;
}

}  // namespace gameAPI
