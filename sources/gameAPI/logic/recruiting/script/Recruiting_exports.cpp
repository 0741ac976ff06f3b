// The recruiting_ globals: the player's own recruiting request, the board and its purchase, and their views.

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/recruiting/script/recruiting_requests.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace {

namespace recruiting_rq = lua_support::recruiting_requests;

int addRequestToBoard(lua_State* L) {
    lua_pushboolean(L, recruiting_rq::addToBoard(lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : ""));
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
    lua_pushboolean(L, recruiting_rq::buy(id, length));
    return 1;
}

}  // namespace

void lua_support::addRecruitingGlobals() {
    lua::addFunction<"recruiting_isPlayerRequestExpired", &recruiting_rq::isPlayerRequestExpired>();
    lua::addFunction<"recruiting_setPlayerRequestExpiredSee", &recruiting_rq::setPlayerRequestExpiredSee>();
    lua::addFunction<"recruiting_getPlayerRecruitingRequest", &recruiting_rq::requestOwn>();
    lua::addFunction<"recruiting_addRequestToBoard", &addRequestToBoard>();
    lua::addFunction<"recruiting_getRecruitingBoardState", &recruiting_rq::requestBoard>();
    lua::addFunction<"recruiting_buyRequest", &buyRequest>();
    lua::addFunction<"recruiting_playerRecruitingRequest", &recruiting_rq::ownView>();
    lua::addFunction<"recruiting_getReqruitingBoardState", &recruiting_rq::boardView>();
    lua::addFunction<"recruiting_isShowCorporateUI", &recruiting_rq::isShowCorporateUI>();
}
