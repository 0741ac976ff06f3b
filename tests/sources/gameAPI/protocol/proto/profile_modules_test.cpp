// Wire tests of the module, hero and artifact protection records.
#include <gtest/gtest.h>

#include "artifact_protection.pb.h"
#include "heroes.pb.h"
#include "modules.pb.h"
#include "tests/sources/gameAPI/protocol/proto/profile_wire.h"

using namespace wire;
namespace modules = game_logic::modules;
namespace heroes = game_logic::heroes;
namespace protection = game_logic::artifact_protection;

TEST(ProfileModules, ModuleTypeOutOfRangeReadsAsDefaultAndIsWrittenBack) {
  modules::Module m;
  ASSERT_TRUE(m.ParseFromString(vint(3, 36) + vint(4, 3) + vint(5, 7) + vint(10, 1)));
  EXPECT_FALSE(m.has_type());
  EXPECT_EQ(m.type(), modules::MODULE_GATLING);
  EXPECT_EQ(m.tier(), modules::TIER_LEGENDARY);
  EXPECT_TRUE(m.upgrade_notification_shown());
  EXPECT_EQ(bytesOf(m), "20 03 28 07 50 01 18 24");

  ASSERT_TRUE(m.ParseFromString(vint(3, 35)));
  EXPECT_EQ(m.type(), modules::MODULE_HEALER_SHIELD);
}

TEST(ProfileModules, RequiredFieldsOfRewardsAndChips) {
  const std::string reward = vint(1, 1) + vint(2, 1) + vint(3, 0);
  struct Case {
    const char* what;
    bool ok;
    bool parsed;
  };
  const Case cases[] = {
      {"reward", true, parses<modules::ModuleReward>(reward)},
      {"reward without level", false, parses<modules::ModuleReward>(vint(1, 1) + vint(2, 1))},
      {"reward tier 4", false, parses<modules::ModuleReward>(vint(1, 1) + vint(2, 4) + vint(3, 0))},
      {"chip", true, parses<modules::Chip>(vint(1, 2))},
      {"chip without tier", false, parses<modules::Chip>(vint(2, 5))},
      {"reset with typed resource", true, parses<modules::ResetArtifacts>(len(1, vint(1, 2) + vint(2, 10)))},
      {"reset with untyped resource", false, parses<modules::ResetArtifacts>(len(1, vint(2, 10)))},
      {"card safe of type 55", true, parses<modules::BuyCardsSafeResponse>(len(1, len(1, vint(1, 55))))},
      {"empty inventory", true, parses<modules::PlayerModules>("")},
      {"summon", true, parses<modules::ModulesSummon>(len(1, vint(1, 1) + vint(2, 100)))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.parsed, c.ok) << c.what;
  }
}

TEST(ProfileModules, RewardEnumListReadsBothFormsAndWritesUnpacked) {
  const std::string head = vint(1, 1) + vint(2, 1) + vint(3, 0);
  modules::ModuleReward unpacked;
  modules::ModuleReward packed;
  ASSERT_TRUE(unpacked.ParseFromString(head + vint(4, 1) + vint(4, 13)));
  ASSERT_TRUE(packed.ParseFromString(head + len(4, hex("01 0d"))));
  ASSERT_EQ(packed.values_4_size(), 2);
  EXPECT_EQ(packed.values_4(1), modules::MODULE_REWARD_ENUM_13);
  EXPECT_EQ(packed.SerializeAsString(), unpacked.SerializeAsString());
  EXPECT_EQ(bytesOf(packed), "08 01 10 01 18 00 20 01 20 0d");

  // An out-of-range element of a packed list is kept under the unpacked tag.
  ASSERT_TRUE(packed.ParseFromString(head + len(4, hex("01 0e 02"))));
  EXPECT_EQ(packed.values_4_size(), 2);
  EXPECT_EQ(bytesOf(packed), "08 01 10 01 18 00 20 01 20 02 20 0e");
}

TEST(ProfileModules, ArtifactOwnerFieldsAndBuildingRange) {
  modules::Artifact a;
  ASSERT_TRUE(a.ParseFromString(vint(2, 22) + vint(9, 38) + vint(4, 4) + vint(5, 3)));
  EXPECT_EQ(a.type(), modules::ARTIFACT_TOWERS_REFLECTION);
  EXPECT_EQ(a.building_type(), game_logic::builds::BUILDING_SPACE_SB_ANTIMATTER_GENERATOR_TT);
  EXPECT_FALSE(a.has_hero_type());
  EXPECT_FALSE(a.has_unit_type());
  EXPECT_EQ(bytesOf(a), "10 16 28 03 48 26 20 04");
}

TEST(ProfileModules, SupplyPackAnswerNestsInventoryAndSlots) {
  const std::string inventory = len(3, vint(3, 2) + vint(6, 1)) + len(6, vint(2, 1)) + vint(16, 1);
  const std::string slots = len(1, len(1, vint(3, 2)) + len(2, vint(1, 3) + vint(2, 5))) + len(1, "");
  modules::BuySupplyPackResponse r;
  ASSERT_TRUE(r.ParseFromString(len(1, inventory) + len(2, slots)));
  EXPECT_TRUE(r.player_modules().modules(0).active());
  EXPECT_TRUE(r.player_modules().need_hud_notification());
  ASSERT_EQ(r.content().slots_size(), 2);
  EXPECT_TRUE(r.content().slots(0).has_module());
  EXPECT_EQ(r.content().slots(0).hero_cards().hero_type(), heroes::HERO_HEALER);
  EXPECT_EQ(r.content().slots(0).hero_cards().count(), 5u);
  EXPECT_FALSE(r.content().slots(1).has_module());
  EXPECT_FALSE(r.content().slots(1).has_hero_cards());
}

TEST(ProfileHeroes, HeroWithClonesAndOptionalSlots) {
  const std::string clone1 = vint(1, 1) + vint(3, 10) + vint(4, 100) + vint(5, 40);
  const std::string clone2 = vint(1, 2) + vint(2, 9);
  heroes::Hero h;
  ASSERT_TRUE(h.ParseFromString(vint(1, 2) + vint(2, 5) + vint(7, 1) + vint(10, 0) + len(11, clone1) + len(11, clone2)));
  EXPECT_EQ(h.hero_type(), heroes::HERO_KILLER);
  EXPECT_TRUE(h.has_attack_slot());
  EXPECT_EQ(h.attack_slot(), 0u);
  EXPECT_FALSE(h.has_space_attack_slot());
  ASSERT_EQ(h.clones_size(), 2);
  EXPECT_EQ(h.clones(0).repair_end_time() - h.clones(0).repair_start_time(), 60u);
  // The clone's own kind 9 is out of range and kept unknown.
  EXPECT_FALSE(h.clones(1).has_hero_type());
  EXPECT_EQ(bytesOf(h.clones(1)), "08 02 10 09");
}

TEST(ProfileHeroes, OnlyTheDebugGroupHasARequiredField) {
  EXPECT_TRUE(parses<heroes::Hero>(""));
  EXPECT_TRUE(parses<heroes::HeroDefender>(vint(2, 3)));
  EXPECT_TRUE(parses<heroes::HeroCard>(""));
  EXPECT_TRUE(parses<heroes::HeroAttack>(vint(6, 1)));
  EXPECT_FALSE(parses<heroes::DebugHeroesAttackGroup>(len(2, vint(1, 1) + vint(5, 2))));
  heroes::DebugHeroesAttackGroup g;
  ASSERT_TRUE(g.ParseFromString(vint(1, 7) + len(2, vint(1, 1) + vint(2, 3) + vint(3, 2) + vint(5, 4))));
  EXPECT_EQ(g.heroes(0).count(), 4u);

  heroes::HeroDefender d;
  ASSERT_TRUE(d.ParseFromString(vint(1, 4)));
  EXPECT_FALSE(d.has_hero_type());
}

TEST(ProfileArtifactProtection, ExchangeRecordsSerialiseInTheirFixedLayout) {
  protection::ExchangeAmplifyingPointsData crystals;
  crystals.set_option_id(5);
  EXPECT_EQ(bytesOf(crystals), "08 05");

  protection::ExchangeAmplifyingPointsData parts;
  parts.set_option_id(300);
  for (auto [type, count] : {std::pair{4, 10}, std::pair{6, 2}}) {
    auto* m = parts.add_modules();
    m->set_module_type(static_cast<modules::ModuleType>(type));
    m->set_module_tier(modules::TIER_RARE);
    m->set_parts_count(count);
  }
  auto* a = parts.add_artifacts();
  a->set_artifact_type(modules::ARTIFACT_CLONNING);
  a->set_parts_count(1);
  EXPECT_EQ(bytesOf(parts), "08 ac 02 12 06 08 04 10 02 18 0a 12 06 08 06 10 02 18 02 1a 04 08 02 10 01");
}

TEST(ProfileArtifactProtection, UsedOptionsReadPackedOrNotAndLaterLevelsStayInOrder) {
  const std::string protections = len(1, vint(1, 3) + vint(2, 1)) + len(1, vint(1, 3) + vint(2, 4)) + len(1, vint(1, 23));
  protection::ArtifactProtections unpacked;
  protection::ArtifactProtections packed;
  ASSERT_TRUE(unpacked.ParseFromString(protections + vint(2, 7) + vint(3, 1) + vint(3, 200)));
  ASSERT_TRUE(packed.ParseFromString(protections + vint(2, 7) + len(3, hex("01 c8 01"))));
  ASSERT_EQ(packed.used_exchange_options_size(), 2);
  EXPECT_EQ(packed.used_exchange_options(1), 200u);
  EXPECT_EQ(packed.SerializeAsString(), unpacked.SerializeAsString());
  ASSERT_EQ(packed.protections_size(), 3);
  EXPECT_EQ(packed.protections(1).protect_level(), 4u);
  EXPECT_FALSE(packed.protections(2).has_artifact_type());
  EXPECT_EQ(packed.protections(2).artifact_type(), modules::ARTIFACT_RESURRECTION);
}
