#include <gtest/gtest.h>

#include <cstdint>

#include "pvp_duel.pb.h"
#include "pvp_duel_tournament.pb.h"
#include "strongest_top.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using wire::bytesOf;
using wire::hex;

namespace duel = game_logic::pvp_duel;
namespace cup = game_logic::pvp_duel_tournament;
namespace top = game_logic::strongest_top;

namespace {

// Fields 4, 5 and 6 are the required ones of a duel configuration.
const std::string kConfig = hex("20 03 28 00 30 01");

// Fields 1 to 9 are the required ones of a participant.
std::string participant(const std::string& extra = "", bool withValue7 = true) {
  return wire::len(1, "p1") + wire::len(2, "Ann") + wire::len(3, "c1") + wire::len(4, "Corp") + wire::len(5, "de") +
         wire::vint(6, 80) + (withValue7 ? wire::vint(7, 0) : "") + wire::vint(8, 1) + wire::vint(9, 4) + extra;
}

std::string state(uint64_t status, const std::string& extra = "") {
  return wire::vint(1, status) + wire::len(3, kConfig) + extra;
}

}  // namespace

TEST(PvpDuelWire, StateParsesFieldByField) {
  const std::string player = participant(wire::vint(10, 11) + wire::vint(11, 12) + wire::vint(12, 1) + wire::vint(13, 13) +
                                         wire::vint(14, 14) + wire::vint(15, 15) + wire::vint(17, 17) +
                                         wire::vint(18, 60) + wire::vint(19, 19) + wire::vint(20, 1));
  const std::string config = wire::vint(1, 1) + wire::len(2, hex("08 01 10 02 18 05")) + wire::len(3, hex("08 03 10 04")) +
                             kConfig + wire::vint(7, 7) + wire::len(8, hex("08 01 20 04")) +
                             wire::len(9, hex("08 0a 10 14 18 1e 20 28"));
  const std::string in = wire::vint(1, 4) + wire::len(2, player) + wire::len(3, config) + wire::vint(4, 2) +
                         wire::vint(5, 500) + wire::vint(6, 6) + wire::vint(8, 1) + wire::vint(9, 0) + wire::vint(10, 10) +
                         wire::len(11, hex("08 09")) + wire::vint(12, 600);
  duel::DuelStateInfo s;
  ASSERT_TRUE(s.ParseFromString(in));
  EXPECT_EQ(s.status(), duel::PVP_DUEL_STARTED);
  const duel::DuelPlayerStateInfo& p = s.players(0);
  EXPECT_EQ(p.player_id(), "p1");
  EXPECT_EQ(p.player_name(), "Ann");
  EXPECT_EQ(p.corporation_id(), "c1");
  EXPECT_EQ(p.corporation_name(), "Corp");
  EXPECT_EQ(p.country(), "de");
  EXPECT_EQ(p.destroy_percent(), 80u);
  EXPECT_TRUE(p.is_winner());
  EXPECT_EQ(p.opponent_wins(), 4u);
  EXPECT_EQ(p.match_id(), 11u);
  EXPECT_EQ(p.finish_timestamp(), 12u);
  EXPECT_EQ(p.wins(), 13u);
  EXPECT_EQ(p.losses(), 14u);
  EXPECT_EQ(p.streak(), 15u);
  EXPECT_EQ(p.duel_finish_timestamp(), 17u);
  EXPECT_EQ(p.rank(), game_logic::ratings::RANK_FIRST_SERGEANT);
  EXPECT_TRUE(p.gold_nick());
  const duel::PVPDuelConfig& c = s.config();
  EXPECT_EQ(c.required_units(0).level(), 5u);
  EXPECT_EQ(c.units(0).count(), 4u);
  EXPECT_EQ(c.win_to_next_level(), 3u);
  EXPECT_EQ(c.update_period_state(), 1u);
  EXPECT_EQ(c.price().value_4(), 4u);
  EXPECT_EQ(c.rewards().crystals(), 10u);
  EXPECT_EQ(c.rewards().antimatter(), 20u);
  EXPECT_EQ(c.rewards().medals(), 30u);
  EXPECT_EQ(c.rewards().red_credits(), 40u);
  EXPECT_EQ(s.rank(), 2u);
  EXPECT_EQ(s.finish_timestamp(), 500u);
  EXPECT_EQ(s.reward().id(), 9u);
  EXPECT_EQ(s.wait_timestamp(), 600u);
  EXPECT_EQ(s.SerializeAsString(), in);
}

TEST(PvpDuelWire, RequiredFieldsAnywhereInTheTree) {
  const struct {
    const char* what;
    std::string body;
    bool complete;
  } cases[] = {
      {"bare state", state(1), true},
      {"status 2", state(2), true},
      {"status 3", state(3), true},
      {"status 0", state(0), false},
      {"status 6", state(6), false},
      {"no config", wire::vint(1, 1), false},
      {"config without value_5", wire::vint(1, 1) + wire::len(3, hex("20 03 30 01")), false},
      {"required unit without level", state(1).substr(0, 2) + wire::len(3, kConfig + wire::len(2, hex("08 01 10 02"))), false},
      {"unit stock without count", state(1).substr(0, 2) + wire::len(3, kConfig + wire::len(3, hex("08 01"))), false},
      {"complete participant", state(5, wire::len(2, participant())), true},
      {"participant without value_7", state(5, wire::len(2, participant("", false))), false},
      {"participant rank 15", state(5, wire::len(2, participant(wire::vint(18, 15)))), true},
      {"reward without id", state(5, wire::len(11, "")), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    duel::DuelStateInfo s;
    EXPECT_EQ(s.ParseFromString(c.body), c.complete);
  }
}

TEST(PvpDuelWire, HistoryAndPlayerCounters) {
  duel::DuelHistory history;
  ASSERT_TRUE(history.ParseFromString(""));
  EXPECT_EQ(history.duels_size(), 0);
  ASSERT_TRUE(history.ParseFromString(wire::len(2, state(5)) + wire::len(2, state(1)) + wire::vint(1, 3)));
  EXPECT_EQ(history.duels_size(), 2);
  EXPECT_EQ(history.unknown_fields(), wire::vint(1, 3));
  EXPECT_FALSE(history.ParseFromString(wire::len(2, state(5, wire::len(2, participant("", false))))));

  for (int missing = 1; missing <= 5; ++missing) {
    SCOPED_TRACE(missing);
    std::string body;
    for (int f = 1; f <= 5; ++f)
      if (f != missing) body += wire::vint(f, f);
    duel::PlayerDuelInfo info;
    EXPECT_FALSE(info.ParseFromString(body));
  }
  duel::PlayerDuelInfo info;
  info.set_rank(1);
  info.set_current_wins(2);
  info.set_total_wins(3);
  info.set_wins_streak(4);
  info.set_value_5(0);
  info.set_losses(7);
  EXPECT_TRUE(info.IsInitialized());
  EXPECT_EQ(bytesOf(info), "08 01 10 02 18 03 20 04 28 00 38 07");
}

TEST(DuelTournamentWire, StateDefaultsAndOutOfRangeStatus) {
  cup::TournamentPlayerStateInfo s;
  ASSERT_TRUE(s.ParseFromString(""));
  EXPECT_EQ(s.status(), cup::TOURNAMENT_INACTIVE);
  EXPECT_EQ(s.scoreboard_size(), 0);
  EXPECT_FALSE(s.has_reward());
  EXPECT_EQ(s.rank(), game_logic::ratings::RANK_PRIVATE);

  ASSERT_TRUE(s.ParseFromString(hex("08 07")));
  EXPECT_FALSE(s.has_status());
  EXPECT_EQ(s.status(), cup::TOURNAMENT_INACTIVE);
  EXPECT_EQ(bytesOf(s), "08 07");
}

TEST(DuelTournamentWire, StateParsesFieldByField) {
  const std::string row = wire::len(1, "p2") + wire::len(2, "Bo") + wire::len(4, "C") + wire::vint(5, 3) +
                          wire::len(6, hex("08 5a 10 1e")) + wire::len(7, wire::len(5, "m7")) + wire::vint(8, 1) +
                          wire::vint(10, 200) + wire::vint(12, 1);
  const std::string in = wire::vint(1, 3) + wire::len(2, "p1") + wire::len(3, "Me") + wire::len(4, "Mine") +
                         wire::len(5, row) + wire::vint(8, 800) + wire::vint(9, 900) + wire::vint(10, 25) +
                         wire::len(13, hex("08 14")) + wire::vint(17, 1) + wire::len(18, hex("08 01")) +
                         wire::vint(19, 50) + wire::vint(20, 1) + wire::vint(21, 8);
  cup::TournamentPlayerStateInfo s;
  ASSERT_TRUE(s.ParseFromString(in));
  EXPECT_EQ(s.status(), cup::TOURNAMENT_ACTIVE);
  EXPECT_EQ(s.player_id(), "p1");
  EXPECT_EQ(s.player_name(), "Me");
  EXPECT_EQ(s.corporation_name(), "Mine");
  const cup::TournamentPlayerScoreboardInfo& r = s.scoreboard(0);
  EXPECT_EQ(r.player_id(), "p2");
  EXPECT_EQ(r.corporation_name(), "C");
  EXPECT_EQ(r.reward_type(), cup::TOURNAMENT_REWARD_TYPE_3);
  EXPECT_EQ(r.best_attack().destroy_percent(), 90u);
  EXPECT_EQ(r.best_attack().destroy_duration(), 30u);
  EXPECT_EQ(r.last_attack().match_id(), "m7");
  EXPECT_TRUE(r.is_attacking());
  EXPECT_EQ(r.rank(), game_logic::ratings::RANK_GENERAL_OF_THE_GALAXY);
  EXPECT_TRUE(r.gold_nick());
  EXPECT_EQ(s.finish_timestamp(), 800u);
  EXPECT_EQ(s.countdown_timestamp(), 900u);
  EXPECT_EQ(s.finish_countdown_crystals(), 25u);
  EXPECT_EQ(s.last_attack().destroy_percent(), 20u);
  EXPECT_TRUE(s.gold_nick());
  EXPECT_EQ(s.reward().id(), 1u);
  EXPECT_EQ(s.crystals_reward(), 50u);
  EXPECT_TRUE(s.is_event());
  EXPECT_EQ(s.max_players_num(), 8u);
}

TEST(DuelTournamentWire, IncompleteRecordsFailToParse) {
  cup::TournamentPlayerStateInfo s;
  EXPECT_FALSE(s.ParseFromString(wire::len(5, wire::len(2, "Bo"))));
  EXPECT_FALSE(s.ParseFromString(wire::len(5, wire::len(1, "p"))));
  EXPECT_FALSE(s.ParseFromString(wire::len(18, "")));

  cup::RewardResources resource;
  EXPECT_FALSE(resource.ParseFromString(hex("08 03")));
  EXPECT_TRUE(resource.ParseFromString(hex("08 04")));
  cup::RewardModules module;
  EXPECT_FALSE(module.ParseFromString(hex("08 04")));
  EXPECT_TRUE(module.ParseFromString(hex("08 03 12 00")));
  cup::RewardInfo info;
  EXPECT_TRUE(info.ParseFromString(hex("08 00 12 02 08 01 1a 02 08 02")));
  EXPECT_FALSE(info.ParseFromString(hex("12 02 10 01")));
  EXPECT_FALSE(info.ParseFromString(hex("1a 00")));
}

TEST(DuelTournamentWire, RowSerialisesToHandComputedBytes) {
  cup::TournamentPlayerScoreboardInfo row;
  row.set_player_id("p");
  row.set_player_name("n");
  row.set_reward_type(cup::TOURNAMENT_REWARD_TYPE_2);
  row.mutable_best_attack()->set_destroy_percent(50);
  row.mutable_best_attack()->set_match_id("m");
  row.set_gold_nick(true);
  EXPECT_EQ(bytesOf(row), "0a 01 70 12 01 6e 28 02 32 05 08 32 2a 01 6d 60 01");
}

TEST(StrongestTopWire, DefaultsAndOutOfRangeStatus) {
  top::StrongestTopResponse list;
  ASSERT_TRUE(list.ParseFromString(wire::len(2, wire::len(1, "p1")) + wire::len(2, "")));
  EXPECT_FALSE(list.has_duel_state());
  EXPECT_EQ(list.duel_state().status(), top::dsNoActive);
  EXPECT_EQ(list.duel_state().players_size(), 0);
  EXPECT_EQ(list.duel_state().finish_timestamp(), 0u);
  EXPECT_FALSE(list.has_reward());
  ASSERT_EQ(list.players_size(), 2);
  EXPECT_EQ(list.players(0).player_id(), "p1");

  for (uint64_t status : {0u, 5u}) {
    SCOPED_TRACE(status);
    top::StrongestTopDuelStateInfo s;
    ASSERT_TRUE(s.ParseFromString(wire::vint(1, status)));
    EXPECT_FALSE(s.has_status());
    EXPECT_EQ(s.status(), top::dsNoActive);
    EXPECT_EQ(s.SerializeAsString(), wire::vint(1, status));
  }

  // Only a reward can make the answer incomplete.
  EXPECT_FALSE(list.ParseFromString(wire::len(3, "")));
  EXPECT_TRUE(list.ParseFromString(wire::len(3, hex("08 02"))));
  EXPECT_EQ(list.reward().id(), 2u);

  top::StrongestTopPlayerInfo player;
  ASSERT_TRUE(player.ParseFromString(hex("08 0a")));
  EXPECT_FALSE(player.has_player_info());
  EXPECT_EQ(player.player_info().player_name(), "");
  EXPECT_EQ(player.player_info().rank(), 0u);
}

TEST(StrongestTopWire, DuelStateSerialisesToHandComputedBytes) {
  top::StrongestTopDuelStateInfo s;
  s.set_status(top::dsActive);
  auto* player = s.add_players();
  player->set_destroy_percent(10);
  player->set_is_winner(true);
  player->set_match_id(5);
  player->mutable_player_info()->set_player_id("p");
  player->set_is_attacker(true);
  player->set_match_duration(30);
  s.set_finish_timestamp(100);
  s.set_cooldown_timestamp(200);
  EXPECT_EQ(bytesOf(s), "08 03 12 0f 08 0a 10 01 18 05 22 03 0a 01 70 28 01 30 1e 18 64 20 c8 01");
}
