#include "tools/gs_server/AttackServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "resources.pb.h"
#include "technology.pb.h"
#include "units.pb.h"
#include "user_actions.pb.h"

namespace test {

namespace pd = game_logic::profile_data;
namespace pm = game_logic::pvp_match;

namespace {

constexpr const char* kAttackBase = "proto_gs_api/star_base/attack";
constexpr const char* kMatchLogPath = "proto_gs_api/star_base/owner/match_log";
constexpr const char* kRecreations[] = {"recreate_spawn_units", "recreate_spawn_units_instantly",
                                        "recreate_units_for_corp_crystals"};
// The seal: code 12, code 14, a 4-byte count, 32 hexadecimal digits and a zero byte.
constexpr size_t kSealTail = 4 + 32 + 1;
constexpr size_t kHeaderSize = 5;
constexpr uint8_t kRecordVersion = 18;

// The server's price of recreating one lost unit.
constexpr uint32_t kTitanPerUnit = 10;
constexpr uint32_t kCrystalsPerUnit = 1;
constexpr uint32_t kSecondsPerUnit = 30;

Answer refusal(int code, const char* title, const std::string& message) {
    Answer a;
    a.success = false;
    a.errorCode = code;
    a.errorTitle = title;
    a.errorMessage = message;
    return a;
}

uint32_t now() { return static_cast<uint32_t>(time(nullptr)); }

std::optional<int32_t> int32Param(const ReceivedRequest& r, const char* key, std::string& problem) {
    const std::string* v = r.find(key);
    if (!v) return std::nullopt;
    if (v->size() != 4) {
        problem = std::string("'") + key + "' has " + std::to_string(v->size()) + " bytes, not 4";
        return std::nullopt;
    }
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>((*v)[i]);
    return static_cast<int32_t>(bits);
}

const game_logic::user_actions::StarBaseUserActionArg* arg(const game_logic::user_actions::StarBaseUserAction& a,
                                                           const char* name) {
    for (const auto& x : a.args())
        if (x.name() == name) return &x;
    return nullptr;
}

std::optional<int32_t> argInt(const game_logic::user_actions::StarBaseUserAction& a, const char* name) {
    const auto* x = arg(a, name);
    if (!x) return std::nullopt;
    if (x->has_int_value()) return x->int_value();
    if (x->data().size() == 4) {
        uint32_t bits = 0;
        for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>(x->data()[i]);
        return static_cast<int32_t>(bits);
    }
    return std::nullopt;
}

float argFloat(const game_logic::user_actions::StarBaseUserAction& a, const char* name) {
    const auto* x = arg(a, name);
    if (!x) return 0.0f;
    if (x->has_float_value()) return x->float_value();
    if (x->data().size() == 4) {
        float f = 0.0f;
        memcpy(&f, x->data().data(), 4);
        return f;
    }
    return 0.0f;
}

// Counts by the game's type (the message value), kept in type order.
using Counts = std::map<int32_t, uint32_t>;

uint32_t levelOf(const google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>& groups, int32_t type) {
    for (const auto& g : groups)
        if (g.unit_type() == type) return g.level();
    return 1;
}

}  // namespace

struct AttackServer::State {
    // What the server knows of one account between its requests.
    struct Session {
        bool targetServed = false;
        std::string openMatch;
        int64_t lastActionIndex = -1;
        // The open match's battle, from its actions.
        Counts mainSpawns, extraSpawns, techs;
        uint32_t destroyedPercent = 0;
        bool hqDestroyed = false;
        double grabbed[3] = {};
    };

    mutable std::mutex mutex;
    std::string playerId;
    bool hasTarget = false;
    pd::ProfileData target;  // mode MODE_ATTACK, with its attack-mode data
    std::vector<StoredMatch> matches;
    std::map<std::string, Session> sessions;
    std::vector<std::string> problems;
    uint32_t nextMatch = 1;

    StoredMatch* findMatch(const std::string& id) {
        for (StoredMatch& m : matches)
            if (m.id == id) return &m;
        return nullptr;
    }

    std::string makeMatchId() {
        std::string id;
        do {
            id = "match-" + std::to_string(nextMatch++);
        } while (findMatch(id));
        return id;
    }

    Answer targetAnswer(const ReceivedRequest& r, bool preview) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!hasTarget) return refusal(409, "NO_OPPONENT", "no base to attack");
        if (preview && r.param("player_id") != target.player_id())
            return refusal(400, "PLAYER_NOT_FOUND", "no base of player '" + r.param("player_id") + "'");
        Session& s = sessions[r.accountId];
        // A match left open is abandoned: the client went on to another base.
        s = Session();
        s.targetServed = true;
        return {.body = target.SerializePartialAsString()};
    }

    Answer enter(const ReceivedRequest& r) {
        std::string problem;
        const std::optional<int32_t> starPort = int32Param(r, "star_port_build_id", problem);
        if (!problem.empty()) return refusal(400, "BAD_PARAMS", problem);
        std::lock_guard<std::mutex> lock(mutex);
        Session& s = sessions[r.accountId];
        if (!s.targetServed) return refusal(409, "NO_TARGET", "no base was given to attack");
        const std::string* player = r.find("player_id");
        if (player && *player != target.player_id())
            return refusal(400, "WRONG_TARGET", "'" + *player + "' is not the base given to attack");
        // A repeated start (its answer was lost) keeps the match it opened.
        if (!s.openMatch.empty()) return {};
        StoredMatch m;
        m.id = makeMatchId();
        m.accountId = r.accountId;
        m.starPortBuildId = starPort.value_or(-1);
        m.base = target;
        m.match.set_match_id(m.id);
        m.match.set_start_time(now());
        matches.push_back(std::move(m));
        s.openMatch = matches.back().id;
        return {};
    }

    Answer applyActions(const ReceivedRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        Session& s = sessions[r.accountId];
        StoredMatch* m = s.openMatch.empty() ? nullptr : findMatch(s.openMatch);
        forEachAction(
            r,
            [&](const game_logic::user_actions::StarBaseUserAction& action) {
                if (!m) return;  // outside a battle nothing here is kept
                if (action.has_action_index()) {
                    // A batch sent again after its answer was lost brings the same indexes.
                    if (static_cast<int64_t>(action.action_index()) <= s.lastActionIndex) {
                        problems.push_back("action " + std::to_string(action.action_index()) + " ('" +
                                           action.name() + "') arrived again");
                        return;
                    }
                    s.lastActionIndex = action.action_index();
                }
                takeAction(s, *m, action);
            },
            &problems);
        return {};
    }

    void takeAction(Session& s, StoredMatch& m, const game_logic::user_actions::StarBaseUserAction& a) {
        const std::string& name = a.name();
        if (name == "attack_log") {
            const auto* data = arg(a, "data");
            if (!data || !data->has_data()) {
                problems.push_back("an 'attack_log' action without its \"data\"");
                return;
            }
            m.slices.push_back(data->data());
            m.record += data->data();
        } else if (name == "unit_spawn") {
            if (auto t = argInt(a, "type")) ++s.mainSpawns[*t];
        } else if (name == "additional_units_spawn") {
            if (auto t = argInt(a, "units_type")) ++s.extraSpawns[*t];
        } else if (name == "technology_spawn") {
            if (auto t = argInt(a, "technology_type")) ++s.techs[*t];
        } else if (name == "attack_progress") {
            s.destroyedPercent = static_cast<uint32_t>(std::clamp(argInt(a, "total_destroyed_persent").value_or(0), 0, 100));
            s.hqDestroyed = argInt(a, "hq_destroyed").value_or(0) != 0;
        } else if (name == "building_hit") {
            static constexpr const char* kGrab[3] = {"titan_grab_count", "energy_grab_count", "antimatter_grab_count"};
            for (int i = 0; i < 3; ++i) s.grabbed[i] += std::max(0.0f, argFloat(a, kGrab[i]));
        }
    }

    Answer finish(const ReceivedRequest& r) {
        std::string problem;
        const std::string* suka = r.find("suka");
        if (suka && suka->size() != 1) problem = "'suka' has " + std::to_string(suka->size()) + " bytes, not 1";
        const std::optional<int32_t> battleTime = int32Param(r, "battle_time", problem);
        if (!problem.empty()) return refusal(400, "BAD_PARAMS", problem);
        std::lock_guard<std::mutex> lock(mutex);
        Session& s = sessions[r.accountId];
        StoredMatch* m = s.openMatch.empty() ? nullptr : findMatch(s.openMatch);
        if (!m) return refusal(409, "NO_ATTACK", "no attack was started");
        m->suka = suka && (*suka)[0] != 0;
        m->battleTime = battleTime.value_or(-1);
        m->stats = r.param("stats");
        m->savedUnitsText = r.param("saved_units");
        m->endReason = r.param("end_reason");
        m->sealProblem = sealProblem(m->record);
        buildResult(s, *m);
        m->finished = true;
        s.openMatch.clear();
        return {.body = m->match.SerializePartialAsString()};
    }

    void buildResult(const Session& s, StoredMatch& m) {
        const pd::AttackModeData& attack = m.base.attack_mode_data();
        pm::PVPMatch& out = m.match;
        out.set_time(now());
        *out.mutable_attacker_info() = attack.attacker_info();
        *out.mutable_defenser_info() = m.base.player_info();
        out.set_attacker_player_id(playerId);
        out.set_defenser_player_id(m.base.player_id());
        const uint32_t stars = (s.hqDestroyed ? 1 : 0) + (s.destroyedPercent >= 50 ? 1 : 0) +
                               (s.destroyedPercent >= 100 ? 1 : 0);
        out.set_num_stars(stars);
        out.set_num_trophies(static_cast<int>(stars) < attack.trophies_by_stars_size()
                                 ? attack.trophies_by_stars(static_cast<int>(stars))
                                 : 0);
        out.set_destroyed_percent(s.destroyedPercent);
        out.set_attacker_win(stars > 0);

        uint32_t lost = 0;
        Counts spawnedLevels;
        auto addUnits = [](google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>* list, int32_t type,
                               uint32_t count, uint32_t level) {
            if (!game_logic::units::UnitType_IsValid(type) || count == 0) return;
            game_logic::units::UnitAttack* u = list->Add();
            u->set_unit_type(static_cast<game_logic::units::UnitType>(type));
            u->set_count(count);
            u->set_level(level);
        };
        for (const auto& [type, count] : s.mainSpawns) {
            addUnits(out.mutable_spawned_units(), type, count, levelOf(attack.own_units(), type));
            lost += count;
        }
        for (const auto& [extraType, count] : s.extraSpawns) {
            const int32_t type = extraType;
            const bool reinforcement = std::any_of(attack.reinforcement_units().begin(),
                                                   attack.reinforcement_units().end(),
                                                   [type](const auto& g) { return g.unit_type() == type; });
            addUnits(out.mutable_spawned_units(), type, count,
                     levelOf(reinforcement ? attack.reinforcement_units() : attack.daily_units(), type));
        }
        // Kept: the main army of the star port named at the start, less what was spawned. A
        // group of no listed port belongs to the main army whichever port was chosen.
        auto ofListedPort = [&attack](const game_logic::units::UnitAttack& g) {
            if (!g.has_star_port_uid()) return false;
            for (const auto& p : attack.star_ports())
                if (p.uid() == g.star_port_uid()) return true;
            return false;
        };
        Counts kept;
        for (const auto& g : attack.own_units())
            if (!ofListedPort(g) || static_cast<int64_t>(g.star_port_uid()) == m.starPortBuildId)
                kept[g.unit_type()] += g.count();
        for (const auto& [type, count] : kept) {
            auto spent = s.mainSpawns.find(type);
            const uint32_t used = spent == s.mainSpawns.end() ? 0 : spent->second;
            addUnits(out.mutable_saved_units(), type, count > used ? count - used : 0, levelOf(attack.own_units(), type));
        }
        static constexpr game_logic::resources::ResourceType kTypes[3] = {
            game_logic::resources::RESOURCE_TITAN, game_logic::resources::RESOURCE_ENERGY,
            game_logic::resources::RESOURCE_ANTIMATTER};
        for (int i = 0; i < 3; ++i) {
            if (s.grabbed[i] < 1.0) continue;
            game_logic::resources::Resource* res = out.add_grab_resources();
            res->set_type(kTypes[i]);
            res->set_count(static_cast<uint32_t>(s.grabbed[i]));
        }
        for (const auto& [type, count] : s.techs) {
            if (!game_logic::technology::TechnologyType_IsValid(type)) continue;
            uint32_t level = 1;
            for (const auto& t : attack.technologies())
                if (t.tech_type() == type) level = t.level();
            auto* used = out.add_used_techs();
            used->set_tech_type(static_cast<game_logic::technology::TechnologyType>(type));
            used->set_count(count);
            used->set_level(level);
        }
        out.set_can_recreate_units(lost > 0);
        if (lost > 0) {
            game_logic::resources::Resource* price = out.mutable_units_recreation_cost();
            price->set_type(game_logic::resources::RESOURCE_TITAN);
            price->set_count(lost * kTitanPerUnit);
            out.set_units_recreation_cost_crystals(lost * kCrystalsPerUnit);
            out.set_units_recreation_cost_crystals_without_discount(lost * kCrystalsPerUnit);
            out.set_units_recreation_time(lost * kSecondsPerUnit);
        }
    }

    Answer replay(const ReceivedRequest& r) {
        const std::string id = r.param("match_id");
        std::lock_guard<std::mutex> lock(mutex);
        StoredMatch* m = findMatch(id);
        if (!m || !m->finished) return refusal(400, "MATCH_NOT_FOUND", "no finished match '" + id + "'");
        if (!m->sealProblem.empty()) return refusal(409, "REPLAY_BROKEN", "the record of '" + id + "' " + m->sealProblem);
        if (m->record.empty()) return refusal(409, "REPLAY_BROKEN", "match '" + id + "' has no record");
        pd::ProfileData answer = m->base;
        answer.set_mode(pd::MODE_REPLAY);
        answer.mutable_replay_mode_data()->set_log_data(m->record);
        Session& s = sessions[r.accountId];
        s = Session();
        return {.body = answer.SerializePartialAsString()};
    }

    Answer recreate(const ReceivedRequest& r, const char* suffix) {
        const std::string id = r.param("match_id");
        std::lock_guard<std::mutex> lock(mutex);
        StoredMatch* m = findMatch(id);
        if (!m || !m->finished) return refusal(400, "MATCH_NOT_FOUND", "no finished match '" + id + "'");
        if (m->match.attacker_player_id() != playerId)
            return refusal(409, "CANNOT_RECREATE", "the units of '" + id + "' are not this player's");
        if (!m->match.can_recreate_units())
            return refusal(409, "CANNOT_RECREATE", "the units of '" + id + "' cannot be recreated");
        m->match.set_can_recreate_units(false);
        m->recreations.push_back(suffix);
        return {};
    }

    Answer matchLog(const ReceivedRequest& r) {
        const std::string type = r.param("log_type");
        const bool attack = type == "attack";
        if (!attack && type != "defence") return refusal(400, "WRONG_LOG_TYPE", "log type '" + type + "'");
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<const StoredMatch*> listed;
        for (const StoredMatch& m : matches) {
            if (!m.finished) continue;
            const std::string& who = attack ? m.match.attacker_player_id() : m.match.defenser_player_id();
            if (who == playerId) listed.push_back(&m);
        }
        // Newest first; the order of keeping among equal times.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const StoredMatch* a, const StoredMatch* b) { return a->match.time() > b->match.time(); });
        pm::PVPMatchLog log;
        for (const StoredMatch* m : listed) *log.add_matches() = m->match;
        return {.body = log.SerializePartialAsString()};
    }
};

AttackServer::AttackServer(GsTestServer& server, std::string playerId)
    : mState(std::make_shared<State>()), mSide(server) {
    mState->playerId = std::move(playerId);
    // The responders hold the state, so an answer still running outlives this object safely.
    std::shared_ptr<State> state = mState;
    const std::string base = kAttackBase;
    auto install = [this](const std::string& path, Responder responder) { mSide.answer(path, std::move(responder)); };
    install(base + "/search", [state](const ReceivedRequest& r) { return state->targetAnswer(r, false); });
    install(base + "/preview", [state](const ReceivedRequest& r) { return state->targetAnswer(r, true); });
    install(base + "/enter", [state](const ReceivedRequest& r) { return state->enter(r); });
    install(base + "/apply_actions", [state](const ReceivedRequest& r) { return state->applyActions(r); });
    install(base + "/finish", [state](const ReceivedRequest& r) { return state->finish(r); });
    install(base + "/replay", [state](const ReceivedRequest& r) { return state->replay(r); });
    for (const char* suffix : kRecreations)
        install(base + "/" + suffix, [state, suffix](const ReceivedRequest& r) { return state->recreate(r, suffix); });
    install(kMatchLogPath, [state](const ReceivedRequest& r) { return state->matchLog(r); });
}

void AttackServer::setTarget(const pd::ProfileData& base, const pd::AttackModeData& attack) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->target = base;
    mState->target.set_mode(pd::MODE_ATTACK);
    *mState->target.mutable_attack_mode_data() = attack;
    mState->target.clear_replay_mode_data();
    mState->hasTarget = true;
}

std::vector<StoredMatch> AttackServer::matches() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->matches;
}

std::optional<StoredMatch> AttackServer::find(const std::string& matchId) const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    const StoredMatch* m = mState->findMatch(matchId);
    if (!m) return std::nullopt;
    return *m;
}

std::string AttackServer::addMatch(pm::PVPMatch match, const std::string& record) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    StoredMatch m;
    m.id = match.match_id().empty() || mState->findMatch(match.match_id()) ? mState->makeMatchId() : match.match_id();
    match.set_match_id(m.id);
    m.finished = true;
    m.record = record;
    if (!record.empty()) m.slices.push_back(record);
    m.match = std::move(match);
    m.base = mState->target;
    mState->matches.push_back(std::move(m));
    return mState->matches.back().id;
}

std::vector<std::string> AttackServer::problems() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->problems;
}

std::string AttackServer::sealProblem(const std::string& record) {
    if (record.empty()) return "is empty";
    if (record.size() < kHeaderSize + 2 + kSealTail) return "is too short for a seal (" + std::to_string(record.size()) + " bytes)";
    if (static_cast<uint8_t>(record[0]) != kRecordVersion)
        return "has version " + std::to_string(static_cast<uint8_t>(record[0])) + ", not 18";
    const size_t sealed = record.size() - kSealTail;  // bytes up to and including code 14
    uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<uint8_t>(record[sealed + i]);
    if (count != sealed) return "counts " + std::to_string(count) + " bytes where " + std::to_string(sealed) + " are sealed";
    if (record[sealed - 1] != 14 || record[sealed - 2] != 12) return "does not end with codes 12 and 14";
    if (record.back() != '\0') return "has no zero byte after its digest";
    const std::string digest = record.substr(sealed + 4, 32);
    if (digest != md5Hex(record.substr(0, sealed))) return "has the digest '" + digest + "', not the MD5 of its bytes";
    return {};
}

}  // namespace test
