// Premium shop purchases against the local HTTPS game server with a fake store: the start
// request of each kind of offer, the store purchase it leads to, the grant on the store's
// success with the server's "offer_reward", the cancel on its failure, refused starts, the
// seen notice, and link-click offers that wait across a restart.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "network/purchase/purchase.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/protocol/purchases/purchases.h"
#include "tests/sources/gameAPI/logic/ServedBaseFixture.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/sources/gameAPI/logic/premium_shop/ShopImagesFake.h"
#include "tests/sources/gameAPI/logic/premium_shop/ShopOfferMessages.h"
#include "tests/support/ModelSides.h"

namespace starbase_test {
namespace {

using gameAPI::ShopOffer;
using gameAPI::ShopOffers;
using namespace shop_test;
namespace profile = gameAPI::profile;

constexpr int64_t kNow = 1'700'000'000;

const char* kItems = R"(<plist><dict><key>items</key><dict>
  <key>crys500</key><dict><key>def_price</key><string>$4.99</string></dict>
  <key>krvspromo099</key><dict><key>def_price</key><string>$0.99</string></dict>
  <key>dblCrys1</key><dict><key>def_price</key><string>$1</string></dict>
</dict></dict></plist>)";

std::vector<std::string> gStoreCalls;
std::vector<std::string> gOpened;

purchase::StoreHooks fakeStore() {
    purchase::StoreHooks h;
    h.purchase = [](const purchase::ProductInfo& p, const purchase::ItemInfo&, bool, purchase::FinishCallback) {
        gStoreCalls.push_back(std::string("buy:") + p.productId.c_str());
        return true;
    };
    h.validationPath = "proto_gs_api/payments/validate_receipt";
    return h;
}

class ShopPurchaseTest : public ServedBaseTest<StarBaseFilesTest> {
protected:
    test_support::InstalledSide<profile::StoreSide, &gameAPI::setStore> mStore;
    void SetUp() override {
        ServedBaseTest::SetUp();
        mClock.setServerTime(kNow);
        shop_test::install();
        config::init();
        plist::Element* items = plist::load(kItems, static_cast<uint32_t>(strlen(kItems)), nullptr);
        ASSERT_NE(items, nullptr);
        config::set(config::ctPurchases, items, "");
        gStoreCalls.clear();
        gOpened.clear();
        gPlatformCallbacks.getNetworkType = [] { return int32_t(1); };
        gPlatformCallbacks.openURL = [](const char* url) { gOpened.push_back(url); };
        purchase::setStoreHooks(fakeStore());
        purchase::init();
        purchase::loadItems();
        profile::listenForPurchases();
        server->setAnswer(ShopOffer::kStartPath, {});
        server->setAnswer(ShopOffer::kStartDiscountPath, {});
        server->setAnswer(ShopOffer::kCancelPath, {});
        server->setAnswer(ShopOffer::kSeenPath, {});
    }
    void TearDown() override {
        mBase.reset();
        profile::stopListeningForPurchases();
        purchase::shutdown();
        purchase::setStoreHooks({});
        gPlatformCallbacks.getNetworkType = nullptr;
        gPlatformCallbacks.openURL = nullptr;
        config::shutdown();
        shop_test::uninstall();
        ServedBaseTest::TearDown();
    }
    ShopOffers& loadShop(const ho::PlayerOffers& offers) {
        game_logic::profile_data::ProfileData profile = ownProfile();
        *profile.mutable_player_offers() = offers;
        load(std::move(profile));
        for (const auto& load : std::vector<ImageLoads::Load>(images().loads)) images().finish(load.url, true);
        mView.calls.clear();
        return shop();
    }
    ShopOffers& shop() { return mBase->getShopOffers(); }
    // The shop with one server offer, uid "5" (store item "krvspromo099"), in tab "first".
    ShopOffer* loadOneOffer() {
        ho::PlayerOffers offers;
        addTab(offers, "first", 0);
        addOffer(offers, 5, "first", kNow);
        return loadShop(offers).getOfferByUid("5");
    }
    // Waits for the offer's cancel and checks that exactly one went, for `product`.
    void expectOneCancel(ShopOffer& offer, const char* product) {
        ASSERT_TRUE(pump([&] { return !offer.isCancelPending(); }));
        const auto cancels = requests(ShopOffer::kCancelPath);
        ASSERT_EQ(cancels.size(), 1u);
        EXPECT_EQ(cancels[0].param("purchase_product_key"), product);
        EXPECT_EQ(cancels[0].param("reason"), "common reason");
    }
    // Starts the purchase and waits for the start answer.
    void start(ShopOffer& offer) {
        offer.startPurchase();
        ASSERT_TRUE(pump([&] { return !offer.isStartPending(); }));
    }
    std::vector<test::ReceivedRequest> requests(const char* path) const {
        std::vector<test::ReceivedRequest> out;
        for (const auto& r : server->received())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // The game's handler of a finished store purchase, with a validation answer that
    // carries `offerReward` (none when null).
    void storeResult(const char* item, int result, const char* offerReward) {
        plist::Element* answer = plist::createDict(nullptr, nullptr);
        if (offerReward) plist::Elem(answer).addString("offer_reward", offerReward);
        purchase::PurchaseResult r;
        r.result = result;
        r.itemName = item;
        r.transactionId = "tx-1";
        r.answer = answer;
        profile::onItemPurchased(r);
        delete answer;
    }
};

TEST_F(ShopPurchaseTest, CrystalPackGrantsOnStoreSuccessWithTheServersItemsFirst) {
    ShopOffers& s = loadShop({});
    ShopOffer* pack = s.getOfferByUid("crys500");
    ASSERT_NE(pack, nullptr);
    start(*pack);
    const auto sent = requests(ShopOffer::kStartPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("purchase_product_key"), "crys500");
    EXPECT_EQ(sent[0].param("start_by_offer_with_auto_popup"), "?");
    EXPECT_EQ(sent[0].param("offer_type"), "1");
    EXPECT_EQ(sent[0].find("offer_key"), nullptr);
    EXPECT_EQ(sent[0].find("discount_id"), nullptr);
    EXPECT_EQ(gStoreCalls, std::vector<std::string>{"buy:crys500"});
    EXPECT_EQ(pack->getPurchaseKey(), "crys500");

    struct Case {
        const char* offerReward;
        int32_t extra;  // crystals the server's items add
        uint32_t drawnItems;
        bool asserted;
    };
    const Case cases[] = {
        {"CgQQARhkEAAYAA==", 100, 1, false},  // one crystals item of 100, flags set
        {"CgQQARhk", 0, 1, false},            // required fields missing: only the offer's own reward
        {"CgQQARh", 0, 1, true},              // not a multiple of 4
        {nullptr, 0, 1, false},
    };
    uint32_t available = 4294967295u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offerReward ? c.offerReward : "none");
        if (pack->getPurchaseKey().empty()) {
            // The fake store never finishes its transaction: a fresh store is idle again.
            purchase::shutdown();
            purchase::init();
            purchase::loadItems();
            start(*pack);
        }
        mLog->clear();
        mView.calls.clear();
        const int32_t crystals = mBase->getCrystals();
        storeResult("crys500", purchase::rPurchased, c.offerReward);
        EXPECT_EQ(mBase->getCrystals(), crystals + c.extra + 500);
        EXPECT_EQ(pack->getAvailableCount(), --available);
        // A later purchase without usable items keeps the last drawn result.
        EXPECT_EQ(pack->getRandomRewardResult().getItemsCount(), c.drawnItems);
        EXPECT_EQ(mLog->asserted("!(base64len % 4)"), c.asserted);
        EXPECT_TRUE(pack->getPurchaseKey().empty());
        EXPECT_LT(mView.indexOf("onShopOfferPurchaseFinished(true)"), mView.indexOf("onPurchaseSuccess(crys500)"));
        EXPECT_GE(mView.indexOf("onShopOfferPurchaseFinished(true)"), 0);
    }
    // The pack is still offered after it was bought.
    EXPECT_NE(s.getOfferByUid("crys500"), nullptr);
    // Nothing is waiting any more: a second store result is not this shop's.
    EXPECT_FALSE(s.isValidPurchase("crys500"));
}

TEST_F(ShopPurchaseTest, ServerOfferSendsItsKeyAndACancelOnStoreFailure) {
    ShopOffer* offer = loadOneOffer();
    ASSERT_NE(offer, nullptr);
    start(*offer);
    const auto sent = requests(ShopOffer::kStartPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("offer_key"), "5");
    EXPECT_EQ(sent[0].param("offer_type"), "8");
    EXPECT_EQ(gStoreCalls, std::vector<std::string>{"buy:krvspromo099"});

    const int32_t crystals = mBase->getCrystals();
    storeResult("krvspromo099", purchase::rFailed, nullptr);
    EXPECT_TRUE(mView.called("onShopOfferPurchaseFinished(false)"));
    EXPECT_TRUE(mView.called("onPurchaseFailed(krvspromo099)"));
    EXPECT_TRUE(offer->getPurchaseKey().empty());
    expectOneCancel(*offer, "krvspromo099");
    EXPECT_EQ(mBase->getCrystals(), crystals);
    EXPECT_EQ(offer->getAvailableCount(), 3u);

    // The seen notice carries the offer's key. The shop's one offer seen is every offer
    // seen, so the flags start over at once and the next call tells the server again.
    offer->setSeen();
    EXPECT_FALSE(offer->isSeen());
    offer->setSeen();
    ASSERT_TRUE(pump([&] { return requests(ShopOffer::kSeenPath).size() == 2; }));
    for (const auto& seen : requests(ShopOffer::kSeenPath)) EXPECT_EQ(seen.param("offer_key"), "5");
}

// A cancel still running does not hold back the next failure's: both reach the server.
TEST_F(ShopPurchaseTest, EachFailureSendsItsCancel) {
    ShopOffer* offer = loadOneOffer();
    ASSERT_NE(offer, nullptr);
    offer->finishPurchase(false);
    EXPECT_TRUE(offer->isCancelPending());
    offer->finishPurchase(false);
    ASSERT_TRUE(pump([&] { return !offer->isCancelPending() && requests(ShopOffer::kCancelPath).size() == 2; }));
    EXPECT_EQ(mView.count("onShopOfferPurchaseFinished"), 2);
    EXPECT_FALSE(mLog->contains("error in request CANCEL_BUY_OFFER")) << mLog->text();
}

// A store that refuses to start (there is none on this system) sends no result later: the
// purchase ends at once, the server's start is cancelled and the scripts hear of it.
TEST_F(ShopPurchaseTest, StoreThatRefusesToStartEndsThePurchase) {
    ShopOffer* offer = loadOneOffer();
    ASSERT_NE(offer, nullptr);
    purchase::setStoreHooks({});
    start(*offer);
    EXPECT_TRUE(gStoreCalls.empty());
    EXPECT_TRUE(mView.called("onShopOfferPurchaseFinished(false)"));
    EXPECT_TRUE(offer->getPurchaseKey().empty());
    EXPECT_FALSE(shop().isValidPurchase("krvspromo099"));
    expectOneCancel(*offer, "krvspromo099");
    EXPECT_EQ(offer->getAvailableCount(), 3u);
    EXPECT_TRUE(mLog->contains("The store refused the purchase of 'krvspromo099'"));
}

TEST_F(ShopPurchaseTest, DiscountOfferGoesToTheSecondGenerationPath) {
    ho::PlayerOffers offers;
    addTab(offers, "sale", 3, true);
    addDiscount(offers, "sale", kNow, 1);
    ShopOffers& s = loadShop(offers);
    ShopOffer* offer = s.getOfferByUid("sale7_dblCrys1");
    ASSERT_NE(offer, nullptr);
    start(*offer);
    const auto sent = requests(ShopOffer::kStartDiscountPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("discount_id"), "sale7");
    EXPECT_EQ(sent[0].param("offer_type"), "1");
    EXPECT_EQ(sent[0].find("offer_key"), nullptr);
    const int32_t crystals = mBase->getCrystals();
    storeResult("dblCrys1", purchase::rPurchased, nullptr);
    EXPECT_EQ(mBase->getCrystals(), crystals + 25);
    EXPECT_EQ(offer->getAvailableCount(), 4294967294u);
}

TEST_F(ShopPurchaseTest, AStartTheServerRefusesEndsThePurchase) {
    ShopOffers& s = loadShop({});
    ShopOffer* pack = s.getOfferByUid("crys1200");
    server->setAnswer(ShopOffer::kStartPath, {.success = false, .errorCode = 7, .errorTitle = "refused"});
    start(*pack);
    EXPECT_TRUE(mLog->contains("response isn't completed, response is mStartBuyHandle."));
    EXPECT_TRUE(gStoreCalls.empty());
    // No store purchase follows: the purchase is over, and a later store result is not ours.
    EXPECT_TRUE(pack->getPurchaseKey().empty());
    EXPECT_TRUE(mView.called("onShopOfferPurchaseFinished(false)"));
    EXPECT_FALSE(s.isValidPurchase("crys1200"));

    // Without a connection nothing starts.
    gPlatformCallbacks.getNetworkType = [] { return int32_t(0); };
    EXPECT_FALSE(pack->isReadyToBuy());
    pack->startPurchase();
    EXPECT_TRUE(mLog->asserted("!\"Not ready to buy!\""));
    EXPECT_FALSE(pack->isStartPending());
}

TEST_F(ShopPurchaseTest, LinkClickWaitsAcrossARestartAndGrantsAfterItsDelay) {
    ho::PlayerOffers offers;
    addTab(offers, "first", 0);
    ho::PlayerOffer* link = addOffer(offers, 12, "first", kNow, ShopOffer::kLinkClick);
    link->set_link_click_url("https://example.test/page");
    ShopOffers* s = &loadShop(offers);
    ShopOffer* offer = s->getOfferByUid("12");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isLinkClick());
    EXPECT_EQ(offer->getLinkClickRewardRemainedTime(), 0u);
    offer->startPurchase();
    offer->startPurchase();
    EXPECT_EQ(gOpened, std::vector<std::string>{"https://example.test/page"});
    EXPECT_TRUE(offer->isWaitingLinkClickReward());
    EXPECT_TRUE(requests(ShopOffer::kStartPath).empty());

    // A restart within the delay: still waiting, the wait counting down.
    mClock.setServerTime(kNow + 30);
    s = &loadShop(offers);
    offer = s->getOfferByUid("12");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isWaitingLinkClickReward());
    EXPECT_EQ(offer->getLinkClickRewardRemainedTime(), 90u);
    const int32_t crystals = mBase->getCrystals();
    EventManager::instance()->sendEvent(EVENT_RENDER_FRAME_BEGIN, nullptr);
    EXPECT_EQ(mBase->getCrystals(), crystals);

    mClock.setServerTime(kNow + 120);
    EventManager::instance()->sendEvent(EVENT_RENDER_FRAME_BEGIN, nullptr);
    EXPECT_EQ(mBase->getCrystals(), crystals + 50);
    EXPECT_FALSE(offer->isWaitingLinkClickReward());
    EXPECT_EQ(offer->getAvailableCount(), 2u);
    EXPECT_TRUE(mView.called("onShopOfferPurchaseFinished(true)"));
    EXPECT_TRUE(mView.called("onPurchaseSuccess(link_click_offer)"));
    ASSERT_TRUE(pump([&] { return !offer->isStartPending(); }));
    const auto sent = requests(ShopOffer::kStartPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("offer_key"), "12");
    EXPECT_EQ(sent[0].param("purchase_product_key"), "link_click_offer");
    // The server's answer starts no store purchase.
    EXPECT_TRUE(gStoreCalls.empty());

    // Granted once: a restart finds nothing waiting.
    s = &loadShop(offers);
    EXPECT_FALSE(s->getOfferByUid("12")->isWaitingLinkClickReward());
}

TEST_F(ShopPurchaseTest, LinkClickWhoseDelayPassedIsGrantedAtLoad) {
    ho::PlayerOffers offers;
    addTab(offers, "first", 0);
    addOffer(offers, 12, "first", kNow, ShopOffer::kLinkClick)->set_link_click_url("https://example.test/page");
    loadShop(offers).getOfferByUid("12")->startPurchase();
    mClock.setServerTime(kNow + 500);
    game_logic::profile_data::ProfileData profile = ownProfile();
    *profile.mutable_player_offers() = offers;
    const int32_t before = profile.player_info().crystals();
    load(std::move(profile));
    EXPECT_TRUE(mLog->contains("link click offer '12' loaded, waiting: 1, remained: 0 sec."));
    EXPECT_EQ(mBase->getCrystals(), before + 50);
    EXPECT_TRUE(mView.called("onPurchaseSuccess(link_click_offer)"));
}

}  // namespace
}  // namespace starbase_test
