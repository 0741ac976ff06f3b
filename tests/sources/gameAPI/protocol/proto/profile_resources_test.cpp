// Wire tests of the resource, unlock, unit and technology records.
#include <gtest/gtest.h>

#include "research_unlocks.pb.h"
#include "resources.pb.h"
#include "technology.pb.h"
#include "tests/sources/gameAPI/protocol/proto/profile_wire.h"
#include "units.pb.h"
#include "unlocks.pb.h"

using namespace wire;
namespace resources = game_logic::resources;
namespace units = game_logic::units;
namespace technology = game_logic::technology;

TEST(ProfileResources, ResourceSerialisesTypeThenCount) {
  resources::Resource r;
  r.set_type(resources::RESOURCE_ANTIMATTER);
  r.set_count(500);
  EXPECT_EQ(bytesOf(r), "08 04 10 f4 03");
}

TEST(ProfileResources, EnumerationRangesDecideInitialisation) {
  struct Case {
    const char* what;
    bool parsed;
    bool ok;
  };
  const Case cases[] = {
      {"resource titan", parses<resources::Resource>(vint(1, 1)), true},
      {"resource type 3", parses<resources::Resource>(vint(1, 3) + vint(2, 5)), false},
      {"resource type 5", parses<resources::Resource>(vint(1, 5)), false},
      {"max count without count", parses<resources::ResourceMaxCount>(vint(1, 2)), false},
      {"max count", parses<resources::ResourceMaxCount>(vint(1, 2) + vint(2, 0x80000000u)), true},
      {"without storage, no fields", parses<resources::ResourceWithoutStorage>(""), true},
      {"container with empty entries", parses<resources::ResourceWithoutStorageContainer>(len(1, "") + len(1, "")), true},
      {"researched unlock, no fields", parses<game_logic::research_unlocks::ResearchedUnlock>(""), true},
      {"unlock 16 opened", parses<game_logic::unlocks::Unlock>(vint(1, 16) + vint(2, 3)), true},
      {"unlock type 17", parses<game_logic::unlocks::Unlock>(vint(1, 17) + vint(2, 3)), false},
      {"unlock state 0", parses<game_logic::unlocks::Unlock>(vint(1, 1) + vint(2, 0)), false},
      {"unlock without state", parses<game_logic::unlocks::Unlock>(vint(1, 1)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.parsed, c.ok) << c.what;
  }
}

TEST(ProfileResources, OutOfRangeTypesStayAbsentAndAreWrittenBack) {
  resources::Resource r;
  ASSERT_TRUE(r.ParsePartialFromString(vint(1, 3) + vint(2, 5)));
  EXPECT_FALSE(r.has_type());
  EXPECT_EQ(bytesOf(r), "10 05 08 03");

  resources::ResourceWithoutStorage ws;
  ASSERT_TRUE(ws.ParseFromString(vint(1, 55) + vint(2, 2)));
  EXPECT_EQ(ws.type(), resources::RWS_HEART_EVENT);
  ASSERT_TRUE(ws.ParseFromString(vint(1, 56)));
  EXPECT_FALSE(ws.has_type());

  game_logic::research_unlocks::ResearchedUnlock u;
  ASSERT_TRUE(u.ParseFromString(vint(1, 5) + vint(2, 3) + vint(3, 2)));
  EXPECT_FALSE(u.has_type());
  EXPECT_EQ(bytesOf(u), "10 03 18 02 08 05");
}

TEST(ProfileResources, HeartGrantSerialisesTypeAndCount) {
  resources::ResourceWithoutStorage heart;
  heart.set_type(resources::RWS_HEART);
  heart.set_count(3);
  EXPECT_EQ(bytesOf(heart), "08 36 10 03");
}

TEST(ProfileUnits, UnitAttackSerialisesInFieldOrder) {
  units::UnitAttack a;
  a.set_level(2);
  a.set_count(5);
  a.set_unit_type(units::UNIT_RAIDER);
  EXPECT_EQ(bytesOf(a), "08 03 10 05 18 02");
  a.set_star_port_uid(300);
  EXPECT_EQ(bytesOf(a), "08 03 10 05 18 02 20 ac 02");
}

TEST(ProfileUnits, RequiredFieldsAndTypeRanges) {
  struct Case {
    const char* what;
    bool parsed;
    bool ok;
  };
  const Case cases[] = {
      {"units type 10", parses<units::Units>(vint(1, 10) + vint(2, 1)), true},
      {"units type 11", parses<units::Units>(vint(1, 11) + vint(2, 1)), false},
      {"unit level kind 3", parses<units::UnitLevel>(vint(1, 3) + vint(2, 1) + vint(3, 1)), true},
      {"unit level kind 4", parses<units::UnitLevel>(vint(1, 4) + vint(2, 1) + vint(3, 1)), false},
      {"technology level kind 1", parses<technology::TechnologyLevel>(vint(1, 1) + vint(2, 10) + vint(3, 1)), true},
      {"technology level kind 2", parses<technology::TechnologyLevel>(vint(1, 2) + vint(2, 10) + vint(3, 1)), false},
      {"technology type 0", parses<technology::Technology>(vint(1, 0) + vint(2, 1)), false},
      {"empty unit list", parses<units::DebugUnitsAttack>(""), true},
      {"unit list entry without level", parses<units::DebugUnitsAttack>(len(1, vint(1, 1) + vint(2, 1))), false},
      {"empty technology list", parses<technology::DebugTechnologyAttack>(""), true},
      {"unit group without id", parses<units::DebugUnitsAttackGroup>(len(2, vint(1, 1) + vint(2, 1) + vint(3, 1))), false},
      {"technology group", parses<technology::DebugTechnologyAttackGroup>(vint(1, 4) + len(2, vint(1, 1) + vint(2, 1) + vint(3, 1))), true},
      {"technology group without id", parses<technology::DebugTechnologyAttackGroup>(""), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.parsed, c.ok) << c.what;
  }
  EXPECT_TRUE(technology::TechnologyType_IsValid(10));
  EXPECT_FALSE(technology::TechnologyType_IsValid(11));
}
