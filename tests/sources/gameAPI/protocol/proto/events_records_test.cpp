#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "achievements.pb.h"
#include "advisers.pb.h"
#include "event_message.pb.h"
#include "mini_boosts.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using wire::bytesOf;
using wire::hex;

namespace {

// Every body built from all of `fields` but one must fail the required-field check.
template <class M>
void expectEachFieldRequired(const std::vector<std::string>& fields) {
  std::string all;
  for (const auto& f : fields) all += f;
  M full;
  EXPECT_TRUE(full.ParseFromString(all));
  for (size_t missing = 0; missing < fields.size(); ++missing) {
    SCOPED_TRACE(missing);
    std::string body;
    for (size_t i = 0; i < fields.size(); ++i)
      if (i != missing) body += fields[i];
    M m;
    EXPECT_FALSE(m.ParseFromString(body));
  }
}

}  // namespace

TEST(AchievementWire, AllThreeFieldsAreRequired) {
  expectEachFieldRequired<game_logic::achievements::Achievement>(
      {wire::len(1, "collector"), wire::vint(2, 3), wire::vint(3, 120)});

  game_logic::achievements::Achievement a;
  a.set_name("a");
  a.set_num_stars(2);
  a.set_progress(50);
  EXPECT_EQ(bytesOf(a), "0a 01 61 10 02 18 32");
}

TEST(AdviserWire, PremiumAdviserNeedsItsFirstFourFields) {
  expectEachFieldRequired<game_logic::advisers::PremiumAdviser>(
      {wire::vint(1, 1), wire::vint(2, 0), wire::vint(3, 0), wire::vint(4, 0)});

  game_logic::advisers::PremiumAdviser adviser;
  ASSERT_TRUE(adviser.ParseFromString(hex("08 01 10 02 18 e8 07 20 04 28 05 30 03 38 01 40 08")));
  EXPECT_TRUE(adviser.enabled());
  EXPECT_EQ(adviser.value_2(), 2u);
  EXPECT_EQ(adviser.finish_timestamp(), 1000u);
  EXPECT_EQ(adviser.value_4(), 4u);
  EXPECT_EQ(adviser.value_5(), 5u);
  EXPECT_EQ(adviser.level(), 3u);
  EXPECT_TRUE(adviser.can_buy());
  EXPECT_EQ(adviser.value_8(), 8u);
  EXPECT_EQ(bytesOf(adviser), "08 01 10 02 18 e8 07 20 04 28 05 30 03 38 01 40 08");

  expectEachFieldRequired<game_logic::advisers::AdviserData>({wire::vint(1, 0), wire::vint(4, 1), wire::vint(5, 2)});
}

TEST(AdviserWire, DailyRewardHasNoRequiredField) {
  game_logic::advisers::PremiumAdviserDailyReward empty;
  ASSERT_TRUE(empty.ParseFromString(""));
  EXPECT_EQ(empty.crystals(), 0u);
  EXPECT_EQ(empty.resources_without_storage_size(), 0);

  game_logic::advisers::PremiumAdviserDailyReward reward;
  ASSERT_TRUE(reward.ParseFromString(hex("08 0a 10 01 1a 04 08 05 10 02 1a 00")));
  EXPECT_EQ(reward.crystals(), 10u);
  ASSERT_EQ(reward.resources_without_storage_size(), 2);
  EXPECT_EQ(static_cast<int>(reward.resources_without_storage(0).type()), 5);
  EXPECT_EQ(reward.resources_without_storage(0).count(), 2u);
}

TEST(EventMessageWire, FlagDefaultsToTrueAndArgumentsNeedNames) {
  game_logic::event_message::EventMessage message;
  ASSERT_TRUE(message.ParseFromString(hex("0a 01 65 10 07")));
  EXPECT_EQ(message.text_1(), "e");
  EXPECT_EQ(message.value_2(), 7u);
  EXPECT_EQ(message.args_size(), 0);
  EXPECT_FALSE(message.has_flag_4());
  EXPECT_TRUE(message.flag_4());
  message.set_flag_4(false);
  message.Clear();
  EXPECT_TRUE(message.flag_4());

  EXPECT_FALSE(message.ParseFromString(hex("0a 01 65")));
  EXPECT_FALSE(message.ParseFromString(hex("10 07")));
  EXPECT_FALSE(message.ParseFromString(hex("0a 01 65 10 07") + wire::len(6, wire::vint(3, 5))));

  // Field 3 is not part of the message and is written back after the known fields.
  ASSERT_TRUE(message.ParseFromString(hex("0a 01 65 10 07 18 01") + wire::len(6, wire::len(1, "n") + wire::vint(3, 5)) +
                                      wire::len(5, "t")));
  ASSERT_EQ(message.args_size(), 1);
  EXPECT_EQ(message.args(0).name(), "n");
  EXPECT_EQ(message.text_5(), "t");
  EXPECT_EQ(bytesOf(message), "0a 01 65 10 07 2a 01 74 32 05 0a 01 6e 18 05 18 01");
}

TEST(MiniBoostWire, AllFieldsRequiredAndTypeLimitedToItsRange) {
  using game_logic::mini_boosts::MiniBoost;
  expectEachFieldRequired<MiniBoost>({wire::vint(1, 23), wire::vint(2, 0), wire::vint(3, 10), wire::vint(4, 500)});

  for (uint64_t type : {0u, 24u}) {
    SCOPED_TRACE(type);
    MiniBoost boost;
    EXPECT_FALSE(boost.ParseFromString(wire::vint(1, type) + hex("10 00 18 0a 20 01")));
    EXPECT_FALSE(boost.has_type());
    EXPECT_EQ(boost.type(), game_logic::mini_boosts::ADDITIONAL_UNIT_PLACES);
    EXPECT_EQ(boost.SerializePartialAsString(), hex("10 00 18 0a 20 01") + wire::vint(1, type));
  }

  MiniBoost boost;
  boost.set_type(game_logic::mini_boosts::DAMAGE_GATTLING_TOWER);
  boost.set_level(0);
  boost.set_value(25);
  boost.set_end_timestamp(300);
  EXPECT_EQ(bytesOf(boost), "08 11 10 00 18 19 20 ac 02");
  EXPECT_EQ(game_logic::mini_boosts::ACCELERATION_UNIT_PROD_TIME, 23);
  EXPECT_EQ(game_logic::mini_boosts::GRAB_ENERGY, 4);
}
