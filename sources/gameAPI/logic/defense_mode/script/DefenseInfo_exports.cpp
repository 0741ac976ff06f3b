// Binding file of DefenseInfo: the current base's defense-mode progress, reward and reset.

#include <cstdint>

#include "sources/gameAPI/script/defense_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using gameAPI::DefenseInfo;

// Indexes past the end read as an empty result (asserted by the model).
int32_t getLastResultRedCreditsCount(const DefenseInfo& d, uint32_t index) {
    return d.getLastResultRedCreditsCount(index > INT32_MAX ? -1 : static_cast<int32_t>(index));
}

void describeDefenseInfo(LuaMethodTable& t) {
    using D = DefenseInfo;
    t.add("isEnabled", lua::method<D, &D::isEnabled>);
    t.add("getInfo_minHQLevel", lua::method<D, &D::getMinHQLevel>);
    t.add("checkHQLevel", lua::method<D, &D::checkHQLevel>);
    t.add("getWaveNumber", lua::method<D, &D::getWaveNumber>);
    t.add("getTotalDamage", lua::method<D, lua::as<double(), &D::getTotalDamage>>);
    t.add("getRemainedTime", lua::method<D, &D::getRemainedTime>);
    t.add("getBattleRemainedTime", lua::method<D, &D::getBattleRemainedTime>);
    t.add("isFinished", lua::method<D, &D::isFinished>);
    t.add("getEarnedRedCredits", lua::method<D, &D::getEarnedRedCredits>);
    t.add("canCollectReward", lua::method<D, &D::canCollectReward>);
    t.add("collectReward", lua::method<D, &D::collectReward>);
    t.add("getNumLastResults", lua::method<D, &D::getNumLastResults>);
    t.add("getLastResultRedCreditsCount", lua::method<D, &getLastResultRedCreditsCount>);
    t.add("getResetProgressRemainedTime", lua::method<D, &D::getResetProgressRemainedTime>);
    t.add("resetProgress", lua::method<D, &D::resetProgress>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::DefenseInfo, "DefenseInfo", void, describeDefenseInfo)
