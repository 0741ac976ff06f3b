#include "sources/gameAPI/logic/recruiting/script/recruiting_requests.h"

#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/BindingRequest.h"
#include "sources/gameAPI/script/model_view.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace lua_support {
namespace {

using gameAPI::protocol::Request;

namespace rc = gameAPI::recruiting;

constexpr const char* kPlayerRequestHandler = "onPlayerRequestResponse";

struct RecruitingModule {
    Request own{"handle"};
    Request add{"handle"};
    Request board{"handle"};
    Request buy{"handle"};
    ModelView ownView{ModelView::kFresh};
    ModelView boardView{ModelView::kFresh};
};

RecruitingModule& recruitingModule() { return moduleState<RecruitingModule>(); }

}  // namespace

namespace recruiting_requests {

bool isPlayerRequestExpired() { return rc::data().requestExpired; }

void setPlayerRequestExpiredSee() {
    if (!rc::data().requestExpired) return;
    rc::data().requestExpired = false;
    gameAPI::protocol::sendActions(true);
    GSRequest* handle = GSProtocol::makeRequestImpl("/proto_gs_api/recruiting/request/set_player_see_expired", {},
                                                    gameAPI::protocol::getGameAPIQueue());
    if (!QUV_CHECK_AS(handle != GS_HANDLE_INVALID, "handle != GS_HANDLE_INVALID"))
        QUV_LOG_ERROR("setPlayerRequestExpiredSee\n");
}

bool requestOwn() {
    return startTelling(
        recruitingModule().own, "/proto_gs_api/recruiting/request/state", {},
        {kPlayerRequestHandler,
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingRequestHandle.\n",
         "player recruiting request error\n", "Get responce from gRecruitingRequestHandle, call Event.\n"},
        &rc::applyOwnRequest);
}

bool addToBoard(const char* languages) {
    gs_protocol::KeyValues params;
    rc::addLanguages(params, languages);
    return startTelling(
        recruitingModule().add, "/proto_gs_api/recruiting/request/accept", params,
        {kPlayerRequestHandler,
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingRequestAddHandle.\n",
         "add request to board error\n", "Get responce from gRecruitingRequestAdd, call Event.\n"},
        &rc::applyOwnRequest);
}

bool requestBoard(const char* cursor, uint32_t limit, int32_t sort, int32_t grade, const char* languages,
                  uint32_t maxPrice) {
    gs_protocol::KeyValues params;
    rc::addBoardKeys(params, cursor, limit, sort, grade, languages, maxPrice);
    return startTelling(
        recruitingModule().board, "/proto_gs_api/recruiting/board/state", params,
        {"onRecruitingBoardStateResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingBoardStateHandle.\n",
         "get recruitinig board error\n", "Get responce from gRecruitingBoardSTATE, call Event.\n"},
        &rc::applyBoard);
}

bool buy(const char* playerId, size_t length) {
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", 9, playerId, static_cast<unsigned>(length));
    return startTelling(
        recruitingModule().buy, "/proto_gs_api/recruiting/board/purchase", params,
        {kPlayerRequestHandler,
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingBuyRequestHandle.\n",
         "buy request error\n", "Get responce from gRecruitingBUYRequest, call Event.\n"},
        &rc::applyOwnRequest);
}

plist_lua::ScriptElem ownView() { return recruitingModule().ownView.rebuild(&rc::fillOwnRequest); }
plist_lua::ScriptElem boardView() { return recruitingModule().boardView.rebuild(&rc::fillBoard); }

bool isShowCorporateUI() {
    const gameAPI::BaseContext* base = gameAPI::currentBase();
    if (!base || base->getBuildingsCount(gameAPI::Building::btCorporateHQ) == 0) return false;
    const gameAPI::Building* hq = base->getBuildingOfType(gameAPI::Building::btCorporateHQ, 0);
    return hq && hq->getLevel() > 0;
}

}  // namespace recruiting_requests

void stopRecruiting() {
    RecruitingModule& m = recruitingModule();
    // Their answers are ignored from now on; the requests themselves run out.
    for (Request* r : {&m.own, &m.add, &m.board, &m.buy}) r->forget();
    m.ownView.clear();
    m.boardView.clear();
    rc::reset();
}

}  // namespace lua_support
