#pragma once
// The attack tests' world above the model: stand-ins for the profile's attack requests
// and the game session's battle speed that record what they are given, installed for the
// stand-in's life, and the attack-mode data every attack test starts from.

#include <google/protobuf/repeated_ptr_field.h>

#include <cstdint>
#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/ProfileRequests.h"

namespace test_support {

struct AttackFinish {
    bool suka = false;
    std::string stats, savedUnits, endReason;
    int32_t battleTime = 0;
};

class AttackStandIns : public gameAPI::NullProfileRequests, public gameAPI::NullGameSession {
public:
    AttackStandIns() {
        gameAPI::setProfileRequests(this);
        gameAPI::setGameSession(this);
    }
    ~AttackStandIns() override {
        gameAPI::setProfileRequests(nullptr);
        gameAPI::setGameSession(nullptr);
    }
    AttackStandIns(const AttackStandIns&) = delete;
    AttackStandIns& operator=(const AttackStandIns&) = delete;

    bool requestAttackStart(int32_t starPort) override {
        starts.push_back(starPort);
        return startSucceeds;
    }
    bool requestAttackFinish(bool suka, const char* stats, const char* savedUnits, const char* endReason,
                             int32_t battleTime) override {
        // A null text is written down as "(null)", so a test sees that none came.
        auto text = [](const char* s) { return std::string(s ? s : "(null)"); };
        finishes.push_back({suka, text(stats), text(savedUnits), text(endReason), battleTime});
        return finishSucceeds;
    }
    bool isWarOrMassacreAttack() override { return warAttack; }
    void setBattleSpeed(int speed) override { speeds.push_back(speed); }

    bool startSucceeds = true;
    bool finishSucceeds = true;
    bool warAttack = false;
    std::vector<int32_t> starts;
    std::vector<AttackFinish> finishes;
    std::vector<int> speeds;
};

using AttackData = game_logic::profile_data::AttackModeData;

// An attacker named "Attacker" (no experience, rank 1, not in its tutorial) with a level-4
// headquarters and nothing to fight with yet.
inline AttackData attackerData(uint32_t trophies = 0) {
    AttackData data;
    auto* attacker = data.mutable_attacker_info();
    attacker->set_name("Attacker");
    attacker->set_exp(0);
    attacker->set_rank(1);
    attacker->set_trophies(trophies);
    attacker->set_is_tutorial(false);
    data.set_attacker_hq_level(4);
    return data;
}

inline void addStarPort(AttackData& data, uint32_t uid, uint32_t capacity) {
    auto* port = data.add_star_ports();
    port->set_uid(uid);
    port->set_units_capacity(capacity);
}

// Units of `type` (0 the marines); `port` -1 leaves them without a star port.
inline void addUnits(google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>* list, int32_t type,
                     uint32_t count, uint32_t level = 1, int32_t port = -1) {
    auto* u = list->Add();
    u->set_unit_type(static_cast<game_logic::units::UnitType>(type + 1));
    u->set_count(count);
    u->set_level(level);
    if (port >= 0) u->set_star_port_uid(static_cast<uint32_t>(port));
}

// `profile` entered in `mode` with `data`.
inline game_logic::profile_data::ProfileData withAttack(
    game_logic::profile_data::ProfileData profile, const AttackData& data,
    game_logic::profile_data::StarBaseEnterMode mode = game_logic::profile_data::MODE_ATTACK) {
    profile.set_mode(mode);
    *profile.mutable_attack_mode_data() = data;
    return profile;
}

}  // namespace test_support
