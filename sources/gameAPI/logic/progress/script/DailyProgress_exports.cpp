// Binding files of the daily missions and the daily rewards.

#include <cstdint>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/progress/script/progress_bindings.h"
#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/modules_bindings.h"

namespace lua_support {
struct MissionsHelper {};
struct DailyRewardsHelper {};
}  // namespace lua_support

namespace {

using gameAPI::DailyRewards;
using gameAPI::Missions;
using Mission = Missions::Mission;
using Day = DailyRewards::Day;
using Item = DailyRewards::Item;

using gameAPI::BaseContext;
using lua_support::basePart;

template <auto Field, auto Fallback = 0>
constexpr auto mission = lua::fieldOf<&Missions::getMission, Field, Fallback>;
template <auto Field, auto Fallback = 0>
constexpr auto day = lua::fieldOf<&DailyRewards::getDay, Field, Fallback>;
template <auto Field, auto Fallback = 0>
constexpr auto item = lua::fieldOf<&DailyRewards::getRewardItem, Field, Fallback>;

int32_t rewardsCount(const DailyRewards& rewards, uint32_t index) {
    const Day* d = rewards.getDay(index);
    return d ? static_cast<int32_t>(d->items.size()) : 0;
}

gameAPI::Module* itemModule(const DailyRewards& rewards, uint32_t dayIndex, uint32_t itemIndex) {
    const Item* i = rewards.getRewardItem(dayIndex, itemIndex);
    return i ? i->module.get() : nullptr;
}

void describeMissionsHelper(LuaMethodTable& t) {
    t.add("getMissionsHelper", lua::method<lua_support::MissionsHelper, &basePart<&BaseContext::getMissions>>);
}

void describeMissions(LuaMethodTable& t) {
    using M = Missions;
    t.add("getMissionCounter", lua::method<M, mission<&Mission::counter>>);
    t.add("getMissionOldCounter", lua::method<M, mission<&Mission::oldCounter>>);
    t.add("getMissionRequired", lua::method<M, mission<&Mission::required>>);
    t.add("isNewMission", lua::method<M, mission<&Mission::isNew, false>>);
    t.add("setMissionsSeen", lua::method<M, &M::setMissionsSeen>);
    t.add("getMissionState", lua::method<M, mission<&Mission::state>>);
    t.add("getMissionType", lua::method<M, mission<&Mission::type>>);
    t.add("claimReward", lua::method<M, &M::claimReward>);
    t.add("abortMission", lua::method<M, &M::abortMission>);
    t.add("getMissionUpdateCounter", lua::method<M, mission<&Mission::timeLeft>>);
    t.add("getMissionOptionalTarget", lua::method<M, mission<&Mission::optionalTarget>>);
    t.add("isValid", lua::method<M, &M::isValid>);
    t.add("missionsCount", lua::method<M, &M::getCount>);
    t.add("getMissionRewardCrystals", lua::method<M, mission<&Mission::rewardCrystals>>);
    t.add("getMissionRewardHeroCardsType",
          lua::method<M, mission<&Mission::rewardHeroCardsType, Missions::kNoHeroCards>>);
    t.add("getMissionRewardHeroCardsCount", lua::method<M, mission<&Mission::rewardHeroCardsCount>>);
}

void describeDailyRewardsHelper(LuaMethodTable& t) {
    t.add("getDailyRewardsHelper",
          lua::method<lua_support::DailyRewardsHelper, &basePart<&BaseContext::getDailyRewards>>);
}

void describeDailyRewards(LuaMethodTable& t) {
    using D = DailyRewards;
    t.add("getDaysCount", lua::method<D, &D::getDaysCount>);
    t.add("getDayState", lua::method<D, day<&Day::state, D::dsNotAvailable>>);
    t.add("isCurrentDay", lua::method<D, day<&Day::isCurrent, false>>);
    t.add("getRewardsCount", lua::method<D, &rewardsCount>);
    t.add("getAntimatterCount", lua::method<D, day<&Day::antimatter>>);
    t.add("getCrystalsCount", lua::method<D, day<&Day::crystals>>);
    t.add("getAdvisorCrystalsCount", lua::method<D, day<&Day::advisorCrystals>>);
    t.add("getAdvisorResourceWSCount", lua::method<D, &D::getAdvisorResourceWSCount>);
    t.add("getRewardType", lua::method<D, item<&Item::kind>>);
    t.add("getResourceType", lua::method<D, item<&Item::subType, 2>>);
    t.add("getUnitType", lua::method<D, item<&Item::subType>>);
    t.add("getRewardItemCount", lua::method<D, item<&Item::count>>);
    t.add("getRewardItemPercent", lua::method<D, item<&Item::percent>>);
    t.add("getModule", lua::method<D, &itemModule>);
    t.add("getModuleTier", lua::method<D, item<&Item::moduleTier>>);
    t.add("getBuildingType", lua::method<D, item<&Item::subType, gameAPI::Building::numBuildingTypes>>);
    t.add("getPowerUpType", lua::method<D, item<&Item::boostType, 7>>);
    t.add("getPowerUpTarget", lua::method<D, item<&Item::boostTarget, -1>>);
    t.add("getUpdateTableRemainingTime", lua::method<D, &D::getUpdateTableRemainingTime>);
    t.add("isValid", lua::method<D, &D::isValid>);
    t.add("checkCanTakeCurrentDay", lua::method<D, &D::checkCanTakeCurrentDay>);
    t.add("getCurrentDay", lua::method<D, &D::getCurrentDay>);
    t.add("claimReward", lua::method<D, &D::claimReward>);
    t.add("onBuildBuilding", lua::method<D, &D::onBuildBuilding>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::MissionsHelper, "MissionsHelper", void, describeMissionsHelper)
QUV_LUA_CLASS(gameAPI::Missions, "Missions", void, describeMissions)
QUV_LUA_CLASS(lua_support::DailyRewardsHelper, "DailyRewardsHelper", void, describeDailyRewardsHelper)
QUV_LUA_CLASS(gameAPI::DailyRewards, "DailyRewards", void, describeDailyRewards)

void lua_support::addDailyProgressClasses() {
    lua::addClass<MissionsHelper>();
    lua::addClass<gameAPI::Missions>();
    lua::addClass<DailyRewardsHelper>();
    lua::addClass<gameAPI::DailyRewards>();
}
