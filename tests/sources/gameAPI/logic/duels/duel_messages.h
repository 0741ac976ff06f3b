#pragma once
// Duel answers for the tests: a state with its required configuration and participants
// with every field the message requires.

#include <string>

#include "pvp_duel.pb.h"

namespace duel_test {

namespace pv = game_logic::pvp_duel;

inline pv::DuelStateInfo duelState(pv::PvpDuelStatus status) {
    pv::DuelStateInfo s;
    s.set_status(status);
    auto* config = s.mutable_config();
    config->set_win_to_next_level(3);
    config->set_value_5(0);
    config->set_update_period_state(2);
    return s;
}

inline pv::DuelPlayerStateInfo* addPlayer(pv::DuelStateInfo& s, const std::string& id, bool winner, uint32_t wins = 0,
                                          uint32_t losses = 0, uint32_t streak = 0) {
    pv::DuelPlayerStateInfo* p = s.add_players();
    p->set_player_id(id);
    p->set_player_name("name-" + id);
    p->set_corporation_id("corp-" + id);
    p->set_corporation_name("Corp " + id);
    p->set_country("DE");
    p->set_destroy_percent(40);
    p->set_value_7(0);
    p->set_is_winner(winner);
    p->set_opponent_wins(1);
    p->set_wins(wins);
    p->set_losses(losses);
    p->set_streak(streak);
    return p;
}

inline game_logic::rewards::RewardItem* addItem(pv::DuelStateInfo& s, game_logic::rewards::RewardItemType type,
                                                uint32_t count) {
    auto* reward = s.mutable_reward();
    if (!reward->has_id()) reward->set_id(7);
    auto* item = reward->add_items();
    item->set_type(type);
    item->set_count(count);
    return item;
}

inline std::string bytesOf(const google::protobuf::MessageLite& m) { return m.SerializePartialAsString(); }

}  // namespace duel_test
