// Binding file of DefenseInfo: the current base's defense-mode progress, reward and reset.

#include <cstdint>

#include "sources/gameAPI/script/defense_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

void describeDefenseInfo(LuaMethodTable& t) {
    using D = gameAPI::DefenseInfo;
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
    // The index is read unsigned; past the end it reads as an empty result (asserted by the model).
    t.add("getLastResultRedCreditsCount", lua::method<D, lua::as<int32_t(uint32_t), &D::getLastResultRedCreditsCount>>);
    t.add("getResetProgressRemainedTime", lua::method<D, &D::getResetProgressRemainedTime>);
    t.add("resetProgress", lua::method<D, &D::resetProgress>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::DefenseInfo, "DefenseInfo", void, describeDefenseInfo)
