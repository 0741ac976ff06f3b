// The ratings_ globals: the rating requests and views, the tutorial and the rank names.

#include "lua/luaBind.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/logic/ratings/script/rating_requests.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace {

namespace rating_rq = lua_support::rating_requests;

// A text first argument is the player id; anything else gives none.
template <bool (*Request)(const char*, size_t)>
int withPlayerId(lua_State* L) {
    size_t length = 0;
    const char* id = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
    lua_pushboolean(L, Request(id, length));
    return 1;
}

int getRankByName(lua_State* L) {
    lua_pushnumber(L, gameAPI::ratings::getRankByName(lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr));
    return 1;
}

}  // namespace

void lua_support::addRatingsGlobals() {
    lua::addFunction<"ratings_getPlayerProfile", &withPlayerId<&rating_rq::requestProfile>>();
    lua::addFunction<"ratings_getCorporationsRating", &rating_rq::requestCorporations>();
    lua::addFunction<"ratings_getCorporationsLeagueRating", &rating_rq::requestLeague>();
    lua::addFunction<"ratings_getGlobalRating", &rating_rq::requestGlobal>();
    lua::addFunction<"ratings_getCountryRating", &withPlayerId<&rating_rq::requestCountry>>();
    lua::addFunction<"ratings_playerProfileData", &rating_rq::profileData>();
    lua::addFunction<"ratings_corporationRatingData", &rating_rq::corporationsData>();
    lua::addFunction<"ratings_corporationLeagueRatingData", &rating_rq::leagueData>();
    lua::addFunction<"ratings_globalRatingData", &rating_rq::globalData>();
    lua::addFunction<"ratings_countryRatingData", &rating_rq::countryData>();
    lua::addFunction<"ratings_clear", &rating_rq::clear>();
    lua::addFunction<"ratings_tutorShown", &rating_rq::tutorShown>();
    lua::addFunction<"ratings_getRankName", &gameAPI::ratings::getRankName>();
    lua::addFunction<"ratings_getRankByName", &getRankByName>();
}
