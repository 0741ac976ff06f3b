// An events rewards answer of 2,000 rewards merged by id into lists of 2,000, against the
// bare protobuf parse of the same body, both timed in the same iteration. The merge
// parses the body itself, so its floor is the parse: x_parse = (parse + merge) / parse.
//   BM_MergeKnownIds: every id of the answer is in the list (the screen fetching again):
//     only claimed flags change.
//   BM_MergeHalfNew: half the answer's ids are new and are read into new records.
// Goal: x_parse at most 2 for BM_MergeKnownIds (a merge that searched the list for each
// id would be quadratic).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/Paired.h"
#include "core/quv_log.h"
#include "profile_data.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"

namespace {

namespace rw = game_logic::rewards;

constexpr uint32_t kRewards = 2000;

// Rewards with ids first .. first + kRewards - 1, each with two prizes and a title.
std::string answerBody(uint32_t first, bool claimed) {
    rw::PlayerRewards answer;
    for (uint32_t i = 0; i < kRewards; ++i) {
        rw::PlayerReward* r = answer.add_rewards();
        r->set_id(first + i);
        r->set_event_type(rw::PERIODIC_EVENT);
        r->set_is_claimed(claimed && i % 2 == 0);
        r->set_add_timestamp(1700000000 + i);
        r->mutable_compensation_info()->set_title("Event reward");
        rw::RewardItem* crystals = r->add_items();
        crystals->set_type(rw::CRYSTALS);
        crystals->set_count(10 + i % 7);
        rw::RewardItem* credits = r->add_items();
        credits->set_type(rw::RESOURCE_WITHOUT_STORAGE);
        credits->set_count(100);
        credits->set_resource_ws_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(41));
    }
    return answer.SerializeAsString();
}

gameAPI::StarBase& benchBase() {
    static game_logic::profile_data::ProfileData profile = [] {
        // Each merge logs its count; the terminal is no part of what is measured.
        quv_log_detail::setStandardOutputs(false);
        game_logic::profile_data::ProfileData p;
        p.mutable_star_base()->set_last_uid(0);
        return p;
    }();
    static gameAPI::StarBase base(profile);
    return base;
}

bool parse(const std::string& body) {
    rw::PlayerRewards answer;
    return answer.ParseFromArray(body.data(), static_cast<int>(body.size()));
}

bool merge(gameAPI::PlayerRewards& rewards, const std::string& body) {
    return rewards.applyListAnswer(body.data(), static_cast<uint32_t>(body.size()));
}

void BM_MergeKnownIds(benchmark::State& state) {
    const std::string loaded = answerBody(0, false);
    const std::string body = answerBody(0, true);
    gameAPI::PlayerRewards rewards(&benchBase());
    merge(rewards, loaded);
    bench::Paired paired(state, "parse");
    for (auto _ : state) {
        paired.run([&] { benchmark::DoNotOptimize(parse(body)); },
                   [&] { benchmark::DoNotOptimize(merge(rewards, body)); });
    }
    paired.report();
    if (rewards.getCount(gameAPI::PlayerRewards::EVENTS) != static_cast<int32_t>(kRewards))
        state.SkipWithError("the merge added known ids");
}

void BM_MergeHalfNew(benchmark::State& state) {
    const std::string loaded = answerBody(0, false);
    const std::string body = answerBody(kRewards / 2, true);
    bench::Paired paired(state, "parse");
    for (auto _ : state) {
        // Fresh lists each time (outside both timings), so that half the ids are new again.
        auto rewards = std::make_unique<gameAPI::PlayerRewards>(&benchBase());
        merge(*rewards, loaded);
        paired.run([&] { benchmark::DoNotOptimize(parse(body)); },
                   [&] { benchmark::DoNotOptimize(merge(*rewards, body)); });
        if (rewards->getCount(gameAPI::PlayerRewards::EVENTS) != static_cast<int32_t>(kRewards * 3 / 2))
            state.SkipWithError("the merge lost or doubled rewards");
    }
    paired.report();
}

}  // namespace

BENCHMARK(BM_MergeKnownIds)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeHalfNew)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
