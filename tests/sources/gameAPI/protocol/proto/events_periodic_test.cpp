#include <gtest/gtest.h>

#include <cstdint>

#include "periodic_event.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using namespace game_logic::periodic_event;
using wire::bytesOf;
using wire::hex;

TEST(PeriodicEventWire, UnsetKindsReadTheirDefaults) {
  PeriodicEvent event;
  ASSERT_TRUE(event.ParseFromString(""));
  EXPECT_EQ(event.value_13(), EVENT_KIND22_1);
  EXPECT_EQ(event.value_14(), EVENT_KIND3_1);
  EXPECT_EQ(event.value_15(), EVENT_KIND16_10);
  EXPECT_FALSE(event.has_title());
  EXPECT_EQ(event.title().text(), "");

  // Out-of-range kinds only leave their optional fields unset.
  const std::string odd = wire::vint(13, 23) + wire::vint(14, 4) + wire::vint(15, 16);
  ASSERT_TRUE(event.ParseFromString(odd));
  EXPECT_FALSE(event.has_value_13());
  EXPECT_FALSE(event.has_value_14());
  EXPECT_FALSE(event.has_value_15());
  EXPECT_EQ(event.value_15(), EVENT_KIND16_10);
  EXPECT_EQ(event.SerializeAsString(), odd);
}

TEST(PeriodicEventWire, EventParsesFieldByField) {
  const std::string in = wire::vint(1, 100) + wire::vint(2, 200) + wire::vint(3, 300) + wire::vint(4, 1) +
                         wire::vint(5, 1) + wire::vint(6, 12) + wire::len(7, wire::len(1, "Name")) +
                         wire::len(8, wire::len(1, "Text")) +
                         wire::len(9, wire::len(1, "Name-de") + wire::len(2, "german")) +
                         wire::len(10, wire::len(1, "Text-de") + wire::len(2, "german")) + wire::vint(11, 1) +
                         wire::f32(12, 2.5f) + wire::vint(13, 22) + wire::vint(14, 3) + wire::vint(15, 0) +
                         wire::len(16, hex("08 23 10 03 18 01 20 02")) + wire::vint(17, 17) + wire::vint(18, 18) +
                         wire::vint(19, 9) + wire::len(20, hex("10 01 18 32"));
  PeriodicEvent event;
  ASSERT_TRUE(event.ParseFromString(in));
  EXPECT_EQ(event.preview_timestamp(), 100u);
  EXPECT_EQ(event.start_timestamp(), 200u);
  EXPECT_EQ(event.finish_timestamp(), 300u);
  EXPECT_TRUE(event.need_sign_about_event());
  EXPECT_TRUE(event.flag_5());
  EXPECT_EQ(event.hq_level(), 12u);
  EXPECT_EQ(event.title().text(), "Name");
  EXPECT_EQ(event.message().text(), "Text");
  EXPECT_EQ(event.titles(0).language(), "german");
  EXPECT_EQ(event.messages(0).text(), "Text-de");
  EXPECT_TRUE(event.need_show_event_finished());
  EXPECT_EQ(event.conversion_rate(), 2.5f);
  EXPECT_EQ(event.value_13(), EVENT_KIND22_22);
  EXPECT_EQ(event.value_14(), EVENT_KIND3_3);
  EXPECT_EQ(event.value_15(), EVENT_KIND16_0);
  EXPECT_EQ(event.module_reward_info().module_type(), game_logic::modules::ModuleType(35));
  EXPECT_EQ(event.module_reward_info().module_tier(), game_logic::modules::ModuleTier(3));
  EXPECT_EQ(event.module_reward_info().value_4(), 2u);
  EXPECT_EQ(event.rewards_hq_level(), 9u);
  ASSERT_EQ(event.reward_items_size(), 1);
  EXPECT_EQ(event.reward_items(0).count(), 50u);
  EXPECT_EQ(event.SerializeAsString(), in);
}

TEST(PeriodicEventWire, CompletenessReachesIntoTextsModulesAndRewards) {
  const struct {
    const char* what;
    std::string body;
  } incomplete[] = {
      {"title without text", wire::len(7, wire::len(2, "english"))},
      {"message without text", wire::len(8, "")},
      {"listed title without text", wire::len(9, "")},
      {"listed message without text", wire::len(10, wire::len(2, "english"))},
      {"module reward without value_3", wire::len(16, hex("08 01 10 01"))},
      {"module reward tier 4", wire::len(16, hex("08 01 10 04 18 01"))},
      {"reward item without type", wire::len(20, hex("18 01"))},
  };
  for (const auto& c : incomplete) {
    SCOPED_TRACE(c.what);
    PeriodicEvent event;
    EXPECT_FALSE(event.ParseFromString(c.body));
  }
}

TEST(EventAttackInfoWire, ResourcesNeedAValidType) {
  EventAttackInfo info;
  ASSERT_TRUE(info.ParseFromString(wire::len(1, "Zed") + wire::len(3, hex("08 04 10 05"))));
  EXPECT_EQ(info.attacker_names_size(), 1);
  EXPECT_FALSE(info.has_result());
  EXPECT_EQ(info.resources(0).type(), game_logic::resources::ResourceType(4));

  EXPECT_FALSE(info.ParseFromString(wire::len(3, hex("08 03 10 05"))));
  EXPECT_FALSE(info.resources(0).has_type());
  EXPECT_EQ(info.resources(0).count(), 5u);

  ASSERT_TRUE(info.ParseFromString(hex("10 03")));
  EXPECT_FALSE(info.has_result());
  EXPECT_EQ(info.result(), RESOURCES_GAINED);
  EXPECT_EQ(bytesOf(info), "10 03");
}

TEST(PeriodicEventWire, SerialisesToHandComputedBytes) {
  EventAttackInfo info;
  info.add_attacker_names("a");
  info.add_attacker_names("b");
  info.set_result(RESOURCES_LOST);
  auto* titan = info.add_resources();
  titan->set_type(game_logic::resources::ResourceType(1));
  titan->set_count(500);
  info.set_next_attack_bonus(10);
  info.set_next_attack_delay(60);
  info.set_next_attack_timestamp(1000);
  EXPECT_EQ(bytesOf(info), "0a 01 61 0a 01 62 10 02 1a 05 08 01 10 f4 03 20 0a 28 3c 30 e8 07");

  PeriodicEvent event;
  event.set_conversion_rate(1.5f);
  event.set_value_15(EVENT_KIND16_0);
  event.mutable_title()->set_text("x");
  EXPECT_EQ(bytesOf(event), "3a 03 0a 01 78 65 00 00 c0 3f 78 00");
}
