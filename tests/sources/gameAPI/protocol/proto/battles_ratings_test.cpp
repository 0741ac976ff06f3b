#include <gtest/gtest.h>

#include <cstdint>

#include "ratings.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using namespace game_logic::ratings;
using wire::bytesOf;
using wire::hex;

TEST(RatingsWire, AbsentFieldsReadTheirDefaults) {
  PlayerRating rating;
  ASSERT_TRUE(rating.ParseFromString(""));
  EXPECT_FALSE(rating.has_current_rank());
  EXPECT_EQ(rating.current_rank(), RANK_PRIVATE);
  EXPECT_EQ(rating.medals(), 0u);
  EXPECT_FALSE(rating.is_gold());

  PlayersRatingsResponse players;
  ASSERT_TRUE(players.ParseFromString(""));
  EXPECT_EQ(players.season_state(), OutOfSeason);
  EXPECT_FALSE(players.has_season_info());

  PlayerProfileResponse profile;
  ASSERT_TRUE(profile.ParseFromString(""));
  EXPECT_EQ(profile.season_state(), OutOfSeason);
  EXPECT_EQ(profile.rating_info().current_rank(), RANK_PRIVATE);

  CorporationRatingResponse corporations;
  ASSERT_TRUE(corporations.ParseFromString(""));
  EXPECT_EQ(corporations.season_state(), OutOfSeason);

  RatingsSeasonEventInfo season;
  ASSERT_TRUE(season.ParseFromString(""));
  EXPECT_EQ(season.rank(), RANK_PRIVATE);
}

TEST(RatingsWire, EnumValuesOutsideTheirRangeStayUnknownAndAreWrittenBack) {
  for (uint64_t value : {0u, 5u, 15u, 205u, 210u}) {
    SCOPED_TRACE(value);
    const std::string in = wire::vint(1, value);
    PlayerRating rating;
    ASSERT_TRUE(rating.ParseFromString(in));
    EXPECT_FALSE(rating.has_current_rank());
    EXPECT_EQ(rating.current_rank(), RANK_PRIVATE);
    EXPECT_EQ(rating.SerializeAsString(), in);
  }
  PlayerRating top;
  ASSERT_TRUE(top.ParseFromString(hex("08 c8 01")));
  EXPECT_EQ(top.current_rank(), RANK_GENERAL_OF_THE_GALAXY);

  for (uint64_t value : {0u, 4u}) {
    PlayersRatingsResponse players;
    ASSERT_TRUE(players.ParseFromString(wire::vint(1, value)));
    EXPECT_FALSE(players.has_season_state());
    EXPECT_EQ(players.season_state(), OutOfSeason);
    EXPECT_EQ(players.unknown_fields(), wire::vint(1, value));
  }
}

TEST(RatingsWire, ListsParseFieldByField) {
  const std::string entry = wire::len(1, "p1") + wire::len(2, "Ann") + wire::len(3, "de") + wire::vint(4, 7) +
                            wire::len(5, wire::vint(1, 30) + wire::vint(2, 12) + wire::vint(3, 1) + wire::vint(6, 4) +
                                             wire::vint(7, 2)) +
                            wire::len(6, "c9") + wire::len(7, "Corp");
  const std::string in = wire::vint(1, 2) + wire::len(2, entry) + wire::len(2, "") +
                         wire::len(3, wire::len(1, "s") + wire::vint(2, 100) + wire::vint(3, 200));
  PlayersRatingsResponse players;
  ASSERT_TRUE(players.ParseFromString(in));
  EXPECT_EQ(players.season_state(), InProgress);
  ASSERT_EQ(players.players_size(), 2);
  const PlayerRatingsInfo& first = players.players(0);
  EXPECT_EQ(first.player_id(), "p1");
  EXPECT_EQ(first.player_name(), "Ann");
  EXPECT_EQ(first.player_country_code(), "de");
  EXPECT_EQ(first.rank(), 7u);
  EXPECT_EQ(first.rating_info().current_rank(), RANK_CORPORAL);
  EXPECT_EQ(first.rating_info().medals(), 12u);
  EXPECT_TRUE(first.rating_info().is_gold());
  EXPECT_EQ(first.rating_info().strongest_top_position(), 4u);
  EXPECT_EQ(first.rating_info().strongest_top_country_position(), 2u);
  EXPECT_EQ(first.corporation_id(), "c9");
  EXPECT_EQ(first.corporation_name(), "Corp");
  EXPECT_FALSE(players.players(1).has_rating_info());
  EXPECT_EQ(players.season_info().name(), "s");
  EXPECT_EQ(players.season_info().start_timestamp(), 100u);
  EXPECT_EQ(players.season_info().end_timestamp(), 200u);
  EXPECT_EQ(players.SerializeAsString(), in);
}

TEST(RatingsWire, SerialisesToHandComputedBytes) {
  PlayerRating rating;
  rating.set_current_rank(RANK_CAPTAIN);
  rating.set_medals(300);
  rating.set_is_gold(true);
  rating.set_strongest_top_position(1);
  rating.set_strongest_top_country_position(2);
  EXPECT_EQ(bytesOf(rating), "08 6e 10 ac 02 18 01 30 01 38 02");

  // Fields 100 and 101 take two-byte tags; negative int32 changes take ten bytes.
  PlayerProfileResponse profile;
  profile.set_player_id("p");
  profile.set_global_changes(-1);
  profile.set_country_rank_changes(-2);
  profile.set_corporation_role("x");
  profile.mutable_logo();
  EXPECT_EQ(bytesOf(profile),
            "0a 01 70 48 ff ff ff ff ff ff ff ff ff 01 58 fe ff ff ff ff ff ff ff ff 01 a2 06 01 78 aa 06 00");
  PlayerProfileResponse back;
  ASSERT_TRUE(back.ParseFromString(profile.SerializeAsString()));
  EXPECT_EQ(back.global_changes(), -1);
  EXPECT_EQ(back.country_rank_changes(), -2);
  EXPECT_TRUE(back.has_logo());

  // Counter totals above 32 bits survive a round trip.
  Counter counter;
  counter.set_overall(5000000000ull);
  counter.set_month(4294967296ull);
  counter.set_week(7);
  counter.set_day(1);
  EXPECT_EQ(bytesOf(counter), "08 80 e4 97 d0 12 10 80 80 80 80 10 18 07 20 01");
  Counter counterBack;
  ASSERT_TRUE(counterBack.ParseFromString(counter.SerializeAsString()));
  EXPECT_EQ(counterBack.overall(), 5000000000ull);
  EXPECT_EQ(counterBack.month(), 4294967296ull);
}

TEST(RatingsWire, UnusedFieldNumbersAreKeptAsUnknownFields) {
  RatingsSeasonEventInfo season;
  ASSERT_TRUE(season.ParseFromString(hex("08 05 10 03")));
  EXPECT_EQ(season.medals(), 3u);
  EXPECT_EQ(bytesOf(season), "10 03 08 05");

  PlayerProfileResponse profile;
  ASSERT_TRUE(profile.ParseFromString(wire::vint(16, 1) + wire::vint(99, 2) + wire::vint(15, 3)));
  EXPECT_EQ(profile.player_league(), 3u);
  EXPECT_EQ(profile.unknown_fields(), wire::vint(16, 1) + wire::vint(99, 2));
}
