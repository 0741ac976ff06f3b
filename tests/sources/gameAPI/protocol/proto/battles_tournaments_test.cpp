#include <gtest/gtest.h>

#include <cstdint>

#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"
#include "tournaments.pb.h"

using namespace game_logic::tournaments;
using wire::bytesOf;
using wire::hex;

namespace {

// Fields 1, 2, 5 and 7: the required fields of a group member.
std::string member(const std::string& extra = "") {
  return wire::len(1, "a") + wire::len(2, "b") + wire::vint(5, 1) + wire::vint(7, 2) + extra;
}

std::string tournamentHead() {
  return wire::len(1, "t") + wire::len(2, "u") + wire::vint(3, 1) + wire::vint(4, 2) + wire::vint(5, 5) +
         wire::vint(6, 4) + wire::vint(7, 1);
}

std::string result() {
  return wire::len(1, "a") + wire::len(2, "b") + wire::vint(3, 1) + wire::vint(4, 1) + wire::vint(5, 2) +
         wire::len(6, "c") + wire::vint(7, 15) + wire::vint(8, 3) + wire::vint(9, 4);
}

}  // namespace

TEST(TournamentsWire, RankDefaultsToPrivateAndOutOfRangeRanksStayUnknown) {
  GroupMember plain;
  ASSERT_TRUE(plain.ParseFromString(member()));
  EXPECT_FALSE(plain.has_rank());
  EXPECT_EQ(plain.rank(), game_logic::ratings::RANK_PRIVATE);

  for (uint64_t rank : {15u, 210u}) {
    SCOPED_TRACE(rank);
    GroupMember m;
    ASSERT_TRUE(m.ParseFromString(member(wire::vint(10, rank))));
    EXPECT_FALSE(m.has_rank());
    EXPECT_EQ(m.unknown_fields(), wire::vint(10, rank));
  }
  // Field numbers 8 and 9 are not part of the record.
  GroupMember gaps;
  ASSERT_TRUE(gaps.ParseFromString(member(wire::vint(8, 1) + wire::len(9, "x"))));
  EXPECT_EQ(gaps.unknown_fields(), wire::vint(8, 1) + wire::len(9, "x"));
}

TEST(TournamentsWire, RequestsDefaultToEnglish) {
  TournamentStateRequest state;
  ASSERT_TRUE(state.ParseFromString(""));
  EXPECT_EQ(state.language(), "english");
  state.set_language("german");
  state.Clear();
  EXPECT_EQ(state.language(), "english");
  EXPECT_EQ(bytesOf(state), "");
  state.set_language("english");
  EXPECT_EQ(bytesOf(state), "0a 07 65 6e 67 6c 69 73 68");

  TournamentDetailRequest detail;
  EXPECT_FALSE(detail.ParseFromString(wire::len(1, "german")));
  ASSERT_TRUE(detail.ParseFromString(wire::len(2, "id")));
  EXPECT_EQ(detail.language(), "english");
  EXPECT_EQ(detail.text_2(), "id");

  TournamentRewardRequest reward;
  ASSERT_TRUE(reward.ParseFromString(hex("08 01 12 01 78")));
  EXPECT_EQ(bytesOf(reward), "08 01 12 01 78");
}

TEST(TournamentsWire, CompletenessReachesIntoEveryRecord) {
  const struct {
    const char* what;
    std::string body;
    bool complete;
  } tournaments[] = {
      {"head only", tournamentHead(), true},
      {"with complete records",
       tournamentHead() + wire::len(10, wire::len(1, "g") + wire::vint(2, 1) + wire::len(4, hex("08 0f 10 01"))) +
           wire::len(11, member()) + wire::len(12, result()) + wire::len(14, member()),
       true},
      {"member without field 7", tournamentHead() + wire::len(11, wire::len(1, "a") + wire::len(2, "b") + wire::vint(5, 1)),
       false},
      {"reward group without value", tournamentHead() + wire::len(13, wire::len(1, "g")), false},
      {"empty result", tournamentHead() + wire::len(12, ""), false},
      {"kind_5 of 6", wire::len(1, "t") + wire::len(2, "u") + wire::vint(3, 1) + wire::vint(4, 2) + wire::vint(5, 6) +
                         wire::vint(6, 4) + wire::vint(7, 1),
       false},
      {"kind_6 of 0", wire::len(1, "t") + wire::len(2, "u") + wire::vint(3, 1) + wire::vint(4, 2) + wire::vint(5, 1) +
                         wire::vint(6, 0) + wire::vint(7, 1),
       false},
  };
  for (const auto& c : tournaments) {
    SCOPED_TRACE(c.what);
    Tournament t;
    EXPECT_EQ(t.ParseFromString(c.body), c.complete);
  }

  TournamentState state;
  EXPECT_TRUE(state.ParseFromString(hex("08 04")));
  EXPECT_FALSE(state.ParseFromString(hex("08 04 12 00")));
  EXPECT_FALSE(state.ParseFromString(hex("08 05")));
  EXPECT_TRUE(state.ParseFromString(hex("08 01") + wire::len(3, result())));

  TournamentResult badKind;
  std::string body = result();
  body.replace(body.find(hex("38 0f")), 2, hex("38 10"));
  EXPECT_FALSE(badKind.ParseFromString(body));

  TournamentReward reward;
  EXPECT_TRUE(reward.ParseFromString(wire::len(1, "a") + wire::len(2, "b") + wire::vint(3, 0) + wire::vint(4, 9)));
  EXPECT_FALSE(reward.ParseFromString(wire::len(1, "a") + wire::len(2, "b") + wire::vint(3, 16) + wire::vint(4, 9)));

  RewardGroupRewardItem item;
  ASSERT_TRUE(item.ParseFromString(""));
  EXPECT_EQ(item.kind_1(), TOURNAMENT_KIND16_0);
}

TEST(TournamentsWire, RewardEventInfoDefaultsAndOutOfRangeCriteria) {
  TournamentRewardEventInfo empty;
  ASSERT_TRUE(empty.ParseFromString(""));
  EXPECT_EQ(empty.win_criteria(), WIN_CRITERIA_1);

  for (uint64_t criteria : {0u, 5u}) {
    SCOPED_TRACE(criteria);
    TournamentRewardEventInfo info;
    ASSERT_TRUE(info.ParseFromString(wire::vint(3, criteria)));
    EXPECT_FALSE(info.has_win_criteria());
    EXPECT_EQ(info.win_criteria(), WIN_CRITERIA_1);
    EXPECT_EQ(info.SerializeAsString(), wire::vint(3, criteria));
  }
}

TEST(TournamentsWire, RewardEventInfoSerialisesToHandComputedBytes) {
  TournamentRewardEventInfo info;
  info.set_reward_group(-1);
  info.set_place(2);
  info.set_win_criteria(WIN_CRITERIA_4);
  info.set_criteria_value(-3);
  info.set_for_top_player(true);
  info.set_group_id("g");
  info.set_tournament_id(7);
  EXPECT_EQ(bytesOf(info),
            "08 ff ff ff ff ff ff ff ff ff 01 10 02 18 04 20 fd ff ff ff ff ff ff ff ff 01 28 01 32 01 67 38 07");
  TournamentRewardEventInfo back;
  ASSERT_TRUE(back.ParseFromString(info.SerializeAsString()));
  EXPECT_EQ(back.reward_group(), -1);
  EXPECT_EQ(back.criteria_value(), -3);
  EXPECT_EQ(back.tournament_id(), 7);
  EXPECT_EQ(back.group_id(), "g");

  LeagueTournamentEventInfo league;
  league.set_reward_group(1);
  league.set_place(3);
  league.set_league(5);
  league.set_group_id("ab");
  EXPECT_EQ(bytesOf(league), "08 01 10 03 18 05 22 02 61 62");
}
