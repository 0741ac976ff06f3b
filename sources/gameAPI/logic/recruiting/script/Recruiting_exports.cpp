// The recruiting_ globals: the player's own recruiting request, the board and its purchase, and their views
// (each ends at the next call of its function).

#include <cstddef>

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameAPI/script/view_row.h"

namespace {

namespace rc = gameAPI::recruiting;
using plist_lua::ModelView;
using lua_support::viewRow;

struct RecruitingViews {
    ModelView own{ModelView::kFresh};
    ModelView board{ModelView::kFresh};
};

int addRequestToBoard(lua_State* L) {
    lua_pushboolean(L, rc::addToBoard(lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : ""));
    return 1;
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
    lua_pushboolean(L, rc::buy(id, length));
    return 1;
}

}  // namespace

void lua_support::addRecruitingGlobals() {
    lua::addFunction<"recruiting_isPlayerRequestExpired", &rc::isPlayerRequestExpired>();
    lua::addFunction<"recruiting_setPlayerRequestExpiredSee", &rc::setPlayerRequestExpiredSee>();
    lua::addFunction<"recruiting_getPlayerRecruitingRequest", &rc::requestOwn>();
    lua::addFunction<"recruiting_addRequestToBoard", &addRequestToBoard>();
    lua::addFunction<"recruiting_getRecruitingBoardState", &rc::requestBoard>();
    lua::addFunction<"recruiting_buyRequest", &buyRequest>();
    lua::addFunction<"recruiting_playerRecruitingRequest", &viewRow<&RecruitingViews::own, &rc::fillOwnRequest>>();
    lua::addFunction<"recruiting_getReqruitingBoardState", &viewRow<&RecruitingViews::board, &rc::fillBoard>>();
    lua::addFunction<"recruiting_isShowCorporateUI", &rc::isShowCorporateUI>();
}

void lua_support::stopRecruiting() {
    rc::stop();
    RecruitingViews& v = gameAPI::moduleState<RecruitingViews>();
    v.own.clear();
    v.board.clear();
}
