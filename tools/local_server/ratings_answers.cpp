#include "tools/local_server/ratings_answers.h"

#include <string>

#include "corporation_league.pb.h"
#include "ratings.pb.h"
#include "recruiting.pb.h"
#include "strongest_top.pb.h"

namespace local_server {
namespace {

namespace rt = game_logic::ratings;

constexpr const char* kNames[] = {"Vega", "Orion", "Lyra"};

void addPlayer(rt::PlayerRatingsInfo* p, int i) {
    p->set_player_id("local-rated-" + std::to_string(i));
    p->set_player_name(kNames[i]);
    p->set_player_country_code("de");
    p->set_rank(static_cast<uint32_t>(i + 1));
    p->mutable_rating_info()->set_current_rank(static_cast<rt::Rank>(200 - 10 * i));
    p->mutable_rating_info()->set_medals(static_cast<uint32_t>(3000 - 500 * i));
}

std::string players() {
    rt::PlayersRatingsResponse m;
    m.set_season_state(rt::InProgress);
    m.mutable_season_info()->set_name("local season");
    for (int i = 0; i < 3; ++i) addPlayer(m.add_players(), i);
    return m.SerializeAsString();
}

std::string profile() {
    rt::PlayerProfileResponse m;
    m.set_player_id("local-player");
    m.set_player_name("Commander");
    m.set_global_rank(4);
    m.set_country_rank(1);
    m.mutable_rating_info()->set_current_rank(rt::RANK_PRIVATE);
    return m.SerializeAsString();
}

std::string corporations() {
    rt::CorporationRatingResponse m;
    m.set_season_state(rt::InProgress);
    rt::CorporationRatingInfo* c = m.add_corporations();
    c->set_corporation_id("local-corporation");
    c->set_corporation_name("Local Wing");
    c->set_medals(1200);
    c->set_level(2);
    return m.SerializeAsString();
}

std::string league() {
    game_logic::corporation_league::CorporationRatingResponse m;
    auto* c = m.add_corporations();
    c->set_id("local-corporation");
    c->set_name("Local Wing");
    c->mutable_logo();
    c->set_country("de");
    c->set_level(2);
    c->set_place(1);
    c->set_blue_credits_number(0);
    return m.SerializeAsString();
}

std::string topList() {
    game_logic::strongest_top::StrongestTopResponse m;
    for (int i = 0; i < 3; ++i) addPlayer(m.add_players(), i);
    m.mutable_duel_state()->set_status(game_logic::strongest_top::dsNoActive);
    return m.SerializeAsString();
}

std::string duelState() {
    game_logic::strongest_top::StrongestTopDuelStateInfo m;
    m.set_status(game_logic::strongest_top::dsNoActive);
    return m.SerializeAsString();
}

}  // namespace

void answerRatings(test::GsTestServer& server) {
    server.setAnswer("proto_gs_api/ratings_v2/player_profile", {.body = profile()});
    server.setAnswer("proto_gs_api/ratings_v2/global_ratings", {.body = players()});
    server.setAnswer("proto_gs_api/ratings_v2/country_ratings", {.body = players()});
    server.setAnswer("proto_gs_api/ratings_v2/corporations_ratings", {.body = corporations()});
    server.setAnswer("proto_gs_api/corporation_league/rating", {.body = league()});
    server.setAnswer("proto_gs_api/strongest_top/list", {.body = topList()});
    server.setAnswer("proto_gs_api/strongest_top/get_state", {.body = duelState()});
    // Recruiting: nothing new (an empty request and an empty board read as such).
    for (const char* path : {"proto_gs_api/recruiting/request/state", "proto_gs_api/recruiting/request/accept",
                             "proto_gs_api/recruiting/request/set_player_see_expired",
                             "proto_gs_api/recruiting/board/state", "proto_gs_api/recruiting/board/purchase"})
        server.setAnswer(path, {.body = ""});
}

}  // namespace local_server
