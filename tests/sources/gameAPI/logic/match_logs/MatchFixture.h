#pragma once
// Match records as the server sends them, for the match-log tests: a valid match between
// two players, and the bases a record refers to (own, attack in any session status).

#include <string>

#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace matchlogs_test {

inline void setPlayer(game_logic::player_info::PlayerInfo* info, const char* name) {
    info->set_name(name);
    info->set_exp(0);
    info->set_rank(3);
    info->set_trophies(0);
    info->set_is_tutorial(false);
}

// A valid match: `attacker` attacked `defender`, at `time`.
inline game_logic::pvp_match::PVPMatch match(const std::string& id, const char* attacker, const char* defender,
                                             uint32_t time = 1000) {
    game_logic::pvp_match::PVPMatch m;
    m.set_match_id(id);
    m.set_time(time);
    setPlayer(m.mutable_attacker_info(), "Attacker");
    setPlayer(m.mutable_defenser_info(), "Defender");
    m.set_num_stars(2);
    m.set_num_trophies(-7);
    m.set_destroyed_percent(64);
    m.set_attacker_win(true);
    m.set_attacker_player_id(attacker);
    m.set_defenser_player_id(defender);
    return m;
}

inline void addResource(google::protobuf::RepeatedPtrField<game_logic::resources::Resource>* list, int wireType,
                        uint32_t count) {
    auto* r = list->Add();
    r->set_type(static_cast<game_logic::resources::ResourceType>(wireType));
    r->set_count(count);
}

class MatchTest : public starbase_test::StarBaseTest {
protected:
    // An attack base of the fixture in the given session status; the attack answer's
    // attacker has `forceUnits` free recreations.
    gameAPI::StarBase& attackBase(int32_t status, uint32_t forceUnits = 0) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        profile.set_mode(game_logic::profile_data::MODE_ATTACK);
        auto* data = profile.mutable_attack_mode_data();
        data->mutable_attacker_info()->CopyFrom(profile.player_info());
        if (forceUnits) data->mutable_attacker_info()->set_force_unit_counter(forceUnits);
        data->set_attacker_hq_level(3);
        gameAPI::StarBase& base = load(profile);
        base.getAttackInfoPtr()->setStatus(status);
        return base;
    }
};

}  // namespace matchlogs_test
