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

}  // namespace gameAPI
