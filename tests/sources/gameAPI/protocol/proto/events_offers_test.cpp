#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "how_offers.pb.h"
#include "localisations.pb.h"
#include "tests/sources/gameAPI/protocol/proto/battles_wire.h"

using namespace game_logic::how_offers;
using localisations::LocalizedText;
using wire::bytesOf;
using wire::hex;

namespace {

// Fields 3, 4, 6 and 11: the required fields of an offer.
const std::vector<std::string> kOfferFields = {wire::len(3, "k"), wire::vint(4, 1), wire::vint(6, 10), wire::len(11, "t")};
// Fields 1, 3, 4, 5 and 6: the required fields of a tab.
const std::vector<std::string> kTabFields = {wire::len(1, "Tab"), wire::vint(3, 2), wire::len(4, ""), wire::len(5, "t"),
                                             wire::vint(6, 0)};

std::string join(const std::vector<std::string>& fields, size_t skip = SIZE_MAX) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i)
    if (i != skip) out += fields[i];
  return out;
}

std::string discountContent() { return wire::len(1, "") + wire::len(2, "") + wire::len(4, ""); }
std::string crystals() { return wire::len(1, "k") + wire::vint(2, 100) + wire::vint(3, 120); }

}  // namespace

TEST(LocalizedTextWire, BothFieldsRequiredAndLanguageDefaultsToEnglish) {
  LocalizedText text;
  EXPECT_EQ(text.language(), localisations::ENGLISH);
  EXPECT_EQ(text.text(), "");
  EXPECT_FALSE(text.IsInitialized());
  text.set_text("x");
  EXPECT_FALSE(text.IsInitialized());
  text.set_language(localisations::ENGLISH);
  EXPECT_TRUE(text.IsInitialized());
  text.set_language(localisations::POLISH);
  text.Clear();
  EXPECT_EQ(text.language(), localisations::ENGLISH);

  ASSERT_TRUE(text.ParseFromString(hex("0a 01 78 10 0f")));
  EXPECT_EQ(text.language(), localisations::POLISH);
  EXPECT_EQ(static_cast<int>(text.language()) - 1, 14);

  for (uint64_t language : {0u, 16u}) {
    SCOPED_TRACE(language);
    LocalizedText t;
    EXPECT_FALSE(t.ParseFromString(hex("0a 01 78") + wire::vint(2, language)));
    EXPECT_FALSE(t.has_language());
    EXPECT_EQ(t.SerializePartialAsString(), hex("0a 01 78") + wire::vint(2, language));
  }
  EXPECT_FALSE(text.ParseFromString(hex("10 01")));

  LocalizedText russian;
  russian.set_text("hi");
  russian.set_language(localisations::RUSSIAN);
  EXPECT_EQ(bytesOf(russian), "0a 02 68 69 10 02");
}

TEST(OffersWire, EmptyShopParses) {
  PlayerOffers offers;
  ASSERT_TRUE(offers.ParseFromString(""));
  EXPECT_EQ(offers.offers_size(), 0);
  EXPECT_EQ(offers.tabs_size(), 0);
  EXPECT_FALSE(offers.has_discount_offers());
}

TEST(OffersWire, OfferParsesFieldByField) {
  const std::string in = wire::vint(1, 42) + wire::len(2, wire::len(1, "") + wire::len(2, wire::len(1, "") + hex("10 02"))) +
                         join(kOfferFields).substr(0, 5) + wire::vint(5, 9) + wire::vint(6, 10) + wire::vint(7, 20) +
                         wire::vint(8, 3) + wire::len(9, wire::len(1, hex("10 01 18 05")) + hex("10 00 18 00")) +
                         wire::len(10, hex("0a 01 61 10 01")) + wire::len(11, "t") + wire::vint(12, 1) +
                         wire::vint(13, 4) + wire::vint(14, 5) + wire::vint(15, 7) + wire::len(16, "url") +
                         wire::vint(17, 8);
  PlayerOffer offer;
  ASSERT_TRUE(offer.ParseFromString(in));
  EXPECT_EQ(offer.uid(), 42);
  EXPECT_TRUE(offer.content().has_icon());
  EXPECT_EQ(offer.content().backgrounds(0).language(), game_logic::special_offers::Language(2));
  EXPECT_EQ(offer.purchase_product_key(), "k");
  EXPECT_EQ(offer.kind_4(), OFFER_KIND_1);
  EXPECT_EQ(offer.start_timestamp(), 10u);
  EXPECT_EQ(offer.end_timestamp(), 20u);
  EXPECT_EQ(offer.available_count(), 3u);
  EXPECT_EQ(offer.reward().items(0).count(), 5u);
  EXPECT_FALSE(offer.reward().flag_2());
  EXPECT_EQ(offer.names(0).text(), "a");
  EXPECT_EQ(offer.tab_uid(), "t");
  EXPECT_TRUE(offer.seen());
  EXPECT_EQ(offer.list_order(), 4);
  EXPECT_EQ(offer.popup_order(), 5);
  EXPECT_EQ(offer.offer_type(), game_logic::special_offers::CRYSTALS_DISCOUNT_V2);
  EXPECT_EQ(offer.link_click_url(), "url");
  EXPECT_EQ(offer.value_17(), 8u);
  // There is no field 5: it is kept and written back after the known fields.
  EXPECT_EQ(offer.unknown_fields(), wire::vint(5, 9));
}

TEST(OffersWire, RequiredFieldsOfOffersAndTabs) {
  for (size_t missing = 0; missing < kOfferFields.size(); ++missing) {
    SCOPED_TRACE(missing);
    PlayerOffer offer;
    EXPECT_FALSE(offer.ParseFromString(join(kOfferFields, missing)));
  }
  PlayerOffer offer;
  ASSERT_TRUE(offer.ParseFromString(join(kOfferFields)));
  EXPECT_EQ(offer.offer_type(), game_logic::special_offers::CRYSTALS_DISCOUNT);

  for (size_t missing = 0; missing < kTabFields.size(); ++missing) {
    SCOPED_TRACE(missing);
    OffersTab tab;
    EXPECT_FALSE(tab.ParseFromString(join(kTabFields, missing)));
  }
  OffersTab tab;
  ASSERT_TRUE(tab.ParseFromString(join(kTabFields)));
  EXPECT_EQ(tab.title(), "Tab");
  EXPECT_EQ(tab.tab_order(), 2u);
}

TEST(OffersWire, CompletenessReachesThroughTheShop) {
  const std::string offer = join(kOfferFields);
  const struct {
    const char* what;
    std::string body;
    bool complete;
  } cases[] = {
      {"offer and tab", wire::len(1, offer) + wire::len(2, join(kTabFields)), true},
      {"kind_4 of 5", wire::len(1, wire::len(3, "k") + hex("20 05 30 0a") + wire::len(11, "t")), false},
      // An out-of-range offer type only leaves the optional field unset.
      {"offer type 10", wire::len(1, offer + hex("78 0a")), true},
      {"name in language 16", wire::len(1, offer + wire::len(10, hex("0a 01 61 10 10"))), false},
      {"tab title without text", wire::len(2, join(kTabFields) + wire::len(2, hex("10 01"))), false},
      {"reward without flag_2", wire::len(1, offer + wire::len(9, hex("18 01"))), false},
      {"reward item without type", wire::len(1, offer + wire::len(9, wire::len(1, hex("18 05")) + hex("10 00 18 00"))), false},
      {"background without language", wire::len(1, offer + wire::len(2, wire::len(2, wire::len(1, "")))), false},
      {"icon address without format", wire::len(2, join(kTabFields, 2) + wire::len(4, wire::len(1, wire::len(2, "u")))),
       false},
      {"discount offers complete",
       wire::len(3, wire::len(1, "d") + wire::len(2, wire::len(1, offer) + wire::len(2, crystals())) +
                        wire::len(3, discountContent())),
       true},
      {"discount offers without content", wire::len(3, wire::len(1, "d")), false},
      {"discount offers without id", wire::len(3, wire::len(3, discountContent())), false},
      {"discount content without shop image",
       wire::len(3, wire::len(1, "d") + wire::len(3, wire::len(1, "") + wire::len(2, ""))), false},
      {"discount offer without crystals",
       wire::len(3, wire::len(1, "d") + wire::len(2, wire::len(1, offer)) + wire::len(3, discountContent())), false},
      {"crystals without total",
       wire::len(3, wire::len(1, "d") + wire::len(2, wire::len(1, offer) + wire::len(2, wire::len(1, "k") + hex("10 01"))) +
                        wire::len(3, discountContent())),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerOffers offers;
    EXPECT_EQ(offers.ParseFromString(c.body), c.complete);
  }

  PlayerOffer unknownType;
  ASSERT_TRUE(unknownType.ParseFromString(offer + hex("78 0a")));
  EXPECT_FALSE(unknownType.has_offer_type());
  EXPECT_EQ(unknownType.offer_type(), game_logic::special_offers::CRYSTALS_DISCOUNT);
  EXPECT_EQ(unknownType.unknown_fields(), hex("78 0a"));
}

TEST(OffersWire, OfferRewardNeedsBothFlags) {
  OfferReward reward;
  EXPECT_FALSE(reward.ParseFromString(hex("10 01")));
  EXPECT_FALSE(reward.ParseFromString(hex("18 01")));
  ASSERT_TRUE(reward.ParseFromString(hex("0a 02 10 01 10 01 18 03")));
  EXPECT_EQ(reward.items(0).type(), game_logic::rewards::CRYSTALS);
  EXPECT_EQ(bytesOf(reward), "0a 02 10 01 10 01 18 03");
}

TEST(OffersWire, OfferSerialisesToHandComputedBytes) {
  PlayerOffer offer;
  offer.set_uid(-1);
  offer.set_purchase_product_key("k");
  offer.set_kind_4(OFFER_KIND_2);
  offer.set_start_timestamp(10);
  offer.set_tab_uid("t");
  offer.set_list_order(-1);
  offer.set_offer_type(game_logic::special_offers::CRYSTALS_DISCOUNT_V2);
  EXPECT_EQ(bytesOf(offer),
            "08 ff ff ff ff ff ff ff ff ff 01 1a 01 6b 20 02 30 0a 5a 01 74 68 ff ff ff ff ff ff ff ff ff 01 78 07");
}
