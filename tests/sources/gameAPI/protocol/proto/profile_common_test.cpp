// Wire tests of the common records and of the garbage and decoration records.
#include <gtest/gtest.h>

#include "common.pb.h"
#include "decorations.pb.h"
#include "garbage.pb.h"
#include "tests/sources/gameAPI/protocol/proto/profile_wire.h"

using namespace wire;
namespace common = game_logic::common;
namespace garbage = game_logic::garbage;
namespace decorations = game_logic::decorations;

namespace {

std::string position(int32_t x, int32_t y) {
  return vint(1, static_cast<uint64_t>(static_cast<int64_t>(x))) + vint(2, static_cast<uint64_t>(static_cast<int64_t>(y)));
}

// A complete garbage record; `skip` leaves out one field number.
std::string garbageRecord(int skip = 0, uint64_t type = 5) {
  std::string out;
  if (skip != 1) out += vint(1, 7);
  if (skip != 2) out += len(2, position(3, 4));
  if (skip != 3) out += vint(3, type);
  if (skip != 4) out += vint(4, 6);
  if (skip != 5) out += vint(5, 7);
  if (skip != 6) out += vint(6, 1);
  if (skip != 7) out += vint(7, 25);
  return out;
}

}  // namespace

TEST(ProfileCommon, NegativeCoordinateTakesTenBytesAndRoundTrips) {
  common::Position p;
  p.set_x(-1);
  p.set_y(0);
  EXPECT_EQ(bytesOf(p), "08 ff ff ff ff ff ff ff ff ff 01 10 00");
  common::Position back;
  ASSERT_TRUE(back.ParseFromString(p.SerializeAsString()));
  EXPECT_EQ(back.x(), -1);
  EXPECT_EQ(back.y(), 0);
}

TEST(ProfileCommon, PositionNeedsBothCoordinates) {
  common::Position p;
  EXPECT_FALSE(p.ParseFromString(hex("08 05")));
  // A partial parse keeps what it read.
  ASSERT_TRUE(p.ParsePartialFromString(hex("08 05")));
  EXPECT_EQ(p.x(), 5);
  EXPECT_FALSE(p.has_y());
  EXPECT_TRUE(p.ParseFromString(hex("10 00 08 05")));
}

TEST(ProfileCommon, EmptyCounterWritesNothing) {
  common::Counter c;
  EXPECT_EQ(c.SerializeAsString(), "");
  ASSERT_TRUE(c.ParseFromString(""));
  EXPECT_EQ(c.count(), 0u);
  EXPECT_EQ(c.reset_time(), 0u);
  c.set_reset_time(300);
  EXPECT_EQ(bytesOf(c), "10 ac 02");
}

TEST(ProfileCommon, LogoKeepsLongColoursAndWritesInFieldOrder) {
  const std::string colour(20, 'f');
  common::CorporationLogo logo;
  ASSERT_TRUE(logo.ParseFromString(len(6, "red") + len(4, colour) + vint(1, 2) + vint(3, 9)));
  EXPECT_EQ(logo.bg_color(), colour);
  EXPECT_EQ(logo.shape_color(), "red");
  EXPECT_EQ(logo.background(), 2u);
  EXPECT_FALSE(logo.has_foreground());
  EXPECT_EQ(logo.SerializeAsString(), vint(1, 2) + vint(3, 9) + len(4, colour) + len(6, "red"));
}

TEST(ProfileCommon, UserActionMergeAppendsArgumentsAndChecksEachOne) {
  auto action = [](int args) {
    common::StarBaseUserAction a;
    a.set_name("n");
    a.set_time(1);
    for (int i = 0; i < args; ++i) {
      auto* arg = a.add_args();
      arg->set_name("a" + std::to_string(i));
      arg->set_value("v");
    }
    return a;
  };
  common::StarBaseUserAction two = action(2);
  two.MergeFrom(action(3));
  EXPECT_EQ(two.args_size(), 5);
  EXPECT_TRUE(two.IsInitialized());

  two.add_args()->set_name("no value");
  EXPECT_FALSE(two.IsInitialized());
  common::StarBaseUserAction parsed;
  EXPECT_FALSE(parsed.ParseFromString(two.SerializePartialAsString()));
  // Name and time are both required.
  EXPECT_FALSE(parsed.ParseFromString(len(1, "n")));
  EXPECT_TRUE(parsed.ParseFromString(len(1, "n") + vint(2, 0)));
}

TEST(ProfileGarbage, CompleteRecordReadsEveryField) {
  garbage::Garbage g;
  ASSERT_TRUE(g.ParseFromString(garbageRecord()));
  EXPECT_EQ(g.uid(), 7u);
  EXPECT_EQ(g.position().x(), 3);
  EXPECT_EQ(g.position().y(), 4);
  EXPECT_EQ(g.type(), garbage::GARBAGE_SATELLITE3);
  EXPECT_EQ(g.sprite(), 6u);
  EXPECT_EQ(g.decal(), 7u);
  EXPECT_TRUE(g.fallen());
  EXPECT_EQ(g.crystals(), 25u);
  EXPECT_FALSE(g.has_remove_process());
  EXPECT_EQ(g.SerializeAsString(), garbageRecord());
}

TEST(ProfileGarbage, EveryOneOfTheFirstSevenFieldsIsRequired) {
  for (int skip = 1; skip <= 7; ++skip) {
    garbage::Garbage g;
    EXPECT_FALSE(g.ParseFromString(garbageRecord(skip))) << "without field " << skip;
  }
}

TEST(ProfileGarbage, BrokenInnerRecordsFailTheGarbage) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  };
  const Case cases[] = {
      {"position without y", vint(1, 7) + len(2, vint(1, 3)) + garbageRecord(2).substr(2), false},
      {"type 20", garbageRecord(0, 20), true},
      {"type 21", garbageRecord(0, 21), false},
      {"type 0", garbageRecord(0, 0), false},
      {"complete removal", garbageRecord() + len(8, len(1, processData())), true},
      {"removal without process", garbageRecord() + len(8, ""), false},
      {"removal with short process", garbageRecord() + len(8, len(1, vint(2, 10) + vint(3, 60))), false},
  };
  for (const Case& c : cases) {
    garbage::Garbage g;
    EXPECT_EQ(g.ParseFromString(c.bytes), c.ok) << c.what;
  }
}

TEST(ProfileGarbage, OutOfRangeTypeIsKeptAsUnknownBytes) {
  garbage::Garbage g;
  ASSERT_TRUE(g.ParsePartialFromString(garbageRecord(0, 21)));
  EXPECT_FALSE(g.has_type());
  EXPECT_EQ(g.type(), garbage::GARBAGE_ASTEROID1);
  // Known fields first, then the unknown type.
  EXPECT_EQ(g.SerializePartialAsString(), garbageRecord(3) + vint(3, 21));
}

TEST(ProfileGarbage, RemovalProcessCarriesTimesAndDrone) {
  garbage::Garbage g;
  ASSERT_TRUE(g.ParseFromString(garbageRecord() + len(8, len(1, processData() + vint(8, 77)))));
  const auto& p = g.remove_process().process();
  EXPECT_EQ(p.elapsed_time(), 10u);
  EXPECT_EQ(p.duration(), 60u);
  EXPECT_EQ(p.drone_uid(), 77u);
}

TEST(ProfileDecoration, TypeRangeDecidesTheParse) {
  auto record = [](uint64_t type) { return vint(1, 3) + len(2, position(0, 0)) + vint(3, type); };
  decorations::Decoration d;
  ASSERT_TRUE(d.ParseFromString(record(28)));
  EXPECT_EQ(d.type(), decorations::DECORATION_DEC_OLD_SPACESHIP);
  EXPECT_EQ(bytesOf(d), "08 03 12 04 08 00 10 00 18 1c");
  EXPECT_FALSE(d.ParseFromString(record(29)));
  ASSERT_TRUE(d.ParsePartialFromString(record(29)));
  EXPECT_FALSE(d.has_type());
  EXPECT_EQ(bytesOf(d), "08 03 12 04 08 00 10 00 18 1d");
  EXPECT_FALSE(d.ParseFromString(vint(1, 3) + len(2, position(0, 0))));
}
