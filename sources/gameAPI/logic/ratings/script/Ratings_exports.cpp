// The ratings_ globals: the rating requests, started here and read into the ratings
// model when they finish, the rating views, and the rank names. A request whose start
// is refused answers false; a completed answer calls its handler without arguments, a
// failed one is only logged.

#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/BindingRequest.h"
#include "sources/gameAPI/script/model_view.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace {

namespace r = gameAPI::ratings;
using lua_support::BindingRequest;
using lua_support::ModelView;

constexpr int32_t kRatingsTutorialUnlock = 6;

struct Kind {
    BindingRequest request;
    const char* path;
    const char* handler;
    const char* failedText;
    const char* errorText;
    ModelView* view;  // answered from memory while it exists; null: always asks
};

struct Module {
    ModelView profileView{ModelView::kStable};
    ModelView corporationsView{ModelView::kStable};
    ModelView leagueView{ModelView::kStable};
    ModelView globalView{ModelView::kStable};
    ModelView countryView{ModelView::kStable};
    Kind profile{BindingRequest("gProfileRequestHandle"),
                 "/proto_gs_api/ratings_v2/player_profile",
                 "onPlayerProfileResponse",
                 "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gProfileRequestHandle.\n",
                 "requestPlayerProfile(): error.\n",
                 nullptr};
    Kind corporations{
        BindingRequest("gCorporationsRatingHandle"),
        "/proto_gs_api/ratings_v2/corporations_ratings",
        "onCorporationsRatingResponse",
        "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCorporationsRatingHandle.\n",
        "requestCorporationsRating(): error.\n",
        &corporationsView};
    Kind league{
        BindingRequest("gCorporationsLeagueRatingHandle"),
        "/proto_gs_api/corporation_league/rating",
        "onCorporationsLeagueRatingResponse",
        "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCorporationsLeagueRatingHandle.\n",
        "requestCorporationsLeagueRating(): error.\n",
        nullptr};
    Kind global{BindingRequest("gGlobalRatingHandle"),
                "/proto_gs_api/ratings_v2/global_ratings",
                "onGlobalRatingResponse",
                "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gGlobalRatingHandle.\n",
                "requestGlobalRating(): error.\n",
                &globalView};
    Kind country{BindingRequest("gCountryRatingHandle"),
                 "/proto_gs_api/ratings_v2/country_ratings",
                 "onCountryRatingResponse",
                 "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCountryRatingHandle.\n",
                 "requestCountryRating(): error.\n",
                 &countryView};
    bool ownProfile = false;
};

Module& module() {
    static auto* m = new Module();
    return *m;
}

bool request(Kind& kind, const gs_protocol::KeyValues& params, std::function<bool(const void*, uint32_t)> read) {
    if (kind.view && kind.view->exists()) {
        lua_support::tellBase(kind.handler);
        return true;
    }
    if (kind.request.isPending()) return false;
    Kind* k = &kind;
    const bool started = kind.request.start(kind.path, params, [k, read](const GSResponseInfo& info) {
        if (lua_support::readAnswer(info, k->failedText, read)) lua_support::tellBase(k->handler);
    });
    if (!started) QUV_LOG_ERROR("%s", kind.errorText);
    return started;
}

// The player id argument: a text adds "player_id", anything else adds nothing.
gs_protocol::KeyValues playerIdParams(lua_State* L, bool* given) {
    gs_protocol::KeyValues params;
    *given = lua_type(L, 1) == LUA_TSTRING;
    if (*given) {
        size_t length = 0;
        const char* id = lua_tolstring(L, 1, &length);
        gs_protocol::add(params, "player_id", 9, id, static_cast<unsigned>(length));
    }
    return params;
}

int getPlayerProfile(lua_State* L) {
    Module& m = module();
    bool given = false;
    const gs_protocol::KeyValues params = playerIdParams(L, &given);
    if (r::isOffline() || m.profile.request.isPending()) {
        lua_pushboolean(L, false);
        return 1;
    }
    m.ownProfile = given && lua_objlen(L, 1) == 0;
    const bool own = m.ownProfile;
    const bool started = request(m.profile, params, [own](const void* body, uint32_t size) {
        gameAPI::PlayerRank* rank = own && gameAPI::gStarBase ? gameAPI::gStarBase->getPlayerRankHelper() : nullptr;
        return r::applyProfile(body, size, rank);
    });
    lua_pushboolean(L, started);
    return 1;
}

bool getCorporationsRating() { return request(module().corporations, {}, &r::applyCorporations); }
bool getCorporationsLeagueRating() { return request(module().league, {}, &r::applyLeague); }
bool getGlobalRating() {
    return request(module().global, {},
                   [](const void* b, uint32_t n) { return r::applyPlayers(r::data().global, b, n); });
}

int getCountryRating(lua_State* L) {
    bool given = false;
    const gs_protocol::KeyValues params = playerIdParams(L, &given);
    lua_pushboolean(L, request(module().country, params,
                               [](const void* b, uint32_t n) { return r::applyPlayers(r::data().country, b, n); }));
    return 1;
}

plist_lua::ScriptElem playerProfileData() { return module().profileView.rebuild(&r::fillProfile); }
plist_lua::ScriptElem corporationRatingData() { return module().corporationsView.rebuild(&r::fillCorporations); }
plist_lua::ScriptElem corporationLeagueRatingData() { return module().leagueView.rebuild(&r::fillLeague); }
plist_lua::ScriptElem globalRatingData() {
    return module().globalView.rebuild([](plist::Elem root) { r::fillPlayers(r::data().global, root); });
}
plist_lua::ScriptElem countryRatingData() {
    return module().countryView.rebuild([](plist::Elem root) { r::fillPlayers(r::data().country, root); });
}

void clearRatings() {
    Module& m = module();
    m.profileView.clear();
    m.globalView.clear();
    m.countryView.clear();
    m.corporationsView.clear();
    r::clear();
}

void tutorShown() {
    gameAPI::StarBase* base = gameAPI::gStarBase;
    if (!base) {
        QUV_LOG_WARNING("ratings_tutorShown: no current star base\n");
        return;
    }
    gameAPI::Unlocks::getCurrentUnlocks(base).openState(kRatingsTutorialUnlock);
    gameAPI::protocol::sendActions(true);
    base->getPlayerRankHelper()->setTutorComplete(true);
}

const char* getRankName(int32_t rank) { return r::getRankName(rank); }

int getRankByName(lua_State* L) {
    lua_pushnumber(L, r::getRankByName(lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr));
    return 1;
}

void onStarBaseRemoved(uint8_t, void*) {
    lua_support::cancelRatingsRequests();
    lua_support::cancelStrongestTopRequests();
}

}  // namespace

void lua_support::addRatingsGlobals() {
    lua::addFunction<"ratings_getPlayerProfile", &getPlayerProfile>();
    lua::addFunction<"ratings_getCorporationsRating", &getCorporationsRating>();
    lua::addFunction<"ratings_getCorporationsLeagueRating", &getCorporationsLeagueRating>();
    lua::addFunction<"ratings_getGlobalRating", &getGlobalRating>();
    lua::addFunction<"ratings_getCountryRating", &getCountryRating>();
    lua::addFunction<"ratings_playerProfileData", &playerProfileData>();
    lua::addFunction<"ratings_corporationRatingData", &corporationRatingData>();
    lua::addFunction<"ratings_corporationLeagueRatingData", &corporationLeagueRatingData>();
    lua::addFunction<"ratings_globalRatingData", &globalRatingData>();
    lua::addFunction<"ratings_countryRatingData", &countryRatingData>();
    lua::addFunction<"ratings_clear", &clearRatings>();
    lua::addFunction<"ratings_tutorShown", &tutorShown>();
    lua::addFunction<"ratings_getRankName", &getRankName>();
    lua::addFunction<"ratings_getRankByName", &getRankByName>();
}

void lua_support::cancelRatingsRequests() {
    Module& m = module();
    for (Kind* k : {&m.profile, &m.corporations, &m.league, &m.global, &m.country}) k->request.cancel();
}

void lua_support::stopRatings() {
    cancelRatingsRequests();
    clearRatings();
}

void lua_support::startRatingModules() {
    EventManager::instance()->registerCallback(EVENT_STAR_BASE_REMOVED, &onStarBaseRemoved);
}

void lua_support::stopRatingModules() {
    EventManager::instance()->unregisterListener(EVENT_STAR_BASE_REMOVED, nullptr, &onStarBaseRemoved);
    stopRatings();
    stopStrongestTop();
    stopRecruiting();
}
