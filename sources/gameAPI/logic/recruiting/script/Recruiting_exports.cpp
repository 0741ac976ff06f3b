// The recruiting_ globals: the player's own recruiting request, the board and its
// purchase, started here and read into the recruiting model when they finish, and the
// two views, each of which ends at the next call of its function. A request whose start
// is refused answers false; every answer, failed ones too, calls its handler without
// arguments, and the scripts read what it left.

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/BindingRequest.h"
#include "sources/gameAPI/script/model_view.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace {

namespace rc = gameAPI::recruiting;
using lua_support::BindingRequest;
using lua_support::ModelView;

constexpr const char* kPlayerRequestHandler = "onPlayerRequestResponse";
constexpr const char* kBoardHandler = "onRecruitingBoardStateResponse";

struct RecruitingModule {
    BindingRequest own{"handle"};
    BindingRequest add{"handle"};
    BindingRequest board{"handle"};
    BindingRequest buy{"handle"};
    ModelView ownView{ModelView::kFresh};
    ModelView boardView{ModelView::kFresh};
};

RecruitingModule& recruitingModule() {
    static auto* m = new RecruitingModule();
    return *m;
}

bool makeRecruitingRequest(BindingRequest& request, const char* path, const gs_protocol::KeyValues& params,
                           const char* errorText, const char* handler, const char* failedText, const char* doneText,
                           bool (*read)(const void*, uint32_t)) {
    if (request.isPending()) return false;
    const bool started = request.start(path, params, [=](const GSResponseInfo& info) {
        lua_support::readAnswer(info, failedText, read);
        QUV_LOG_INFO("%s", doneText);
        lua_support::tellBase(handler);
    });
    if (!started) QUV_LOG_ERROR("%s\n", errorText);
    return started;
}

bool isPlayerRequestExpired() { return rc::data().requestExpired; }

void setPlayerRequestExpiredSee() {
    if (!rc::data().requestExpired) return;
    rc::data().requestExpired = false;
    gameAPI::protocol::sendActions(true);
    // Nobody waits for the answer.
    GSRequest* handle = GSProtocol::makeRequestImpl("/proto_gs_api/recruiting/request/set_player_see_expired", {},
                                                    gameAPI::protocol::getGameAPIQueue());
    if (!QUV_CHECK_AS(handle != GS_HANDLE_INVALID, "handle != GS_HANDLE_INVALID"))
        QUV_LOG_ERROR("setPlayerRequestExpiredSee\n");
}

bool getPlayerRecruitingRequest() {
    return makeRecruitingRequest(
        recruitingModule().own, "/proto_gs_api/recruiting/request/state", {}, "player recruiting request error",
        kPlayerRequestHandler,
        "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingRequestHandle.\n",
        "Get responce from gRecruitingRequestHandle, call Event.\n", &rc::applyOwnRequest);
}

int addRequestToBoard(lua_State* L) {
    gs_protocol::KeyValues params;
    rc::addLanguages(params, lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "");
    lua_pushboolean(
        L, makeRecruitingRequest(recruitingModule().add, "/proto_gs_api/recruiting/request/accept", params,
                                 "add request to board error", kPlayerRequestHandler,
                                 "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is "
                                 "gRecruitingRequestAddHandle.\n",
                                 "Get responce from gRecruitingRequestAdd, call Event.\n", &rc::applyOwnRequest));
    return 1;
}

bool getRecruitingBoardState(const char* cursor, uint32_t limit, int32_t sort, int32_t grade, const char* languages,
                             uint32_t maxPrice) {
    gs_protocol::KeyValues params;
    rc::addBoardKeys(params, cursor, limit, sort, grade, languages, maxPrice);
    return makeRecruitingRequest(
        recruitingModule().board, "/proto_gs_api/recruiting/board/state", params, "get recruitinig board error",
        kBoardHandler, "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingBoardStateHandle.\n",
        "Get responce from gRecruitingBoardSTATE, call Event.\n", &rc::applyBoard);
}

int buyRequest(lua_State* L) {
    // The server needs the player; without one nothing is sent.
    if (lua_type(L, 1) != LUA_TSTRING) {
        QUV_LOG_WARNING("recruiting_buyRequest: the player id must be a text\n");
        lua_pushboolean(L, false);
        return 1;
    }
    size_t length = 0;
    const char* id = lua_tolstring(L, 1, &length);
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", 9, id, static_cast<unsigned>(length));
    lua_pushboolean(
        L, makeRecruitingRequest(
               recruitingModule().buy, "/proto_gs_api/recruiting/board/purchase", params, "buy request error",
               kPlayerRequestHandler,
               "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingBuyRequestHandle.\n",
               "Get responce from gRecruitingBUYRequest, call Event.\n", &rc::applyOwnRequest));
    return 1;
}

plist_lua::ScriptElem playerRecruitingRequest() { return recruitingModule().ownView.rebuild(&rc::fillOwnRequest); }
plist_lua::ScriptElem boardState() { return recruitingModule().boardView.rebuild(&rc::fillBoard); }

bool isShowCorporateUI() {
    const gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base || base->getBuildingsCount(gameAPI::Building::btCorporateHQ) == 0) return false;
    const gameAPI::Building* hq = base->getBuildingOfType(gameAPI::Building::btCorporateHQ, 0);
    return hq && hq->getLevel() > 0;
}

}  // namespace

void lua_support::addRecruitingGlobals() {
    lua::addFunction<"recruiting_isPlayerRequestExpired", &isPlayerRequestExpired>();
    lua::addFunction<"recruiting_setPlayerRequestExpiredSee", &setPlayerRequestExpiredSee>();
    lua::addFunction<"recruiting_getPlayerRecruitingRequest", &getPlayerRecruitingRequest>();
    lua::addFunction<"recruiting_addRequestToBoard", &addRequestToBoard>();
    lua::addFunction<"recruiting_getRecruitingBoardState", &getRecruitingBoardState>();
    lua::addFunction<"recruiting_buyRequest", &buyRequest>();
    lua::addFunction<"recruiting_playerRecruitingRequest", &playerRecruitingRequest>();
    lua::addFunction<"recruiting_getReqruitingBoardState", &boardState>();
    lua::addFunction<"recruiting_isShowCorporateUI", &isShowCorporateUI>();
}

void lua_support::stopRecruiting() {
    RecruitingModule& m = recruitingModule();
    // Their answers are ignored from now on; the requests themselves run out.
    for (BindingRequest* r : {&m.own, &m.add, &m.board, &m.buy}) r->forget();
    m.ownView.clear();
    m.boardView.clear();
    rc::reset();
}
