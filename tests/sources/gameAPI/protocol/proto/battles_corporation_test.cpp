#include <gtest/gtest.h>

#include "corporation_league.pb.h"
#include "corporation_war.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using wire::bytesOf;
using wire::hex;

namespace war = game_logic::corporation_war;
namespace league = game_logic::corporation_league;

namespace {

// total_damage, name and logo: the three required fields of a war corporation.
std::string warCorporation(const std::string& extra = "") {
  return wire::vint(1, 500) + wire::len(2, "Red") + wire::len(3, wire::vint(1, 2) + wire::len(4, "ff0000")) + extra;
}

std::string leagueCorporation() {
  return wire::len(1, "id") + wire::len(2, "Blue") + wire::len(3, "") + wire::len(4, "fr") + wire::vint(5, 3) +
         wire::vint(6, 1) + wire::vint(7, 900);
}

}  // namespace

TEST(CorporationWarWire, StateParsesFieldByField) {
  const std::string in = wire::vint(1, 3) + wire::vint(2, 1000) + wire::len(4, wire::vint(1, 1) + wire::vint(2, 2)) +
                         wire::len(5, warCorporation(wire::len(4, "c1") + wire::vint(5, 20))) + wire::vint(6, 1) +
                         wire::len(6, hex("02 03")) + wire::vint(7, 0) + wire::vint(8, 60) + wire::vint(9, 70);
  war::CorporationWarState state;
  ASSERT_TRUE(state.ParseFromString(in));
  EXPECT_EQ(state.status(), war::WAR);
  EXPECT_EQ(state.finish_time(), 1000u);
  ASSERT_EQ(state.rewards_size(), 1);
  EXPECT_EQ(state.rewards(0).chest_type(), war::GOLD_CHEST);
  EXPECT_EQ(state.rewards(0).chest_count(), 2);
  ASSERT_EQ(state.corporations_size(), 1);
  EXPECT_EQ(state.corporations(0).total_damage(), 500u);
  EXPECT_EQ(state.corporations(0).name(), "Red");
  EXPECT_EQ(state.corporations(0).logo().bg_color(), "ff0000");
  EXPECT_EQ(state.corporations(0).corporation_id(), "c1");
  EXPECT_EQ(state.corporations(0).members_count(), 20u);
  // One unpacked and one packed run of field 6 join into one list.
  ASSERT_EQ(state.last_results_size(), 3);
  EXPECT_EQ(state.last_results(0), 1u);
  EXPECT_EQ(state.last_results(2), 3u);
  EXPECT_TRUE(state.has_can_join());
  EXPECT_FALSE(state.can_join());
  EXPECT_EQ(state.waiting_time(), 60u);
  EXPECT_EQ(state.cant_join_time(), 70u);
}

TEST(CorporationWarWire, CanJoinDefaultsToTrueAlsoAfterClear) {
  war::CorporationWarState state;
  ASSERT_TRUE(state.ParseFromString(hex("08 00")));
  EXPECT_EQ(state.status(), war::NO_ACTIVE);
  EXPECT_TRUE(state.can_join());
  state.set_can_join(false);
  state.Clear();
  EXPECT_TRUE(state.can_join());
}

TEST(CorporationWarWire, IncompleteOrOutOfRangeBodiesFailToParse) {
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"no status", wire::vint(2, 5)},
      {"status 5", wire::vint(1, 5)},
      // Known fields are written before unknown ones, so the count comes first here.
      {"chest type 4", wire::vint(1, 0) + wire::len(4, wire::vint(2, 1) + wire::vint(1, 4))},
      {"chest without count", wire::vint(1, 0) + wire::len(4, wire::vint(1, 1))},
      {"corporation without logo", wire::vint(1, 0) + wire::len(5, wire::vint(1, 1) + wire::len(2, "x"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    war::CorporationWarState state;
    EXPECT_FALSE(state.ParseFromString(c.body));
    // The bytes still land in the message, unknown enum values among the unknown fields.
    EXPECT_EQ(state.SerializePartialAsString(), c.body);
  }
  war::CorporationWarState state;
  state.ParsePartialFromString(wire::vint(1, 0) + wire::len(4, wire::vint(1, 4) + wire::vint(2, 1)));
  EXPECT_FALSE(state.rewards(0).has_chest_type());
  EXPECT_EQ(state.rewards(0).unknown_fields(), hex("08 04"));
}

TEST(CorporationWarWire, SerialisesToHandComputedBytes) {
  war::CorporationWarReward reward;
  reward.set_chest_type(war::BRONZE_CHEST);
  reward.set_chest_count(-1);
  EXPECT_EQ(bytesOf(reward), "08 03 10 ff ff ff ff ff ff ff ff ff 01");
  war::CorporationWarReward back;
  ASSERT_TRUE(back.ParseFromString(reward.SerializeAsString()));
  EXPECT_EQ(back.chest_count(), -1);

  war::CorporationWarState state;
  state.set_status(war::WAITING_RESULTS);
  state.add_last_results(1);
  state.add_last_results(2);
  state.set_can_join(true);
  // Repeated scalars are written unpacked, one tag each.
  EXPECT_EQ(bytesOf(state), "08 04 30 01 30 02 38 01");
}

TEST(CorporationLeagueWire, CorporationNeedsAllSevenFields) {
  league::Corporation full;
  ASSERT_TRUE(full.ParseFromString(leagueCorporation()));
  EXPECT_EQ(full.id(), "id");
  EXPECT_EQ(full.name(), "Blue");
  EXPECT_TRUE(full.has_logo());
  EXPECT_EQ(full.country(), "fr");
  EXPECT_EQ(full.level(), 3u);
  EXPECT_EQ(full.place(), 1u);
  EXPECT_EQ(full.blue_credits_number(), 900u);

  const std::string fields[] = {wire::len(1, "id"), wire::len(2, "Blue"), wire::len(3, ""),  wire::len(4, "fr"),
                                wire::vint(5, 3),   wire::vint(6, 1),     wire::vint(7, 900)};
  for (int missing = 0; missing < 7; ++missing) {
    SCOPED_TRACE(missing + 1);
    std::string body;
    for (int i = 0; i < 7; ++i)
      if (i != missing) body += fields[i];
    league::Corporation c;
    EXPECT_FALSE(c.ParseFromString(body));
    EXPECT_EQ(c.SerializePartialAsString(), body);
  }
}

TEST(CorporationLeagueWire, ResponseChecksEveryCorporation) {
  league::CorporationRatingResponse empty;
  ASSERT_TRUE(empty.ParseFromString(""));
  EXPECT_EQ(empty.corporations_size(), 0);
  EXPECT_FALSE(empty.has_player_corporation());
  EXPECT_EQ(empty.player_corporation().name(), "");

  league::CorporationRatingResponse good;
  ASSERT_TRUE(good.ParseFromString(wire::len(1, leagueCorporation()) + wire::len(2, leagueCorporation())));
  EXPECT_EQ(good.corporations_size(), 1);
  EXPECT_EQ(good.player_corporation().blue_credits_number(), 900u);

  league::CorporationRatingResponse bad;
  EXPECT_FALSE(bad.ParseFromString(wire::len(1, leagueCorporation()) + wire::len(2, wire::len(1, "only id"))));
  // What was read stays readable.
  EXPECT_EQ(bad.corporations(0).name(), "Blue");
  EXPECT_EQ(bad.player_corporation().id(), "only id");
}
