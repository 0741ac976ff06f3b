// Binding file of the player's progress: the daily missions and the daily rewards, and the
// periodical event with its missions and its reward track. Each helper class, called on its
// class table, hands out the current base's model, which scripts hold by pointer and never own.

#include <cstdint>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/EventRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/progress/PeriodicalEvent.h"
#include "sources/gameAPI/logic/progress/script/event_bindings.h"
#include "sources/gameAPI/logic/progress/script/progress_bindings.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"

QUV_LUA_ENUM(gameAPI::resources::ResourceType);

namespace lua_support {
struct MissionsHelper {};
struct DailyRewardsHelper {};
struct EventMissionsHelper {};
struct EventRewardsHelper {};
struct PeriodicalEventHelper {};
}  // namespace lua_support

namespace {

using gameAPI::DailyRewards;
using gameAPI::EventMissions;
using gameAPI::EventRewards;
using gameAPI::Missions;
using gameAPI::PeriodicalEvent;
using Mission = Missions::Mission;
using EventMission = EventMissions::Mission;
using Day = DailyRewards::Day;
using Item = DailyRewards::Item;

using gameAPI::BaseContext;
using lua_support::basePart;
using lua_support::basePartIfAny;

template <auto Field, auto Fallback = 0>
constexpr auto mission = lua::fieldOf<&Missions::getMission, Field, Fallback>;
template <auto Field, auto Fallback = 0>
constexpr auto eventMission = lua::fieldOf<&EventMissions::getMission, Field, Fallback>;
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

void describeEventMissionsHelper(LuaMethodTable& t) {
    t.add("getEventMissionsHelper",
          lua::method<lua_support::EventMissionsHelper, &basePartIfAny<&BaseContext::getEventMissions>>);
}

void describeEventMissions(LuaMethodTable& t) {
    using M = EventMissions;
    t.add("getMissionCounter", lua::method<M, eventMission<&EventMission::counter>>);
    t.add("getMissionOldCounter", lua::method<M, eventMission<&EventMission::oldCounter>>);
    t.add("getMissionRequired", lua::method<M, eventMission<&EventMission::required>>);
    t.add("isNewMission", lua::method<M, eventMission<&EventMission::isNew, false>>);
    t.add("setMissionsSeen", lua::method<M, &M::setMissionsSeen>);
    t.add("getMissionState", lua::method<M, eventMission<&EventMission::state>>);
    t.add("getMissionReward", lua::method<M, eventMission<&EventMission::rewardPoints>>);
    t.add("getMissionType", lua::method<M, eventMission<&EventMission::type>>);
    t.add("missionsCount", lua::method<M, &M::missionsCount>);
    t.add("getBuildingType",
          lua::method<M, eventMission<&EventMission::buildingType, gameAPI::Building::numBuildingTypes>>);
    t.add("getBuildingLevel", lua::method<M, eventMission<&EventMission::buildingLevel>>);
    t.add("notificationsCount", lua::method<M, &M::notificationsCount>);
    t.add("getNotificationType", lua::method<M, &M::getNotificationType>);
    t.add("getNotificationMissionId", lua::method<M, &M::getNotificationMissionId>);
    t.add("clearNotifications", lua::method<M, &M::clearNotifications>);
    t.add("getPoints", lua::method<M, &M::getPoints>);
    t.add("getSavedPoints", lua::method<M, &M::getSavedPoints>);
    t.add("useSavedPoints", lua::method<M, &M::useSavedPoints>);
}

void describeEventRewardsHelper(LuaMethodTable& t) {
    t.add("getEventRewardsHelper",
          lua::method<lua_support::EventRewardsHelper, &basePartIfAny<&BaseContext::getEventRewards>>);
}

void describeEventRewards(LuaMethodTable& t) {
    using R = EventRewards;
    t.add("getNum", lua::method<R, &R::getNum>);
    t.add("getRewardItem", lua::method<R, &R::getRewardItem>);
    t.add("getRewardForChooseOffer", lua::method<R, &R::getRewardForChooseOffer>);
    t.add("isCollected", lua::method<R, &R::isCollected>);
    t.add("isHighlighted", lua::method<R, &R::isHighlighted>);
    t.add("getPoints", lua::method<R, &R::getPoints>);
    t.add("getNumCollected", lua::method<R, &R::getNumCollected>);
    t.add("getCurrentRewardIndex", lua::method<R, &R::getCurrentRewardIndex>);
}

void describePeriodicalEventHelper(LuaMethodTable& t) {
    t.add("getPeriodicalEvent",
          lua::method<lua_support::PeriodicalEventHelper, &basePartIfAny<&BaseContext::getPeriodicalEvent>>);
}

void describePeriodicalEvent(LuaMethodTable& t) {
    using E = PeriodicalEvent;
    t.add("getIsFirstLaunchBySession", lua::method<E, &E::getIsFirstLaunchBySession>);
    t.add("getEventPreviewTimetamp", lua::method<E, &E::getEventPreviewTimetamp>);
    t.add("getEventStartTimetamp", lua::method<E, &E::getEventStartTimetamp>);
    t.add("getEventFinishTimetamp", lua::method<E, &E::getEventFinishTimetamp>);
    t.add("isNeedSignAboutEvent", lua::method<E, &E::isNeedSignAboutEvent>);
    t.add("isNeedShowEvent", lua::method<E, &E::isNeedShowEvent>);
    t.add("getEventHQLevel", lua::method<E, &E::getEventHQLevel>);
    t.add("setNeedShowEventFinished", lua::method<E, &E::setNeedShowEventFinished>);
    t.add("isNeedShowEventFinished", lua::method<E, &E::isNeedShowEventFinished>);
    t.add("hasEventAutoAttackInfo", lua::method<E, &E::hasEventAutoAttackInfo>);
    t.add("hasEventAutoNextAttackInfo", lua::method<E, &E::hasEventAutoNextAttackInfo>);
    t.add("doManualAutoAttack", lua::method<E, &E::doManualAutoAttack>);
    t.add("onShowFinishWindow", lua::method<E, &E::onShowFinishWindow>);
    t.add("getEventAutoAttackAttackerName", lua::method<E, &E::getEventAutoAttackAttackerName>);
    t.add("getEventAutoAttackResource",
          lua::method<E, lua::as<int32_t(gameAPI::resources::ResourceType), &E::getEventAutoAttackResource>>);
    t.add("getEventAutoAttackNextAttackerName", lua::method<E, &E::getEventAutoAttackNextAttackerName>);
    t.add("getEventAutoAttackNextAttackTimastamp", lua::method<E, &E::getEventAutoAttackNextAttackTimastamp>);
    t.add("getEventAutoAttackNextAttackBonus", lua::method<E, &E::getEventAutoAttackNextAttackBonus>);
    t.add("clearEventAutoAttackInfo", lua::method<E, &E::clearEventAutoAttackInfo>);
    t.add("getConversionRate", lua::method<E, &E::getConversionRate>);
    t.add("getEventName", lua::method<E, &E::getEventName>);
    t.add("getEventDesc", lua::method<E, &E::getEventDesc>);
    t.add("getRewardType", lua::method<E, &E::getRewardType>);
    t.add("getRewardsCount", lua::method<E, &E::getRewardsCount>);
    t.add("getRewardsHQLevel", lua::method<E, &E::getRewardsHQLevel>);
    t.add("getArtifactType", lua::method<E, &E::getArtifactType>);
    t.add("getHeroCloneType", lua::method<E, &E::getHeroCloneType>);
    t.add("getResourceWSType", lua::method<E, &E::getResourceWSType>);
    t.add("getArtifactLevel", lua::method<E, &E::getArtifactLevel>);
    t.add("getModuleType", lua::method<E, &E::getModuleType>);
    t.add("getModuleTier", lua::method<E, &E::getModuleTier>);
    t.add("getModuleLevel", lua::method<E, &E::getModuleLevel>);
    t.add("getOfferArtifactCount", lua::method<E, &E::getOfferArtifactCount>);
    t.add("getOfferArtifactType", lua::method<E, &E::getOfferArtifactType>);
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

QUV_LUA_CLASS(lua_support::EventMissionsHelper, "EventMissionsHelper", void, describeEventMissionsHelper)
QUV_LUA_CLASS(gameAPI::EventMissions, "EventMissions", void, describeEventMissions)
QUV_LUA_CLASS(lua_support::EventRewardsHelper, "EventRewardsHelper", void, describeEventRewardsHelper)
QUV_LUA_CLASS(gameAPI::EventRewards, "EventRewards", void, describeEventRewards)
QUV_LUA_CLASS(lua_support::PeriodicalEventHelper, "PeriodicalEventHelper", void, describePeriodicalEventHelper)
QUV_LUA_CLASS(gameAPI::PeriodicalEvent, "PeriodicalEvent", void, describePeriodicalEvent)

void lua_support::addPeriodicalEventClasses() {
    lua::addClass<lua_support::EventMissionsHelper>();
    lua::addClass<gameAPI::EventMissions>();
    lua::addClass<lua_support::EventRewardsHelper>();
    lua::addClass<gameAPI::EventRewards>();
    lua::addClass<lua_support::PeriodicalEventHelper>();
    lua::addClass<gameAPI::PeriodicalEvent>();
}
