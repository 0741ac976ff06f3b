#include "sources/gameAPI/logic/ratings/script/rating_requests.h"

#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/BindingRequest.h"
#include "sources/gameAPI/script/model_view.h"
#include "sources/gameAPI/script/ratings_bindings.h"

namespace lua_support {
namespace {

using gameAPI::protocol::Request;

namespace r = gameAPI::ratings;
namespace st = gameAPI::strongest_top;

constexpr int32_t kRatingsTutorialUnlock = 6;

struct Kind {
    Request request;
    const char* path;
    TellingTexts texts;
    ModelView* view;  // answered from memory while it exists; null: always asks
};

struct Module {
    ModelView profileView{ModelView::kStable};
    ModelView corporationsView{ModelView::kStable};
    ModelView leagueView{ModelView::kStable};
    ModelView globalView{ModelView::kStable};
    ModelView countryView{ModelView::kStable};
    Kind profile{Request("gProfileRequestHandle"),
                 "/proto_gs_api/ratings_v2/player_profile",
                 {"onPlayerProfileResponse",
                  "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gProfileRequestHandle.\n",
                  "requestPlayerProfile(): error.\n"},
                 nullptr};
    Kind corporations{
        Request("gCorporationsRatingHandle"),
        "/proto_gs_api/ratings_v2/corporations_ratings",
        {"onCorporationsRatingResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCorporationsRatingHandle.\n",
         "requestCorporationsRating(): error.\n"},
        &corporationsView};
    Kind league{
        Request("gCorporationsLeagueRatingHandle"),
        "/proto_gs_api/corporation_league/rating",
        {"onCorporationsLeagueRatingResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCorporationsLeagueRatingHandle.\n",
         "requestCorporationsLeagueRating(): error.\n"},
        nullptr};
    Kind global{Request("gGlobalRatingHandle"),
                "/proto_gs_api/ratings_v2/global_ratings",
                {"onGlobalRatingResponse",
                 "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gGlobalRatingHandle.\n",
                 "requestGlobalRating(): error.\n"},
                &globalView};
    Kind country{Request("gCountryRatingHandle"),
                 "/proto_gs_api/ratings_v2/country_ratings",
                 {"onCountryRatingResponse",
                  "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCountryRatingHandle.\n",
                  "requestCountryRating(): error.\n"},
                 &countryView};
    bool ownProfile = false;
};

Module& module() { return moduleState<Module>(); }

bool request(Kind& kind, const gs_protocol::KeyValues& params, std::function<bool(const void*, uint32_t)> read) {
    if (kind.view && kind.view->exists()) {
        tellBase(kind.texts.handler);
        return true;
    }
    return startTelling(kind.request, kind.path, params, kind.texts, std::move(read));
}

gs_protocol::KeyValues playerIdParams(const char* id, size_t length) {
    gs_protocol::KeyValues params;
    if (id) gs_protocol::add(params, "player_id", 9, id, static_cast<unsigned>(length));
    return params;
}

struct StrongestTopModule {
    Request list{"gListRequestHandle"};
    Request duel{"gDuelStateRequestHandle"};
    ModelView listView{ModelView::kStable};
    ModelView duelView{ModelView::kStable};
};

StrongestTopModule& strongestTop() { return moduleState<StrongestTopModule>(); }

bool replace(Request& request, const char* path, const TellingTexts& texts,
             std::function<bool(const void*, uint32_t)> read) {
    request.cancel();
    return startTelling(request, path, {}, texts, std::move(read));
}

void onStarBaseRemoved(uint8_t, void*) {
    cancelRatingsRequests();
    cancelStrongestTopRequests();
}

}  // namespace

namespace rating_requests {

bool requestProfile(const char* playerId, size_t length) {
    Module& m = module();
    const gs_protocol::KeyValues params = playerIdParams(playerId, length);
    if (r::isOffline() || m.profile.request.isPending()) return false;
    m.ownProfile = playerId && length == 0;
    const bool own = m.ownProfile;
    return request(m.profile, params, [own](const void* body, uint32_t size) {
        gameAPI::BaseContext* base = own ? gameAPI::currentBase() : nullptr;
        gameAPI::PlayerRank* rank = base ? base->getPlayerRankHelper() : nullptr;
        return r::applyProfile(body, size, rank);
    });
}

bool requestCorporations() { return request(module().corporations, {}, &r::applyCorporations); }
bool requestLeague() { return request(module().league, {}, &r::applyLeague); }
bool requestGlobal() {
    return request(module().global, {},
                   [](const void* b, uint32_t n) { return r::applyPlayers(r::data().global, b, n); });
}
bool requestCountry(const char* playerId, size_t length) {
    return request(module().country, playerIdParams(playerId, length),
                   [](const void* b, uint32_t n) { return r::applyPlayers(r::data().country, b, n); });
}

plist_lua::ScriptElem profileData() { return module().profileView.rebuild(&r::fillProfile); }
plist_lua::ScriptElem corporationsData() { return module().corporationsView.rebuild(&r::fillCorporations); }
plist_lua::ScriptElem leagueData() { return module().leagueView.rebuild(&r::fillLeague); }
plist_lua::ScriptElem globalData() {
    return module().globalView.rebuild([](plist::Elem root) { r::fillPlayers(r::data().global, root); });
}
plist_lua::ScriptElem countryData() {
    return module().countryView.rebuild([](plist::Elem root) { r::fillPlayers(r::data().country, root); });
}

void clear() {
    Module& m = module();
    m.profileView.clear();
    m.globalView.clear();
    m.countryView.clear();
    m.corporationsView.clear();
    r::clear();
}

void tutorShown() {
    gameAPI::BaseContext* base = gameAPI::currentBase();
    if (!base) {
        QUV_LOG_WARNING("ratings_tutorShown: no current star base\n");
        return;
    }
    gameAPI::Unlocks::getCurrentUnlocks(base).openState(kRatingsTutorialUnlock);
    gameAPI::protocol::sendActions(true);
    base->getPlayerRankHelper()->setTutorComplete(true);
}

}  // namespace rating_requests

namespace strongest_top_requests {

bool requestList() {
    return replace(strongestTop().list, "/proto_gs_api/strongest_top/list",
                   {"onStrongestTopListResponse",
                    "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gListRequestHandle.\n",
                    "requestList(): error.\n"},
                   [](const void* body, uint32_t size) {
                       gameAPI::BaseContext* base = gameAPI::currentBase();
                       return st::applyList(body, size, base ? base->getPlayerId() : "", base);
                   });
}

bool requestDuelState() {
    return replace(
        strongestTop().duel, "/proto_gs_api/strongest_top/get_state",
        {"onStrongestTopDuelResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gDuelStateRequestHandle.\n",
         "requestDuelState(): error.\n"},
        &st::applyDuelState);
}

plist_lua::ScriptElem listData() { return strongestTop().listView.rebuild(&st::fillList); }
plist_lua::ScriptElem duelStateData() { return strongestTop().duelView.rebuild(&st::fillDuelState); }

bool clearDuelResult() {
    if (gameAPI::protocol::getMode() == gameAPI::BaseContext::modeOwn)
        gameAPI::protocol::addAction("clear_top_duel_state");
    return true;
}

gameAPI::PlayerReward* reward() { return &st::data().reward; }

void claimReward() {
    gameAPI::BaseContext* base = gameAPI::currentBase();
    if (!base) {
        QUV_LOG_WARNING("strongestTop_requestClaimReward: no current star base\n");
        return;
    }
    st::data().reward.apply(base);
}

}  // namespace strongest_top_requests

void cancelRatingsRequests() {
    Module& m = module();
    for (Kind* k : {&m.profile, &m.corporations, &m.league, &m.global, &m.country}) k->request.cancel();
}

void stopRatings() {
    cancelRatingsRequests();
    rating_requests::clear();
}

void cancelStrongestTopRequests() {
    strongestTop().list.cancel();
    strongestTop().duel.cancel();
}

void stopStrongestTop() {
    cancelStrongestTopRequests();
    strongestTop().listView.clear();
    strongestTop().duelView.clear();
    st::reset();
}

void startRatingModules() { EventManager::instance()->registerCallback(EVENT_STAR_BASE_REMOVED, &onStarBaseRemoved); }

void stopRatingModules() {
    EventManager::instance()->unregisterListener(EVENT_STAR_BASE_REMOVED, nullptr, &onStarBaseRemoved);
    stopRatings();
    stopStrongestTop();
    stopRecruiting();
}

}  // namespace lua_support
