#include "sources/gameAPI/logic/recruiting/Recruiting.h"

#include <cstring>

#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "recruiting.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"
#include "sources/gameAPI/logic/ratings/TextField.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/request.h"

namespace gameAPI::recruiting {
namespace {

constexpr uint32_t kBoardRoom = 200;
constexpr uint32_t kCountryRoom = 16;
constexpr const char* kSortKeys[FiltersCount] = {"average_damage", "player_grade", "crystals_price"};

void load(RecruitingRequest& r, const game_logic::recruiting::RecruitingRequest& m) {
    r.status = m.has_status() ? m.status() : 1;
    ratings::setField(r.playerID, m.player_id(), nullptr);
    ratings::setField(r.playerName, m.player_name(), nullptr);
    r.rank = ratings::rankOfCode(m.has_rank() ? m.rank() : 10);
    r.warDestr = static_cast<int32_t>(m.war_destruction());
    r.assaults = static_cast<int32_t>(m.assaults());
    r.price = static_cast<int32_t>(m.price());
    ratings::setField(r.country, m.country(), nullptr);
}

constexpr const char* kPlayerRequestHandler = "onPlayerRequestResponse";

struct Requests {
    protocol::Request own{"handle"};
    protocol::Request add{"handle"};
    protocol::Request board{"handle"};
    protocol::Request buy{"handle"};
};

Requests& requests() { return moduleState<Requests>(); }

}  // namespace

bool isPlayerRequestExpired() { return data().requestExpired; }

void setPlayerRequestExpiredSee() {
    if (!data().requestExpired) return;
    data().requestExpired = false;
    protocol::sendActions(true);
    GSRequest* handle = GSProtocol::makeRequestImpl("/proto_gs_api/recruiting/request/set_player_see_expired", {},
                                                    protocol::getGameAPIQueue());
    if (!QUV_CHECK_AS(handle != GS_HANDLE_INVALID, "handle != GS_HANDLE_INVALID"))
        QUV_LOG_ERROR("setPlayerRequestExpiredSee\n");
}

bool requestOwn() {
    return startTelling(
        requests().own, "/proto_gs_api/recruiting/request/state", {},
        {kPlayerRequestHandler,
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingRequestHandle.\n",
         "player recruiting request error\n", "Get responce from gRecruitingRequestHandle, call Event.\n"},
        &applyOwnRequest);
}

bool addToBoard(const char* languages) {
    gs_protocol::KeyValues params;
    addLanguages(params, languages);
    return startTelling(
        requests().add, "/proto_gs_api/recruiting/request/accept", params,
        {kPlayerRequestHandler,
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingRequestAddHandle.\n",
         "add request to board error\n", "Get responce from gRecruitingRequestAdd, call Event.\n"},
        &applyOwnRequest);
}

bool requestBoard(const char* cursor, uint32_t limit, int32_t sort, int32_t grade, const char* languages,
                  uint32_t maxPrice) {
    gs_protocol::KeyValues params;
    addBoardKeys(params, cursor, limit, sort, grade, languages, maxPrice);
    return startTelling(
        requests().board, "/proto_gs_api/recruiting/board/state", params,
        {"onRecruitingBoardStateResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingBoardStateHandle.\n",
         "get recruitinig board error\n", "Get responce from gRecruitingBoardSTATE, call Event.\n"},
        &applyBoard);
}

bool buy(const char* playerId, size_t length) {
    // The server needs the player; without one nothing is sent.
    if (!playerId) {
        QUV_LOG_WARNING("recruiting_buyRequest: the player id must be a text\n");
        return false;
    }
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", 9, playerId, static_cast<unsigned>(length));
    return startTelling(
        requests().buy, "/proto_gs_api/recruiting/board/purchase", params,
        {kPlayerRequestHandler,
         "onEvent(EVENT_GS_REQUEST_FINISHED):isn't completed, response is gRecruitingBuyRequestHandle.\n",
         "buy request error\n", "Get responce from gRecruitingBUYRequest, call Event.\n"},
        &applyOwnRequest);
}

bool isShowCorporateUI() {
    const BaseContext* base = currentBase();
    if (!base || base->getBuildingsCount(Building::btCorporateHQ) == 0) return false;
    const Building* hq = base->getBuildingOfType(Building::btCorporateHQ, 0);
    return hq && hq->getLevel() > 0;
}

Data::Data() {
    board.reserve(kBoardRoom);
    countries.reserve(kCountryRoom);
}

Data& data() {
    static auto* d = new Data();
    return *d;
}

void RecruitingRequest::fill(plist::Elem d) const {
    d.addInt("status", status);
    d.addString("playerID", playerID.c_str());
    d.addString("playerName", playerName.c_str());
    d.addInt("rank", rank);
    d.addInt("warDestr", warDestr);
    d.addInt("assaults", assaults);
    d.addInt("price", price);
    d.addString("country", country.c_str());
}

bool applyOwnRequest(const void* body, uint32_t size) {
    game_logic::recruiting::RecruitingRequest m;
    if (!m.ParseFromArray(body, static_cast<int>(size))) return false;
    load(data().own, m);
    return true;
}

bool applyBoard(const void* body, uint32_t size) {
    game_logic::recruiting::RecruitingBoard m;
    if (!m.ParseFromArray(body, static_cast<int>(size))) return false;
    Data& d = data();
    d.board.clear();
    d.countries.clear();
    for (const std::string& code : m.country_codes()) {
        // A code that reads as no text (empty, or a NUL first) names no country.
        simple_string<4> taken;
        ratings::setField(taken, code, nullptr);
        if (*taken.c_str()) d.countries.push_back(taken);
    }
    if (d.board.capacity() < kBoardRoom) d.board.reserve(kBoardRoom);
    for (const auto& request : m.requests()) load(d.board.emplace_back(), request);
    return true;
}

void addLanguages(gs_protocol::KeyValues& params, const char* languages) {
    simple_string<32> text;
    ratings::setField(text, languages ? languages : "", "!*p");
    const char* p = text.c_str();
    while (*p) {
        const char* comma = std::strchr(p, ',');
        const size_t n = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
        gs_protocol::add(params, "languages", 9, p, static_cast<unsigned>(n));
        if (!comma) break;
        p = comma + 1;
    }
}

void addBoardKeys(gs_protocol::KeyValues& params, const char* cursor, uint32_t limit, int32_t sort, int32_t grade,
                  const char* languages, uint32_t maxPrice) {
    if (sort >= 0 && sort < FiltersCount) gs_protocol::add(params, "sort", kSortKeys[sort]);
    if (languages && *languages) gs_protocol::add(params, "languages", languages);
    if (maxPrice) gs_protocol::addInt32(params, "max_price", static_cast<int32_t>(maxPrice));
    if (limit) gs_protocol::addInt32(params, "limit", static_cast<int32_t>(limit));
    gs_protocol::addInt32(params, "grade", grade);
    if (cursor && *cursor) gs_protocol::add(params, "cursor", cursor);
}

void fillOwnRequest(plist::Elem root) { data().own.fill(root); }

void fillBoard(plist::Elem root) {
    const Data& d = data();
    plist::Elem requests = root.addArray("requests");
    for (const RecruitingRequest& r : d.board) r.fill(requests.addDict("player"));
    plist::Elem countries = root.addArray("countries");
    for (const auto& code : d.countries) countries.addString("code", code.c_str());
}

void reset() {
    Data& d = data();
    d.own = RecruitingRequest();
    d.board.clear();
    d.countries.clear();
}

void stop() {
    Requests& r = requests();
    for (protocol::Request* request : {&r.own, &r.add, &r.board, &r.buy}) request->forget();
    reset();
}

}  // namespace gameAPI::recruiting
