// Wire tests of the building records, their processes and production queues,
// and of the process record they embed.
#include <gtest/gtest.h>

#include "builds.pb.h"
#include "processes.pb.h"
#include "tests/sources/gameAPI/protocol/proto/profile_wire.h"

using namespace wire;
namespace builds = game_logic::builds;
namespace processes = game_logic::processes;

namespace {

// Fields 1 to 5 of a building: id 9 at (0, 0), the given type, level 2.
std::string buildHead(uint64_t type = 1) {
  return vint(1, 9) + len(2, hex("08 00 10 00")) + vint(3, type) + vint(4, 0) + vint(5, 2);
}

}  // namespace

TEST(ProfileBuild, FirstFiveFieldsAreRequired) {
  EXPECT_TRUE(parses<builds::Build>(buildHead()));
  const std::string head = buildHead();
  // Drop one field at a time: each field of the head is two bytes except the position (6).
  const std::pair<size_t, size_t> fields[] = {{0, 2}, {2, 6}, {8, 2}, {10, 2}, {12, 2}};
  for (auto [at, size] : fields) {
    std::string bytes = head;
    bytes.erase(at, size);
    EXPECT_FALSE(parses<builds::Build>(bytes)) << toHex(bytes);
  }
}

TEST(ProfileBuild, BuildingTypeRange) {
  const std::pair<uint64_t, bool> cases[] = {{0, false}, {1, true}, {37, true}, {38, true}, {56, true}, {57, false}};
  for (auto [type, ok] : cases) {
    builds::Build b;
    EXPECT_EQ(b.ParseFromString(buildHead(type)), ok) << "type " << type;
    ASSERT_TRUE(b.ParsePartialFromString(buildHead(type)));
    EXPECT_EQ(b.has_type(), ok) << "type " << type;
  }
  builds::Build b;
  ASSERT_TRUE(b.ParseFromString(buildHead(38)));
  EXPECT_EQ(b.type(), builds::BUILDING_SPACE_SB_ANTIMATTER_GENERATOR_TT);
  ASSERT_TRUE(b.ParseFromString(buildHead(37)));
  EXPECT_EQ(b.type(), builds::BUILDING_SPACE_SHUTTLE);
}

TEST(ProfileBuild, UndeclaredFieldsAreWrittenBackAfterTheLastKnownOne) {
  const std::string mine = len(31, len(1, processData()) + vint(2, 4));
  const std::string unknown = vint(16, 5) + len(27, "xy") + vint(40, 1);
  builds::Build b;
  ASSERT_TRUE(b.ParseFromString(buildHead() + vint(16, 5) + mine + len(27, "xy") + vint(40, 1)));
  EXPECT_EQ(b.mine_antimatter_process().value_2(), 4u);
  EXPECT_EQ(toHex(b.SerializeAsString()), toHex(buildHead() + mine + unknown));
}

TEST(ProfileBuild, HealthAndBoostCoefficientAreLittleEndianFloats) {
  const std::string boost = vint(1, 0) + vint(2, 500) + vint(3, 200) + f32(4, 1.5f);
  builds::Build b;
  ASSERT_TRUE(b.ParseFromString(buildHead() + f32(17, 55.9f) + len(18, boost)));
  EXPECT_FLOAT_EQ(b.health(), 55.9f);
  EXPECT_EQ(b.boost().value_2() - b.boost().value_3(), 300u);
  EXPECT_FLOAT_EQ(b.boost().coef(), 1.5f);

  builds::Boost written;
  written.set_value_1(1);
  written.set_value_2(2);
  written.set_value_3(3);
  written.set_coef(1.5f);
  EXPECT_EQ(bytesOf(written), "08 01 10 02 18 03 25 00 00 c0 3f");
  written.clear_coef();
  EXPECT_FALSE(written.IsInitialized());
}

TEST(ProfileBuild, RepeatedRecordsKeepListOrder) {
  const std::string ships = len(12, vint(1, 1) + vint(2, 3)) + len(12, vint(1, 2) + vint(2, 1));
  const std::string tasks = len(14, vint(1, 2) + vint(2, 3)) + len(14, vint(1, 2) + vint(2, 5));
  builds::Build b;
  ASSERT_TRUE(b.ParseFromString(buildHead() + ships + tasks + len(6, vint(1, 4) + vint(2, 500))));
  ASSERT_EQ(b.star_ships_size(), 2);
  EXPECT_EQ(b.star_ships(1).id(), 2u);
  ASSERT_EQ(b.production_unit_tasks_size(), 2);
  EXPECT_EQ(b.production_unit_tasks(0).count() + b.production_unit_tasks(1).count(), 8u);
  EXPECT_EQ(b.resources(0).type(), game_logic::resources::RESOURCE_ANTIMATTER);
}

// An incomplete embedded record anywhere makes the building fail.
TEST(ProfileBuild, EmbeddedRecordsAreChecked) {
  struct Case {
    const char* what;
    std::string extra;
    bool ok;
  };
  const std::string shortProcess = vint(2, 10) + vint(3, 60);
  const Case cases[] = {
      {"upgrade", len(7, len(1, processData())), true},
      {"upgrade without process", len(7, ""), false},
      {"upgrade with short process", len(7, len(1, shortProcess)), false},
      {"limited time", len(19, len(1, processData())), true},
      {"unit research", len(9, len(1, processData()) + vint(2, 10)), true},
      {"unit research type 11", len(9, len(1, processData()) + vint(2, 11)), false},
      {"technology research type 10", len(22, len(1, processData()) + vint(2, 10)), true},
      {"technology production type 0", len(25, len(1, processData()) + vint(2, 0)), false},
      {"unit production value 10", len(8, len(1, processData()) + vint(2, 10)), true},
      {"hero level-up kind 3", len(29, len(1, processData()) + vint(2, 3)), true},
      {"hero level-up kind 4", len(29, len(1, processData()) + vint(2, 4)), false},
      {"ship upgrade without ship", len(10, len(1, processData())), false},
      {"antimatter without value 2", len(31, len(1, processData())), false},
      {"empty unlock research", len(30, ""), true},
      {"unlock research with short process", len(30, len(1, shortProcess)), false},
      {"star ship without level", len(12, vint(1, 1)), false},
      {"boost without coef", len(18, vint(1, 0) + vint(2, 0) + vint(3, 0)), false},
      {"resource type 3", len(6, vint(1, 3)), false},
      {"units count missing", len(13, vint(1, 1)), false},
      {"unit level", len(15, vint(1, 1) + vint(2, 1) + vint(3, 4)), true},
      {"technology level kind 2", len(23, vint(1, 2) + vint(2, 1) + vint(3, 4)), false},
      {"task spend type 4", len(14, vint(1, 1) + vint(2, 1) + len(3, vint(1, 50) + vint(2, 4))), true},
      {"task spend type 3", len(14, vint(1, 1) + vint(2, 1) + len(3, vint(1, 50) + vint(2, 3))), false},
      {"technology task spend", len(24, vint(1, 1) + vint(2, 1) + len(3, vint(1, 50) + vint(2, 2))), true},
      {"hero without fields", len(26, ""), true},
      {"hero defender", len(28, vint(1, 2)), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parses<builds::Build>(buildHead() + c.extra), c.ok) << c.what;
  }
}

TEST(ProfileBuild, OutOfRangeHeroKindStaysInUnknownBytes) {
  builds::ResearchHeroProcess p;
  ASSERT_TRUE(p.ParsePartialFromString(len(1, processData()) + vint(2, 4)));
  EXPECT_FALSE(p.has_hero_type());
  EXPECT_FALSE(p.IsInitialized());
  EXPECT_EQ(toHex(p.SerializePartialAsString()), toHex(len(1, processData()) + vint(2, 4)));
}

TEST(ProfileBuild, PresetNeedsAllThreeFields) {
  builds::BuildPreset preset;
  EXPECT_TRUE(preset.ParseFromString(vint(1, 4) + len(2, hex("08 01 10 02")) + vint(3, 56)));
  EXPECT_EQ(preset.position().y(), 2);
  EXPECT_FALSE(preset.ParseFromString(vint(1, 4) + len(2, hex("08 01 10 02"))));
}

TEST(ProfileProcess, RequiredTimesAndOptionalFields) {
  processes::ProcessData p;
  EXPECT_FALSE(p.ParseFromString(vint(2, 1) + vint(3, 2)));
  ASSERT_TRUE(p.ParseFromString(processData()));
  EXPECT_FALSE(p.has_drone_uid());
  EXPECT_FALSE(p.has_production_time());
  EXPECT_EQ(p.resource_type(), game_logic::resources::RESOURCE_TITAN);
}

TEST(ProfileProcess, FieldOneAndBadResourceTypeGoToUnknownBytes) {
  processes::ProcessData p;
  ASSERT_TRUE(p.ParseFromString(vint(1, 99) + processData() + vint(6, 3) + vint(8, 12)));
  EXPECT_FALSE(p.has_resource_type());
  EXPECT_EQ(p.drone_uid(), 12u);
  EXPECT_EQ(bytesOf(p), "10 0a 18 3c 20 00 40 0c 08 63 30 03");

  ASSERT_TRUE(p.ParseFromString(processData() + vint(6, 4) + vint(7, 1000)));
  EXPECT_EQ(p.resource_type(), game_logic::resources::RESOURCE_ANTIMATTER);
  EXPECT_EQ(bytesOf(p), "10 0a 18 3c 20 00 30 04 38 e8 07");
}
