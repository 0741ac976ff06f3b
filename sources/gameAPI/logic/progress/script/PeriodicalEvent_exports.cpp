// Binding file of the periodical event: its missions, its reward track and the event itself.

#include <cstdint>

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/EventRewards.h"
#include "sources/gameAPI/logic/progress/PeriodicalEvent.h"
#include "sources/gameAPI/logic/progress/script/event_bindings.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/script/base_part.h"
#include "sources/gameAPI/script/player_reward_bindings.h"

QUV_LUA_ENUM(gameAPI::resources::ResourceType);

namespace lua_support {
struct EventMissionsHelper {};
struct EventRewardsHelper {};
struct PeriodicalEventHelper {};
}  // namespace lua_support

namespace {

using gameAPI::EventMissions;
using gameAPI::EventRewards;
using gameAPI::PeriodicalEvent;
using Mission = EventMissions::Mission;

using gameAPI::BaseContext;
using lua_support::basePartIfAny;

template <auto Field, int32_t Fallback = 0>
constexpr auto mission = lua::fieldOf<&EventMissions::getMission, Field, Fallback>;

int32_t getEventAutoAttackResource(PeriodicalEvent& event, gameAPI::resources::ResourceType type) {
    return event.getEventAutoAttackResource(type);
}

void describeEventMissionsHelper(LuaMethodTable& t) {
    t.add("getEventMissionsHelper",
          lua::method<lua_support::EventMissionsHelper, &basePartIfAny<&BaseContext::getEventMissions>>);
}

void describeEventMissions(LuaMethodTable& t) {
    using M = EventMissions;
    t.add("getMissionCounter", lua::method<M, mission<&Mission::counter>>);
    t.add("getMissionOldCounter", lua::method<M, mission<&Mission::oldCounter>>);
    t.add("getMissionRequired", lua::method<M, mission<&Mission::required>>);
    t.add("isNewMission", lua::method<M, lua::fieldOf<&M::getMission, &Mission::isNew, false>>);
    t.add("setMissionsSeen", lua::method<M, &M::setMissionsSeen>);
    t.add("getMissionState", lua::method<M, mission<&Mission::state>>);
    t.add("getMissionReward", lua::method<M, mission<&Mission::rewardPoints>>);
    t.add("getMissionType", lua::method<M, mission<&Mission::type>>);
    t.add("missionsCount", lua::method<M, &M::missionsCount>);
    t.add("getBuildingType", lua::method<M, mission<&Mission::buildingType, 57>>);
    t.add("getBuildingLevel", lua::method<M, mission<&Mission::buildingLevel>>);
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
    t.add("getEventAutoAttackResource", lua::method<E, &getEventAutoAttackResource>);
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
