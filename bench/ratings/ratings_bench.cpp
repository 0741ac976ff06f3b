// The script view of a global rating answer of 1,000 players: the answer read into the
// ratings model and the view the scripts get rebuilt from it, against the bare protobuf
// parse of the same body, both timed in the same iteration. The model parses the body
// itself, so its floor is the parse: x_parse = (parse + read + view) / parse.
// Goal: x_parse at most 2.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/Paired.h"
#include "core/plist/script/model_view.h"
#include "ratings.pb.h"
#include "sources/gameAPI/logic/ratings/Ratings.h"

namespace {

namespace rt = game_logic::ratings;
namespace r = gameAPI::ratings;

constexpr uint32_t kPlayers = 1000;

std::string answerBody() {
    rt::PlayersRatingsResponse answer;
    answer.set_season_state(rt::InProgress);
    answer.mutable_season_info()->set_name("Season of the comet");
    for (uint32_t i = 0; i < kPlayers; ++i) {
        rt::PlayerRatingsInfo* p = answer.add_players();
        p->set_player_id("5f3a9c0e" + std::to_string(100000 + i));
        p->set_player_name("Commander " + std::to_string(i));
        p->set_player_country_code("de");
        p->set_rank(i + 1);
        rt::PlayerRating* rating = p->mutable_rating_info();
        rating->set_current_rank(static_cast<rt::Rank>(10 * (1 + i % 20)));
        rating->set_medals(5000 - i);
        rating->set_is_gold(i % 3 == 0);
        rating->set_strongest_top_position(i + 1);
        p->set_corporation_id("corp" + std::to_string(i % 50));
        p->set_corporation_name("Iron Ravens " + std::to_string(i % 50));
    }
    return answer.SerializeAsString();
}

bool parse(const std::string& body) {
    rt::PlayersRatingsResponse answer;
    return answer.ParseFromArray(body.data(), static_cast<int>(body.size()));
}

void BM_GlobalRatingView(benchmark::State& state) {
    const std::string body = answerBody();
    plist_lua::ModelView view(plist_lua::ModelView::kStable);
    bench::Paired paired(state, "parse");
    for (auto _ : state) {
        paired.run([&] { benchmark::DoNotOptimize(parse(body)); },
                   [&] {
                       r::applyPlayers(r::data().global, body.data(), static_cast<uint32_t>(body.size()));
                       benchmark::DoNotOptimize(view.rebuild(&r::fillGlobal));
                   });
    }
    paired.report();
}
}  // namespace

BENCHMARK(BM_GlobalRatingView)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
