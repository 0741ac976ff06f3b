#include "tools/local_server/offers.h"

#include <ctime>
#include <fstream>
#include <iterator>

#include "rewards.pb.h"
#include "tools/gs_server/SpecialOffersServer.h"

namespace local_server {

namespace ho = game_logic::how_offers;
namespace so = game_logic::special_offers;

namespace {

constexpr uint32_t kShopDays = 30;
constexpr uint32_t kConstructorSeconds = 24 * 3600;
constexpr uint32_t kDiscountSeconds = 2 * 24 * 3600;
constexpr uint32_t kConstructorCrystals = 40;

void addName(ho::PlayerOffer* offer, const std::string& name) {
    auto* text = offer->add_names();
    text->set_text(name);
    text->set_language(localisations::ENGLISH);
}

void addBackground(google::protobuf::RepeatedPtrField<so::LocalisedBackground>* list, const std::string& url) {
    auto* background = list->Add();
    *background->mutable_url() = test::offerPicture(url);
    background->set_language(so::ENGLISH);
}

ho::PlayerOffer* addShopOffer(ho::PlayerOffer* offer, int32_t uid, const std::string& name, const std::string& tab,
                              const std::string& product, uint32_t now) {
    offer->set_uid(uid);
    addName(offer, name);
    offer->set_purchase_product_key(product);
    offer->set_kind_4(ho::OFFER_KIND_1);
    offer->set_start_timestamp(now);
    offer->set_end_timestamp(now + kShopDays * 24 * 3600);
    offer->set_available_count(3);
    offer->set_tab_uid(tab);
    offer->set_list_order(uid);
    offer->set_popup_order(uid);
    return offer;
}

void addReward(ho::PlayerOffer* offer, game_logic::rewards::RewardItemType type, uint32_t count) {
    auto* reward = offer->mutable_reward();
    reward->set_flag_2(false);
    reward->set_value_3(0);
    auto* item = reward->add_items();
    item->set_type(type);
    item->set_count(count);
}

// The offer as the player has seen it: its time runs from now.
template <class Offer>
std::string seenAt(Offer offer, uint32_t duration) {
    offer.set_is_player_see(true);
    offer.set_expired_timestamp(static_cast<uint32_t>(std::time(nullptr)) + duration);
    return offer.SerializeAsString();
}

}  // namespace

const std::vector<std::string>& offerPictureNames() {
    static const std::vector<std::string> kNames = {"tab_specials",
                                                    "tab_sale",
                                                    "offer_builder",
                                                    "offer_supply",
                                                    "offer_background",
                                                    "sale_hud",
                                                    "sale_tab",
                                                    "sale_shop",
                                                    "sale_banner",
                                                    "special_constructor",
                                                    "special_constructor_bg",
                                                    "special_discount_bg"};
    return kNames;
}

std::string offerPictureUrl(const std::string& baseUrl, const std::string& name) {
    return baseUrl + "files/" + name + ".png";
}

ho::PlayerOffers shopOffers(const std::string& baseUrl, uint32_t now) {
    const auto picture = [&baseUrl](const std::string& name) {
        return test::offerPicture(offerPictureUrl(baseUrl, name));
    };
    ho::PlayerOffers shop;
    auto tab = [&](const std::string& uid, const std::string& title, uint32_t order, const std::string& icon,
                   bool discount) {
        ho::OffersTab* t = shop.add_tabs();
        t->set_uid(uid);
        t->set_title(title);
        t->set_tab_order(order);
        *t->mutable_icon() = picture(icon);
        t->set_is_discount(discount);
    };
    tab("specials", "Specials", 1, "tab_specials", false);
    tab("sale", "Sale", 2, "tab_sale", true);

    ho::PlayerOffer* builder = addShopOffer(shop.add_offers(), 1, "Builder's crate", "specials", "krvspromo499", now);
    *builder->mutable_content()->mutable_icon() = picture("offer_builder");
    addBackground(builder->mutable_content()->mutable_backgrounds(), offerPictureUrl(baseUrl, "offer_background"));
    addReward(builder, game_logic::rewards::TITAN, 5000);
    ho::PlayerOffer* supply = addShopOffer(shop.add_offers(), 2, "Supply drop", "specials", "krvspromo999", now);
    *supply->mutable_content()->mutable_icon() = picture("offer_supply");
    addReward(supply, game_logic::rewards::CRYSTALS, 300);
    addReward(supply, game_logic::rewards::ENERGY, 2000);

    // The sale: double crystals on two packs.
    auto* sale = shop.mutable_discount_offers();
    sale->set_discount_id("local-sale");
    auto* content = sale->mutable_content();
    *content->mutable_hud_modules_image() = picture("sale_hud");
    *content->mutable_icon_sale_tab() = picture("sale_tab");
    *content->mutable_icon_shop_image() = picture("sale_shop");
    addBackground(content->mutable_banners(), offerPictureUrl(baseUrl, "sale_banner"));
    const struct {
        const char* product;
        uint32_t crystals;
    } kPacks[] = {{"dblCrys1", 500}, {"dblCrys5", 1200}};
    int32_t uid = 100;
    for (const auto& pack : kPacks) {
        auto* entry = sale->add_offers();
        ho::PlayerOffer* offer =
            addShopOffer(entry->mutable_offer(), ++uid, "Double " + std::to_string(pack.crystals) + " crystals", "sale",
                         pack.product, now);
        offer->set_offer_type(so::CRYSTALS_DISCOUNT_V2);
        offer->clear_available_count();
        *offer->mutable_content()->mutable_icon() = picture("sale_tab");
        auto* crystals = entry->mutable_crystals();
        crystals->set_purchase_product_key(pack.product);
        crystals->set_normal_crystals_count(pack.crystals);
        crystals->set_crystals_count(pack.crystals);
        crystals->set_free_crystals_count(pack.crystals);
    }
    return shop;
}

so::SpecialOffer constructorOffer(const std::string& baseUrl) {
    so::SpecialOffer offer;
    offer.set_offer_key("local-constructor");
    offer.set_expired_timestamp(0);
    offer.set_is_player_see(false);
    offer.set_offer_type(so::CONSTRUCTOR);
    offer.set_purchase_type(so::ON_CRYSTALS);
    offer.set_crystals_price(kConstructorCrystals);
    offer.set_duration(kConstructorSeconds);
    *offer.mutable_icon() = test::offerPicture(offerPictureUrl(baseUrl, "special_constructor"));
    addBackground(offer.mutable_backgrounds(), offerPictureUrl(baseUrl, "special_constructor_bg"));
    return offer;
}

so::SpecialOfferDiscount discountOffer(const std::string& baseUrl) {
    so::SpecialOfferDiscount offer;
    offer.set_offer_type(so::CRYSTALS_DISCOUNT);
    offer.set_offer_key("local-discount");
    offer.set_duration(kDiscountSeconds);
    offer.set_expired_timestamp(0);
    offer.set_is_player_see(false);
    addBackground(offer.mutable_backgrounds(), offerPictureUrl(baseUrl, "special_discount_bg"));
    for (const char* product : {"crys500", "crys1200"}) offer.add_purchase_product_keys(product);
    return offer;
}

void addOffers(game_logic::profile_data::ProfileData& profile, const std::string& baseUrl, uint32_t now) {
    *profile.mutable_player_offers() = shopOffers(baseUrl, now);
    *profile.mutable_special_offer() = constructorOffer(baseUrl);
    *profile.mutable_special_offer_discount() = discountOffer(baseUrl);
}

bool answerOffers(test::GsTestServer& server, const std::string& pictureFolder, std::string& problem) {
    for (const std::string& name : offerPictureNames()) {
        const std::string path = pictureFolder + "/" + name + ".png";
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) bytes.clear();
        if (bytes.empty()) {
            problem = "cannot read the offer picture '" + path + "'";
            return false;
        }
        server.addFile(name + ".png", bytes);
    }
    const std::string baseUrl = server.baseUrl();
    test::SpecialOffersServer offers(server);
    // The constructor is paid in crystals and grants nothing beyond the purchase here; the
    // discount's packs are store purchases, which never complete without a store.
    const so::SpecialOffer constructor = constructorOffer(baseUrl);
    offers.answerKind("special_offer", constructor.SerializeAsString(), so::SyncActions().SerializeAsString(),
                      [constructor] { return seenAt(constructor, kConstructorSeconds); });
    offers.setBody("special_offer", "get_crystals_price", test::crystalsPricePlist(kConstructorCrystals));
    const so::SpecialOfferDiscount discount = discountOffer(baseUrl);
    offers.answerKind("special_offer_discount", discount.SerializeAsString(), so::SyncActions().SerializeAsString(),
                      [discount] { return seenAt(discount, kDiscountSeconds); });
    return true;
}

}  // namespace local_server
