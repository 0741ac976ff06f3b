#include "sources/gameAPI/logic/ratings/Ratings.h"

#include <google/protobuf/arena.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "corporation_league.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "ratings.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/TellingRequest.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/ratings/StrongestTop.h"
#include "sources/gameAPI/logic/ratings/TextField.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/request.h"

namespace gameAPI::ratings {
namespace {

constexpr const char* kRankNames[kRanksCount] = {"private",
                                                 "private_first_class",
                                                 "corporal",
                                                 "sergeant",
                                                 "master_sergeant",
                                                 "first_sergeant",
                                                 "sergeant_major",
                                                 "warent_officer",
                                                 "second_lieutenant",
                                                 "first_lieutenant",
                                                 "captain",
                                                 "major",
                                                 "lieutenant_colonel",
                                                 "colonel",
                                                 "brigadier_general",
                                                 "major_general",
                                                 "lieutenant_general",
                                                 "general",
                                                 "army_general",
                                                 "general_of_the_galaxy"};

// The arena an answer is read into: a thousand rows are thousands of small objects and
// texts, which then come and go in a few blocks instead of one heap block each. Its first
// block is kept for the thread's next answer, as large as the largest answer needed (up
// to kKeptBytes), so that a usual answer asks the heap for nothing.
class AnswerArena {
public:
    explicit AnswerArena(uint32_t bodySize) {
        google::protobuf::ArenaOptions options;
        options.start_block_size = std::clamp<size_t>(size_t{bodySize} * 4, kMinBlock, kMaxBlock);
        options.max_block_size = kMaxBlock;
        Kept& kept = keptBlock();
        options.initial_block = kept.block.get();
        options.initial_block_size = kept.bytes;
        mArena.emplace(options);
    }
    ~AnswerArena() {
        const size_t used = static_cast<size_t>(mArena->SpaceAllocated());
        mArena.reset();
        Kept& kept = keptBlock();
        const size_t bytes = std::min(used, kKeptBytes);
        if (bytes <= kept.bytes) return;
        kept.block.reset(new (std::nothrow) char[bytes]);
        kept.bytes = kept.block ? bytes : 0;
    }
    AnswerArena(const AnswerArena&) = delete;
    AnswerArena& operator=(const AnswerArena&) = delete;

    // The message of `body`, or null when the body does not parse.
    template <class Message>
    const Message* parse(const void* body, uint32_t size) {
        auto* m = google::protobuf::Arena::CreateMessage<Message>(&*mArena);
        return m->ParseFromArray(body, static_cast<int>(size)) ? m : nullptr;
    }

private:
    static constexpr size_t kMinBlock = 1u << 10, kMaxBlock = 8u << 20, kKeptBytes = 4u << 20;
    struct Kept {
        std::unique_ptr<char[]> block;
        size_t bytes = 0;
    };
    static Kept& keptBlock() {
        thread_local Kept kept;
        return kept;
    }
    std::optional<google::protobuf::Arena> mArena;
};

void loadCorporationInfo(CorporationRatingInfo& c, const game_logic::ratings::CorporationRatingInfo& info) {
    setField(c.corporationID, info.corporation_id(), "corporationID.CAPACITY >= info->corporation_id().size()");
    setField(c.countryCode, info.country_code(), nullptr);
    setField(c.corporationName, info.corporation_name(), "corporationName.CAPACITY >= info->corporation_name().size()");
    c.medals = static_cast<int32_t>(info.medals());
    c.logo = CorporationLogo();
    if (info.has_logo()) c.logo.load(info.logo());
    c.warWins = static_cast<int32_t>(info.war_wins());
    c.warWinsStreak = static_cast<int32_t>(info.war_wins_streak());
    c.level = static_cast<int32_t>(info.level());
}

void loadLeagueCorporation(LeagueCorporation& c, const game_logic::corporation_league::Corporation& info) {
    setField(c.id, info.id(), nullptr);
    setField(c.name, info.name(), nullptr);
    setField(c.country, info.country(), nullptr);
    c.logo = CorporationLogo();
    if (info.has_logo()) c.logo.load(info.logo());
    c.level = static_cast<int32_t>(info.level());
    c.place = static_cast<int32_t>(info.place());
    c.blueCreditsNumber = static_cast<int32_t>(info.blue_credits_number());
}

void fillLeagueCorporation(const LeagueCorporation& c, plist::Elem d) {
    d.addInt("blueCreditsNumber", c.blueCreditsNumber);
    d.addString("country", c.country.c_str());
    d.addString("id", c.id.c_str());
    d.addInt("level", c.level);
    c.logo.fill(d.addDict("logo"));
    d.addString("name", c.name.c_str());
    d.addInt("place", c.place);
}

void loadCounter(Counter& c, const game_logic::ratings::Counter& m) {
    c.overall = m.overall();
    c.month = m.month();
    c.week = m.week();
    c.day = m.day();
}

void fillCounter(const Counter& c, plist::Elem d) {
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIu32, c.day);
    d.addString("day", text);
    std::snprintf(text, sizeof text, "%" PRIu64, c.month);
    d.addString("month", text);
    std::snprintf(text, sizeof text, "%" PRIu64, c.overall);
    d.addString("overall", text);
    std::snprintf(text, sizeof text, "%" PRIu32, c.week);
    d.addString("week", text);
}

}  // namespace

const char* getRankName(int32_t rank) {
    if (!QUV_CHECK_AS(rank < kRanksCount, "(int)rank < (int)RankType::RanksCount")) rank = kRanksCount - 1;
    // Below the table there is no name either: read as the lowest rank.
    if (!QUV_CHECK_AS(rank >= 0, "(int)rank >= 0")) rank = 0;
    return kRankNames[rank];
}

int32_t getRankByName(const char* name) {
    for (int32_t i = 0; name && i < kRanksCount; ++i)
        if (std::strcmp(kRankNames[i], name) == 0) return i;
    QUV_ASSERT_AS(false, "!\"Unknown rank name!\"");
    return kRanksCount;
}

void PlayerRatingsInfo::load(const game_logic::ratings::PlayerRatingsInfo& info) {
    setField(playerID, info.player_id(), "playerID.CAPACITY >= info->player_id().size()");
    setField(playerName, info.player_name(), "playerName.CAPACITY >= info->player_name().size()");
    setField(countryCode, info.player_country_code(), "countryCode.CAPACITY >= info->player_country_code().size()");
    rank = static_cast<int32_t>(info.rank());
    if (info.has_rating_info()) ratingInfo.load(info.rating_info(), ratingInfo.isTutorComplete() ? 3 : 0);
    setField(corporationID, info.corporation_id(), "corporationID.CAPACITY >= info->corporation_id().size()");
    setField(corporationName, info.corporation_name(), "corporationName.CAPACITY >= info->corporation_name().size()");
}

void PlayerRatingsInfo::fill(plist::Elem d) const {
    d.addString("corporationID", corporationID.c_str());
    d.addString("corporationName", corporationName.c_str());
    d.addString("countryCode", countryCode.c_str());
    d.addString("playerID", playerID.c_str());
    d.addString("playerName", playerName.c_str());
    d.addInt("rank", rank);
    plist::Elem r = d.addDict("ratingInfo");
    r.addInt("currentRank", ratingInfo.getCurrentRank());
    addBool(r, "isGold", ratingInfo.isGold());
    r.addInt("medals", static_cast<int32_t>(ratingInfo.getMedals()));
    r.addInt("strongestTopCountryPosition", ratingInfo.getStrongestTopCountryPlace());
    r.addInt("strongestTopPosition", ratingInfo.getStrongestTopPlace());
}

void SeasonInfo::load(const game_logic::ratings::SeasonInfo& info) {
    setField(name, info.name(), "name.CAPACITY >= info->name().size()");
    startTimestamp = static_cast<int32_t>(info.start_timestamp());
    endTimestamp = static_cast<int32_t>(info.end_timestamp());
}

void SeasonInfo::fill(plist::Elem d) const {
    d.addInt("endTimestamp", endTimestamp);
    d.addString("name", name.c_str());
    d.addInt("startTimestamp", startTimestamp);
}

void CorporationLogo::load(const game_logic::common::CorporationLogo& info) {
    background = static_cast<int32_t>(info.background());
    foreground = static_cast<int32_t>(info.foreground());
    shape = static_cast<int32_t>(info.shape());
    setField(backgroundColor, info.bg_color(), "backgroundColor.CAPACITY >= info->bg_color().size()");
    setField(foregroundColor, info.fg_color(), "foregroundColor.CAPACITY >= info->fg_color().size()");
    setField(shapeColor, info.shape_color(), "shapeColor.CAPACITY >= info->shape_color().size()");
}

void CorporationLogo::fill(plist::Elem d) const {
    d.addInt("background", background);
    d.addString("backgroundColor", backgroundColor.c_str());
    d.addInt("foreground", foreground);
    d.addString("foregroundColor", foregroundColor.c_str());
    d.addInt("shape", shape);
    d.addString("shapeColor", shapeColor.c_str());
}

Data& data() {
    static auto* d = new Data();
    return *d;
}

namespace {

bool gOffline = false;

constexpr int32_t kRatingsTutorialUnlock = 6;

struct Kind {
    protocol::Request request;
    const char* path;
    TellingTexts texts;
    bool shown = false;  // read into a view since the last clear: answered from memory
};

struct Requests {
    Kind profile{protocol::Request("gProfileRequestHandle"),
                 "/proto_gs_api/ratings_v2/player_profile",
                 {"onPlayerProfileResponse",
                  "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gProfileRequestHandle.\n",
                  "requestPlayerProfile(): error.\n"}};
    Kind corporations{
        protocol::Request("gCorporationsRatingHandle"),
        "/proto_gs_api/ratings_v2/corporations_ratings",
        {"onCorporationsRatingResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCorporationsRatingHandle.\n",
         "requestCorporationsRating(): error.\n"}};
    Kind league{
        protocol::Request("gCorporationsLeagueRatingHandle"),
        "/proto_gs_api/corporation_league/rating",
        {"onCorporationsLeagueRatingResponse",
         "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCorporationsLeagueRatingHandle.\n",
         "requestCorporationsLeagueRating(): error.\n"}};
    Kind global{protocol::Request("gGlobalRatingHandle"),
                "/proto_gs_api/ratings_v2/global_ratings",
                {"onGlobalRatingResponse",
                 "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gGlobalRatingHandle.\n",
                 "requestGlobalRating(): error.\n"}};
    Kind country{protocol::Request("gCountryRatingHandle"),
                 "/proto_gs_api/ratings_v2/country_ratings",
                 {"onCountryRatingResponse",
                  "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is gCountryRatingHandle.\n",
                  "requestCountryRating(): error.\n"}};
};

Requests& requests() { return moduleState<Requests>(); }

bool request(Kind& kind, const gs_protocol::KeyValues& params, std::function<bool(const void*, uint32_t)> read) {
    if (kind.shown) {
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

void onStarBaseRemoved(uint8_t, void*) {
    cancelRequests();
    strongest_top::cancelRequests();
}

}  // namespace

void setOffline(bool offline) { gOffline = offline; }
bool isOffline() { return gOffline; }

bool requestProfile(const char* playerId, size_t length) {
    Kind& kind = requests().profile;
    const gs_protocol::KeyValues params = playerIdParams(playerId, length);
    if (isOffline() || kind.request.isPending()) return false;
    const bool own = playerId && length == 0;
    return request(kind, params, [own](const void* body, uint32_t size) {
        BaseContext* base = own ? currentBase() : nullptr;
        return applyProfile(body, size, base ? base->getPlayerRankHelper() : nullptr);
    });
}

bool requestCorporations() { return request(requests().corporations, {}, &applyCorporations); }
bool requestLeague() { return request(requests().league, {}, &applyLeague); }
bool requestGlobal() {
    return request(requests().global, {}, [](const void* b, uint32_t n) { return applyPlayers(data().global, b, n); });
}
bool requestCountry(const char* playerId, size_t length) {
    return request(requests().country, playerIdParams(playerId, length),
                   [](const void* b, uint32_t n) { return applyPlayers(data().country, b, n); });
}

void tutorShown() {
    BaseContext* base = currentBase();
    if (!base) {
        QUV_LOG_WARNING("ratings_tutorShown: no current star base\n");
        return;
    }
    Unlocks::getCurrentUnlocks(base).openState(kRatingsTutorialUnlock);
    protocol::sendActions(true);
    base->getPlayerRankHelper()->setTutorComplete(true);
}

void startListening() { EventManager::instance()->registerCallback(EVENT_STAR_BASE_REMOVED, &onStarBaseRemoved); }

void stopListening() {
    EventManager::instance()->unregisterListener(EVENT_STAR_BASE_REMOVED, nullptr, &onStarBaseRemoved);
}

void cancelRequests() {
    Requests& r = requests();
    for (Kind* k : {&r.profile, &r.corporations, &r.league, &r.global, &r.country}) k->request.cancel();
}

bool applyProfile(const void* body, uint32_t size, PlayerRank* ownRank) {
    AnswerArena arena(size);
    const auto* parsed = arena.parse<game_logic::ratings::PlayerProfileResponse>(body, size);
    if (!parsed) return false;
    const game_logic::ratings::PlayerProfileResponse& m = *parsed;
    PlayerProfile& p = data().profile;
    PlayerRatingsInfo& c = p.commonInfo;
    setField(c.playerID, m.player_id(), "playerID.CAPACITY >= info->player_id().size()");
    setField(c.playerName, m.player_name(), "playerName.CAPACITY >= info->player_name().size()");
    setField(c.countryCode, m.player_country_code(), nullptr);
    c.rank = static_cast<int32_t>(m.rank());
    if (m.has_rating_info()) c.ratingInfo.load(m.rating_info(), c.ratingInfo.isTutorComplete() ? 3 : 0);
    setField(c.corporationID, m.corporation_id(), "corporationID.CAPACITY >= info->corporation_id().size()");
    setField(c.corporationName, m.corporation_name(), "corporationName.CAPACITY >= info->corporation_name().size()");
    if (m.has_logo()) p.logo.load(m.logo());
    setField(p.corporationRole, m.corporation_role(), nullptr);
    p.globalRank = static_cast<int32_t>(m.global_rank());
    p.globalChanges = m.global_changes();
    p.countryRank = static_cast<int32_t>(m.country_rank());
    p.countryRankChanges = m.country_rank_changes();
    if (m.has_performance()) {
        const auto& perf = m.performance();
        if (perf.has_duels()) loadCounter(p.performance[PlayerProfile::kDuels], perf.duels());
        if (perf.has_pvp()) loadCounter(p.performance[PlayerProfile::kPvp], perf.pvp());
        if (perf.has_corporation_war())
            loadCounter(p.performance[PlayerProfile::kCorporationWar], perf.corporation_war());
        if (perf.has_corp_massacre()) loadCounter(p.performance[PlayerProfile::kCorpMassacre], perf.corp_massacre());
        if (perf.has_massacre()) loadCounter(p.performance[PlayerProfile::kMassacre], perf.massacre());
        if (perf.has_titan_looted()) loadCounter(p.performance[PlayerProfile::kTitanLooted], perf.titan_looted());
        if (perf.has_energy_looted()) loadCounter(p.performance[PlayerProfile::kEnergyLooted], perf.energy_looted());
    }
    p.seasonState = m.season_state();
    if (m.has_season_info()) p.seasonInfo.load(m.season_info());
    p.playerLeague = static_cast<int32_t>(m.player_league());
    if (ownRank) {
        const int32_t tutorial = ownRank->isTutorComplete() ? 3 : ownRank->isTutor() ? 2 : 0;
        ownRank->load(m.rating_info(), tutorial);
    }
    return true;
}

bool applyCorporations(const void* body, uint32_t size) {
    AnswerArena arena(size);
    const auto* parsed = arena.parse<game_logic::ratings::CorporationRatingResponse>(body, size);
    if (!parsed) return false;
    const game_logic::ratings::CorporationRatingResponse& m = *parsed;
    CorporationsRating& r = data().corporations;
    r.seasonState = m.season_state();
    if (m.has_season_info()) r.seasonInfo.load(m.season_info());
    r.corporations.resize(static_cast<size_t>(m.corporations_size()));
    for (int i = 0; i < m.corporations_size(); ++i) loadCorporationInfo(r.corporations[i], m.corporations(i));
    return true;
}

bool applyLeague(const void* body, uint32_t size) {
    AnswerArena arena(size);
    const auto* parsed = arena.parse<game_logic::corporation_league::CorporationRatingResponse>(body, size);
    if (!parsed) return false;
    const game_logic::corporation_league::CorporationRatingResponse& m = *parsed;
    LeagueRating& r = data().league;
    r.corporations.resize(static_cast<size_t>(m.corporations_size()));
    for (int i = 0; i < m.corporations_size(); ++i) loadLeagueCorporation(r.corporations[i], m.corporations(i));
    r.playerCorporation = LeagueCorporation();
    if (m.has_player_corporation()) loadLeagueCorporation(r.playerCorporation, m.player_corporation());
    return true;
}

bool applyPlayers(PlayersRating& rating, const void* body, uint32_t size) {
    AnswerArena arena(size);
    const auto* parsed = arena.parse<game_logic::ratings::PlayersRatingsResponse>(body, size);
    if (!parsed) return false;
    const game_logic::ratings::PlayersRatingsResponse& m = *parsed;
    rating.seasonState = m.season_state();
    if (m.has_season_info()) rating.seasonInfo.load(m.season_info());
    rating.players.resize(static_cast<size_t>(m.players_size()));
    for (int i = 0; i < m.players_size(); ++i) rating.players[i].load(m.players(i));
    return true;
}

void clear() {
    Data& d = data();
    d.global = PlayersRating();
    d.country = PlayersRating();
    d.corporations = CorporationsRating();
    d.league.corporations.clear();
    Requests& r = requests();
    for (Kind* k : {&r.corporations, &r.global, &r.country}) k->shown = false;
}

void fillProfile(plist::Elem root) {
    const PlayerProfile& p = data().profile;
    p.commonInfo.fill(root.addDict("commonInfo"));
    root.addString("corporationRole", p.corporationRole.c_str());
    root.addInt("countryRank", p.countryRank);
    root.addInt("countryRankChanges", p.countryRankChanges);
    root.addInt("globalChanges", p.globalChanges);
    root.addInt("globalRank", p.globalRank);
    p.logo.fill(root.addDict("logo"));
    plist::Elem perf = root.addDict("performance");
    static constexpr const char* kCounterNames[PlayerProfile::kCounters] = {
        "duels", "pvp", "corporationWar", "corpMassacre", "massacre", "titanLooted", "energyLooted"};
    for (int i = 0; i < PlayerProfile::kCounters; ++i) fillCounter(p.performance[i], perf.addDict(kCounterNames[i]));
    root.addInt("playerLeague", p.playerLeague);
    p.seasonInfo.fill(root.addDict("seasonInfo"));
    root.addInt("seasonState", p.seasonState);
}

void fillPlayers(const PlayersRating& rating, plist::Elem root) {
    plist::Elem players = root.addArray("players");
    for (const PlayerRatingsInfo& p : rating.players) p.fill(players.addDict("player"));
    rating.seasonInfo.fill(root.addDict("seasonInfo"));
    root.addInt("seasonState", rating.seasonState);
}

void fillCorporations(plist::Elem root) {
    requests().corporations.shown = true;
    const CorporationsRating& r = data().corporations;
    plist::Elem players = root.addArray("players");
    for (const CorporationRatingInfo& c : r.corporations) {
        plist::Elem d = players.addDict("player");
        d.addString("corporationID", c.corporationID.c_str());
        d.addString("corporationName", c.corporationName.c_str());
        d.addString("countryCode", c.countryCode.c_str());
        d.addInt("level", c.level);
        c.logo.fill(d.addDict("logo"));
        d.addInt("medals", c.medals);
        d.addInt("warWins", c.warWins);
        d.addInt("warWinsStreak", c.warWinsStreak);
    }
    r.seasonInfo.fill(root.addDict("seasonInfo"));
    root.addInt("seasonState", r.seasonState);
}

void fillLeague(plist::Elem root) {
    const LeagueRating& r = data().league;
    plist::Elem list = root.addArray("corporations");
    for (const LeagueCorporation& c : r.corporations) fillLeagueCorporation(c, list.addDict("corporation"));
    fillLeagueCorporation(r.playerCorporation, root.addDict("playerCorporation"));
}

void fillGlobal(plist::Elem root) {
    requests().global.shown = true;
    fillPlayers(data().global, root);
}

void fillCountry(plist::Elem root) {
    requests().country.shown = true;
    fillPlayers(data().country, root);
}

plist::Elem addBool(plist::Elem container, const char* name, bool value) {
    if (!container.isContainer()) return plist::Elem();
    plist::Element* e = plist::createBool(name, container.element()->getAllocator());
    if (!e) return plist::Elem();
    static_cast<plist::Bool*>(e)->set(value);
    if (!static_cast<plist::Array*>(container.element())->addValue(e)) {
        delete e;
        return plist::Elem();
    }
    return plist::Elem(e);
}

}  // namespace gameAPI::ratings
