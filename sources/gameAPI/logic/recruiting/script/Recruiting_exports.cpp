// The recruiting_ globals: the player's own recruiting request, the board and its purchase, and their views
// (each ends at the next call of its function).

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameAPI/script/view_row.h"

namespace {

namespace rc = gameAPI::recruiting;
using lua_support::viewRow;
using lua_support::withText;
using plist_lua::ModelView;

struct RecruitingViews {
    ModelView own{ModelView::kFresh};
    ModelView board{ModelView::kFresh};
};

}  // namespace

void lua_support::addRecruitingGlobals() {
    lua::addFunction<"recruiting_isPlayerRequestExpired", &rc::isPlayerRequestExpired>();
    lua::addFunction<"recruiting_setPlayerRequestExpiredSee", &rc::setPlayerRequestExpiredSee>();
    lua::addFunction<"recruiting_getPlayerRecruitingRequest", &rc::requestOwn>();
    lua::addFunction<"recruiting_addRequestToBoard", &withText<&rc::addToBoard>>();
    lua::addFunction<"recruiting_getRecruitingBoardState", &rc::requestBoard>();
    lua::addFunction<"recruiting_buyRequest", &withText<&rc::buy>>();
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
