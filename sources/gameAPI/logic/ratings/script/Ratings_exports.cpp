// The ratings_ globals: the rating requests and views, the tutorial and the rank names,
// and the start and stop of the rating modules.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameAPI/script/view_row.h"

namespace {

namespace r = gameAPI::ratings;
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

void lua_support::stopRatings() {
    r::cancelRequests();
    clearRatings();
}

void lua_support::startRatingModules() { r::startListening(); }

void lua_support::stopRatingModules() {
    r::stopListening();
    stopRatings();
    stopStrongestTop();
    stopRecruiting();
}
