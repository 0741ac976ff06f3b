// The strongestTop_ globals: the list and duel-state requests (a new one replaces the
// one in flight), their views, the reward the list brings and the credits per place.
// A completed answer calls its handler without arguments; a failed one is only logged.

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/BindingRequest.h"
#include "sources/gameAPI/script/model_view.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace {

namespace st = gameAPI::strongest_top;
using lua_support::BindingRequest;
using lua_support::ModelView;

struct Module {
    BindingRequest list{"gListRequestHandle"};
    BindingRequest duel{"gDuelStateRequestHandle"};
    ModelView listView{ModelView::kStable};
    ModelView duelView{ModelView::kStable};
};

Module& module() {
    static auto* m = new Module();
    return *m;
}

bool start(BindingRequest& request, const char* path, const char* handler, const char* failedText,
           const char* errorText, std::function<bool(const void*, uint32_t)> read) {
    request.cancel();
    const bool started = request.start(path, {}, [=](const GSResponseInfo& info) {
        if (lua_support::readAnswer(info, failedText, read)) lua_support::tellBase(handler);
    });
    if (!started) QUV_LOG_ERROR("%s", errorText);
    return started;
}

bool requestList() {
    return start(module().list, "/proto_gs_api/strongest_top/list", "onStrongestTopListResponse",
                 "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gListRequestHandle.\n",
                 "requestList(): error.\n", [](const void* body, uint32_t size) {
                     gameAPI::StarBase* base = gameAPI::gStarBase;
                     return st::applyList(body, size, base ? base->getPlayerId() : "", base);
                 });
}

bool requestDuelState() {
    return start(module().duel, "/proto_gs_api/strongest_top/get_state", "onStrongestTopDuelResponse",
                 "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gDuelStateRequestHandle.\n",
                 "requestDuelState(): error.\n", &st::applyDuelState);
}

bool clearDuelResult() {
    if (gameAPI::protocol::getMode() == gameAPI::StarBase::modeOwn)
        gameAPI::protocol::addAction("clear_top_duel_state");
    return true;
}

int32_t getRewardCreditsCount(int32_t place) { return st::getRewardCreditsCount(place); }
plist_lua::ScriptElem getListData() { return module().listView.rebuild(&st::fillList); }
plist_lua::ScriptElem getDuelStateData() { return module().duelView.rebuild(&st::fillDuelState); }
gameAPI::PlayerReward* getReward() { return &st::data().reward; }

void requestClaimReward() {
    if (!gameAPI::gStarBase) {
        QUV_LOG_WARNING("strongestTop_requestClaimReward: no current star base\n");
        return;
    }
    st::data().reward.apply(gameAPI::gStarBase);
}

}  // namespace

void lua_support::addStrongestTopGlobals() {
    lua::addFunction<"strongestTop_requestList", &requestList>();
    lua::addFunction<"strongestTop_requestDuelState", &requestDuelState>();
    lua::addFunction<"strongestTop_clearDuelResult", &clearDuelResult>();
    lua::addFunction<"strongestTop_getRewardCreditsCount", &getRewardCreditsCount>();
    lua::addFunction<"strongestTop_getListData", &getListData>();
    lua::addFunction<"strongestTop_getDuelStateData", &getDuelStateData>();
    lua::addFunction<"strongestTop_getReward", &getReward>();
    lua::addFunction<"strongestTop_requestClaimReward", &requestClaimReward>();
}

void lua_support::cancelStrongestTopRequests() {
    module().list.cancel();
    module().duel.cancel();
}

void lua_support::stopStrongestTop() {
    cancelStrongestTopRequests();
    module().listView.clear();
    module().duelView.clear();
    st::reset();
}
