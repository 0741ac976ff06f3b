#include <gtest/gtest.h>

#include <cstdint>

#include "daily_rewards.pb.h"
#include "missions.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using wire::bytesOf;
using wire::hex;

namespace daily = game_logic::daily_rewards;
namespace missions = game_logic::missions;

TEST(DailyRewardsWire, CalendarParsesFieldByField) {
  const std::string day = wire::vint(1, 1) + wire::vint(2, 1) + wire::len(3, hex("08 04 10 19")) +
                          wire::len(4, wire::vint(1, 3) + wire::len(2, hex("18 05"))) + wire::len(5, hex("08 0a 10 07")) +
                          wire::len(6, hex("08 38")) + wire::vint(7, 50) + wire::vint(8, 60) + wire::vint(9, 2) +
                          wire::vint(10, 99) + wire::len(11, hex("08 05 1a 04 08 02 10 03"));
  const std::string in = wire::vint(1, 5000) + wire::vint(2, 1) + wire::len(3, "") + wire::len(3, day);
  daily::DailyRewards calendar;
  ASSERT_TRUE(calendar.ParseFromString(in));
  EXPECT_EQ(calendar.reset_time(), 5000u);
  EXPECT_EQ(calendar.current_day(), 1u);
  ASSERT_EQ(calendar.days_size(), 2);
  const daily::DailyReward& d = calendar.days(1);
  EXPECT_TRUE(d.can_take());
  EXPECT_TRUE(d.taken());
  EXPECT_EQ(d.resources_rewards(0).resource_type(), game_logic::resources::ResourceType(4));
  EXPECT_EQ(d.resources_rewards(0).percent(), 25u);
  EXPECT_EQ(d.module_rewards(0).tier(), game_logic::modules::ModuleTier(3));
  EXPECT_EQ(static_cast<int>(d.module_rewards(0).module().type()), 5);
  EXPECT_EQ(d.units_rewards(0).unit_type(), game_logic::units::UnitType(10));
  EXPECT_EQ(d.units_rewards(0).count(), 7u);
  EXPECT_EQ(d.build_rewards(0).building_type(), game_logic::builds::BuildingType(56));
  EXPECT_EQ(d.crystals(), 50u);
  EXPECT_EQ(d.antimatter(), 60u);
  EXPECT_EQ(d.unit_production_accelerate(), 2u);
  EXPECT_EQ(d.boost(), 99u);  // a plain number, not checked against the boost kinds
  EXPECT_EQ(d.advisor_reward().crystals(), 5u);
  EXPECT_EQ(d.advisor_reward().resources_without_storage(0).count(), 3u);
  EXPECT_FALSE(calendar.days(0).has_advisor_reward());
  EXPECT_EQ(calendar.days(0).advisor_reward().crystals(), 0u);
  EXPECT_EQ(calendar.SerializeAsString(), in);
}

TEST(DailyRewardsWire, EveryRewardNeedsItsFirstField) {
  const struct {
    const char* what;
    std::string day;
    bool complete;
  } cases[] = {
      {"empty day", "", true},
      {"resource without type", wire::len(3, hex("10 05")), false},
      {"resource type 3", wire::len(3, hex("08 03")), false},
      {"module without tier", wire::len(4, wire::len(2, "")), false},
      {"module tier 4", wire::len(4, hex("08 04")), false},
      {"units without type", wire::len(5, hex("10 01")), false},
      {"unit type 11", wire::len(5, hex("08 0b")), false},
      {"building without type", wire::len(6, ""), false},
      {"building type 57", wire::len(6, hex("08 39")), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    daily::DailyRewards calendar;
    EXPECT_EQ(calendar.ParseFromString(hex("08 01") + wire::len(3, c.day)), c.complete);
    // The body is kept whole all the same.
    EXPECT_EQ(calendar.SerializePartialAsString(), hex("08 01") + wire::len(3, c.day));
  }
  daily::DailyRewards noReset;
  EXPECT_FALSE(noReset.ParseFromString(hex("10 01")));
}

TEST(DailyRewardsWire, OutOfRangeResourceTypeReadsAsTitanAndSurvivesAsUnknown) {
  daily::DailyRewardResources resource;
  EXPECT_FALSE(resource.ParseFromString(hex("08 03 10 0a")));
  EXPECT_FALSE(resource.has_resource_type());
  EXPECT_EQ(resource.resource_type(), game_logic::resources::ResourceType(1));
  EXPECT_EQ(resource.percent(), 10u);
  EXPECT_EQ(bytesOf(resource), "10 0a 08 03");
}

TEST(DailyRewardsWire, SerialisesToHandComputedBytes) {
  daily::DailyRewards calendar;
  calendar.set_reset_time(100);
  calendar.set_current_day(1);
  auto* day = calendar.add_days();
  day->set_can_take(true);
  auto* resource = day->add_resources_rewards();
  resource->set_resource_type(game_logic::resources::ResourceType(4));
  resource->set_percent(10);
  day->set_boost(5);
  EXPECT_EQ(bytesOf(calendar), "08 64 10 01 1a 0a 08 01 1a 04 08 04 10 0a 50 05");
}

TEST(MissionsWire, UnsetEnumsReadAsOneAndOutOfRangeValuesStayUnknown) {
  missions::Mission mission;
  ASSERT_TRUE(mission.ParseFromString(""));
  EXPECT_EQ(mission.type(), missions::dmAttackAlienBase);

  ASSERT_TRUE(mission.ParseFromString(hex("08 0b")));
  EXPECT_EQ(mission.type(), missions::MissionType(11));
  ASSERT_TRUE(mission.ParseFromString(hex("08 0c 10 02")));
  EXPECT_FALSE(mission.has_type());
  EXPECT_EQ(mission.counter(), 2u);
  EXPECT_EQ(bytesOf(mission), "10 02 08 0c");

  missions::EventMissionNotification note;
  ASSERT_TRUE(note.ParseFromString(hex("08 02 10 04")));
  EXPECT_EQ(note.type(), missions::NOTIFICATION_DONE);
  EXPECT_EQ(note.mission_id(), 4u);
  ASSERT_TRUE(note.ParseFromString(hex("08 03")));
  EXPECT_FALSE(note.has_type());
  EXPECT_EQ(note.type(), missions::NOTIFICATION_NEW);
}

TEST(MissionsWire, SlotNeedsItsLevel) {
  missions::Missions answer;
  EXPECT_TRUE(answer.ParseFromString(wire::len(1, hex("08 01")) + wire::len(1, hex("08 03"))));
  EXPECT_FALSE(answer.ParseFromString(wire::len(1, hex("08 01")) + wire::len(1, hex("18 64"))));
  // The parsed slots stay readable after the failure.
  ASSERT_EQ(answer.levels_size(), 2);
  EXPECT_EQ(answer.levels(1).update_time(), 100u);
  EXPECT_FALSE(answer.ParseFromString(wire::len(1, hex("08 04"))));
}

TEST(MissionsWire, EventMissionParsesFieldByField) {
  missions::EventMissions list;
  ASSERT_TRUE(list.ParseFromString(
      wire::len(1, hex("08 0a 10 02 18 05 20 0f 28 01") + wire::len(6, hex("08 26 10 03")) + hex("38 01"))));
  const missions::EventMission& m = list.missions(0);
  EXPECT_EQ(m.type(), missions::dmAnyBuildingBuildOrUpgrade);
  EXPECT_EQ(m.counter(), 2u);
  EXPECT_EQ(m.required(), 5u);
  EXPECT_EQ(m.reward(), 15u);
  EXPECT_EQ(m.old_counter(), 1u);
  EXPECT_EQ(m.upgrade_build_info().building_type(), game_logic::builds::BuildingType(38));
  EXPECT_EQ(m.upgrade_build_info().building_level(), 3u);
  EXPECT_TRUE(m.is_new());
}

TEST(MissionsWire, SlotSerialisesToHandComputedBytes) {
  missions::MissionLevel slot;
  slot.set_level(missions::hard);
  auto* mission = slot.mutable_mission();
  mission->set_type(missions::dmDuelVictory);
  mission->set_counter(1);
  mission->set_required(3);
  slot.set_reward_crystals(5);
  slot.set_is_new(true);
  auto* cards = slot.mutable_reward_hero_cards();
  cards->set_hero_type(game_logic::heroes::HeroType(2));
  cards->set_count(4);
  EXPECT_EQ(bytesOf(slot), "08 03 12 06 08 08 10 01 18 03 20 05 28 01 32 04 08 02 10 04");
}
