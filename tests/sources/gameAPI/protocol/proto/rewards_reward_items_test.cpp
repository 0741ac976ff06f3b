// Reward items, player rewards and their occasion records: every field against
// bytes computed by hand, enumeration ranges, required fields and unknown bytes.

#include "tests/sources/gameAPI/protocol/proto/proto_zr7/wire_bytes.h"

#include "rewards.pb.h"

#include <gtest/gtest.h>

namespace {

namespace r = game_logic::rewards;
using wire::blank;
using wire::filled;
using wire::Golden;

template <class E>
E as(int value) {
    return static_cast<E>(value);
}

const Golden kGolden[] = {
    {"game_logic.rewards.RewardItem", filled<r::RewardItem>([](auto& m) {
         m.set_visualization_type(r::GOLD_CHEST);
         m.set_type(r::HERO_CARDS);
         m.set_count(3);
         m.mutable_module()->set_type(as<game_logic::modules::ModuleType>(2));
         m.mutable_module()->set_tier(as<game_logic::modules::ModuleTier>(2));
         m.mutable_module()->set_level(5);
         m.set_mini_boost_type(as<game_logic::mini_boosts::MiniBoostType>(5));
         m.set_drones_duration("1h");
         m.set_artifact_type(as<game_logic::modules::ArtifactType>(7));
         m.mutable_hero_card()->set_hero_type(as<game_logic::heroes::HeroType>(2));
         m.mutable_hero_card()->set_is_random(true);
         m.set_hero_clone_type(as<game_logic::heroes::HeroType>(3));
         m.set_artifact_level(10);
         m.set_is_absolute(true);
         m.set_resource_ws_type(as<game_logic::resources::ResourceWithoutStorageType>(12));
         m.mutable_item_safe()->set_item_type(r::IT_FREE_TRAINING);
         m.mutable_item_safe()->set_count(9);
         m.set_random_item_type(as<r::RandomItemType>(14)); }),
     "08 01 10 0B 18 03 22 06 08 02 10 02 18 05 28 05 32 02 31 68 38 07 42 04 08 02 10 01 48 03 50 0A 58 01 "
     "60 0C 6A 04 08 02 10 09 70 0E"},
    {"game_logic.rewards.HeroCardReward", filled<r::HeroCardReward>([](auto& m) {
         m.set_hero_type(as<game_logic::heroes::HeroType>(2)); m.set_is_random(true); }),
     "08 02 10 01"},
    {"game_logic.rewards.ItemSafeReward", filled<r::ItemSafeReward>([](auto& m) {
         m.set_item_type(r::IT_FREE_TRAINING); m.set_count(9); }),
     "08 02 10 09"},
    {"game_logic.rewards.PlayerReward", filled<r::PlayerReward>([](auto& m) {
         m.set_id(1);
         auto* item = m.add_items();
         item->set_type(r::CRYSTALS);
         item->set_count(5);
         m.set_event_type(r::STRONGEST_TOP);
         auto* chip = m.mutable_chips_remove_info()->add_chips();
         chip->set_tier(as<game_logic::modules::ModuleTier>(1));
         chip->set_count(2);
         m.mutable_season_info();
         m.mutable_corporation_war_info()->set_player_place(1);
         m.mutable_league_info();
         m.mutable_tournament_info();
         m.set_is_claimed(true);
         m.set_add_timestamp(300);
         m.mutable_war_info();
         m.mutable_compensation_info()->set_title("t");
         m.mutable_monetizer_info();
         m.mutable_rate_game_info();
         m.mutable_valuable_cargo_info();
         m.mutable_pvp_duel_tournament_info();
         m.mutable_pvp_duel_info();
         m.mutable_corporation_massacre_info();
         m.mutable_massacre_info();
         m.mutable_strongest_top_info();
         auto* league = m.mutable_corporation_league_info();
         league->set_place(1);
         league->set_value_2(2);
         league->set_name("n");
         league->mutable_logo(); }),
     "08 01 22 04 10 01 18 05 48 13 52 06 0A 04 08 01 10 02 5A 00 62 02 08 01 72 00 7A 00 80 01 01 88 01 AC 02 "
     "92 01 00 9A 01 03 12 01 74 A2 01 00 AA 01 00 B2 01 00 BA 01 00 C2 01 00 CA 01 00 D2 01 00 DA 01 00 "
     "E2 01 09 08 01 10 02 1A 01 6E 22 00"},
    {"game_logic.rewards.PlayerRewards", filled<r::PlayerRewards>([](auto& m) { m.add_rewards()->set_id(7); }),
     "0A 02 08 07"},
    {"game_logic.rewards.RewardForChooseOfferItem", filled<r::RewardForChooseOfferItem>([](auto& m) {
         m.mutable_item()->set_type(r::ARTIFACT);
         m.mutable_item()->set_artifact_type(as<game_logic::modules::ArtifactType>(3));
         m.set_cost(50);
         m.set_is_collected(true); }),
     "0A 04 10 0A 38 03 10 32 18 01"},
    {"game_logic.rewards.RewardForChooseOffer", filled<r::RewardForChooseOffer>([](auto& m) {
         m.add_items(); m.set_duration(3600); m.set_expired_timestamp(5); }),
     "0A 00 10 90 1C 18 05"},
    {"game_logic.rewards.EventReward", filled<r::EventReward>([](auto& m) {
         m.mutable_item()->set_type(r::ANTIMATTER);
         m.set_is_collected(true);
         m.set_points(100);
         m.set_is_highlighted(true);
         m.mutable_choose_offer(); }),
     "0A 02 10 00 10 01 18 64 20 01 2A 00"},
    {"game_logic.rewards.VipLevelReward", filled<r::VipLevelReward>([](auto& m) {
         auto* item = m.add_items();
         item->set_type(r::CRYSTALS);
         item->set_count(1); }),
     "0A 04 10 01 18 01"},
    {"game_logic.rewards.ChipsRemoveEventInfo", filled<r::ChipsRemoveEventInfo>([](auto& m) {
         auto* chip = m.add_chips();
         chip->set_tier(as<game_logic::modules::ModuleTier>(3));
         chip->set_count(4); }),
     "0A 04 08 03 10 04"},
    {"game_logic.rewards.CorporationWarEventInfo", filled<r::CorporationWarEventInfo>([](auto& m) {
         m.set_player_place(1); m.set_corporation_place(2); }),
     "08 01 10 02"},
    {"game_logic.rewards.WarEventInfo", filled<r::WarEventInfo>([](auto& m) {
         m.set_reward_group(-1); m.set_place(2); m.set_war_id(3); m.set_corporation_id("c"); }),
     "08 FF FF FF FF FF FF FF FF FF 01 10 02 18 03 22 01 63"},
    {"game_logic.rewards.CorporationMassacreInfo", filled<r::CorporationMassacreInfo>([](auto& m) {
         m.set_damage(1); m.set_name("n"); m.mutable_logo()->set_background(1); m.set_corporation_id("c"); }),
     "08 01 12 01 6E 1A 02 08 01 22 01 63"},
    {"game_logic.rewards.CorporationMassacreEventInfo", filled<r::CorporationMassacreEventInfo>([](auto& m) {
         m.set_value_1(1);
         m.set_place(2);
         m.set_player_damage(3);
         auto* c = m.add_corporations();
         c->set_damage(1);
         c->set_name("n");
         c->mutable_logo(); }),
     "08 01 10 02 18 03 2A 07 08 01 12 01 6E 1A 00"},
    {"game_logic.rewards.MassacreInfo", filled<r::MassacreInfo>([](auto& m) {
         m.set_damage(1); m.set_name("n"); m.set_text_3("x"); m.mutable_rating()->set_medals(2); }),
     "08 01 12 01 6E 1A 01 78 4A 02 10 02"},
    {"game_logic.rewards.MassacreEventInfo", filled<r::MassacreEventInfo>([](auto& m) {
         m.set_place(1);
         m.set_damage(2);
         auto* member = m.add_members();
         member->set_damage(1);
         member->set_name("n"); }),
     "08 01 10 02 1A 05 08 01 12 01 6E"},
    {"game_logic.rewards.StrongestTopRewardCheckpoint", filled<r::StrongestTopRewardCheckpoint>([](auto& m) {
         m.set_date("d"); m.set_position(2); }),
     "0A 01 64 10 02"},
    {"game_logic.rewards.StrongestTopEventInfo", filled<r::StrongestTopEventInfo>([](auto& m) { m.add_checkpoints(); }),
     "0A 00"},
    {"game_logic.rewards.CorporationLeagueEventInfo", filled<r::CorporationLeagueEventInfo>([](auto& m) {
         m.set_place(1); m.set_value_2(2); m.set_name("n"); m.mutable_logo(); m.set_corporation_id("c"); }),
     "08 01 10 02 1A 01 6E 22 00 2A 01 63"},
    {"game_logic.rewards.CompensationEventInfo", filled<r::CompensationEventInfo>([](auto& m) {
         m.set_title("t"); m.set_description("d"); }),
     "12 01 74 1A 01 64"},
    {"game_logic.rewards.RateGameEventInfo", filled<r::RateGameEventInfo>([](auto& m) {
         m.set_title("t"); m.set_description("d"); }),
     "12 01 74 1A 01 64"},
    {"game_logic.rewards.MonetizerEventInfo", filled<r::MonetizerEventInfo>([](auto& m) {
         m.set_title("t"); m.set_description("d"); }),
     "12 01 74 1A 01 64"},
    {"game_logic.rewards.ValuableCargoEventInfo", filled<r::ValuableCargoEventInfo>([](auto& m) {
         m.set_title("t"); m.set_description("d"); }),
     "12 01 74 1A 01 64"},
    {"game_logic.rewards.PVPDuelEventInfo", filled<r::PVPDuelEventInfo>([](auto& m) {
         m.set_flag_1(true); m.set_value_2(2); m.set_flag_3(true); }),
     "08 01 10 02 18 01"},
    {"game_logic.rewards.PVPDuelTournamentEventInfo", filled<r::PVPDuelTournamentEventInfo>([](auto& m) {
         m.set_value_1(1); }),
     "08 01"},
    {"game_logic.rewards.Reward", filled<r::Reward>([](auto& m) {
         m.set_event_type(r::REWARD_EVENT_23);
         m.set_value_2(2);
         m.set_text_3("t");
         m.set_value_4(4);
         m.set_value_5(5);
         m.set_mode_6(r::REWARD_MODE_4);
         m.set_value_7(-7);
         m.set_value_8(8);
         m.set_value_9(9);
         m.set_value_10(10);
         m.set_flag_11(true);
         m.set_value_12(12);
         m.mutable_modules();
         m.set_text_14("x");
         m.set_flag_15(true);
         m.set_value_16(16);
         m.set_value_17(17);
         m.set_value_18(18); }),
     "08 17 10 02 1A 01 74 20 04 28 05 30 04 38 F9 FF FF FF FF FF FF FF FF 01 40 08 48 09 50 0A 58 01 60 0C 6A 00 "
     "72 01 78 78 01 80 01 10 88 01 11 90 01 12"},
    // Present fields are written even at their zero value.
    {"game_logic.rewards.Rewards", filled<r::Rewards>([](auto& m) {
         auto* reward = m.add_rewards();
         reward->set_event_type(r::COMPENSATION);
         reward->set_value_2(0);
         reward->set_text_3("");
         reward->set_value_4(0);
         reward->set_value_5(0);
         reward->set_mode_6(r::REWARD_MODE_1);
         reward->set_value_7(0);
         reward->set_value_8(0);
         reward->set_value_9(0);
         reward->set_value_10(0);
         reward->set_flag_11(false); }),
     "0A 16 08 00 10 00 1A 00 20 00 28 00 30 01 38 00 40 00 48 00 50 00 58 00"},
};

TEST(RewardMessages, EveryFieldSerialisesToTheHandComputedBytesAndParsesBack) {
    for (const Golden& g : kGolden) {
        wire::expectGolden(g);
        std::unique_ptr<google::protobuf::MessageLite> m = g.make();
        EXPECT_EQ(m->GetTypeName(), g.what);
        EXPECT_TRUE(m->IsInitialized()) << g.what;
    }
}

TEST(RewardMessages, ItemEnumerationsAcceptExactlyTheirRanges) {
    struct Range {
        const char* field;
        int tag;
        int low;
        int high;
        std::function<bool(const r::RewardItem&)> has;
        std::function<int(const r::RewardItem&)> get;
        int fallback;
    };
    const Range ranges[] = {
        {"visualization_type", 0x08, 0, 3, &r::RewardItem::has_visualization_type,
         [](auto& m) { return int(m.visualization_type()); }, 0},
        {"mini_boost_type", 0x28, 1, 23, &r::RewardItem::has_mini_boost_type,
         [](auto& m) { return int(m.mini_boost_type()); }, 1},
        {"artifact_type", 0x38, 1, 22, &r::RewardItem::has_artifact_type,
         [](auto& m) { return int(m.artifact_type()); }, 1},
        {"hero_clone_type", 0x48, 1, 3, &r::RewardItem::has_hero_clone_type,
         [](auto& m) { return int(m.hero_clone_type()); }, 1},
        {"resource_ws_type", 0x60, 1, 55, &r::RewardItem::has_resource_ws_type,
         [](auto& m) { return int(m.resource_ws_type()); }, 1},
        {"random_item_type", 0x70, 1, 25, &r::RewardItem::has_random_item_type,
         [](auto& m) { return int(m.random_item_type()); }, 1},
    };
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.field);
        for (int value : {range.low - 1, range.low, range.high, range.high + 1}) {
            if (value < 0) continue;
            SCOPED_TRACE(value);
            const std::string type = wire::hex("10 01");
            const std::string field{char(range.tag), char(value)};
            r::RewardItem item;
            ASSERT_TRUE(item.ParseFromString(type + field));
            bool accepted = value >= range.low && value <= range.high;
            EXPECT_EQ(range.has(item), accepted);
            EXPECT_EQ(range.get(item), accepted ? value : range.fallback);
            // A refused value travels back unchanged after the known fields.
            bool first = accepted && range.tag < 0x10;
            EXPECT_EQ(wire::serialized(item), wire::toHex(first ? field + type : type + field));
        }
    }

    r::RewardItem item;
    EXPECT_EQ(item.mini_boost_type(), 1);
    EXPECT_EQ(item.artifact_type(), 1);
    EXPECT_EQ(item.hero_clone_type(), 1);
    EXPECT_EQ(item.resource_ws_type(), 1);
    EXPECT_EQ(item.random_item_type(), 1);
    EXPECT_EQ(item.hero_card().hero_type(), 1);
    EXPECT_EQ(item.item_safe().item_type(), 1);
}

TEST(RewardMessages, ItemTypeAndEventTypeRanges) {
    const wire::Reparse cases[] = {
        {"type 14 accepted", blank<r::RewardItem>(), "10 0E", "10 0E"},
        {"type 15 accepted", blank<r::RewardItem>(), "10 0F", "10 0F"},
        {"type 16 kept as unknown", blank<r::RewardItem>(), "10 10 18 01", "18 01 10 10"},
        {"hero card type 0 kept as unknown", blank<r::HeroCardReward>(), "08 00 10 01", "10 01 08 00"},
        {"item set type 0 kept as unknown", blank<r::ItemSafeReward>(), "08 00 10 01", "10 01 08 00"},
        {"event type 23 accepted", blank<r::PlayerReward>(), "48 17 08 01", "08 01 48 17"},
        {"event type 24 kept as unknown", blank<r::PlayerReward>(), "48 18 08 01", "08 01 48 18"},
        {"reward event type 24 kept as unknown", blank<r::Reward>(), "08 18 30 04", "30 04 08 18"},
        {"reward mode 0 kept as unknown", blank<r::Reward>(), "30 00 08 01", "08 01 30 00"},
    };
    for (const wire::Reparse& c : cases) wire::expectReparse(c);

    r::RewardItem item;
    EXPECT_FALSE(item.ParseFromString(wire::hex("10 10")));
    ASSERT_TRUE(item.ParsePartialFromString(wire::hex("10 10")));
    EXPECT_FALSE(item.has_type());

    r::PlayerReward reward;
    ASSERT_TRUE(reward.ParseFromString(wire::hex("08 01 48 18")));
    EXPECT_FALSE(reward.has_event_type());
    EXPECT_EQ(reward.event_type(), r::COMPENSATION);

    r::Reward fresh;
    EXPECT_EQ(fresh.mode_6(), r::REWARD_MODE_1);
    ASSERT_TRUE(fresh.ParsePartialFromString(wire::hex("30 00")));
    EXPECT_FALSE(fresh.has_mode_6());
    EXPECT_EQ(fresh.mode_6(), 1);
}

TEST(RewardMessages, AMissingRequiredFieldAnywhereRejectsTheAnswer) {
    const Golden rejected[] = {
        {"reward without id", blank<r::PlayerRewards>(), "0A 00"},
        {"item without type", blank<r::PlayerRewards>(), "0A 04 08 01 22 00"},
        {"item with a type out of range", blank<r::PlayerRewards>(), "0A 06 08 01 22 02 10 10"},
        {"module reward without level", blank<r::RewardItem>(), "10 06 22 04 08 01 10 01"},
        {"item set without item type", blank<r::RewardItem>(), "10 0E 6A 02 10 01"},
        {"chip without tier", blank<r::PlayerReward>(), "08 01 52 04 0A 02 10 05"},
        {"massacre corporation without logo", blank<r::PlayerReward>(), "08 01 CA 01 07 2A 05 08 01 12 01 6E"},
        {"massacre member without name", blank<r::MassacreEventInfo>(), "1A 02 08 01"},
        {"league result without place", blank<r::PlayerReward>(), "08 01 E2 01 07 10 02 1A 01 6E 22 00"},
        {"league result without logo", blank<r::CorporationLeagueEventInfo>(), "08 01 10 02 1A 01 6E"},
        {"choose-one option with an item without type", blank<r::EventReward>(), "2A 04 0A 02 0A 00"},
        {"reward list entry without its required fields", blank<r::Rewards>(), "0A 02 08 01"},
    };
    for (const Golden& c : rejected) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.make()->ParseFromString(wire::hex(c.bytes)));
    }

    const Golden accepted[] = {
        {"empty answer", blank<r::PlayerRewards>(), ""},
        {"reward without items", blank<r::PlayerRewards>(), "0A 02 08 01"},
        {"league result with fields 1 to 4", blank<r::PlayerReward>(), "08 01 E2 01 09 08 01 10 02 1A 01 6E 22 00"},
        {"massacre member without rating", blank<r::MassacreInfo>(), "08 01 12 01 6E"},
        {"empty chips", blank<r::ChipsRemoveEventInfo>(), ""},
        {"empty strongest top", blank<r::StrongestTopEventInfo>(), ""},
        {"empty massacre", blank<r::MassacreEventInfo>(), ""},
        {"empty corporation massacre", blank<r::CorporationMassacreEventInfo>(), ""},
        {"empty hero card", blank<r::HeroCardReward>(), ""},
        {"empty choose-one offer", blank<r::RewardForChooseOffer>(), ""},
    };
    for (const Golden& c : accepted) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.make()->ParseFromString(wire::hex(c.bytes)));
    }

    r::MassacreInfo member;
    ASSERT_TRUE(member.ParseFromString(wire::hex("08 01 12 01 6E")));
    EXPECT_FALSE(member.has_rating());
    EXPECT_EQ(member.rating().current_rank(), 10);
}

TEST(RewardMessages, TwelveItemsAllParse) {
    std::string bytes = wire::hex("08 01");
    for (int i = 0; i < 12; ++i) bytes += wire::hex("22 02 10 01");
    r::PlayerReward reward;
    ASSERT_TRUE(reward.ParseFromString(bytes));
    EXPECT_EQ(reward.items_size(), 12);
}

TEST(RewardMessages, UnknownFieldsAndWrongWireTypesTravelBack) {
    const wire::Reparse cases[] = {
        {"compensation field 1", blank<r::CompensationEventInfo>(), "0A 01 78 12 01 74 1A 01 64",
         "12 01 74 1A 01 64 0A 01 78"},
        {"unused player reward number", blank<r::PlayerReward>(), "10 05 08 01", "08 01 10 05"},
        {"count as fixed32", blank<r::RewardItem>(), "1D 01 00 00 00 10 01", "10 01 1D 01 00 00 00"},
        {"unused massacre info number", blank<r::MassacreInfo>(), "20 04 08 01 12 01 6E", "08 01 12 01 6E 20 04"},
    };
    for (const wire::Reparse& c : cases) wire::expectReparse(c);

    r::RewardItem item;
    ASSERT_TRUE(item.ParseFromString(wire::hex("1D 01 00 00 00 10 01")));
    EXPECT_FALSE(item.has_count());
}

}  // namespace
