#include "sources/gameAPI/logic/progress/Missions.h"

#include "core/prerequisites.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

Missions::~Missions() {
    if (*mRequest) GSProtocol::cancelRequest(*mRequest);
}

void Missions::load(const google::protobuf::RepeatedPtrField<game_logic::missions::MissionLevel>& levels,
                    int64_t now) {
    mEntries.clear();
    for (const auto& level : levels) {
        if (!mEntries.canAdd()) break;
        Entry entry;
        if (level.has_mission()) {
            entry.state = level.mission().counter() >= level.mission().required() ? msComplete : msActive;
        } else {
            entry.state = msInactive;
            const int64_t left = static_cast<int64_t>(level.update_time()) - now;
            entry.secondsToNew = left > 0 ? static_cast<int32_t>(left) : 0;
        }
        mEntries.add(entry);
    }
    mLoaded = true;
}

void Missions::requestMissions() {
    if (*mRequest) return;
    protocol::sendActions(true);
    std::shared_ptr<GSRequest*> slot = mRequest;
    *mRequest = GSProtocol::makeRequestImpl("/proto_gs_api/star_base/owner/update_missions", gs_protocol::KeyValues(),
                                            protocol::getGameAPIQueue(),
                                            [slot](const GSResponseInfo&) { *slot = nullptr; });
}

void Missions::onMissionEvent(int32_t, int32_t) {
    // Mission counters come with the missions' own rules.
}

void DailyRewards::update(float) {
    // The day timer comes with the daily rewards' own rules.
}

void DailyRewards::onBuildBuilding(int32_t) {}

void EventMissions::onBuildingEvent(int32_t, const Info&) {}

void QuestList::onAction(int32_t) {}

void QuestList::onUnitProduced(int32_t unitType) {
    if (!QUV_CHECK_AS(unitType >= 0 && unitType < units::numUnitTypes, "unitType < numUnitTypes")) return;
    ++mUnitsProduced[unitType];
}

int32_t QuestList::getUnitsProduced(int32_t unitType) const {
    return unitType >= 0 && unitType < units::numUnitTypes ? mUnitsProduced[unitType] : 0;
}

}  // namespace gameAPI
