#include <gtest/gtest.h>

#include "corp_massacre.pb.h"
#include "massacre.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using wire::bytesOf;
using wire::hex;

namespace massacre = game_logic::massacre;
namespace corp = game_logic::corp_massacre;

TEST(MassacreWire, StateWithOnlyStatusParses) {
  massacre::MassacreState state;
  ASSERT_TRUE(state.ParseFromString(hex("20 01")));
  EXPECT_EQ(state.status(), massacre::ACTIVE);
  EXPECT_EQ(state.finish_time(), 0u);
  EXPECT_EQ(state.blue_credits(), 0u);
  EXPECT_EQ(state.reset_progress_time(), 0u);
  EXPECT_EQ(state.members_size(), 0);
  EXPECT_EQ(state.last_results_size(), 0);
}

TEST(MassacreWire, StateParsesFieldByField) {
  const std::string member = wire::vint(1, 900) + wire::len(2, "Kai") + wire::len(3, "p7") +
                             wire::len(9, wire::vint(1, 50) + wire::vint(3, 1));
  const std::string in = wire::vint(1, 4) + wire::vint(2, 1000) + wire::len(3, member) + wire::vint(4, 2) +
                         wire::vint(6, 30) + wire::vint(7, 2000);
  massacre::MassacreState state;
  ASSERT_TRUE(state.ParseFromString(in));
  EXPECT_EQ(state.value_1(), 4u);
  EXPECT_EQ(state.finish_time(), 1000u);
  EXPECT_EQ(state.status(), massacre::WAITING_RESULTS);
  EXPECT_EQ(state.blue_credits(), 30u);
  EXPECT_EQ(state.reset_progress_time(), 2000u);
  ASSERT_EQ(state.members_size(), 1);
  EXPECT_EQ(state.members(0).total_damage(), 900u);
  EXPECT_EQ(state.members(0).name(), "Kai");
  EXPECT_EQ(state.members(0).player_id(), "p7");
  EXPECT_EQ(state.members(0).rating().current_rank(), game_logic::ratings::RANK_MASTER_SERGEANT);
  EXPECT_TRUE(state.members(0).rating().is_gold());
}

TEST(MassacreWire, PackedAndUnpackedResultsAgree) {
  massacre::MassacreState unpacked, packed;
  ASSERT_TRUE(unpacked.ParseFromString(hex("20 00 28 01 28 02 28 03")));
  ASSERT_TRUE(packed.ParseFromString(hex("20 00 2a 03 01 02 03")));
  ASSERT_EQ(packed.last_results_size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(packed.last_results(i), unpacked.last_results(i));
  EXPECT_EQ(bytesOf(packed), "20 00 28 01 28 02 28 03");
}

TEST(MassacreWire, IncompleteOrOutOfRangeBodiesFailToParse) {
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"no status", wire::vint(2, 1)},
      {"status 3", wire::vint(4, 3)},
      {"member without name", wire::len(3, wire::vint(1, 5)) + wire::vint(4, 0)},
      {"member without damage", wire::len(3, wire::len(2, "x")) + wire::vint(4, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    massacre::MassacreState state;
    EXPECT_FALSE(state.ParseFromString(c.body));
  }
  massacre::MassacreState minimalMember;
  EXPECT_TRUE(minimalMember.ParseFromString(wire::len(3, wire::vint(1, 5) + wire::len(2, "x")) + wire::vint(4, 0)));

  massacre::MassacreAttackModeData bases;
  EXPECT_FALSE(bases.ParseFromString(wire::len(1, hex("08 10"))));
  EXPECT_TRUE(bases.ParseFromString(wire::len(1, hex("08 10 10 00"))));
}

TEST(MassacreWire, SerialisesToHandComputedBytes) {
  massacre::MassacreStarBase base;
  base.set_destroy_percent(50);
  base.set_selected(true);
  base.set_prev_reward(10);
  base.set_max_reward(20);
  base.set_base_number(3);
  EXPECT_EQ(bytesOf(base), "08 32 10 01 18 0a 20 14 28 03");

  massacre::MassacreState state;
  state.set_status(massacre::ACTIVE);
  auto* member = state.add_members();
  member->set_total_damage(1);
  member->set_name("a");
  state.add_last_results(5);
  state.add_last_results(6);
  EXPECT_EQ(bytesOf(state), "1a 05 08 01 12 01 61 20 01 28 05 28 06");
}

TEST(CorpMassacreWire, CanJoinDefaultsToTrueAlsoAfterClear) {
  corp::CorporationMassacreState state;
  ASSERT_TRUE(state.ParseFromString(hex("08 02")));
  EXPECT_EQ(state.status(), corp::WAITING_RESULTS);
  EXPECT_FALSE(state.has_can_join());
  EXPECT_TRUE(state.can_join());
  state.set_can_join(false);
  state.Clear();
  EXPECT_TRUE(state.can_join());
}

TEST(CorpMassacreWire, StateParsesFieldByField) {
  const std::string corporation = wire::vint(1, 77) + wire::len(2, "Corp") + wire::len(3, "") + wire::len(4, "c1") +
                                  wire::vint(5, 12);
  const std::string in = wire::vint(1, 1) + wire::vint(2, 100) + wire::len(5, corporation) + wire::vint(6, 9) +
                         wire::vint(7, 0) + wire::vint(8, 200) + wire::len(9, hex("08 01 10 02 18 03")) +
                         wire::vint(10, 40) + wire::vint(11, 15) + wire::vint(12, 300);
  corp::CorporationMassacreState state;
  ASSERT_TRUE(state.ParseFromString(in));
  EXPECT_EQ(state.status(), corp::ACTIVE);
  EXPECT_EQ(state.finish_time(), 100u);
  ASSERT_EQ(state.corporations_size(), 1);
  EXPECT_EQ(state.corporations(0).total_damage(), 77u);
  EXPECT_EQ(state.corporations(0).name(), "Corp");
  EXPECT_EQ(state.corporations(0).corporation_id(), "c1");
  EXPECT_EQ(state.corporations(0).members_count(), 12u);
  ASSERT_EQ(state.last_results_size(), 1);
  EXPECT_FALSE(state.can_join());
  EXPECT_EQ(state.cant_join_time(), 200u);
  ASSERT_EQ(state.available_army().units_size(), 1);
  EXPECT_EQ(state.available_army().units(0), game_logic::units::UnitType(1));
  EXPECT_EQ(state.available_army().technologies(0), game_logic::technology::TechnologyType(2));
  EXPECT_EQ(state.available_army().heroes(0), game_logic::heroes::HeroType(3));
  EXPECT_EQ(state.current_destroy_percent(), 40u);
  EXPECT_EQ(state.blue_credits(), 15u);
  EXPECT_EQ(state.reset_progress_time(), 300u);
}

TEST(CorpMassacreWire, ArmyKeepsOnlyValidTypesAndWritesTheRestBack) {
  for (const char* in : {"08 00 08 03 08 0b", "0a 03 00 03 0b"}) {
    SCOPED_TRACE(in);
    corp::AvailableArmy army;
    ASSERT_TRUE(army.ParseFromString(hex(in)));
    ASSERT_EQ(army.units_size(), 1);
    EXPECT_EQ(army.units(0), game_logic::units::UnitType(3));
    EXPECT_EQ(army.unknown_fields(), hex("08 00 08 0b"));
    EXPECT_EQ(bytesOf(army), "08 03 08 00 08 0b");
  }
  corp::AvailableArmy heroes;
  ASSERT_TRUE(heroes.ParseFromString(hex("18 03 18 04")));
  EXPECT_EQ(heroes.heroes_size(), 1);
}

TEST(CorpMassacreWire, IncompleteOrOutOfRangeBodiesFailToParse) {
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"status 3", wire::vint(1, 3)},
      {"corporation without logo", wire::vint(1, 0) + wire::len(5, wire::vint(1, 1) + wire::len(2, "x"))},
      {"corporation without name", wire::vint(1, 0) + wire::len(5, wire::vint(1, 1) + wire::len(3, ""))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    corp::CorporationMassacreState state;
    EXPECT_FALSE(state.ParseFromString(c.body));
  }
  corp::CorporationMassacreState bare;
  EXPECT_TRUE(bare.ParseFromString(wire::vint(1, 0) + wire::len(5, wire::vint(1, 1) + wire::len(2, "x") + wire::len(3, ""))));

  corp::CorporationMassacreAttackModeData data;
  EXPECT_FALSE(data.ParseFromString(wire::len(1, hex("10 01"))));
  ASSERT_TRUE(data.ParseFromString(wire::len(1, hex("08 05 10 01 28 02")) + wire::len(2, hex("08 0a"))));
  EXPECT_EQ(data.star_bases(0).destroy_percent(), 5u);
  EXPECT_TRUE(data.star_bases(0).selected());
  EXPECT_EQ(data.star_bases(0).base_number(), 2u);
  EXPECT_EQ(data.available_army().units(0), game_logic::units::UnitType(10));
}
