// Special offers, sync actions and offer media: every field against bytes
// computed by hand, defaults, enumeration ranges and required fields.

#include "tests/sources/gameAPI/protocol/proto/proto_zr7/wire_bytes.h"

#include "special_offers.pb.h"

#include <gtest/gtest.h>

namespace {

namespace so = game_logic::special_offers;
using wire::blank;
using wire::filled;
using wire::Golden;

template <class M>
void addLocalised(M* entry, so::Language language) {
    entry->mutable_url();
    entry->set_language(language);
}

// Discount and wheel offers share fields 1 to 9.
template <class M>
void fillFirstNine(M& m, so::SpecialOfferType type) {
    m.set_offer_type(type);
    m.set_offer_key("k");
    m.set_duration(3);
    m.mutable_icon();
    addLocalised(m.add_backgrounds(), so::ENGLISH);
    addLocalised(m.add_videos(), so::ENGLISH);
    m.set_expired_timestamp(7);
    m.set_is_player_see(true);
    m.set_need_show_video(true);
}

void setWinner(so::FortuneJeckpotWinner* w, const char* name) {
    w->set_timestamp(1);
    w->set_reward_value(2);
    w->set_player_name(name);
    w->set_player_id("p");
}

const Golden kGolden[] = {
    // The winner's name is raw bytes and need not be UTF-8.
    {"game_logic.special_offers.FortuneJeckpotWinner", filled<so::FortuneJeckpotWinner>([](auto& m) {
         setWinner(&m, "\xFF\xFE"); }),
     "08 01 10 02 1A 02 FF FE 22 01 70"},
    {"game_logic.special_offers.ResourceUrlWithFormat", filled<so::ResourceUrlWithFormat>([](auto& m) {
         m.set_format("png"); m.set_url("u"); }),
     "0A 03 70 6E 67 12 01 75"},
    {"game_logic.special_offers.ResourceUrl", filled<so::ResourceUrl>([](auto& m) {
         auto set = [](so::ResourceUrlWithFormat* v, const char* format, const char* url) {
             v->set_format(format);
             v->set_url(url);
         };
         set(m.add_hd_urls(), "w", "a");
         set(m.add_sd_urls(), "p", "b");
         set(m.mutable_dds_url(), "d", "c");
         set(m.mutable_etc2_url(), "e", "d");
         set(m.mutable_pvrtc_url(), "v", "e");
         m.set_width(640);
         m.set_height(-1); }),
     "0A 06 0A 01 77 12 01 61 12 06 0A 01 70 12 01 62 1A 06 0A 01 64 12 01 63 22 06 0A 01 65 12 01 64 "
     "2A 06 0A 01 76 12 01 65 30 80 05 38 FF FF FF FF FF FF FF FF FF 01"},
    {"game_logic.special_offers.LocalisedBackground", filled<so::LocalisedBackground>([](auto& m) {
         addLocalised(&m, so::POLISH); }),
     "0A 00 10 0F"},
    {"game_logic.special_offers.LocalisedVideo", filled<so::LocalisedVideo>([](auto& m) { addLocalised(&m, so::RUSSIAN); }),
     "0A 00 10 02"},
    {"game_logic.special_offers.SyncAction", filled<so::SyncAction>([](auto& m) {
         m.set_type(so::SURFACE_PURCHASE);
         auto* build = m.mutable_build();
         build->set_id(1);
         build->mutable_position()->set_x(0);
         build->mutable_position()->set_y(0);
         build->set_type(static_cast<game_logic::builds::BuildingType>(1));
         build->set_value_4(0);
         build->set_level(5);
         m.set_garbage_uid(3);
         m.mutable_resource()->set_type(game_logic::resources::RESOURCE_ANTIMATTER);
         m.mutable_resource()->set_count(7);
         m.set_count(static_cast<uint32_t>(-5));
         m.set_premium_advisor_end_timestamp(8);
         m.mutable_module()->set_type(static_cast<game_logic::modules::ModuleType>(2));
         m.mutable_module()->set_tier(static_cast<game_logic::modules::ModuleTier>(3));
         m.mutable_module()->set_level(4);
         m.set_ship_index(1);
         m.set_ship_level(11);
         m.set_unit_type(static_cast<game_logic::units::UnitType>(10));
         m.set_unit_level(13);
         m.set_number_14(14);
         m.set_error("e");
         setWinner(m.add_jackpot_winners(), "n");
         m.set_drone_uid(17);
         m.set_drone_end_timestamp(18);
         m.set_hero_type(static_cast<game_logic::heroes::HeroType>(3));
         m.set_hero_cards_count(20);
         m.set_surface_index(5); }),
     "08 13 12 0E 08 01 12 04 08 00 10 00 18 01 20 00 28 05 18 03 32 04 08 04 10 07 38 FB FF FF FF 0F 40 08 "
     "4A 06 18 02 20 03 28 04 50 01 58 0B 60 0A 68 0D 70 0E 7A 01 65 82 01 0A 08 01 10 02 1A 01 6E 22 01 70 "
     "88 01 11 90 01 12 98 01 03 A0 01 14 A8 01 05"},
    {"game_logic.special_offers.SyncActions", filled<so::SyncActions>([](auto& m) {
         m.add_actions()->set_type(so::ANTIMATTER_ADD); }),
     "0A 02 08 06"},
    {"game_logic.special_offers.SpecialOffer", filled<so::SpecialOffer>([](auto& m) {
         m.set_offer_key("k");
         m.set_expired_timestamp(2);
         m.set_is_player_see(true);
         m.set_offer_type(so::CONSTRUCTOR);
         m.set_need_show_video(true);
         m.set_purchase_type(so::FREE_GIFT);
         m.set_purchase_product_key("p");
         m.set_crystals_price(9);
         m.set_number_10(10);
         m.set_number_11(11);
         addLocalised(m.add_backgrounds(), so::ENGLISH);
         addLocalised(m.add_videos(), so::RUSSIAN);
         m.mutable_icon();
         m.set_duration(15);
         m.set_sharing_url("s");
         m.set_extra_text("x");
         m.set_is_price_on_button(true);
         m.set_extra_flag(true);
         m.set_need_player_repeat_see(true);
         m.mutable_shop_image();
         m.set_profitability("+5%");
         m.set_need_show_timer(false); }),
     "0A 01 6B 10 02 18 01 20 02 28 01 38 04 42 01 70 48 09 50 0A 58 0B 62 04 0A 00 10 01 6A 04 0A 00 10 02 "
     "72 00 78 0F 82 01 01 73 8A 01 01 78 90 01 01 98 01 01 A0 01 01 AA 01 00 B2 01 03 2B 35 25 A0 06 00"},
    {"game_logic.special_offers.SpecialOfferDiscount", filled<so::SpecialOfferDiscount>([](auto& m) {
         fillFirstNine(m, so::CRYSTALS_DISCOUNT_V2);
         m.add_purchase_product_keys("a");
         m.add_purchase_product_keys("b");
         auto* p = m.add_purchases_to_crystals();
         p->set_purchase_product_key("a");
         p->set_normal_crystals_count(100);
         p->set_crystals_count(150);
         m.set_keep_after_apply(true);
         m.set_discount_background_type(so::NEW_YEAR);
         m.set_need_player_repeat_see(true);
         m.set_need_show_timer(true); }),
     "08 07 12 01 6B 18 03 22 00 2A 04 0A 00 10 01 32 04 0A 00 10 01 38 07 40 01 48 01 52 01 61 52 01 62 "
     "5A 08 0A 01 61 10 64 18 96 01 60 01 68 03 A0 01 01 A0 06 01"},
    {"game_logic.special_offers.SpectiaOfferFortune", filled<so::SpectiaOfferFortune>([](auto& m) {
         fillFirstNine(m, so::WHELL_OF_FORTUNE);
         auto* sector = m.add_fortune_items();
         sector->mutable_action()->set_type(so::CRYSTALS_ADD);
         sector->mutable_action()->set_count(100);
         sector->set_float_2(0.5f);
         m.set_keep_after_apply(true);
         m.set_extra_flag(true);
         m.set_fortune_apply_type(so::WITH_FORCE_VIDEO);
         m.set_is_ad_see(true);
         m.set_need_player_repeat_see(true);
         m.set_need_show_timer(true); }),
     "08 03 12 01 6B 18 03 22 00 2A 04 0A 00 10 01 32 04 0A 00 10 01 38 07 40 01 48 01 "
     "52 0B 0A 04 08 07 38 64 15 00 00 00 3F 58 01 60 01 68 03 70 01 A0 01 01 A0 06 01"},
    {"game_logic.special_offers.SpecialOfferMonetizer", filled<so::SpecialOfferMonetizer>([](auto& m) {
         m.set_offer_type(so::MONETIZER);
         m.set_offer_key("k");
         m.set_expired_timestamp(3);
         m.set_is_player_see(true);
         m.set_monetizer_type(so::MONETIZER_TYPE_2);
         m.set_link_url("l");
         m.set_name("n");
         m.set_description("d");
         m.set_icon_url("i");
         m.mutable_icon();
         m.set_duration(15);
         m.set_crystals_reward(16);
         m.set_extra_text("x");
         m.set_guideline("g");
         m.set_is_disabled(true);
         m.set_need_player_repeat_see(true);
         m.set_need_show_timer(true); }),
     "08 04 12 01 6B 18 03 20 01 48 02 52 01 6C 5A 01 6E 62 01 64 6A 01 69 72 00 78 0F 80 01 10 8A 01 01 78 "
     "92 01 01 67 98 01 01 A0 01 01 A0 06 01"},
    {"game_logic.special_offers.SpecialOfferBuildings", filled<so::SpecialOfferBuildings>([](auto& m) {
         m.set_offer_key("k");
         m.set_expired_timestamp(2);
         m.set_is_player_see(true);
         m.set_offer_type(so::BUILDINGS);
         m.set_need_show_video(true);
         m.set_crystals_price(9);
         m.set_discount_percent(30);
         addLocalised(m.add_backgrounds(), so::ENGLISH);
         addLocalised(m.add_videos(), so::ENGLISH);
         m.mutable_icon();
         m.set_duration(15);
         m.set_is_price_on_button(true);
         m.set_building_uid(77);
         m.set_building_level(3);
         m.set_need_player_repeat_see(true);
         m.set_need_show_timer(true); }),
     "0A 01 6B 10 02 18 01 20 05 28 01 48 09 58 1E 62 04 0A 00 10 01 6A 04 0A 00 10 01 72 00 78 0F 90 01 01 "
     "A0 01 4D A8 01 03 B0 01 01 A0 06 01"},
    {"game_logic.special_offers.SpecialOfferDLC", filled<so::SpecialOfferDLC>([](auto& m) {
         m.set_offer_type(so::CRYSTALS_DISCOUNT);
         m.set_offer_key("k");
         addLocalised(m.add_backgrounds(), so::ENGLISH);
         addLocalised(m.add_videos(), so::ENGLISH);
         m.mutable_icon();
         m.mutable_actions(); }),
     "08 01 12 01 6B 1A 04 0A 00 10 01 22 04 0A 00 10 01 2A 00 32 00"},
    {"game_logic.special_offers.SpecialOfferParam", filled<so::SpecialOfferParam>([](auto& m) {
         m.set_name("n"); m.set_int_value(-1); m.set_float_value(1.5f); m.set_string_value("s"); m.set_bool_value(true); }),
     "0A 01 6E 10 FF FF FF FF FF FF FF FF FF 01 1D 00 00 C0 3F 22 01 73 28 01"},
    {"game_logic.special_offers.PurchaseProductKeyToCrystals", filled<so::PurchaseProductKeyToCrystals>([](auto& m) {
         m.set_purchase_product_key("a");
         m.set_normal_crystals_count(100);
         m.set_crystals_count(150);
         m.set_free_crystals_count(5);
         m.set_profitability("+5"); }),
     "0A 01 61 10 64 18 96 01 20 05 2A 02 2B 35"},
    {"game_logic.special_offers.PurchaseProductKeysToCrystals", filled<so::PurchaseProductKeysToCrystals>([](auto& m) {
         auto* p = m.add_items();
         p->set_purchase_product_key("a");
         p->set_normal_crystals_count(1);
         p->set_crystals_count(2); }),
     "0A 07 0A 01 61 10 01 18 02"},
    {"game_logic.special_offers.WhellOfFortuneItem", filled<so::WhellOfFortuneItem>([](auto& m) {
         m.mutable_action()->set_type(so::BUILD_ADD); m.set_float_2(0.5f); }),
     "0A 02 08 01 15 00 00 00 3F"},
    {"game_logic.special_offers.WhellOfFortuneItems", filled<so::WhellOfFortuneItems>([](auto& m) {
         m.add_items()->mutable_action()->set_type(so::BUILD_ADD); }),
     "0A 04 0A 02 08 01"},
};

TEST(SpecialOfferMessages, EveryFieldSerialisesToTheHandComputedBytesAndParsesBack) {
    for (const Golden& g : kGolden) {
        wire::expectGolden(g);
        std::unique_ptr<google::protobuf::MessageLite> m = g.make();
        EXPECT_EQ(m->GetTypeName(), g.what);
        EXPECT_TRUE(m->IsInitialized()) << g.what;
    }

    so::SyncAction action;
    ASSERT_TRUE(action.ParseFromString(wire::hex("08 06 38 FB FF FF FF 0F")));
    EXPECT_EQ(static_cast<int32_t>(action.count()), -5);
}

TEST(SpecialOfferMessages, DefaultsOfAbsentFields) {
    so::SpecialOffer offer;
    ASSERT_TRUE(offer.ParseFromString(wire::hex("0A 01 6B 10 02 18 00 20 02")));
    EXPECT_FALSE(offer.has_need_show_timer());
    EXPECT_TRUE(offer.need_show_timer());
    EXPECT_EQ(offer.purchase_type(), so::ON_CRYSTALS);

    const so::SpecialOffer& absent = so::SpecialOffer::default_instance();
    EXPECT_EQ(absent.offer_type(), so::CRYSTALS_DISCOUNT);
    EXPECT_EQ(absent.offer_key(), "");
    EXPECT_FALSE(absent.IsInitialized());

    EXPECT_TRUE(so::SpecialOfferDiscount().need_show_timer());
    EXPECT_EQ(so::SpecialOfferDiscount().discount_background_type(), so::DEFAULT);
    EXPECT_TRUE(so::SpectiaOfferFortune().need_show_timer());
    EXPECT_EQ(so::SpectiaOfferFortune().fortune_apply_type(), so::WITH_VIDEO);
    EXPECT_TRUE(so::SpecialOfferMonetizer().need_show_timer());
    EXPECT_EQ(so::SpecialOfferMonetizer().monetizer_type(), so::CRYSTALS_REWARD);
    EXPECT_TRUE(so::SpecialOfferBuildings().need_show_timer());
    EXPECT_EQ(so::SpecialOfferDLC().offer_type(), so::CRYSTALS_DISCOUNT);
    EXPECT_EQ(so::SyncAction().type(), so::BUILD_ADD);
    EXPECT_EQ(so::SyncAction().unit_type(), 1);
    EXPECT_EQ(so::SyncAction().hero_type(), 1);
    EXPECT_EQ(so::LocalisedBackground().language(), so::ENGLISH);
}

TEST(SpecialOfferMessages, EnumerationRanges) {
    // A minimal discount offer: type, key, expiry and seen flag.
    const char* discount = "08 01 12 01 6B 38 00 40 00";
    const wire::Reparse kept[] = {
        {"background type 4", blank<so::SpecialOfferDiscount>(), "68 04 08 01 12 01 6B 38 00 40 00",
         "08 01 12 01 6B 38 00 40 00 68 04"},
        {"fortune apply type 0", blank<so::SpectiaOfferFortune>(), "68 00", "68 00"},
        {"purchase type 5", blank<so::SpecialOffer>(), "38 05", "38 05"},
        {"sync action type 20", blank<so::SyncAction>(), "08 14", "08 14"},
        {"language 16", blank<so::LocalisedBackground>(), "10 10 0A 00", "0A 00 10 10"},
        {"unit type 11", blank<so::SyncAction>(), "60 0B 08 01", "08 01 60 0B"},
        {"hero type 4", blank<so::SyncAction>(), "98 01 04 08 01", "08 01 98 01 04"},
        {"monetizer type 4", blank<so::SpecialOfferMonetizer>(), "48 04", "48 04"},
    };
    for (const wire::Reparse& c : kept) wire::expectReparse(c);

    so::SpecialOfferDiscount offer;
    ASSERT_TRUE(offer.ParseFromString(wire::hex(discount) + wire::hex("68 04")));
    EXPECT_FALSE(offer.has_discount_background_type());
    EXPECT_EQ(offer.discount_background_type(), so::DEFAULT);

    // Every listed value is accepted, including the unnamed offer kinds and action 16.
    struct Accepted {
        const char* what;
        int high;
        std::function<bool(int)> parses;
    };
    const Accepted accepted[] = {
        {"offer type", 9, [](int v) {
             so::SpecialOfferDiscount m;
             return m.ParsePartialFromString(std::string{0x08, char(v)}) && m.has_offer_type(); }},
        {"sync action type", 19, [](int v) {
             so::SyncAction m;
             return m.ParseFromString(std::string{0x08, char(v)}); }},
        {"language", 15, [](int v) {
             so::LocalisedVideo m;
             return m.ParseFromString(wire::hex("0A 00") + std::string{0x10, char(v)}); }},
        {"monetizer type", 3, [](int v) {
             so::SpecialOfferMonetizer m;
             return m.ParsePartialFromString(std::string{0x48, char(v)}) && m.has_monetizer_type(); }},
    };
    for (const Accepted& a : accepted) {
        SCOPED_TRACE(a.what);
        for (int v = 1; v <= a.high; ++v) EXPECT_TRUE(a.parses(v)) << v;
        EXPECT_FALSE(a.parses(a.high + 1));
        EXPECT_FALSE(a.parses(0));
    }
}

TEST(SpecialOfferMessages, AMissingRequiredFieldAnywhereRejectsTheMessage) {
    const Golden rejected[] = {
        {"empty constructor offer", blank<so::SpecialOffer>(), ""},
        {"constructor offer without type", blank<so::SpecialOffer>(), "0A 01 6B 10 02 18 00"},
        {"discount offer of type 10", blank<so::SpecialOfferDiscount>(), "08 0A 12 01 6B 38 00 40 00"},
        {"buildings offer without building", blank<so::SpecialOfferBuildings>(), "0A 01 6B 10 02 18 00 20 05"},
        {"monetizer without seen flag", blank<so::SpecialOfferMonetizer>(), "08 04 12 01 6B 18 00"},
        {"wheel sector without action", blank<so::SpectiaOfferFortune>(), "08 03 12 01 6B 38 00 40 00 52 00"},
        {"wheel action without type", blank<so::SpectiaOfferFortune>(), "08 03 12 01 6B 38 00 40 00 52 02 0A 00"},
        {"action without type", blank<so::SyncActions>(), "0A 02 38 01"},
        {"action of type 20", blank<so::SyncActions>(), "0A 02 08 14"},
        {"winner without id", blank<so::SyncActions>(), "0A 0C 08 0F 82 01 07 08 01 10 02 1A 01 6E"},
        {"building record without its fields", blank<so::SyncActions>(), "0A 04 08 01 12 00"},
        {"resource without kind", blank<so::SyncActions>(), "0A 06 08 09 32 02 10 05"},
        {"background without language", blank<so::SpecialOfferDLC>(), "1A 02 0A 00"},
        {"background of language 16", blank<so::LocalisedBackground>(), "0A 00 10 10"},
        {"video without url", blank<so::LocalisedVideo>(), "10 01"},
        {"icon variant with only a url", blank<so::SpecialOfferDLC>(), "2A 05 0A 03 12 01 75"},
        {"product without crystal count", blank<so::PurchaseProductKeysToCrystals>(), "0A 05 0A 01 61 10 01"},
        {"parameter without name", blank<so::SpecialOfferParam>(), "10 01"},
    };
    for (const Golden& c : rejected) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.make()->ParseFromString(wire::hex(c.bytes)));
    }

    const Golden accepted[] = {
        {"empty url", blank<so::ResourceUrl>(), ""},
        {"empty DLC offer", blank<so::SpecialOfferDLC>(), ""},
        {"empty action list", blank<so::SyncActions>(), ""},
        {"buildings offer with building", blank<so::SpecialOfferBuildings>(), "0A 01 6B 10 02 18 00 20 05 A0 01 01"},
        {"offer kind 6", blank<so::SpecialOfferDiscount>(), "08 06 12 01 6B 38 00 40 00"},
    };
    for (const Golden& c : accepted) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.make()->ParseFromString(wire::hex(c.bytes)));
    }

    so::SyncAction unknownType;
    ASSERT_TRUE(unknownType.ParsePartialFromString(wire::hex("08 14")));
    EXPECT_FALSE(unknownType.has_type());
    EXPECT_FALSE(unknownType.IsInitialized());
}

TEST(SpecialOfferMessages, UnknownFieldsTravelBackAfterTheKnownOnes) {
    const wire::Reparse cases[] = {
        {"constructor offer field 6 and 23", blank<so::SpecialOffer>(), "30 01 B8 01 02 0A 01 6B A0 06 00",
         "0A 01 6B A0 06 00 30 01 B8 01 02"},
        {"sync action fields 4 and 5", blank<so::SyncAction>(), "20 01 2A 00 08 05", "08 05 20 01 2A 00"},
        {"url width as fixed32", blank<so::ResourceUrl>(), "35 01 00 00 00", "35 01 00 00 00"},
    };
    for (const wire::Reparse& c : cases) wire::expectReparse(c);
}

}  // namespace
