#include "sources/gameAPI/logic/progress/EventMissions.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/progress/EventRewards.h"

namespace gameAPI {

namespace {

int32_t clampCounter(int64_t value, int32_t required) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, required));
}

}  // namespace

void EventMissions::loadMission(const game_logic::missions::EventMission& info, Mission& mission) {
    mission.isNew = info.is_new();
    mission.type = static_cast<int32_t>(info.type());
    QUV_ASSERT_AS(mission.type >= 1 && mission.type <= dmAnyBuildingBuildOrUpgrade, "unhandled daily mission type");
    mission.required = static_cast<int32_t>(std::min<uint32_t>(info.required(), INT32_MAX));
    mission.counter = clampCounter(info.counter(), mission.required);
    if (mission.required == 0) mission.counter = mission.required = 1;
    if (info.has_upgrade_build_info()) {
        const auto& building = info.upgrade_build_info();
        if (building.has_building_type()) {
            mission.buildingType = Building::getBuildingTypeByProtoType(static_cast<int32_t>(building.building_type()));
            QUV_ASSERT_AS(mission.buildingType < Building::numBuildingTypes, "buildingType < numBuildingTypes");
        }
        if (building.has_building_level())
            mission.buildingLevel = static_cast<int32_t>(std::min<uint32_t>(building.building_level(), INT32_MAX));
    }
    if (mission.counter == mission.required) {
        mission.state = msComplete;
        mStarBase->callScript("onMissionComplete", {ScriptArg::i(0)});
    }
    mission.oldCounter = info.has_old_counter() ? clampCounter(info.old_counter(), mission.required) : mission.counter;
    mission.rewardPoints = static_cast<int32_t>(std::min<uint32_t>(info.reward(), INT32_MAX));
}

void EventMissions::load(const game_logic::profile_data::ProfileData& profile, BaseContext* starBase) {
    if (!QUV_CHECK_AS(starBase, "data && mStarBase")) return;
    mStarBase = starBase;
    mPoints = starBase->getPlayerInfo().getEventPoints();
    mSavedPoints = starBase->getPlayerInfo().getRemainingEventPoints();
    mMissions.clear();
    mMissions.reserve(static_cast<size_t>(profile.event_missions_size()));
    int32_t active = 0;
    for (const auto& info : profile.event_missions()) {
        Mission mission;
        loadMission(info, mission);
        if (mission.state != msComplete && active < kMaxActive) {
            mission.state = msActive;
            ++active;
        }
        mMissions.push_back(mission);
    }
    mNotifications.clear();
    for (const auto& info : profile.event_mission_notifications())
        mNotifications.push_back({static_cast<int32_t>(info.type()) - 1, static_cast<int32_t>(info.mission_id())});
    noteCountedEvents();
    starBase->callScript("onMissionsLoaded");
    starBase->getEventRewards().load(profile.event_rewards(), starBase);
}

const EventMissions::Mission* EventMissions::getMission(uint32_t index) const {
    return index < mMissions.size() ? &mMissions[index] : nullptr;
}

int32_t EventMissions::getNotificationType(uint32_t index) const {
    return index < mNotifications.size() ? mNotifications[index].type : 2;
}

int32_t EventMissions::getNotificationMissionId(uint32_t index) const {
    return index < mNotifications.size() ? mNotifications[index].missionId : -1;
}

int32_t EventMissions::qualifyingBuildings(const Mission& mission) const {
    if (!QUV_CHECK_AS(mission.buildingType >= 0 && mission.buildingType < Building::numBuildingTypes,
                      "buildingType < Building::numBuildingTypes"))
        return 0;
    int32_t n = 0;
    for (const Building* building : mStarBase->getBuildings(mission.buildingType))
        if (building->getLevel() >= mission.buildingLevel) ++n;
    return std::clamp(n, 0, mission.required);
}

bool EventMissions::check(Mission& mission, int32_t event, const Info& info) {
    if (mission.state != msActive || mission.type != event) return false;
    const int32_t before = mission.counter;
    if (event == dmCollectTitan || event == dmCollectEnergy) {
        mission.counter = clampCounter(static_cast<int64_t>(mission.counter) + info.count, mission.required);
    } else if (event == dmAnyBuildingBuildOrUpgrade) {
        if (info.buildingType != mission.buildingType) return false;
        mission.counter = qualifyingBuildings(mission);
    } else {
        return false;
    }
    const bool completed = mission.counter == mission.required;
    if (completed) mission.state = msComplete;
    if (mission.counter != before) mission.oldCounter = before;
    return completed;
}

void EventMissions::complete(size_t index) {
    mPoints += mMissions[index].rewardPoints;
    mStarBase->callScript("onEventMissionComplete", {ScriptArg::i(static_cast<int32_t>(index))});
}

void EventMissions::noteCountedEvents() {
    mCountedEvents = 0;
    for (const Mission& mission : mMissions)
        if (mission.state == msActive && mission.type >= 0 && mission.type < 32) mCountedEvents |= 1u << mission.type;
}

void EventMissions::onBuildingEvent(int32_t event, const Info& info) {
    // Every collection and upgrade of the base comes here; most concern no active mission.
    if (!mStarBase || event < 0 || event >= 32 || !(mCountedEvents & (1u << event))) return;
    bool any = false;
    for (size_t i = 0; i < mMissions.size(); ++i) {
        if (!check(mMissions[i], event, info)) continue;
        complete(i);
        any = true;
    }
    if (!any) return;
    activateNext();
    noteCountedEvents();
    mStarBase->callScript("onMissionComplete", {ScriptArg::i(0)});
    collectRewards();
    clearNotifications();
}

void EventMissions::activateNext() {
    int32_t active = 0;
    for (size_t i = 0; i < mMissions.size(); ++i) {
        Mission& mission = mMissions[i];
        if (mission.state == msInactive) {
            mission.counter = mission.oldCounter = 0;
            mission.isNew = true;
            mission.state = msActive;
            if (mission.type == dmAnyBuildingBuildOrUpgrade) mission.counter = qualifyingBuildings(mission);
            if (mission.counter == mission.required) {
                mission.counter = mission.oldCounter = mission.required;
                mission.isNew = false;
                mission.state = msComplete;
                complete(i);
            } else {
                mStarBase->callScript("onEventMissionNew", {ScriptArg::i(static_cast<int32_t>(i))});
            }
        }
        if (mission.state == msActive) {
            if (active == kMaxActive - 1) break;
            ++active;
        }
    }
}

void EventMissions::collectRewards() {
    EventRewards& track = mStarBase->getEventRewards();
    for (;;) {
        const int32_t index = track.getCurrentRewardIndex();
        EventRewards::Entry* entry = track.at(index);
        if (!entry || entry->points > mPoints) break;
        mPoints -= entry->points;
        entry->collected = true;
        if (entry->item && entry->item->getType() == PlayerRewardItem::CRYSTALS)
            mStarBase->addCrystals(entry->item->getCount(), "event reward");
        // A choose offer is settled when the player picks from it.
        if (!entry->chooseOffer) actions::own("claim_reward_by_index", {actions::Param("reward_index", index)});
        mStarBase->callScript("onEventRewardCollected", {ScriptArg::i(index)});
    }
    mStarBase->callScript("onEventPointsChanged");
}

void EventMissions::useSavedPoints() {
    if (!mStarBase) return;
    mPoints += mSavedPoints;
    mSavedPoints = 0;
    actions::own("exchange_event_points");
    collectRewards();
}

void EventMissions::clearNotifications() {
    mNotifications.clear();
    actions::own("clear_mission_notifications");
}

void EventMissions::setMissionsSeen() {
    bool changed = false;
    for (Mission& mission : mMissions) {
        changed = changed || mission.isNew || mission.oldCounter != mission.counter;
        mission.isNew = false;
        mission.oldCounter = mission.counter;
    }
    if (changed) actions::own("mission_player_see");
}

}  // namespace gameAPI
