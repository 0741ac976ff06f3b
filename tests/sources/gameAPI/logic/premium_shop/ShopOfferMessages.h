#pragma once
// Premium shop messages for the tests: tabs with icons, server offers with an icon, a
// crystals reward and a validity window around `now`, and a discount tab's content.

#include <cstdint>
#include <string>

#include "how_offers.pb.h"
#include "rewards.pb.h"
#include "special_offers.pb.h"

namespace shop_test {

namespace ho = game_logic::how_offers;

inline std::string pictureUrl(const std::string& name) { return "https://img.test/" + name + ".png"; }

inline void setUrl(game_logic::special_offers::ResourceUrl* url, const std::string& name) {
    auto* entry = url->add_hd_urls();
    entry->set_format("png");
    entry->set_url(pictureUrl(name));
}

inline ho::OffersTab* addTab(ho::PlayerOffers& offers, const std::string& uid, uint32_t position,
                             bool discount = false) {
    ho::OffersTab* tab = offers.add_tabs();
    tab->set_title("Tab " + uid);
    tab->set_tab_order(position);
    setUrl(tab->mutable_icon(), "tab_" + uid);
    tab->set_uid(uid);
    tab->set_is_discount(discount);
    return tab;
}

inline game_logic::rewards::RewardItem* addItem(ho::OfferReward* reward, int32_t type, uint32_t count) {
    auto* item = reward->add_items();
    item->set_type(static_cast<game_logic::rewards::RewardItemType>(type));
    item->set_count(count);
    return item;
}

inline void fillOffer(ho::PlayerOffer* offer, int32_t id, const std::string& tab, int64_t now,
                      const std::string& product = "krvspromo099") {
    offer->set_uid(id);
    setUrl(offer->mutable_content()->mutable_icon(), "icon_" + std::to_string(id));
    offer->set_purchase_product_key(product);
    offer->set_start_timestamp(static_cast<uint32_t>(now - 10));
    offer->set_end_timestamp(static_cast<uint32_t>(now + 1000));
    offer->set_available_count(3);
    auto* reward = offer->mutable_reward();
    reward->set_flag_2(false);
    reward->set_value_3(0);
    addItem(reward, 1, 50);
    offer->set_tab_uid(tab);
    offer->set_list_order(id);
    offer->set_popup_order(id);
}

inline ho::PlayerOffer* addOffer(ho::PlayerOffers& offers, int32_t id, const std::string& tab, int64_t now,
                                 const std::string& product = "krvspromo099") {
    ho::PlayerOffer* offer = offers.add_offers();
    fillOffer(offer, id, tab, now, product);
    return offer;
}

// The discount tab's content with its three pictures (the shop image left out on request)
// and `count` crystal offers.
inline void addDiscount(ho::PlayerOffers& offers, const std::string& tab, int64_t now, int count,
                        bool withShopImage = true) {
    auto* discount = offers.mutable_discount_offers();
    discount->set_discount_id("sale7");
    auto* content = discount->mutable_content();
    setUrl(content->mutable_hud_modules_image(), "hud");
    setUrl(content->mutable_icon_sale_tab(), "sale_tab");
    if (withShopImage)
        setUrl(content->mutable_icon_shop_image(), "shop_image");
    else
        content->mutable_icon_shop_image();
    for (int i = 0; i < count; ++i) {
        auto* entry = discount->add_offers();
        fillOffer(entry->mutable_offer(), 100 + i, tab, now, "dblCrys" + std::to_string(i + 1));
        entry->mutable_offer()->set_offer_type(game_logic::special_offers::CRYSTALS_DISCOUNT_V2);
        entry->mutable_offer()->clear_available_count();
        auto* crystals = entry->mutable_crystals();
        crystals->set_purchase_product_key("dblCrys" + std::to_string(i + 1));
        crystals->set_normal_crystals_count(10);
        crystals->set_crystals_count(20);
        crystals->set_free_crystals_count(5);
    }
}

}  // namespace shop_test
