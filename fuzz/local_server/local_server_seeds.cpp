// The local_server target's session seeds, and the check that they reach what the target
// is for.
//
//   local_server_seeds write DIR   writes session_*.bin: envelopes filled and signed by the
//                                  client's own request code with the target's signing key
//   local_server_seeds check DIR   runs every input in DIR as the target does; fails unless
//                                  they reach the envelope's client information, signature
//                                  and parameter checks, a successful answer of every
//                                  responder path, a dates state file read, a broken one
//                                  set aside and a save taken
//
// The seeds in fuzz/corpus/local_server/session_*.bin were made with "write"; make them
// again when the envelope or the client's version changes (the check fails then).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/platform_callbacks.h"
#include "fuzz/local_server/stand_in_input.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/network_settings.h"
#include "tools/local_server/dates_content.h"
#include "tools/tools.h"
#include "units.pb.h"
#include "user_actions.pb.h"

namespace {

namespace si = fuzz::stand_in;

// --- the client side ---

bool platformParam(int number, char* out, unsigned size) {
    static const std::map<int, const char*> kParams = {{0, "fuzz-model"}, {1, "Linux"},         {2, "6"},
                                                       {3, "UTC"},        {5, "en_US"},         {6, "no_bundle"},
                                                       {7, "fuzz-vendor"}};
    const auto p = kParams.find(number);
    if (p == kParams.end()) return false;
    std::snprintf(out, size, "%s", p->second);
    return true;
}

void useKey(const char* key) {
    network_settings::Settings settings = network_settings::defaults();
    settings.signingKey = key;
    network_settings::set(settings);
}

bool startClient() {
    gPlatformCallbacks.getParam = platformParam;
    network_settings::ClientIdentity identity;
    identity.deviceId = "fuzz-device";
    network_settings::setIdentity(identity);
    useKey(si::kSigningKey);
    GSProtocol::setServerURL(simple_string<512>("https://127.0.0.1/"));
    GSProtocol::Sources sources;
    sources.accountId = [] { return "fuzz-account"; };
    GSProtocol::setSources(sources);
    if (!GSProtocol::initClientInfo()) return false;
    GSProtocol::updateAccountInfo();
    return true;
}

size_t pathIndex(const std::string& path) {
    const std::vector<std::string>& paths = si::requestPaths();
    const size_t i = size_t(std::find(paths.begin(), paths.end(), path) - paths.begin());
    if (i == paths.size()) {
        std::fprintf(stderr, "no request path '%s'\n", path.c_str());
        std::exit(2);
    }
    return i;
}

// A request as the client sends it to `path`.
si::SessionRequest request(const std::string& path, const gs_protocol::KeyValues& params = {}) {
    simple_string<512> url;
    if (!GSProtocol::constructURL(url, path.c_str()) || !GSProtocol::fillRequestBuffers(url.c_str(), params)) {
        std::fprintf(stderr, "the client could not fill the request to '%s'\n", path.c_str());
        std::exit(2);
    }
    return {pathIndex(path), GSProtocol::getSharedRequest().SerializeAsString()};
}

gs_protocol::KeyValues texts(std::initializer_list<std::pair<const char*, std::string>> values) {
    gs_protocol::KeyValues params;
    for (const auto& [key, value] : values)
        gs_protocol::add(params, key, unsigned(std::strlen(key)), value.data(), unsigned(value.size()));
    return params;
}

struct Arg {
    const char* name;
    int32_t intValue = 0;
    std::string data{};
    bool isFloat = false;
    float floatValue = 0;
};

// A batch of user actions, numbered from `first`, each as the client's action queue sends it.
gs_protocol::KeyValues actions(uint32_t first, const std::vector<std::pair<const char*, std::vector<Arg>>>& list) {
    gs_protocol::KeyValues params;
    for (const auto& [name, args] : list) {
        game_logic::user_actions::StarBaseUserAction a;
        a.set_name(name);
        a.set_time(1);
        a.set_action_index(first++);
        for (const Arg& arg : args) {
            auto* x = a.add_args();
            x->set_name(arg.name);
            if (!arg.data.empty()) x->set_data(arg.data);
            else if (arg.isFloat) x->set_float_value(arg.floatValue);
            else x->set_int_value(arg.intValue);
        }
        const std::string bytes = a.SerializeAsString();
        gs_protocol::add(params, "action", 6, bytes.data(), unsigned(bytes.size()));
    }
    return params;
}

void putLittleEndian(std::string& out, uint32_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(bits >> (8 * i) & 0xff);
}

// A battle record: version, timer, one main-army spawn, the finish and the seal.
std::string sealedRecord() {
    std::string r(1, '\x12');
    const float timer = 180.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &timer, 4);
    putLittleEndian(r, bits, 4);
    r += std::string("\x02\x00", 2);
    putLittleEndian(r, 5, 2);
    putLittleEndian(r, 3, 2);
    r += "\x0c\x0e";
    simple_string<33> hex;
    tools::md5Hex(r.data(), int(r.size()), hex);
    putLittleEndian(r, uint32_t(r.size()), 4);
    return r + hex.c_str() + std::string(1, '\0');
}

std::string int32Bytes(int32_t v) {
    std::string out;
    putLittleEndian(out, uint32_t(v), 4);
    return out;
}

const std::string kAttack = "proto_gs_api/star_base/attack/";

// A whole attack: the search, the start, the record and the battle in two batches, the
// finish and one recreation of the lost units; the first also previews, replays and
// lists the matches.
std::vector<si::SessionRequest> attackSession(const char* recreation, bool full) {
    std::vector<si::SessionRequest> session;
    if (full) session.push_back(request(kAttack + "preview", texts({{"player_id", "local-defender"}})));
    session.push_back(request(kAttack + "search"));
    gs_protocol::KeyValues start = texts({{"player_id", "local-defender"}});
    gs_protocol::addInt32(start, "star_port_build_id", 101);
    session.push_back(request(kAttack + "enter", start));
    const std::string record = sealedRecord();
    const int32_t marine = game_logic::units::UNIT_SPACE_MARINE;
    session.push_back(request(kAttack + "apply_actions",
                              actions(1, {{"attack_log", {{.name = "data", .data = record.substr(0, 8)}}},
                                          {"unit_spawn", {{.name = "type", .intValue = marine}}},
                                          {"unit_spawn", {{.name = "type", .data = int32Bytes(marine)}}}})));
    session.push_back(request(
        kAttack + "apply_actions",
        actions(4, {{"attack_log", {{.name = "data", .data = record.substr(8)}}},
                    {"building_hit", {{.name = "titan_grab_count", .isFloat = true, .floatValue = 120.5f}}},
                    {"attack_progress", {{.name = "total_destroyed_persent", .intValue = 60}, {.name = "hq_destroyed", .intValue = 1}}}})));
    gs_protocol::KeyValues finish = texts({{"stats", "spawned 2"}, {"saved_units", ""}, {"end_reason", "time"}});
    gs_protocol::addBool(finish, "suka", false);
    gs_protocol::addInt32(finish, "battle_time", 75);
    session.push_back(request(kAttack + "finish", finish));
    if (full) {
        session.push_back(request(kAttack + "replay", texts({{"match_id", "match-1"}})));
        for (const char* type : {"attack", "defence"})
            session.push_back(request("proto_gs_api/star_base/owner/match_log", texts({{"log_type", type}})));
    }
    session.push_back(request(kAttack + recreation, texts({{"match_id", "match-1"}})));
    return session;
}

// The own base: entered, a batch of upgrades and a collection, the same batch again (the
// ledger answers it as applied), the calendar and the missions.
std::vector<si::SessionRequest> ownBaseSession() {
    const gs_protocol::KeyValues batch =
        actions(1, {{"building_upgrade_start", {{.name = "objUID", .intValue = 3}}},
                    {"mine_collect_resources", {{.name = "objUID", .intValue = 3}}},
                    {"building_upgrade_instantly", {{.name = "objUID", .intValue = 4}, {.name = "crystals", .intValue = 20}}}});
    return {request("proto_gs_api/star_base/owner/enter"),
            request("proto_gs_api/star_base/owner/apply_actions", batch),
            request("proto_gs_api/star_base/owner/apply_actions", batch),
            request("proto_gs_api/star_base/owner/update_daily_rewards"),
            request("proto_gs_api/star_base/owner/update_missions")};
}

const char* const kSnapshot =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>mira_scene_1</key>"
    "<string>{\"flows\":{}}</string></dict>\n</plist>\n";

// A kept dates state, read back, a newer save taken and a stale one refused.
std::vector<si::SessionRequest> datesSession() {
    return {request("proto_gs_api/velloria/get_player_state"),
            request("proto_gs_api/velloria/save_player_state", texts({{"state_version", "4"}, {"state_snapshot", kSnapshot}})),
            request("proto_gs_api/velloria/save_player_state", texts({{"state_version", "4"}, {"state_snapshot", kSnapshot}})),
            request("proto_gs_api/velloria/get_player_state")};
}

// What the checks refuse: a request signed with another key, one from a client of another
// version, a cut envelope, and a finish whose battle time is not 4 bytes.
std::vector<si::SessionRequest> refusedSession() {
    std::vector<si::SessionRequest> session;
    useKey("another-key");
    session.push_back(request("proto_gs_api/star_base/owner/enter"));
    useKey(si::kSigningKey);
    si::SessionRequest other = request("proto_gs_api/star_base/owner/enter");
    gs_protocol::Request envelope;
    envelope.ParseFromString(other.envelope);
    envelope.mutable_client_info()->mutable_application()->set_version("0.0.1");
    other.envelope = envelope.SerializeAsString();
    session.push_back(other);
    si::SessionRequest cut = request("proto_gs_api/star_base/owner/enter");
    cut.envelope.resize(cut.envelope.size() / 2);
    session.push_back(cut);
    gs_protocol::KeyValues finish;
    gs_protocol::add(finish, "battle_time", 11, "\x4b\x00\x00", 3);
    session.push_back(request(kAttack + "finish", finish));
    return session;
}

int write(const std::string& dir) {
    if (!startClient()) {
        std::fprintf(stderr, "the client information could not be filled\n");
        return 2;
    }
    const std::map<std::string, std::string> seeds = {
        {"session_own_base", si::sessionInput({}, ownBaseSession())},
        {"session_attack", si::sessionInput({}, attackSession("recreate_spawn_units", true))},
        {"session_attack_instantly", si::sessionInput({}, attackSession("recreate_spawn_units_instantly", false))},
        {"session_attack_corp_crystals", si::sessionInput({}, attackSession("recreate_units_for_corp_crystals", false))},
        {"session_dates", si::sessionInput(local_server::encodeDatesState(3, kSnapshot), datesSession())},
        {"session_refused", si::sessionInput("korvessa-dates-state 1 x\n", refusedSession())},
    };
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(dir + "/" + name + ".bin", std::ios::binary);
        out << bytes;
        if (!out) {
            std::fprintf(stderr, "cannot write '%s/%s.bin'\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}

// --- the check ---

int check(const std::string& dir) {
    si::init(KORVESSA_DATA_DIR);
    si::Reach reach;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(dir, failed)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        si::run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &reach);
    }
    if (failed) {
        std::fprintf(stderr, "cannot read '%s': %s\n", dir.c_str(), failed.message().c_str());
        return 1;
    }
    std::set<std::string> refusals;
    std::set<size_t> answered;
    for (const si::Reach::Request& r : reach.requests) {
        if (!r.problem.empty()) refusals.insert(r.problem);
        if (!r.refusal.empty()) refusals.insert(r.refusal);
        if (r.answered) answered.insert(r.path);
    }
    std::vector<std::string> missing;
    for (const char* refusal : {"client information", "signature", "envelope does not parse or lacks a required part",
                                "BAD_PARAMS"})
        if (!refusals.count(refusal)) missing.push_back(std::string("a request refused with '") + refusal + "'");
    for (size_t i = 0; i < si::requestPaths().size(); ++i)
        if (!answered.count(i)) missing.push_back("a successful answer of '" + si::requestPaths()[i] + "'");
    if (!reach.datesStateRead) missing.push_back("a dates state file read");
    if (!reach.datesStateSetAside) missing.push_back("a broken dates state file set aside");
    if (reach.savesTaken == 0) missing.push_back("a dates save taken");
    for (const std::string& m : missing) std::fprintf(stderr, "no seed in '%s' reaches %s\n", dir.c_str(), m.c_str());
    std::printf("%zu requests, %zu of %zu paths answered, %zu kinds of refusal\n", reach.requests.size(),
                answered.size(), si::requestPaths().size(), refusals.size());
    return missing.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) return write(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2]);
    std::fprintf(stderr, "usage: %s write|check DIR\n", argv[0]);
    return 2;
}
