#pragma once
// The least answer of a player's own base: the fields a profile must have, no building.
#include "profile_data.pb.h"

namespace fuzz {

inline game_logic::profile_data::ProfileData ownProfile(const char* playerId) {
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id(playerId);
    profile.set_mode(game_logic::profile_data::MODE_OWN);
    profile.mutable_star_base()->set_last_uid(0);
    auto* player = profile.mutable_player_info();
    player->set_name("Fuzz");
    player->set_exp(0);
    player->set_rank(1);
    player->set_trophies(0);
    player->set_is_tutorial(false);
    return profile;
}

}  // namespace fuzz
