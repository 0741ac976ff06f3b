// The ratings_ and strongestTop_ globals: the rating and top requests and their views, the
// ratings' tutorial and rank names, the top's reward and credits per place, and the start
// and stop of the rating modules.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameAPI/script/view_row.h"

namespace {

namespace r = gameAPI::ratings;
namespace st = gameAPI::strongest_top;
using lua_support::viewRow;
using lua_support::withText;
using plist_lua::ModelView;

struct RatingViews {
    ModelView profile{ModelView::kStable};
    ModelView corporations{ModelView::kStable};
    ModelView league{ModelView::kStable};
    ModelView global{ModelView::kStable};
    ModelView country{ModelView::kStable};
};

struct TopViews {
    ModelView list{ModelView::kStable};
    ModelView duel{ModelView::kStable};
};

void clearRatings() {
    RatingViews& v = gameAPI::moduleState<RatingViews>();
    for (ModelView* view : {&v.profile, &v.global, &v.country, &v.corporations}) view->clear();
    r::clear();
}

}  // namespace

void lua_support::addRatingsGlobals() {
    lua::addFunction<"ratings_getPlayerProfile", &withText<&r::requestProfile>>();
    lua::addFunction<"ratings_getCorporationsRating", &r::requestCorporations>();
    lua::addFunction<"ratings_getCorporationsLeagueRating", &r::requestLeague>();
    lua::addFunction<"ratings_getGlobalRating", &r::requestGlobal>();
    lua::addFunction<"ratings_getCountryRating", &withText<&r::requestCountry>>();
    lua::addFunction<"ratings_playerProfileData", &viewRow<&RatingViews::profile, &r::fillProfile>>();
    lua::addFunction<"ratings_corporationRatingData", &viewRow<&RatingViews::corporations, &r::fillCorporations>>();
    lua::addFunction<"ratings_corporationLeagueRatingData", &viewRow<&RatingViews::league, &r::fillLeague>>();
    lua::addFunction<"ratings_globalRatingData", &viewRow<&RatingViews::global, &r::fillGlobal>>();
    lua::addFunction<"ratings_countryRatingData", &viewRow<&RatingViews::country, &r::fillCountry>>();
    lua::addFunction<"ratings_clear", &clearRatings>();
    lua::addFunction<"ratings_tutorShown", &r::tutorShown>();
    lua::addFunction<"ratings_getRankName", &r::getRankName>();
    lua::addFunction<"ratings_getRankByName", &withText<&r::getRankByName>>();
}

void lua_support::addStrongestTopGlobals() {
    lua::addFunction<"strongestTop_requestList", &st::requestList>();
    lua::addFunction<"strongestTop_requestDuelState", &st::requestDuelState>();
    lua::addFunction<"strongestTop_clearDuelResult", &st::clearDuelResult>();
    lua::addFunction<"strongestTop_getRewardCreditsCount", &st::getRewardCreditsCount>();
    lua::addFunction<"strongestTop_getListData", &viewRow<&TopViews::list, &st::fillList>>();
    lua::addFunction<"strongestTop_getDuelStateData", &viewRow<&TopViews::duel, &st::fillDuelState>>();
    lua::addFunction<"strongestTop_getReward", &st::getReward>();
    lua::addFunction<"strongestTop_requestClaimReward", &st::claimReward>();
}

void lua_support::stopRatings() {
    r::cancelRequests();
    clearRatings();
}

void lua_support::stopStrongestTop() {
    st::cancelRequests();
    TopViews& v = gameAPI::moduleState<TopViews>();
    v.list.clear();
    v.duel.clear();
    st::reset();
}

void lua_support::startRatingModules() { r::startListening(); }

void lua_support::stopRatingModules() {
    r::stopListening();
    stopRatings();
    stopStrongestTop();
    stopRecruiting();
}
