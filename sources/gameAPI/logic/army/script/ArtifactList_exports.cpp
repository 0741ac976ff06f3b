// Binding file of ArtifactList: a base's artifacts, their reset, upgrades and part sales.

#include <cstdint>

#include "core/live_object.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/request.h"
#include "sources/gameAPI/script/artifacts_bindings.h"

namespace {

using gameAPI::ArtifactList;

gameAPI::protocol::Request& resetRequest() {
    static auto* request = new gameAPI::protocol::Request("mRequestHandle");
    return *request;
}

void tellListUpdated(bool outcome) {
    if (gameAPI::BaseContext* base = gameAPI::currentBase())
        base->callScript("onArtifactListUpdated", {gameAPI::ScriptArg::b(outcome)});
}

void resetArtifacts(ArtifactList& list) {
    gameAPI::protocol::Request& request = resetRequest();
    if (request.isPending()) return;
    // On the game-API queue, behind the actions it forces out. The list goes with its
    // base; the answer finds it only while it lives.
    ArtifactList* target = &list;
    const uint32_t slot = list.liveSlot();
    const uint32_t generation = list.liveGeneration();
    const bool started = request.start(
        gameAPI::protocol::starBaseRequestPath("reset_artifacts"), gs_protocol::KeyValues(),
        [target, slot, generation](const GSResponseInfo& info) {
            if (!live_object::isLive(slot, generation)) return;
            bool outcome = false;
            if (info.status != sCompleted)
                QUV_LOG_INFO(
                    "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mRequestHandle.\n");
            else
                outcome = target->applyResetAnswer(info.data, info.dataSize);
            tellListUpdated(outcome);
        });
    if (!started) {
        QUV_LOG_ERROR("resetArtifacts():error in request \"/proto_gs_api/star_base/owner/reset_artifacts\".\n");
        tellListUpdated(false);
    }
}

void describeArtifactList(LuaMethodTable& t) {
    using L = ArtifactList;
    t.add("getArtifactsCount", lua::method<L, &L::getArtifactsCount>);
    t.add("getArtifactByIndex", lua::method<L, &L::getArtifactByIndex>);
    t.add("getArtifactByType", lua::method<L, &L::getArtifactByType>);
    t.add("hasArtifact", lua::method<L, &L::hasArtifact>);
    t.add("getArtifactCountByOwnerType", lua::method<L, &L::getArtifactCountByOwnerType>);
    t.add("startUpgrade", lua::method<L, &L::startUpgrade>);
    t.add("finishNowUpgrade", lua::method<L, &L::finishNowUpgrade>);
    t.add("sellArtifactParts", lua::method<L, &L::sellArtifactParts>);
    t.add("getResetCounter", lua::method<L, &L::getResetCounter>);
    t.add("getDuplicateArtifactsSumLevel", lua::method<L, &L::getDuplicateArtifactsSumLevel>);
    t.add("getExpiringResetTimestamp", lua::method<L, &L::getExpiringResetTimestamp>);
    t.add("getSumCompensationLevels", lua::method<L, &L::getSumCompensationLevels>);
    t.add("getAdditionalCompensationArtifacts", lua::method<L, &L::getAdditionalCompensationArtifacts>);
    t.add("addCompensationArtifacts", lua::method<L, &L::addCompensationArtifacts>);
    t.add("resetArtifacts", lua::method<L, &resetArtifacts>);
    t.add("getDuplicateArtifactsCount", lua::method<L, &L::getDuplicateArtifactsCount>);
    t.add("getDuplicateArtifactByIndex", lua::method<L, &L::getDuplicateArtifactByIndex>);
    t.add("getRemainingArtifactsCount", lua::method<L, &L::getRemainingArtifactsCount>);
    t.add("getRemainingArtifactByIndex", lua::method<L, &L::getRemainingArtifactByIndex>);
    t.add("isNeedHUDNotification", lua::method<L, &L::isNeedHUDNotification>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::ArtifactList, "ArtifactList", void, describeArtifactList)
