// The stand-in game server's readers of what comes from outside. The first byte picks one:
//   0: a game request's envelope and signature;
//   1: action batches through the ledger of applied action numbers into the kept base, as
//      the server hands them on;
//   2: the kept base's file, then a batch on the base it holds, its calendar and missions.
// The kept base never takes a building past its highest level, and what it stores reads
// back, the calendar and the missions whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/config.h"
#include "core/file/file.h"
#include "fuzz/support/quiet_protobuf.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "tools/gs_server/GsTestServer.h"
#include "tools/local_server/kept_base.h"
#include "tools/local_server/kept_base_file.h"
#include "tools/local_server/starting_base.h"
#include "user_actions.pb.h"
#include "fuzz/support/scratch_files.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
namespace pd = game_logic::profile_data;

constexpr uint32_t kStart = 1700000000;

void expect(bool condition) {
    if (!condition) abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t int16() { return int16_t(uint16_t(byte()) | uint16_t(byte()) << 8); }
    std::string bytes(size_t n) {
        n = std::min(n, size - std::min(at, size));
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
};

// One action: raw bytes (kind 0) or one the kept base knows, with small arguments.
std::string action(Reader& in) {
    if (in.byte() % 4 == 0) return in.bytes(in.byte());
    static const char* const kNames[] = {"building_upgrade_start",  "building_upgrade_cancel",
                                         "building_upgrade_finish_now", "building_upgrade_instantly",
                                         "add_building",            "mine_collect_resources",
                                         "ui_action",               "claim_daily_reward",
                                         "mission_claim_reward",    "update_daily_rewards"};
    game_logic::user_actions::StarBaseUserAction a;
    a.set_name(kNames[in.byte() % std::size(kNames)]);
    a.set_time(1);
    const uint8_t index = in.byte();
    if (index) a.set_action_index(index);
    for (const char* name : {"objUID", "type", "x", "y", "value", "crystals", "day", "mission_level"}) {
        const uint8_t present = in.byte();
        if (!(present & 1)) continue;
        auto* arg = a.add_args();
        arg->set_name(name);
        arg->set_int_value(present & 2 ? in.int16() : present >> 2);
    }
    return a.SerializeAsString();
}

Params batch(Reader& in) {
    Params params;
    for (int n = in.byte() % 8; n > 0 && !in.empty(); --n)
        params.emplace_back(in.byte() % 5 == 0 ? "other" : "action", action(in));
    return params;
}

void checkLevels(const pd::ProfileData& base, const pd::ProfileData& before) {
    for (const auto& b : base.star_base().builds()) {
        const int32_t type = gameAPI::Building::getBuildingTypeByProtoType(int32_t(b.type()));
        if (type >= gameAPI::Building::numBuildingTypes) continue;
        uint32_t was = 0;  // a stored base may hold two buildings with one id
        for (const auto& old : before.star_base().builds())
            if (old.id() == b.id()) was = std::max(was, old.level());
        expect(b.level() <= std::max<uint32_t>(was, uint32_t(gameAPI::Building::getMaxLevel(type, false))));
    }
}

// The base as stored reads back with the same buildings.
void checkStored(local_server::KeptBase& kept, uint32_t now) {
    const pd::ProfileData base = kept.at(now);
    const std::string bytes = local_server::encodeStoredBase(base, {}, now);
    if (bytes.empty()) return;
    local_server::StoredBase back;
    std::string problem;
    expect(local_server::decodeStoredBase(bytes, back, problem));
    expect(back.base.star_base().builds_size() == base.star_base().builds_size());
    expect(back.leftOut.empty());
    expect(back.base.daily_rewards_size() == base.daily_rewards_size());
    expect(back.base.daily_reward_day() == base.daily_reward_day());
    expect(back.base.mission_levels_size() == base.mission_levels_size());
}

void batches(Reader& in, local_server::KeptBase& kept, uint32_t& now, const pd::ProfileData& start) {
    test::ActionLedger ledger;
    for (int n = 0; n < 16 && !in.empty(); ++n) {
        const uint8_t step = in.byte();
        now += step & 0x3f;
        if (step & 0x40) ledger.noteRequest("fuzz", "proto_gs_api/star_base/owner/enter");
        bool repeated = false;
        const Params fresh = ledger.apply("fuzz", "proto_gs_api/star_base/owner/apply_actions", batch(in), repeated);
        if (repeated)
            for (const auto& [key, value] : fresh) expect(key != "action");
        kept.apply(fresh, now);
    }
    checkLevels(kept.at(now), start);
    checkStored(kept, now);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogAndProtobuf();
    fuzz::useDataWithScratchFiles(KORVESSA_DATA_DIR);
    config::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Reader in{data + 1, size - 1};
    uint32_t now = kStart;
    switch (data[0] % 3) {
        case 0: {
            const std::string body = in.bytes(size);
            const test::ReceivedRequest r = test::readGameRequest(
                "/proto_gs_api/star_base/owner/apply_actions", "application/octet-stream", "quv", body, "fuzz-key");
            expect(r.valid == r.problem.empty());
            local_server::actionNames(r.params);
            break;
        }
        case 1: {
            const pd::ProfileData start = local_server::newPlayersBase(pd::MODE_OWN);
            local_server::KeptBase kept(start);
            batches(in, kept, now, start);
            break;
        }
        default: {
            local_server::StoredBase stored;
            std::string problem;
            if (!local_server::decodeStoredBase(in.bytes(size), stored, problem)) {
                expect(!problem.empty());
                break;
            }
            const pd::ProfileData start = stored.base;
            local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
            kept.restore(std::move(stored));
            // Every action on every building it holds.
            Params all;
            for (const auto& b : start.star_base().builds())
                for (const char* name : {"building_upgrade_instantly", "building_upgrade_start",
                                         "building_upgrade_finish_now", "building_upgrade_start",
                                         "building_upgrade_cancel", "mine_collect_resources"}) {
                    game_logic::user_actions::StarBaseUserAction a;
                    a.set_name(name);
                    a.set_time(1);
                    for (const auto& [arg, value] :
                         {std::pair<const char*, int32_t>{"objUID", int32_t(b.id())}, {"crystals", 1}, {"type", 1},
                          {"value", 5}}) {
                        auto* x = a.add_args();
                        x->set_name(arg);
                        x->set_int_value(value);
                    }
                    all.emplace_back("action", a.SerializeAsString());
                }
            // The day and every mission claimed, then the day run out.
            Params daily;
            for (const auto& [name, arg, value] :
                 {std::tuple<const char*, const char*, int32_t>{"claim_daily_reward", "day", int32_t(start.daily_reward_day())},
                  {"mission_claim_reward", "mission_level", 1},
                  {"mission_claim_reward", "mission_level", 2},
                  {"mission_claim_reward", "mission_level", 3},
                  {"update_daily_rewards", "day", 0}}) {
                game_logic::user_actions::StarBaseUserAction a;
                a.set_name(name);
                a.set_time(1);
                auto* x = a.add_args();
                x->set_name(arg);
                x->set_int_value(value);
                daily.emplace_back("action", a.SerializeAsString());
            }
            kept.apply(all, now);
            kept.apply(daily, now);
            const game_logic::daily_rewards::DailyRewards calendar = kept.calendar(now + 100000);
            expect(calendar.days_size() > 0 && calendar.current_day() < uint32_t(calendar.days_size()));
            kept.missions(now + 100000);
            checkLevels(kept.at(now + 100000), start);
            checkStored(kept, now);
            break;
        }
    }
    return 0;
}
