// Wire tests of the user actions, phantom objects, space tiles, settings,
// shields, tutorial and recruiting records.
#include <gtest/gtest.h>

#include "phantom_objects.pb.h"
#include "recruiting.pb.h"
#include "settings.pb.h"
#include "shield.pb.h"
#include "space_tile.pb.h"
#include "tests/sources/gameAPI/protocol/proto/profile_wire.h"
#include "tutorial.pb.h"
#include "user_actions.pb.h"

using namespace wire;
namespace actions = game_logic::user_actions;

namespace {

std::string theme(int skip = 0) {
  std::string out;
  if (skip != 1) out += len(1, "t");
  if (skip != 2) out += vint(2, 1);
  if (skip != 3) out += vint(3, 2);
  if (skip != 4) out += vint(4, 0);
  if (skip != 5) out += vint(5, 0);
  return out;
}

}  // namespace

TEST(ProfileUserActions, ActionWithoutArgumentsWritesNameTimeAndIndex) {
  actions::StarBaseUserAction a;
  a.set_action_index(3);
  a.set_time(1000);
  a.set_name("go");
  EXPECT_EQ(bytesOf(a), "0a 02 67 6f 10 e8 07 20 03");
}

TEST(ProfileUserActions, ArgumentKindsUseTheirOwnTags) {
  actions::StarBaseUserAction a;
  a.set_name("x");
  a.set_time(1);
  auto* i = a.add_args();
  i->set_name("i");
  i->set_data(hex("ff ff ff ff"));
  i->set_int_value(-1);
  auto* f = a.add_args();
  f->set_name("f");
  f->set_float_value(1.0f);
  auto* s = a.add_args();
  s->set_name("s");
  s->set_data("");
  s->set_string_value("");
  auto* b = a.add_args();
  b->set_name("b");
  b->set_bool_value(true);
  a.set_action_index(0);
  EXPECT_EQ(bytesOf(a),
            "0a 01 78 10 01 "
            "1a 14 0a 01 69 12 04 ff ff ff ff 18 ff ff ff ff ff ff ff ff ff 01 "
            "1a 08 0a 01 66 25 00 00 80 3f "
            "1a 07 0a 01 73 12 00 2a 00 "
            "1a 05 0a 01 62 30 01 "
            "20 00");
}

TEST(ProfileUserActions, RequiredFieldsAndUnknownBytes) {
  EXPECT_FALSE(parses<actions::StarBaseUserAction>(len(1, "x")));
  EXPECT_FALSE(parses<actions::StarBaseUserAction>(len(1, "x") + vint(2, 1) + len(3, len(2, "d"))));
  EXPECT_TRUE(parses<actions::StarBaseUserAction>(len(1, "x") + vint(2, 1) + len(3, len(1, "a"))));

  actions::StarBaseUserAction a;
  ASSERT_TRUE(a.ParseFromString(vint(9, 4) + len(1, "x") + vint(2, 1) + len(3, len(1, "a") + vint(7, 1))));
  EXPECT_EQ(toHex(a.SerializeAsString()), toHex(len(1, "x") + vint(2, 1) + len(3, len(1, "a") + vint(7, 1)) + vint(9, 4)));
}

TEST(ProfilePhantomObjects, RequiredFieldsAndKindRange) {
  const std::string pos = len(2, vint(1, 5) + vint(2, 7));
  EXPECT_TRUE(parses<game_logic::phantom_objects::PhantomObject>(vint(1, 1) + pos + vint(3, 6)));
  EXPECT_FALSE(parses<game_logic::phantom_objects::PhantomObject>(vint(1, 1) + pos + vint(3, 7)));
  EXPECT_FALSE(parses<game_logic::phantom_objects::PhantomObject>(vint(1, 1) + len(2, vint(1, 5)) + vint(3, 1)));
  EXPECT_FALSE(parses<game_logic::phantom_objects::PhantomObject>(pos + vint(3, 1)));
}

TEST(ProfileSpaceTiles, OnlyEmbeddedRecordsAreChecked) {
  namespace st = game_logic::space_tile;
  EXPECT_TRUE(parses<st::SpaceTile>(""));
  EXPECT_TRUE(parses<st::SpaceTile>(len(3, "")));
  EXPECT_TRUE(parses<st::SpaceTile>(vint(1, 4) + len(2, hex("08 00 10 00")) + len(3, len(1, processData()))));
  EXPECT_FALSE(parses<st::SpaceTile>(len(2, hex("08 00"))));
  EXPECT_FALSE(parses<st::SpaceTile>(len(3, len(1, vint(2, 1)))));

  st::SpaceTile tile;
  ASSERT_TRUE(tile.ParseFromString(len(3, "")));
  EXPECT_TRUE(tile.has_build_process());
  EXPECT_FALSE(tile.build_process().has_process());
  EXPECT_EQ(tile.build_process().process().duration(), 0u);
  st::SpaceTile copy(tile);
  EXPECT_EQ(copy.SerializeAsString(), hex("1a 00"));
}

TEST(ProfileSettings, LanguageBeyondFifteenIsUnknown) {
  game_logic::settings::Settings s;
  ASSERT_TRUE(s.ParseFromString(hex("08 0f")));
  EXPECT_EQ(s.language(), game_logic::settings::LANGUAGE_POLISH);
  ASSERT_TRUE(s.ParseFromString(hex("08 10")));
  EXPECT_FALSE(s.has_language());
  EXPECT_EQ(bytesOf(s), "08 10");
}

TEST(ProfileShield, TypeAndActiveAreRequired) {
  namespace sh = game_logic::shield;
  sh::Shield s;
  ASSERT_TRUE(s.ParseFromString(vint(1, 4) + vint(2, 1) + vint(3, 100) + vint(4, 400) + vint(5, 60)));
  EXPECT_EQ(s.type(), sh::SHIELD_AFTER_BATTLE);
  EXPECT_EQ(s.end_time() - s.start_time(), 300u);
  EXPECT_FALSE(parses<sh::Shield>(vint(1, 5) + vint(2, 1)));
  EXPECT_FALSE(parses<sh::Shield>(vint(1, 1)));
}

TEST(ProfileTutorial, FlagsDefaultToTrueWithoutBeingWritten) {
  game_logic::tutorial::Tutorial t;
  EXPECT_EQ(t.SerializePartialAsString(), "");
  EXPECT_TRUE(t.complete());
  EXPECT_TRUE(t.flag_4() && t.flag_6() && t.flag_8() && t.flag_10() && t.flag_12());
  EXPECT_FALSE(t.IsInitialized());

  ASSERT_TRUE(t.ParseFromString(vint(1, 0) + vint(2, 0) + vint(12, 0)));
  EXPECT_FALSE(t.complete());
  EXPECT_FALSE(t.flag_12());
  t.Clear();
  EXPECT_TRUE(t.complete());
  EXPECT_TRUE(t.flag_12());
}

TEST(ProfileTutorial, ThemesNeedFiveFieldsAndNamedParameters) {
  namespace tu = game_logic::tutorial;
  EXPECT_TRUE(parses<tu::Tutorial>(vint(1, 0) + len(14, theme())));
  for (int skip = 1; skip <= 5; ++skip) {
    EXPECT_FALSE(parses<tu::Tutorial>(vint(1, 0) + len(14, theme(skip)))) << "without field " << skip;
  }
  EXPECT_TRUE(parses<tu::Tutorial>(vint(1, 0) + len(14, theme() + len(6, len(1, "p") + vint(3, 2)))));
  EXPECT_FALSE(parses<tu::Tutorial>(vint(1, 0) + len(14, theme() + len(6, vint(3, 2)))));
}

TEST(ProfileRecruiting, RankIsATenStepEnumeration) {
  namespace rc = game_logic::recruiting;
  rc::RecruitingRequest r;
  ASSERT_TRUE(r.ParseFromString(vint(4, 15)));
  EXPECT_FALSE(r.has_rank());
  EXPECT_EQ(r.rank(), rc::RANK_PRIVATE_SOLDIER);
  EXPECT_EQ(bytesOf(r), "20 0f");
  ASSERT_TRUE(r.ParseFromString(vint(4, 200) + vint(1, 4)));
  EXPECT_EQ(r.rank(), rc::RANK_GENERAL_OF_GALAXY);
  EXPECT_EQ(r.status(), rc::RECRUITING_PURCHASED);
  ASSERT_TRUE(r.ParseFromString(vint(1, 5)));
  EXPECT_FALSE(r.has_status());
}

TEST(ProfileRecruiting, BoardWritesOneTagPerString) {
  namespace rc = game_logic::recruiting;
  rc::RecruitingBoard board;
  EXPECT_TRUE(board.flag_6());
  board.add_country_codes("RU");
  board.add_country_codes("");
  board.add_requests()->add_texts_8("a");
  EXPECT_EQ(bytesOf(board), "2a 03 42 01 61 42 02 52 55 42 00");
}
