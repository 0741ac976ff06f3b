// The premium shop's outside input: the first byte picks the server's "offer_reward" text
// of a purchase answer (0), the seen-tabs file (1) or the link-click file (2); the rest is
// that input. Whatever the bytes, decoding gives a reward only with items, and the files
// leave a shop of one tab and one link-click offer consistent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/plist/plist.h"
#include "fuzz/support/quiet.h"
#include "how_offers.pb.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

namespace {

game_logic::how_offers::PlayerOffers linkClickShop() {
    game_logic::how_offers::PlayerOffers offers;
    auto* tab = offers.add_tabs();
    tab->set_title("tab");
    tab->set_tab_order(1);
    tab->mutable_icon();
    tab->set_uid("links");
    tab->set_is_discount(false);
    auto* offer = offers.add_offers();
    offer->set_uid(12);
    offer->mutable_content();
    offer->set_purchase_product_key("link_click_offer");
    offer->set_start_timestamp(0);
    offer->set_end_timestamp(4000000000u);
    offer->set_available_count(1);
    offer->set_tab_uid("links");
    offer->set_link_click_url("https://example.test/");
    return offers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<uint32_t>(size - 1);
    if (data[0] % 3 == 0) {
        gameAPI::ShopOfferReward reward;
        const bool ok = gameAPI::ShopOfferReward::decodeServerReward(std::string(bytes, length), reward);
        if (ok != (reward.getItemsCount() > 0)) __builtin_trap();
        for (uint32_t i = 0; i < reward.getItemsCount(); ++i)
            if (reward.getItem(i)->getType() >= gameAPI::ShopOfferRewardItem::numShopOfferRewardItemTypes)
                __builtin_trap();
        return 0;
    }
    gameAPI::ShopOffers shop;
    shop.load(linkClickShop());
    plist::Element* root = plist::load(bytes, length, nullptr);
    if (data[0] % 3 == 1)
        shop.applySeenTabs(root);
    else
        shop.applyLinkClicks(root);
    delete root;
    if (shop.allTabs().size() != 2 || shop.allTabs()[1]->offers().size() != 1) __builtin_trap();
    return 0;
}
