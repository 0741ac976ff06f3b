// The premium shop as the scripts see it on the own base: the crystal packs through
// ShopOffers, ShopOffersTab and ShopOffer, reward views and the copies scripts own, the
// constants of ShopOfferRewardItem, and the index and argument edges.

#include <gtest/gtest.h>

#include <cstring>

#include "common/config.h"
#include "core/plist/plist.h"
#include "network/purchase/purchase.h"
#include "profile_data.pb.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"

namespace lua_support_test {
namespace {

class ShopOffersScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        mClock.setServerTime(1'700'000'000);
        loadBase(ownProfile());
        ASSERT_TRUE(run("shop = StarBaseHelper:getShopOffers() offer = shop:getOfferByUid('crys2500')"));
    }
};

TEST_F(ShopOffersScriptTest, CrystalPacksThroughTheShopClasses) {
    check({
        {"getmetatable(shop) == ShopOffers", "true", ""},
        {"shop:getLoadedOffersCount(nil, false, false)", "5", ""},
        {"shop:getLoadedOffersCount(nil, false, true)", "0", ""},
        {"shop:getLoadedOffer(0, nil, true, false):getUid()", "crys500", ""},
        {"shop:getLoadedOffer(5, nil, true, false)", "nil", ""},
        {"shop:getLoadedTabsCount(true)", "1", ""},
        {"shop:getLoadedTab(0, true):isCrystals()", "true", ""},
        {"shop:getLoadedTab(1, true)", "nil", ""},
        {"shop:getCrystalsTab():getUid()", "Crystals", ""},
        {"shop:getTabByUid('Crystals', false) ~= nil", "true", ""},
        {"shop:getDiscountTab()", "nil", ""},
        {"shop:getLoadedOfferIndex('crys6500')", "3", ""},
        {"shop:getLoadedOfferIndex('none')", "-1", ""},
        {"shop:getOfferByUid('')", "nil", "uid && *uid"},
        {"shop:canShowOfferForcibly()", "nil", ""},
        {"shop:cfg_offerInHUDTime()", "10", ""},
        {"getmetatable(offer) == ShopOffer", "true", ""},
        {"offer:isCrystals()", "true", ""},
        {"offer:crystalsCount() .. '+' .. offer:freeCrystalsCount() .. '+' .. offer:normalCrystalsCount()",
         "2000+800+0", ""},
        {"offer:getAvailableCount()", "4294967295", ""},
        {"offer:isLinkClick()", "false", ""},
        {"offer:getLinkClickRewardRemainedTime()", "0", ""},
        {"offer:isDiscountOffer()", "false", ""},
        {"offer:getTabPtr():getUid()", "Crystals", ""},
        {"offer:getContent():getLocalizedName()", "", ""},
        {"offer:getReward():getItemsCount()", "1", ""},
        {"offer:getReward():getItem(0):getCount()", "2800", ""},
        {"offer:getReward():getItem(0):getType() == ShopOfferRewardItem.tCrystals", "true", ""},
        {"offer:getReward():getItem(1)", "nil", "index < getItemsCount()"},
        {"offer:getRandomRewardResult():getItemsCount()", "0", ""},
    });
}

TEST_F(ShopOffersScriptTest, ARewardCopyGrowsAloneAndTakesOnlyRewards) {
    ASSERT_TRUE(run("copy = offer:getRewardCopy() copy:addReward(offer:getReward()) copy:addReward(copy)"));
    check({
        {"copy:getItemsCount()", "4", ""},
        {"offer:getReward():getItemsCount()", "1", ""},
        {"getmetatable(copy) == ShopOfferReward", "true", ""},
    });
    // Anything but a reward is refused: nothing is read from it as if it were one.
    check({
        {"(function() copy:addReward(offer) return copy:getItemsCount() end)()", "4",
         "the argument is no ShopOfferReward"},
        {"(function() copy:addReward(nil) return copy:getItemsCount() end)()", "4",
         "the argument is no ShopOfferReward"},
    });
}

// Texts come as the model holds them; an offer without a store item is priced "", and the
// class table is no offer.
TEST_F(ShopOffersScriptTest, PricesAndUidsAsTheModelHoldsThem) {
    const char* items = R"(<plist><dict><key>items</key><dict>
  <key>crys2500</key><dict><key>def_price</key><string>$19.99</string></dict>
</dict></dict></plist>)";
    config::init();
    ASSERT_TRUE(config::set(config::ctPurchases, plist::load(items, static_cast<uint32_t>(strlen(items)), nullptr),
                            simple_string<33>()));
    purchase::init();
    purchase::loadItems();
    check({
        {"offer:getLocalizedPrice()", "$19.99", ""},
        {"shop:getOfferByUid('crys500'):getLocalizedPrice()", "", "Item info with name 'crys500' not found"},
        {"offer:getUid() .. '/' .. offer:getTabPtr():getUid()", "crys2500/Crystals", ""},
        {"select('#', ShopOffer.getLocalizedPrice(ShopOffer))", "0",
         "a method of ShopOffer needs an object and was called on the class table"},
        {"select('#', ShopOffer.getUid(ShopOffer))", "0",
         "a method of ShopOffer needs an object and was called on the class table"},
        {"select('#', ShopOffersTab.getUid(ShopOffersTab))", "0",
         "a method of ShopOffersTab needs an object and was called on the class table"},
    });
    purchase::shutdown();
    config::shutdown();
}

TEST_F(ShopOffersScriptTest, RewardItemConstants) {
    check({
        {"ShopOfferRewardItem.numShopOfferRewardItemTypes", "9", ""},
        {"ShopOfferRewardItem.itFreeTraining", "1", ""},
        {"ShopOfferRewardItem.ritRandomTowerAritifactSet", "2", ""},
        {"ShopOfferRewardItem.numShopOfferRewardItemRandomItemTypeTypes", "25", ""},
    });
}

}  // namespace
}  // namespace lua_support_test
