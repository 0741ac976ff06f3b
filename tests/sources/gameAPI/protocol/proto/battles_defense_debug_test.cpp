#include <gtest/gtest.h>

#include "debug_mode_attack.pb.h"
#include "defense_mode.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using wire::bytesOf;
using wire::hex;

namespace defense = game_logic::defense_mode;
namespace debug = game_logic::debug_mode_attack;

TEST(DefenseModeWire, AbsentFieldsReadAsZero) {
  defense::DefenseModeData data;
  ASSERT_TRUE(data.ParseFromString(""));
  EXPECT_EQ(data.hero_states_size(), 0);
  EXPECT_EQ(data.total_damage(), 0u);

  defense::HeroState hero;
  ASSERT_TRUE(hero.ParseFromString(hex("08 01")));
  EXPECT_EQ(hero.hero_type(), 1u);
  EXPECT_FALSE(hero.has_health());
  EXPECT_EQ(hero.health(), 0.0f);
}

TEST(DefenseModeWire, RecordParsesFieldByField) {
  const std::string in = wire::vint(1, 1000) + wire::vint(2, 5) + wire::len(3, hex("08 27 10 0c")) +
                         wire::len(4, wire::len(1, hex("08 01 10 02")) + wire::len(1, hex("08 03 10 04"))) +
                         wire::len(4, "") + wire::vint(5, 1) + wire::vint(6, 0) + wire::vint(7, 9) +
                         wire::vint(8, 6000000000ull) + wire::len(9, wire::vint(1, 2) + wire::f32(2, 0.25f)) +
                         wire::vint(10, 120) + wire::vint(11, 3000);
  defense::DefenseModeData data;
  ASSERT_TRUE(data.ParseFromString(in));
  EXPECT_EQ(data.finish_time(), 1000u);
  EXPECT_EQ(data.aux_value(), 5u);
  ASSERT_EQ(data.rewards_size(), 1);
  EXPECT_EQ(static_cast<int>(data.rewards(0).type()), 39);
  EXPECT_EQ(data.rewards(0).count(), 12u);
  ASSERT_EQ(data.last_results_size(), 2);
  EXPECT_EQ(data.last_results(0).resources_size(), 2);
  EXPECT_EQ(data.last_results(1).resources_size(), 0);
  EXPECT_TRUE(data.reward_collected());
  EXPECT_TRUE(data.has_finished());
  EXPECT_FALSE(data.finished());
  EXPECT_EQ(data.wave_number(), 9u);
  EXPECT_EQ(data.total_damage(), 6000000000ull);
  ASSERT_EQ(data.hero_states_size(), 1);
  EXPECT_EQ(data.hero_states(0).hero_type(), 2u);
  EXPECT_EQ(data.hero_states(0).health(), 0.25f);
  EXPECT_EQ(data.battle_duration(), 120u);
  EXPECT_EQ(data.reset_progress_time(), 3000u);
  EXPECT_EQ(data.SerializeAsString(), in);
}

TEST(DefenseModeWire, SerialisesToHandComputedBytes) {
  defense::HeroState hero;
  hero.set_hero_type(2);
  hero.set_health(0.5f);
  EXPECT_EQ(bytesOf(hero), "08 02 15 00 00 00 3f");

  defense::DefenseModeData data;
  data.set_total_damage(4294967296ull);
  data.set_finished(true);
  EXPECT_EQ(bytesOf(data), "30 01 40 80 80 80 80 10");
}

namespace {

const std::string kUnit = hex("08 01 10 05 18 02");
const std::string kTech = hex("08 03 10 01 18 01");
const std::string kModule = hex("08 23 10 00 18 03");
const std::string kArtifact = hex("08 16 10 01 18 0a 20 03");

}  // namespace

TEST(DebugAttackGroupWire, GroupNeedsIdKindAndCompleteRecords) {
  debug::DebugAttackGroup bare;
  EXPECT_TRUE(bare.ParseFromString(hex("08 07 10 00")));
  EXPECT_EQ(bare.group_id(), 7u);
  EXPECT_EQ(bare.kind(), debug::DEBUG_ATTACK_GROUP_KIND_0);

  debug::HeroAttack emptyHero;
  EXPECT_TRUE(emptyHero.ParseFromString(""));

  const std::string head = hex("08 01 10 02");
  const struct {
    const char* what;
    std::string body;
    bool complete;
  } cases[] = {
      {"all records complete",
       head + wire::len(3, kUnit) + wire::len(4, "") + wire::len(5, kTech) + wire::len(6, kModule) +
           wire::len(7, kArtifact),
       true},
      {"no kind", hex("08 01"), false},
      {"no group id", hex("10 01"), false},
      {"kind 3", hex("08 01 10 03"), false},
      {"unit type 11", head + wire::len(3, hex("08 0b 10 05 18 02")), false},
      {"unit without level", head + wire::len(3, hex("08 01 10 05")), false},
      {"technology type 0", head + wire::len(5, hex("08 00 10 01 18 01")), false},
      {"module type 36", head + wire::len(6, hex("08 24 10 00 18 01")), false},
      {"module tier 4", head + wire::len(6, hex("08 01 10 00 18 04")), false},
      {"module without value_2", head + wire::len(6, hex("08 01 18 01")), false},
      {"artifact type 23", head + wire::len(7, hex("08 17 10 00")), false},
      {"artifact without value_2", head + wire::len(7, hex("08 01")), false},
      {"artifact optional kinds out of range", head + wire::len(7, hex("08 01 10 00 18 0b 20 04")), true},
      {"hero type 4", head + wire::len(4, hex("08 04")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    debug::DebugAttackGroup group;
    EXPECT_EQ(group.ParseFromString(c.body), c.complete);
  }
}

TEST(DebugAttackGroupWire, UnitTypeOutOfRangeIsWrittenBackOnceAsUnknown) {
  debug::UnitAttack unit;
  EXPECT_FALSE(unit.ParseFromString(hex("08 0b 10 05 18 02")));
  EXPECT_FALSE(unit.has_type());
  EXPECT_EQ(unit.count(), 5u);
  EXPECT_EQ(bytesOf(unit), "10 05 18 02 08 0b");

  debug::ArtifactAttack artifact;
  ASSERT_TRUE(artifact.ParseFromString(hex("08 01 10 00 18 0b 20 04")));
  EXPECT_FALSE(artifact.has_value_3());
  EXPECT_FALSE(artifact.has_value_4());
  EXPECT_EQ(artifact.value_3(), debug::ARTIFACT_UNIT_KIND_1);
  EXPECT_EQ(artifact.value_4(), debug::ARTIFACT_HERO_KIND_1);
}

TEST(DebugAttackGroupWire, SerialisesToHandComputedBytes) {
  debug::DebugAttackGroup group;
  group.set_group_id(1);
  group.set_kind(debug::DEBUG_ATTACK_GROUP_KIND_2);
  auto* unit = group.add_units();
  unit->set_type(game_logic::units::UnitType(1));
  unit->set_count(5);
  unit->set_level(2);
  group.add_heroes();
  auto* tech = group.add_technologies();
  tech->set_type(game_logic::technology::TechnologyType(3));
  tech->set_count(1);
  tech->set_level(1);
  auto* module = group.add_modules();
  module->set_type(game_logic::modules::ModuleType(35));
  module->set_value_2(0);
  module->set_tier(game_logic::modules::ModuleTier(3));
  auto* artifact = group.add_artifacts();
  artifact->set_type(game_logic::modules::ArtifactType(22));
  artifact->set_value_2(1);
  artifact->set_value_3(debug::ARTIFACT_UNIT_KIND_10);
  artifact->set_value_4(debug::ARTIFACT_HERO_KIND_3);
  EXPECT_TRUE(group.IsInitialized());
  EXPECT_EQ(bytesOf(group),
            "08 01 10 02 1a 06 08 01 10 05 18 02 22 00 2a 06 08 03 10 01 18 01 "
            "32 06 08 23 10 00 18 03 3a 08 08 16 10 01 18 0a 20 03");
}
