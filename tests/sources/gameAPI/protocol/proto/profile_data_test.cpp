// Wire tests of the profile root, its star-base state, mode data, side
// records and player information.
#include <gtest/gtest.h>

#include "player_info.pb.h"
#include "profile_data.pb.h"
#include "tests/sources/gameAPI/protocol/proto/profile_wire.h"

using namespace wire;
namespace pd = game_logic::profile_data;
namespace pi = game_logic::player_info;

namespace {

// The five required fields of a player record; `skip` leaves one out.
std::string playerInfo(int skip = 0) {
  std::string out;
  if (skip != 1) out += len(1, "Ann");
  if (skip != 2) out += vint(2, 10);
  if (skip != 3) out += vint(3, 1);
  if (skip != 4) out += vint(4, 5);
  if (skip != 8) out += vint(8, 0);
  return out;
}

std::string starBase() { return vint(1, 40); }

// A complete profile: fields 1, 3, 4 and 9; `skip` leaves one out.
std::string profile(int skip = 0, uint64_t mode = 1) {
  std::string out;
  if (skip != 1) out += len(1, "p1");
  if (skip != 3) out += len(3, playerInfo());
  if (skip != 4) out += len(4, starBase());
  if (skip != 9) out += vint(9, mode);
  return out;
}

std::string attackModeData() { return len(1, playerInfo()) + vint(5, 7); }

}  // namespace

TEST(ProfileData, MinimalProfileRoundTripsByteForByte) {
  pd::ProfileData p;
  ASSERT_TRUE(p.ParseFromString(profile()));
  EXPECT_EQ(p.player_id(), "p1");
  EXPECT_EQ(p.mode(), pd::MODE_OWN);
  EXPECT_EQ(p.star_base().last_uid(), 40u);
  EXPECT_EQ(bytesOf(p), "0a 02 70 31 1a 0d 0a 03 41 6e 6e 10 0a 18 01 20 05 40 00 22 02 08 28 48 01");
}

TEST(ProfileData, EachRequiredFieldIsNeededEvenWithADefault) {
  for (int skip : {1, 3, 4, 9}) {
    EXPECT_FALSE(parses<pd::ProfileData>(profile(skip))) << "without field " << skip;
  }
  for (uint64_t mode : {1, 10}) EXPECT_TRUE(parses<pd::ProfileData>(profile(0, mode))) << "mode " << mode;
  for (uint64_t mode : {0, 11}) EXPECT_FALSE(parses<pd::ProfileData>(profile(0, mode))) << "mode " << mode;
}

TEST(ProfileData, DefaultsOfAbsentFields) {
  pd::ProfileData p;
  ASSERT_TRUE(p.ParseFromString(profile()));
  EXPECT_TRUE(p.flag_20());
  EXPECT_TRUE(p.flag_28());
  EXPECT_TRUE(p.flag_50());
  EXPECT_TRUE(p.video_ads_enabled());
  EXPECT_FALSE(p.has_video_ads_enabled());
  EXPECT_EQ(p.missions_to_unlock_multiplayer(), 10u);
  EXPECT_EQ(p.duel_status(), pd::DUEL_STATUS_1);
  EXPECT_FALSE(p.has_shield_reset_needed());
  EXPECT_FALSE(p.has_antimatter_for_grab());
  EXPECT_FALSE(p.has_video_ads_left());
}

TEST(ProfileData, RepeatedScalarsReadPackedOrUnpackedAndWriteUnpacked) {
  const std::string unpacked =
      vint(15, 1) + vint(15, 3) + vint(33, 0) + vint(33, 23) + vint(87, 5) + vint(87, 300);
  const std::string packed = len(15, hex("01 03")) + len(33, hex("00 17")) + len(87, hex("05 ac 02"));
  pd::ProfileData a;
  pd::ProfileData b;
  ASSERT_TRUE(a.ParseFromString(profile() + unpacked));
  ASSERT_TRUE(b.ParseFromString(profile() + packed));
  ASSERT_EQ(b.access_roles_size(), 2);
  EXPECT_EQ(b.access_roles(1), pd::ROLE_3);
  ASSERT_EQ(b.pending_reward_kinds_size(), 2);
  EXPECT_EQ(b.pending_reward_kinds(1), 23);
  ASSERT_EQ(b.gdpr_agreement_ids_size(), 2);
  EXPECT_EQ(b.gdpr_agreement_ids(1), 300u);
  EXPECT_EQ(toHex(a.SerializeAsString()), toHex(b.SerializeAsString()));
  EXPECT_EQ(toHex(b.SerializeAsString()), toHex(profile() + unpacked));
}

TEST(ProfileData, OutOfRangeEnumsGoAfterEveryKnownField) {
  pd::ProfileData p;
  ASSERT_TRUE(p.ParseFromString(profile() + vint(15, 4) + vint(15, 2) + vint(1000, 1) + vint(35, 6) + len(33, hex("18 05"))));
  ASSERT_EQ(p.access_roles_size(), 1);
  EXPECT_FALSE(p.has_duel_status());
  ASSERT_EQ(p.pending_reward_kinds_size(), 1);
  EXPECT_EQ(p.pending_reward_kinds(0), 5);
  EXPECT_EQ(toHex(p.SerializeAsString()),
            toHex(profile() + vint(15, 2) + vint(33, 5) + hex("c0 3e 01") + vint(15, 4) + vint(35, 6) + vint(33, 24)));
}

TEST(ProfileData, MarkerFieldUsesTwoByteTag) {
  pd::ProfileData p;
  ASSERT_TRUE(p.ParseFromString(profile()));
  p.set_is_blayer(true);
  const std::string bytes = p.SerializeAsString();
  EXPECT_EQ(toHex(bytes.substr(bytes.size() - 3)), toHex(hex("c0 3e 01")));
  pd::ProfileData back;
  ASSERT_TRUE(back.ParseFromString(bytes));
  EXPECT_TRUE(back.is_blayer());
}

// A missing required field anywhere below the root fails the whole answer.
TEST(ProfileData, NestedRecordsAreChecked) {
  struct Case {
    const char* what;
    std::string extra;
    bool ok;
  };
  const std::string adviser = vint(1, 1) + vint(2, 0) + vint(3, 0) + vint(4, 0);
  const Case cases[] = {
      {"config", len(8, len(1, "n") + len(2, "d") + len(3, "c")), true},
      {"config without checksum", len(8, len(1, "n") + len(2, "d")), false},
      {"key value", len(40, len(16, len(1, "profileServer"))), true},
      {"key value without key", len(40, len(16, len(2, "v"))), false},
      {"corporation", len(18, len(1, "c") + len(2, "n") + vint(3, 0) + vint(5, 0) + len(6, "m")), true},
      {"corporation without position", len(18, len(1, "c") + len(2, "n") + vint(3, 0) + vint(5, 0)), false},
      {"mission", len(14, len(1, "m") + len(2, vint(1, 4))), true},
      {"mission with untyped resource", len(14, len(1, "m") + len(2, vint(2, 4))), false},
      {"mission without id", len(14, vint(4, 1)), false},
      {"ar game state without flag", len(71, ""), false},
      {"empty corporation tutorial", len(70, ""), true},
      {"preset", len(63, len(1, vint(1, 1) + len(2, hex("08 00 10 00")) + vint(3, 1))), true},
      {"preset without position", len(63, len(1, vint(1, 1) + vint(3, 1))), false},
      {"advisers", len(6, len(5, adviser)), true},
      {"adviser without finish time", len(6, len(6, vint(1, 1) + vint(2, 0) + vint(4, 0))), false},
      {"shield without active", len(7, vint(1, 1)), false},
      {"tutorial without value 1", len(21, vint(2, 0)), false},
      {"reinforcement without level", len(5, vint(1, 1) + vint(2, 1)), false},
      {"unit group without id", len(13, ""), false},
      {"technology group without id", len(76, ""), false},
      {"hero group without id", len(90, ""), false},
      {"feature unlock state 4", len(75, vint(1, 1) + vint(2, 4)), false},
      {"researched unlock, no fields", len(101, ""), true},
      {"drone, no fields", len(78, ""), true},
      {"space map, no fields", len(102, ""), true},
      {"empty revenge", len(66, ""), true},
      {"revenge with incomplete match", len(66, len(5, vint(2, 1))), false},
      {"space base without counter", len(97, ""), false},
      {"space base", len(97, starBase()), true},
      {"guest data", len(10, len(1, playerInfo())), true},
      {"guest data without player", len(10, ""), false},
      {"replay without log", len(12, vint(3, 2)), false},
      {"replay", len(12, len(1, "log")), true},
      {"attack data", len(11, attackModeData()), true},
      {"attack data without headquarters level", len(11, len(1, playerInfo())), false},
      {"attack with incomplete player", len(11, len(1, playerInfo(8)) + vint(5, 7)), false},
      {"attack star port without capacity", len(11, attackModeData() + len(18, vint(1, 3))), false},
      {"attack war base without selection", len(11, attackModeData() + len(30, vint(1, 50))), false},
      {"attack war base", len(11, attackModeData() + len(30, vint(1, 50) + vint(2, 1))), true},
      {"attack technology without count", len(11, attackModeData() + len(31, vint(1, 1) + vint(3, 1))), false},
      {"attack tutorial without value 1", len(11, attackModeData() + len(13, "")), false},
      {"attack heroes, no fields", len(11, attackModeData() + len(32, "")), true},
      {"vip level, no fields", len(110, len(3, "")), true},
      {"summon", len(120, len(1, vint(1, 1))), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parses<pd::ProfileData>(profile() + c.extra), c.ok) << c.what;
  }
}

TEST(ProfileStarBase, ListsAreCheckedAndUndeclaredFieldsKept) {
  EXPECT_FALSE(parses<pd::StarBase>(vint(7, 1)));
  const std::string building = vint(1, 9) + len(2, hex("08 00 10 00")) + vint(3, 1) + vint(4, 0) + vint(5, 1);
  struct Case {
    const char* what;
    std::string extra;
    bool ok;
  };
  const Case cases[] = {
      {"building", len(2, building), true},
      {"building without level", len(2, building.substr(0, building.size() - 2)), false},
      {"garbage without fields", len(3, ""), false},
      {"decoration without type", len(4, vint(1, 1) + len(2, hex("08 00 10 00"))), false},
      {"phantom without kind", len(16, vint(1, 1) + len(2, hex("08 00 10 00"))), false},
      {"tile with incomplete position", len(17, len(2, hex("08 00"))), false},
      {"empty inventory and protections", len(15, "") + len(20, ""), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parses<pd::StarBase>(starBase() + c.extra), c.ok) << c.what;
  }

  pd::StarBase base;
  ASSERT_TRUE(base.ParseFromString(vint(11, 1) + starBase() + len(12, "z") + vint(19, 1) + vint(13, 2) + vint(21, 3)));
  EXPECT_TRUE(base.is_space());
  EXPECT_EQ(toHex(base.SerializeAsString()), toHex(starBase() + vint(19, 1) + vint(11, 1) + len(12, "z") + vint(13, 2) + vint(21, 3)));
}

TEST(ProfileStarBase, SurfacesReadPackedAndWriteUnpacked) {
  pd::StarBase base;
  ASSERT_TRUE(base.ParseFromString(starBase() + len(14, hex("00 05 80 80 80 80 08"))));
  ASSERT_EQ(base.purchased_surfaces_size(), 3);
  EXPECT_EQ(base.purchased_surfaces(2), 0x80000000u);
  EXPECT_EQ(bytesOf(base), "08 28 70 00 70 05 70 80 80 80 80 08");
}

TEST(ProfileModeData, AttackSwitchesDefaultToTrue) {
  pd::AttackModeData a;
  EXPECT_TRUE(a.has_next());
  EXPECT_TRUE(a.timer_enabled());
  ASSERT_TRUE(a.ParseFromString(attackModeData() + vint(24, 0) + vint(27, 0)));
  EXPECT_FALSE(a.has_next());
  EXPECT_FALSE(a.timer_enabled());
  a.Clear();
  EXPECT_TRUE(a.has_next());
  EXPECT_TRUE(a.timer_enabled());
}

TEST(ProfileModeData, TrophiesAreSignedAndReplayTypeIsRangeChecked) {
  pd::AttackModeData a;
  ASSERT_TRUE(a.ParseFromString(attackModeData() + vint(11, static_cast<uint64_t>(int64_t{-3})) + vint(11, 5)));
  ASSERT_EQ(a.trophies_by_stars_size(), 2);
  EXPECT_EQ(a.trophies_by_stars(0), -3);

  pd::ReplayModeData r;
  ASSERT_TRUE(r.ParseFromString(len(1, "L") + vint(3, 7)));
  EXPECT_FALSE(r.has_replay_type());
  EXPECT_EQ(r.replay_type(), pd::ReplayBase);
  EXPECT_EQ(bytesOf(r), "0a 01 4c 18 07");
  ASSERT_TRUE(r.ParseFromString(len(1, "L") + vint(3, 5)));
  EXPECT_EQ(r.replay_type(), pd::ReplayRevenge);
}

TEST(ProfilePlayerInfo, RequiredFieldsAndDefaults) {
  for (int skip : {1, 2, 3, 4, 8}) {
    EXPECT_FALSE(parses<pi::PlayerInfo>(playerInfo(skip))) << "without field " << skip;
  }
  pi::PlayerInfo p;
  ASSERT_TRUE(p.ParseFromString(playerInfo()));
  EXPECT_TRUE(p.received_crystals_for_corporation_join());
  EXPECT_EQ(p.crystals_for_corporation_join(), 100u);
  EXPECT_TRUE(p.flag_26());
  EXPECT_FALSE(p.has_duel_info());
}

TEST(ProfilePlayerInfo, NestedRecordsAreChecked) {
  struct Case {
    const char* what;
    std::string extra;
    bool ok;
  };
  const Case cases[] = {
      {"resource type 3", len(6, vint(1, 3) + vint(2, 1)), false},
      {"capacity 2^31", len(9, vint(1, 1) + vint(2, 0x80000000u)), true},
      {"capacity without count", len(9, vint(1, 1)), false},
      {"league without text 1", len(10, len(2, "x")), false},
      {"event seen kind 0", len(29, vint(1, 0)), true},
      {"event seen kind 24", len(29, vint(1, 24)), false},
      {"unlock", len(33, vint(1, 16) + vint(2, 1)), true},
      {"negative signed fields", vint(25, static_cast<uint64_t>(int64_t{-1})) + vint(34, static_cast<uint64_t>(int64_t{-2})), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parses<pi::PlayerInfo>(playerInfo() + c.extra), c.ok) << c.what;
  }
}

TEST(ProfilePlayerInfo, UnknownEventKindIsWrittenBackUnchanged) {
  pi::EventSee e;
  ASSERT_TRUE(e.ParsePartialFromString(vint(1, 30) + vint(2, 4)));
  EXPECT_FALSE(e.has_kind());
  EXPECT_EQ(bytesOf(e), "10 04 08 1e");
}
