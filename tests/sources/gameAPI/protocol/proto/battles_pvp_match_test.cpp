#include <gtest/gtest.h>

#include "pvp_match.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using namespace game_logic::pvp_match;
using wire::bytesOf;
using wire::hex;

namespace {

// name, exp, rank, trophies and tutorial flag: the required fields of a player record.
const std::string kPlayer = hex("0a 01 61 10 00 18 0a 20 00 40 00");

// Fields 2 to 8, each a separate piece so that one can be left out.
const std::string kRequired[] = {wire::vint(2, 100),        wire::len(3, kPlayer), wire::len(4, kPlayer),
                                 wire::vint(5, 3),          wire::vint(6, static_cast<uint64_t>(-5)),
                                 wire::vint(7, 70),         wire::vint(8, 1)};

std::string match(const std::string& extra = "", int skip = -1) {
  std::string out;
  for (int i = 0; i < 7; ++i)
    if (i != skip) out += kRequired[i];
  return out + extra;
}

}  // namespace

TEST(PvpMatchWire, MatchParsesFieldByField) {
  const std::string in =
      wire::len(1, "m1") +
      match(wire::len(9, hex("08 01 10 05 18 02 20 07")) + wire::len(10, hex("08 02 10 01 18 01")) +
            wire::len(11, hex("08 01 10 0a")) + wire::len(11, hex("08 01 10 05")) + wire::vint(12, 12) +
            wire::len(13, "pa") + wire::len(14, "pd") + wire::len(16, "ca") + wire::len(17, std::string("\xff\0A", 3)) +
            wire::len(18, "cd") + wire::len(19, "\x80") + wire::vint(20, 1) + wire::len(23, wire::len(1, "")) +
            wire::len(24, hex("08 02 10 09")) + wire::vint(25, 25) + wire::vint(26, 26) + wire::vint(27, 27) +
            wire::vint(28, 28) + wire::vint(30, 1) + wire::vint(31, 31) + wire::vint(32, 1) +
            wire::len(36, hex("08 03 10 01 18 02")) + wire::len(38, hex("08 04 10 08")) + wire::vint(39, 39) +
            wire::vint(40, 1) + wire::len(41, hex("08 02 10 03")) + wire::vint(42, 1) + wire::vint(43, 1) +
            wire::vint(46, 4294967296ull) + wire::len(47, hex("08 05")) + wire::len(48, hex("08 06")) +
            wire::vint(49, 1) + wire::len(51, wire::len(1, hex("08 02 18 10"))));
  PVPMatch m;
  ASSERT_TRUE(m.ParseFromString(in));
  EXPECT_EQ(m.match_id(), "m1");
  EXPECT_EQ(m.time(), 100u);
  EXPECT_EQ(m.attacker_info().name(), "a");
  EXPECT_EQ(m.defenser_info().rank(), 10u);
  EXPECT_EQ(m.num_stars(), 3u);
  EXPECT_EQ(m.num_trophies(), -5);
  EXPECT_EQ(m.destroyed_percent(), 70u);
  EXPECT_TRUE(m.attacker_win());
  ASSERT_EQ(m.spawned_units_size(), 1);
  EXPECT_EQ(m.spawned_units(0).count(), 5u);
  EXPECT_EQ(m.saved_units(0).level(), 1u);
  ASSERT_EQ(m.grab_resources_size(), 2);  // entries of one type arrive separately
  EXPECT_EQ(m.grab_resources(1).count(), 5u);
  EXPECT_EQ(m.value_12(), 12u);
  EXPECT_EQ(m.attacker_player_id(), "pa");
  EXPECT_EQ(m.defenser_player_id(), "pd");
  EXPECT_EQ(m.attacker_corp_id(), "ca");
  EXPECT_EQ(m.attacker_corp_name(), std::string("\xff\0A", 3));
  EXPECT_EQ(m.defenser_corp_id(), "cd");
  EXPECT_EQ(m.defenser_corp_name(), "\x80");
  EXPECT_TRUE(m.is_new());
  EXPECT_EQ(m.reward_modules().modules_size(), 1);
  EXPECT_EQ(m.units_recreation_cost().count(), 9u);
  EXPECT_EQ(m.units_recreation_cost_crystals(), 25u);
  EXPECT_EQ(m.units_recreation_time(), 26u);
  EXPECT_EQ(m.units_recreation_cost_crystals_without_discount(), 27u);
  EXPECT_EQ(m.start_time(), 28u);
  EXPECT_TRUE(m.can_recreate_units());
  EXPECT_TRUE(m.is_deleted());
  EXPECT_EQ(m.sharing_countdown(), 31u);
  EXPECT_TRUE(m.is_revenge());
  EXPECT_EQ(m.used_techs(0).level(), 2u);
  EXPECT_EQ(m.techs_recreation_cost(0).count(), 8u);
  EXPECT_EQ(m.attacker_corp_crystals(), 39u);
  EXPECT_TRUE(m.need_show_ads());
  EXPECT_EQ(m.used_heroes(0).level(), 3u);
  EXPECT_TRUE(m.space_base_detected());
  EXPECT_TRUE(m.space_attack());
  EXPECT_EQ(m.star_base_power(), 4294967296ull);
  EXPECT_EQ(m.corp_massacre_data().credits(), 5u);
  EXPECT_EQ(m.player_massacre_data().credits(), 6u);
  EXPECT_EQ(m.buyer(), 1u);
  EXPECT_EQ(m.video().videos(0).last_watch_timestamp(), 16u);
  EXPECT_EQ(m.SerializeAsString(), in);
}

TEST(PvpMatchWire, CanRecreateUnitsDefaultsToTrue) {
  PVPMatch m;
  ASSERT_TRUE(m.ParseFromString(match()));
  EXPECT_FALSE(m.has_can_recreate_units());
  EXPECT_TRUE(m.can_recreate_units());
  ASSERT_TRUE(m.ParseFromString(match(hex("e8 01 00"))));
  EXPECT_TRUE(m.has_can_recreate_units());
  EXPECT_FALSE(m.can_recreate_units());
  m.Clear();
  EXPECT_TRUE(m.can_recreate_units());
}

TEST(PvpMatchWire, RequiredFieldsAnywhereInTheTree) {
  for (int skip = 0; skip < 7; ++skip) {
    SCOPED_TRACE(skip + 2);
    PVPMatch m;
    EXPECT_FALSE(m.ParseFromString(match("", skip)));
    // The fields read so far stay in the message.
    EXPECT_EQ(m.SerializePartialAsString(), match("", skip));
  }
  const struct {
    const char* what;
    std::string extra;
    bool complete;
  } cases[] = {
      {"spawned units without level", wire::len(9, hex("08 01 10 05")), false},
      {"saved units of type 11", wire::len(10, hex("08 0b 10 05 18 01")), false},
      {"grabbed resource of type 3", wire::len(11, hex("08 03 10 05")), false},
      {"recreation cost without type", wire::len(24, hex("10 05")), false},
      {"recreation price without type", wire::len(38, hex("10 05")), false},
      {"technology without count", wire::len(36, hex("08 01 18 01")), false},
      {"video without kind", wire::len(51, wire::len(1, hex("18 01"))), false},
      {"hero, modules and massacre records", wire::len(41, "") + wire::len(23, "") + wire::len(47, "") + wire::len(48, ""),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PVPMatch m;
    EXPECT_EQ(m.ParseFromString(match(c.extra)), c.complete);
  }
  PVPMatch noName;
  EXPECT_FALSE(noName.ParseFromString(match().replace(match().find(kPlayer), kPlayer.size(), kPlayer.substr(3))));
}

TEST(PvpMatchWire, ListsAndUnusedFieldNumbers) {
  PVPMatchLog log;
  ASSERT_TRUE(log.ParseFromString(""));
  EXPECT_EQ(log.matches_size(), 0);
  ASSERT_TRUE(log.ParseFromString(wire::len(1, match()) + wire::len(1, match(wire::len(1, "b")))));
  ASSERT_EQ(log.matches_size(), 2);
  EXPECT_EQ(log.matches(1).match_id(), "b");
  EXPECT_FALSE(log.ParseFromString(wire::len(1, match("", 0))));

  PVPMatch m;
  const std::string unused = wire::vint(15, 1) + wire::vint(21, 2) + wire::vint(22, 3);
  ASSERT_TRUE(m.ParseFromString(match(unused)));
  EXPECT_EQ(m.unknown_fields(), unused);
}

TEST(PvpMatchWire, SerialisesToHandComputedBytes) {
  PVPMatch m;
  ASSERT_TRUE(m.ParseFromString(match()));
  m.set_can_recreate_units(false);
  m.set_star_base_power(4294967296ull);
  m.mutable_corp_massacre_data()->set_credits(5);
  EXPECT_EQ(bytesOf(m),
            "10 64 1a 0b 0a 01 61 10 00 18 0a 20 00 40 00 22 0b 0a 01 61 10 00 18 0a 20 00 40 00 28 03 "
            "30 fb ff ff ff ff ff ff ff ff 01 38 46 40 01 e8 01 00 f0 02 80 80 80 80 10 fa 02 02 08 05");
  PVPMatch back;
  ASSERT_TRUE(back.ParseFromString(m.SerializeAsString()));
  EXPECT_EQ(back.num_trophies(), -5);
}
