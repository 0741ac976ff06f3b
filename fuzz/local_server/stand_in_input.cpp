#include "fuzz/local_server/stand_in_input.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

#include "common/config.h"
#include "fuzz/support/quiet_protobuf.h"
#include "fuzz/support/scratch_files.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/gs_server/DailyProgressServer.h"
#include "tools/gs_server/GsTestServer.h"
#include "tools/gs_server/VelloriaServer.h"
#include "tools/local_server/dates_content.h"
#include "tools/local_server/kept_base.h"
#include "tools/local_server/kept_base_file.h"
#include "tools/local_server/starting_base.h"
#include "user_actions.pb.h"

namespace fuzz::stand_in {

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
namespace pd = game_logic::profile_data;

constexpr uint32_t kStart = 1700000000;
constexpr size_t kMaxRequests = 32;

void expect(bool condition) {
    if (!condition) abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t int16() { return int16_t(uint16()); }
    uint16_t uint16() { return uint16_t(byte() | byte() << 8); }
    std::string bytes(size_t n) {
        n = std::min(n, size - std::min(at, size));
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
};

void putLength(std::string& out, size_t n) {
    out += char(n & 0xff);
    out += char(n >> 8 & 0xff);
}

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

void batches(Reader& in) {
    uint32_t now = kStart;
    const pd::ProfileData start = local_server::newPlayersBase(pd::MODE_OWN);
    local_server::KeptBase kept(start);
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

game_logic::user_actions::StarBaseUserAction namedAction(const char* name,
                                                         std::initializer_list<std::pair<const char*, int32_t>> args) {
    game_logic::user_actions::StarBaseUserAction a;
    a.set_name(name);
    a.set_time(1);
    for (const auto& [arg, value] : args) {
        auto* x = a.add_args();
        x->set_name(arg);
        x->set_int_value(value);
    }
    return a;
}

// The kept base's file, then every action on every building it holds, the day and every
// mission claimed, and the day run out.
void keptBaseFile(Reader& in) {
    const uint32_t now = kStart;
    local_server::StoredBase stored;
    std::string problem;
    if (!local_server::decodeStoredBase(in.bytes(in.size), stored, problem)) {
        expect(!problem.empty());
        return;
    }
    const pd::ProfileData start = stored.base;
    local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
    kept.restore(std::move(stored));
    Params all;
    for (const auto& b : start.star_base().builds())
        for (const char* name : {"building_upgrade_instantly", "building_upgrade_start", "building_upgrade_finish_now",
                                 "building_upgrade_start", "building_upgrade_cancel", "mine_collect_resources"})
            all.emplace_back("action", namedAction(name, {{"objUID", int32_t(b.id())}, {"crystals", 1}, {"type", 1}, {"value", 5}})
                                           .SerializeAsString());
    Params daily;
    for (const auto& [name, arg, value] :
         {std::tuple<const char*, const char*, int32_t>{"claim_daily_reward", "day", int32_t(start.daily_reward_day())},
          {"mission_claim_reward", "mission_level", 1},
          {"mission_claim_reward", "mission_level", 2},
          {"mission_claim_reward", "mission_level", 3},
          {"update_daily_rewards", "day", 0}})
        daily.emplace_back("action", namedAction(name, {{arg, value}}).SerializeAsString());
    kept.apply(all, now);
    kept.apply(daily, now);
    const game_logic::daily_rewards::DailyRewards calendar = kept.calendar(now + 100000);
    expect(calendar.days_size() > 0 && calendar.current_day() < uint32_t(calendar.days_size()));
    kept.missions(now + 100000);
    checkLevels(kept.at(now + 100000), start);
    checkStored(kept, now);
}

// One server for the process: starting one makes its certificates.
test::GsTestServer& server() {
    static test::GsTestServer s(kSigningKey);
    return s;
}

// The session's dates state file, in the run's scratch storage (useDataWithScratchFiles).
const std::string& stateFile() {
    static const std::string path = (std::filesystem::absolute("storage") / "dates_state").string();
    return path;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The dates state file as the stand-in wrote it: a version and snapshot its next start reads.
void expectWritten(int version, const std::string& snapshot) {
    const std::optional<std::string> bytes = readFile(stateFile());
    expect(bytes.has_value());
    int written = -1;
    std::string back, problem;
    expect(local_server::decodeDatesState(*bytes, written, back, problem));
    expect(written == version && back == snapshot);
}

// A replay is served only with a record whose seal holds.
void expectSealedReplay(const std::string& body) {
    pd::ProfileData replay;
    expect(replay.ParsePartialFromString(body));
    expect(test::AttackServer::sealProblem(replay.replay_mode_data().log_data()).empty());
}

// The attack side answers its match-log lists too.
bool isAttackPath(const std::string& path) {
    return path.starts_with("proto_gs_api/star_base/attack/") || path == "proto_gs_api/star_base/owner/match_log";
}

// Saves the dates side took so far.
size_t savesTaken(const test::VelloriaServer& dates) { return dates.saves().size() - size_t(dates.refusedSaves()); }

void session(Reader& in, Reach* reach) {
    // The input's state file, as the stand-in finds it at its start (none when empty).
    const std::string& file = stateFile();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(file + ".broken", ignored);
    const std::string stateBytes = in.bytes(in.uint16());
    if (!stateBytes.empty()) {
        std::ofstream out(file, std::ios::binary);
        out << stateBytes;
        out.close();
        expect(bool(out));
    }
    int version = 0;
    std::string snapshot, problem;
    const bool readable = !stateBytes.empty() && local_server::decodeDatesState(stateBytes, version, snapshot, problem);
    test::GsTestServer& s = server();
    // What the session installed goes with it, after its sides: an input that kept memory
    // would make libFuzzer suspect a leak and run it again.
    struct Forgotten {
        test::GsTestServer& server;
        ~Forgotten() { server.reset(); }
    } forgotten{s};
    test::VelloriaServer dates(s);
    std::string reported;
    local_server::answerDates(dates, KORVESSA_DATES_STORIES_DIR, file,
                              [&reported](const std::string& line) { reported += line + "\n"; });
    if (readable) {
        expect(dates.version() == version && dates.snapshot() == snapshot);
        expect(readFile(file) == stateBytes);
        if (reach) reach->datesStateRead = true;
    } else if (!stateBytes.empty()) {
        // Set aside whole and said so; the dates start afresh.
        expect(!problem.empty() && reported.find(problem) != std::string::npos);
        expect(!std::filesystem::exists(file) && readFile(file + ".broken") == stateBytes);
        expect(dates.version() == 0 && dates.snapshot().empty());
        if (reach) reach->datesStateSetAside = true;
    }
    int kept = dates.version();
    size_t taken = savesTaken(dates);
    // The own base and the attack side are made when a request first asks for them.
    bool ownBase = false;
    std::optional<test::AttackServer> attacks;
    const std::vector<std::string>& paths = requestPaths();
    for (size_t n = 0; n < kMaxRequests && !in.empty(); ++n) {
        const size_t path = in.byte() % paths.size();
        const std::string envelope = in.bytes(in.uint16());
        if (isAttackPath(paths[path]) && !attacks) local_server::answerAttacks(attacks.emplace(s));
        if (paths[path].starts_with("proto_gs_api/star_base/owner/") && !isAttackPath(paths[path]) && !ownBase) {
            local_server::answerGame(s);
            ownBase = true;
        }
        const test::GsTestServer::Handled h = s.handle("/" + paths[path], "application/octet-stream", "quv", envelope);
        expect(h.request.valid == h.request.problem.empty());
        if (savesTaken(dates) != taken) {
            // Each save taken is kept in the file, above the one before.
            expect(savesTaken(dates) == taken + 1 && dates.version() > kept);
            expectWritten(dates.version(), dates.snapshot());
            kept = dates.version();
            ++taken;
            if (reach) ++reach->savesTaken;
        }
        local_server::actionNames(h.request.params);
        const bool answered = h.request.valid && h.answer.success;
        if (answered && paths[path].ends_with("/replay")) expectSealedReplay(h.answer.body);
        if (reach) reach->requests.push_back({path, h.request.problem, answered, h.answer.errorTitle});
    }
}

}  // namespace

const std::vector<std::string>& requestPaths() {
    static const std::vector<std::string> kPaths = [] {
        std::vector<std::string> paths = {"proto_gs_api/star_base/owner/enter",
                                          "proto_gs_api/star_base/owner/apply_actions",
                                          test::DailyProgressServer::kDailyRewardsPath,
                                          test::DailyProgressServer::kMissionsPath,
                                          "proto_gs_api/star_base/owner/match_log",
                                          test::VelloriaServer::kStatePath,
                                          test::VelloriaServer::kSavePath};
        for (const char* attack : {"search", "preview", "enter", "apply_actions", "finish", "replay",
                                   "recreate_spawn_units", "recreate_spawn_units_instantly",
                                   "recreate_units_for_corp_crystals"})
            paths.push_back(std::string("proto_gs_api/star_base/attack/") + attack);
        return paths;
    }();
    return kPaths;
}

std::string sessionInput(const std::string& datesState, const std::vector<SessionRequest>& requests) {
    std::string out(1, '\0');
    putLength(out, datesState.size());
    out += datesState;
    for (const SessionRequest& r : requests) {
        out += char(r.path);
        putLength(out, r.envelope.size());
        out += r.envelope;
    }
    return out;
}

void init(const char* dataDir) {
    fuzz::quietLogAndProtobuf();
    fuzz::useDataWithScratchFiles(dataDir);
    config::init();
    server();
}

void run(const uint8_t* data, size_t size, Reach* reach) {
    if (size == 0) return;
    Reader in{data + 1, size - 1};
    switch (data[0] % 3) {
        case 0: session(in, reach); break;
        case 1: batches(in); break;
        default: keptBaseFile(in); break;
    }
}

}  // namespace fuzz::stand_in
