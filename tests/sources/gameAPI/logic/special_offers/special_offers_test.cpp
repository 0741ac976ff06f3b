// The special offers on the own base against the local HTTPS game server: the offers of
// the profile with their limits, refreshes, the seen timer, the purchase flows and the
// replay of the server's sync actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/platform_callbacks.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/shop/StorePurchase.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "special_offers.pb.h"
#include "tests/sources/gameAPI/logic/ServedBaseFixture.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/ModelSides.h"
#include "tools/gs_server/SpecialOffersServer.h"

namespace starbase_test {
namespace {

namespace so = game_logic::special_offers;
using gameAPI::SpecialOffers;

constexpr int64_t kOffersNow = 3'000'000;

// Pictures complete only when the test says so; every request is recorded.
class FakeMedia : public gameAPI::NullOfferMedia {
public:
    void loadImage(const char* url, const std::shared_ptr<ImageDone>& done) override {
        urls.push_back(url);
        pending.emplace_back(url, done);
    }
    bool addVideoPack(const char*, const char* name, const char*) override {
        packs[name] = false;
        return true;
    }
    bool isVideoPackDownloaded(const char* name) override { return packs.count(name) && packs[name]; }
    void removeVideoFolder(const char* folder) override { removedFolders.push_back(folder); }
    bool isNeed2x() override { return false; }
    bool highVideoQuality() override { return true; }

    // Completes every picture asked for so far with a material named after its URL.
    void completeAll() {
        auto list = std::move(pending);
        for (auto& [url, weak] : list)
            if (auto done = weak.lock()) {
                auto image = std::make_shared<gameAPI::OfferImage>();
                image->name = "mat:" + url;
                (*done)(image);
            }
    }

    std::vector<std::string> urls;
    std::vector<std::pair<std::string, std::weak_ptr<ImageDone>>> pending;
    std::map<std::string, bool> packs;
    std::vector<std::string> removedFolders;
};

so::ResourceUrl picture(const std::string& name) {
    so::ResourceUrl url;
    auto* png = url.add_sd_urls();
    png->set_format("png");
    png->set_url("http://img/" + name + ".png");
    auto* webp = url.add_sd_urls();
    webp->set_format("WEBP");
    webp->set_url("http://img/" + name + ".webp");
    return url;
}

void addBackground(google::protobuf::RepeatedPtrField<so::LocalisedBackground>* list, const std::string& name) {
    auto* bg = list->Add();
    *bg->mutable_url() = picture(name);
    bg->set_language(so::ENGLISH);
}

so::SpecialOfferDiscount discount(const std::string& key, int products,
                                  so::SpecialOfferType type = so::CRYSTALS_DISCOUNT) {
    so::SpecialOfferDiscount m;
    m.set_offer_type(type);
    m.set_offer_key(key);
    m.set_duration(600);
    m.set_expired_timestamp(0);
    m.set_is_player_see(false);
    addBackground(m.mutable_backgrounds(), "bg_" + key);
    for (int i = 0; i < products; ++i) m.add_purchase_product_keys("crys" + std::to_string(i));
    return m;
}

so::SpecialOffer constructor(const std::string& key, so::PurchaseType purchase) {
    so::SpecialOffer m;
    m.set_offer_key(key);
    m.set_expired_timestamp(0);
    m.set_is_player_see(false);
    m.set_offer_type(so::CONSTRUCTOR);
    m.set_duration(300);
    m.set_purchase_type(purchase);
    m.set_crystals_price(40);
    m.set_purchase_product_key("special_offer_1");
    *m.mutable_icon() = picture("icon_" + key);
    addBackground(m.mutable_backgrounds(), "bg_" + key);
    return m;
}

so::SpectiaOfferFortune wheel(int items, int winners) {
    so::SpectiaOfferFortune m;
    m.set_offer_type(so::WHELL_OF_FORTUNE);
    m.set_offer_key("wheel");
    m.set_expired_timestamp(0);
    m.set_is_player_see(false);
    m.set_fortune_apply_type(so::WITH_FORCE_VIDEO);
    *m.mutable_icon() = picture("wheel");
    for (int i = 0; i < items; ++i) {
        so::SyncAction* a = m.add_fortune_items()->mutable_action();
        a->set_type(i == 0 ? so::CRYSTALS_JECKPOT_ADD : so::CRYSTALS_ADD);
        a->set_count(static_cast<uint32_t>(10 + i));
        if (i == 0)
            for (int w = 0; w < winners; ++w) {
                auto* winner = a->add_jackpot_winners();
                winner->set_timestamp(static_cast<uint32_t>(w));
                winner->set_reward_value(100);
                winner->set_player_name("p" + std::to_string(w));
                winner->set_player_id("id" + std::to_string(w));
            }
    }
    return m;
}

so::SyncAction* addAction(so::SyncActions& list, so::SyncActionType type, uint32_t count = 0) {
    so::SyncAction* a = list.add_actions();
    a->set_type(type);
    a->set_count(count);
    return a;
}

class SpecialOffersTest : public ServedBaseTest<StarBaseTest> {
protected:
    void SetUp() override {
        ServedBaseTest::SetUp();
        mClock.setServerTime(kOffersNow);
        gameAPI::setOfferMedia(&mMedia);
        sStoreStarts.clear();
        mOffers = std::make_unique<test::SpecialOffersServer>(*server);
    }
    void TearDown() override {
        gameAPI::setOfferMedia(nullptr);
        gPlatformCallbacks.openURL = nullptr;
        mOffers.reset();
        ServedBaseTest::TearDown();
    }
    game_logic::profile_data::ProfileData profile() { return ownProfile(); }
    SpecialOffers& offers(int32_t type) { return *static_cast<gameAPI::BaseContext&>(*mBase).getSpecialOffers(type); }
    bool settle(SpecialOffers& o) {
        return pump([&o] { return !o.isRequestPending(); });
    }
    bool restarted() const { return mLog->contains("the game restarts"); }

    FakeMedia mMedia;
    std::unique_ptr<test::SpecialOffersServer> mOffers;
    static inline std::vector<std::string> sStoreStarts;
    // The store records what it was asked to start.
    struct RecordingStore : gameAPI::NullStore {
        bool startPurchase(const char* product) override {
            sStoreStarts.push_back(product);
            return accepts;
        }
        bool accepts = true;
    };
    test_support::InstalledSide<RecordingStore, &gameAPI::setStore> mStore;
    // The app shares nothing until a test keeps what it was asked to share.
    struct SharingShell : gameAPI::NullAppShell {
        bool share(const char* url, const char* text, ShareDone done) override {
            if (!sharing) return false;
            shared = {url, text, std::move(done)};
            return true;
        }
        bool sharing = false;
        struct {
            std::string url;
            std::string text;
            ShareDone done;
        } shared;
    };
    test_support::InstalledSide<SharingShell, &gameAPI::setAppShell> mShell;
};

TEST_F(SpecialOffersTest, KindsOfTheWire) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4},
                                                            {7, 6}, {6, 7}, {0, 7}, {8, 7}, {9, 7}};
    for (auto [wire, kind] : cases) EXPECT_EQ(SpecialOffers::offerTypeOfProto(wire), kind) << wire;
    game_logic::profile_data::ProfileData p = profile();
    load(std::move(p));
    EXPECT_EQ(offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT).typedRequestPath("proto_gs_api/special_offer/get_current"),
              "proto_gs_api/special_offer_discount/get_current");
    EXPECT_EQ(offers(SpecialOffers::SOT_CONSTRUCTOR).typedRequestPath("proto_gs_api/special_offer/get_current"),
              "proto_gs_api/special_offer/get_current");
    EXPECT_EQ(offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2).typedRequestPath("a/special_offer/b"),
              "a/special_offer_discount_v2/b");
    // An absent field is no offer, and its video folder is cleared.
    for (int32_t type = 0; type < SpecialOffers::SOT_END; ++type) EXPECT_EQ(offers(type).getOffer(), nullptr) << type;
    EXPECT_FALSE(mMedia.removedFolders.empty());
}

TEST_F(SpecialOffersTest, ProfileOffersKeepTheirLimits) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_discount() = discount("disc", 17);
    *p.mutable_special_offer_fortune() = wheel(33, 9);
    so::SpecialOfferDiscount v2 = discount("v2", 2, so::CRYSTALS_DISCOUNT_V2);
    auto* entry = v2.add_purchases_to_crystals();
    entry->set_purchase_product_key("crys0");
    entry->set_normal_crystals_count(500);
    entry->set_crystals_count(700);
    entry->set_free_crystals_count(200);
    *p.mutable_special_offer_crystals_discount() = v2;
    *p.mutable_special_offer() = constructor("cons", so::FOR_SHARING);
    load(std::move(p));

    const SpecialOffers::OfferInfo* d = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT).getOffer();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->purchases.size(), 16u);
    EXPECT_TRUE(mLog->asserted("canAdd()"));
    const SpecialOffers::OfferInfo* w = offers(SpecialOffers::SOT_WHELL_OF_FORTUNE).getOffer();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mFortuneItems.size(), 32u);
    EXPECT_EQ(w->mJackpotWinners.size(), 8u);
    EXPECT_EQ(w->mFortuneItems[0].type, SpecialOffers::satCrystalsJeckpotAdd);
    EXPECT_EQ(w->mFortuneItems[1].count, 11);
    // The forced-video wheel is active before its button loads.
    EXPECT_TRUE(offers(SpecialOffers::SOT_WHELL_OF_FORTUNE).isOfferActive());
    // The second-generation discount keeps only the keys that came with their crystals.
    const SpecialOffers::OfferInfo* v = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2).getOffer();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->purchasesV2.size(), 1u);
    EXPECT_EQ(v->purchasesV2[0].freeCrystals, 200u);
    EXPECT_EQ(v->purchasesV2[0].bonusPercent, 0);
    EXPECT_TRUE(v->isValid);
    // Sharing: no background wanted, the button still loads.
    const SpecialOffers::OfferInfo* c = offers(SpecialOffers::SOT_CONSTRUCTOR).getOffer();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->backgroundName.empty());
    EXPECT_FALSE(c->isValid);  // no sharing URL in this message
    // Webp is chosen before png.
    EXPECT_NE(std::find(mMedia.urls.begin(), mMedia.urls.end(), "http://img/icon_cons.webp"), mMedia.urls.end());
    for (const std::string& url : mMedia.urls) EXPECT_EQ(url.find(".png"), std::string::npos) << url;

    // The discount shows once its background is there.
    EXPECT_FALSE(offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT).isOfferActive());
    mMedia.completeAll();
    EXPECT_TRUE(offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT).isOfferActive());
    EXPECT_EQ(d->backgroundMaterial->name, "mat:http://img/bg_disc.webp");
}

TEST_F(SpecialOffersTest, EmptySecondDiscountIsNotValid) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_crystals_discount() = discount("v2", 0, so::CRYSTALS_DISCOUNT_V2);
    load(std::move(p));
    const SpecialOffers::OfferInfo* v = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2).getOffer();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->isValid);
    EXPECT_FALSE(offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2).isOfferActive());
}

TEST_F(SpecialOffersTest, UnseenOfferKeepsItsDurationUntilSeen) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_discount() = discount("disc", 1);
    load(std::move(p));
    SpecialOffers& o = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT);
    mClock.setServerTime(kOffersNow + 5000);
    EXPECT_EQ(o.getOfferTimeLeft(), 600);
    // The answer carries no expiry: the local end time stays.
    mOffers->setMessage("special_offer_discount", "set_current_player_see", so::SpecialOfferDiscount());
    o.setPlayerSee();
    EXPECT_EQ(o.getOfferTimeLeft(), 600);
    ASSERT_TRUE(settle(o));
    EXPECT_EQ(mOffers->count("set_current_player_see"), 1);
    EXPECT_EQ(mOffers->requests("set_current_player_see")[0].path,
              "proto_gs_api/special_offer_discount/set_current_player_see");
    EXPECT_TRUE(mLog->contains("cannot set expired timestamp"));
    mClock.setServerTime(kOffersNow + 5100);
    EXPECT_EQ(o.getOfferTimeLeft(), 500);
    o.setPlayerSee();
    ASSERT_TRUE(settle(o));
    EXPECT_EQ(mOffers->count("set_current_player_see"), 1);
    mClock.setServerTime(kOffersNow + 5601);
    EXPECT_EQ(o.getOfferTimeLeft(), -1);
    EXPECT_FALSE(o.isOfferActive());
}

TEST_F(SpecialOffersTest, RefreshOfTheSameKeyChangesNothing) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_discount() = discount("disc", 1);
    load(std::move(p));
    SpecialOffers& o = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT);
    mOffers->setMessage("special_offer_discount", "get_current", discount("disc", 3));
    o.onNewSpecialOffer(nullptr);
    ASSERT_TRUE(settle(o));
    EXPECT_FALSE(mView.called("onCloseOfferPopup()"));
    EXPECT_EQ(o.getOffer()->purchases.size(), 1u);
    // A new key replaces the offer.
    mOffers->setMessage("special_offer_discount", "get_current", discount("other", 3));
    o.onNewSpecialOffer("other");
    ASSERT_TRUE(settle(o));
    EXPECT_TRUE(mView.called("onCloseOfferPopup()"));
    EXPECT_TRUE(mView.called("onChangeOffer(0)"));
    EXPECT_STREQ(o.getOffer()->key.c_str(), "other");
    // An answer that does not parse keeps the offer.
    mOffers->setBody("special_offer_discount", "get_current", "\xff\xff");
    o.onNewSpecialOffer(nullptr);
    ASSERT_TRUE(settle(o));
    EXPECT_STREQ(o.getOffer()->key.c_str(), "other");
    EXPECT_TRUE(mLog->contains("error in ParseFromArray(), response is mOfferRequestHandle"));
}

TEST_F(SpecialOffersTest, DiscountStoreFlowAppliesTheServersActions) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_discount() = discount("disc", 2);
    load(std::move(p));
    SpecialOffers& o = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT);
    so::SyncActions list;
    addAction(list, so::CRYSTALS_ADD, 500);
    addAction(list, so::ANTIMATTER_ADD, 4294967291u);  // -5
    mOffers->setMessage("special_offer_discount", "apply_offer", list);
    const int32_t crystals = mBase->getCrystals();

    o.startPurchase("crys1", true);
    o.startPurchase("crys1", true);  // refused while the first runs
    EXPECT_TRUE(mLog->contains("startPurchase():purchase already started."));
    ASSERT_TRUE(settle(o));
    ASSERT_EQ(mOffers->count("start_buy_offer"), 1);
    const test::ReceivedRequest start = mOffers->requests("start_buy_offer")[0];
    EXPECT_EQ(start.param("offer_key"), "disc");
    EXPECT_EQ(start.param("purchase_product_key"), "crys1");
    EXPECT_EQ(start.param("start_by_offer_with_auto_popup"), std::string(1, '\1'));
    EXPECT_EQ(sStoreStarts, std::vector<std::string>{"crys1"});
    EXPECT_TRUE(o.isValidPurchase("crys1", 5));
    EXPECT_FALSE(o.isValidPurchase("crys", 4));

    o.onSpecialOfferPurchased();
    EXPECT_FALSE(o.getOffer()->isValid);
    ASSERT_TRUE(settle(o));
    EXPECT_EQ(mOffers->count("apply_offer"), 1);
    EXPECT_EQ(o.getOffer(), nullptr);
    EXPECT_EQ(mBase->getCrystals(), crystals + 500);
    EXPECT_TRUE(mView.called("onOfferRewardAction(6,500,-1,-1)"));
    EXPECT_TRUE(mView.called("onOfferRewardAction(5,-5,-1,-1)"));
    EXPECT_LT(mView.indexOf("onSpecialOfferUpdate"), mView.indexOf("onCloseOfferPopup"));
    EXPECT_FALSE(restarted());
}

TEST_F(SpecialOffersTest, AStoreThatRefusesToStartEndsThePurchase) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_discount() = discount("disc", 2);
    load(std::move(p));
    mStore.accepts = false;
    SpecialOffers& o = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT);
    o.startPurchase("crys1", false);
    ASSERT_TRUE(settle(o));
    EXPECT_EQ(sStoreStarts, std::vector<std::string>{"crys1"});
    EXPECT_TRUE(mLog->contains("The store refused the purchase of 'crys1'."));
    ASSERT_EQ(mOffers->count("cancel_buy_offer"), 1);
    EXPECT_TRUE(mView.called("onSpecialOfferPurchaseFailed()"));
}

TEST_F(SpecialOffersTest, FailuresReportAndRestart) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_discount() = discount("disc", 2);
    *p.mutable_special_offer() = constructor("cons", so::INN_APP_PURCHASE);
    load(std::move(p));
    SpecialOffers& d = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT);
    // A start the server refuses never reaches the store, and the scripts hear of it.
    mOffers->setFailed("special_offer_discount", "start_buy_offer");
    d.startPurchase("crys0", false);
    ASSERT_TRUE(settle(d));
    EXPECT_TRUE(sStoreStarts.empty());
    EXPECT_TRUE(mView.called("onSpecialOfferPurchaseFailed()"));
    // The store's failure goes back to the server with the product of an in-app offer.
    SpecialOffers& c = offers(SpecialOffers::SOT_CONSTRUCTOR);
    c.onSpecialOfferPurchaseFailed();
    ASSERT_TRUE(settle(c));
    ASSERT_EQ(mOffers->count("cancel_buy_offer"), 1);
    EXPECT_EQ(mOffers->requests("cancel_buy_offer")[0].param("purchase_product_key"), "special_offer_1");
    EXPECT_EQ(mOffers->requests("cancel_buy_offer")[0].param("reason"), "common reason");
    // An apply the server refuses restarts the game.
    mOffers->setFailed("special_offer", "apply_offer");
    c.applyPurchase();
    ASSERT_TRUE(settle(c));
    EXPECT_TRUE(restarted());
}

TEST_F(SpecialOffersTest, ANewerRequestOfAKindTakesThePlaceOfThePendingOne) {
    game_logic::profile_data::ProfileData p = profile();
    so::SpecialOfferDiscount kept = discount("disc", 1);
    kept.set_keep_after_apply(true);
    *p.mutable_special_offer_discount() = kept;
    load(std::move(p));
    SpecialOffers& d = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT);
    so::SyncActions list;
    addAction(list, so::CRYSTALS_ADD, 500);
    mOffers->setMessage("special_offer_discount", "apply_offer", list);
    const int32_t crystals = mBase->getCrystals();

    // Both applies go out; only the newer one's answer is replayed.
    d.applyPurchase();
    d.applyPurchase();
    ASSERT_TRUE(settle(d));
    EXPECT_EQ(mOffers->count("apply_offer"), 2);
    EXPECT_EQ(mBase->getCrystals(), crystals + 500);
    EXPECT_EQ(mView.count("onOfferRewardAction"), 1);

    // A second cancel cancels the first at once, which is answered as a failed one; the
    // scripts hear of the failure from the newer one only.
    mView.calls.clear();
    d.onSpecialOfferPurchaseFailed();
    d.onSpecialOfferPurchaseFailed();
    EXPECT_TRUE(mLog->contains("response isn't completed, response is mCancelBuyHandle")) << mLog->text();
    ASSERT_TRUE(settle(d));
    EXPECT_EQ(mOffers->count("cancel_buy_offer"), 1);
    EXPECT_EQ(mView.count("onSpecialOfferPurchaseFailed"), 1);
    EXPECT_FALSE(restarted());
}

// A base that goes away with an apply and a purchase start in flight neither restarts
// the game nor tells the scripts of a failure.
TEST_F(SpecialOffersTest, PendingRequestsEndQuietlyWithTheBase) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer_discount() = discount("disc", 2);
    *p.mutable_special_offer() = constructor("cons", so::INN_APP_PURCHASE);
    load(std::move(p));
    offers(SpecialOffers::SOT_CONSTRUCTOR).applyPurchase();
    offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT).startPurchase("crys0", false);
    ASSERT_TRUE(offers(SpecialOffers::SOT_CONSTRUCTOR).isRequestPending());
    ASSERT_TRUE(offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT).isRequestPending());
    mView.calls.clear();
    mBase.reset();
    EXPECT_FALSE(restarted()) << mLog->text();
    EXPECT_FALSE(mView.called("onSpecialOfferPurchaseFailed()"));
    EXPECT_FALSE(mLog->contains("response isn't completed")) << mLog->text();
}

TEST_F(SpecialOffersTest, CrystalOfferPaysOnlyWithEnoughCrystals) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer() = constructor("cons", so::ON_CRYSTALS);
    load(std::move(p));
    mBase->getPlayerInfoPtr()->setCrystals(39);
    SpecialOffers& c = offers(SpecialOffers::SOT_CONSTRUCTOR);
    c.startPurchase("", false);
    ASSERT_TRUE(settle(c));
    EXPECT_EQ(mOffers->count("apply_offer"), 0);
    EXPECT_EQ(mBase->getCrystals(), 39);
    mBase->addCrystals(1, "compensation");
    c.startPurchase("", true);
    EXPECT_EQ(mBase->getCrystals(), 0);
    ASSERT_TRUE(settle(c));
    ASSERT_EQ(mOffers->count("apply_offer"), 1);
    EXPECT_EQ(mOffers->requests("apply_offer")[0].param("start_by_offer_with_auto_popup"), std::string(1, '\1'));
    EXPECT_TRUE(mView.called("onSpecialOfferStartApply()"));
    EXPECT_TRUE(mView.called("onOfferRewardAction(19,-1,-1,-1)"));
}

TEST_F(SpecialOffersTest, CrystalsPriceAnswers) {
    game_logic::profile_data::ProfileData p = profile();
    *p.mutable_special_offer() = constructor("cons", so::FREE_GIFT);
    load(std::move(p));
    SpecialOffers& c = offers(SpecialOffers::SOT_CONSTRUCTOR);
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {head + "<key>crystals_price</key><integer>25</integer></dict></plist>", "onOffersCrystalPriceLoaded(true,25)"},
        {head + "</dict></plist>", "onOffersCrystalPriceLoaded(true,0)"},
        {"short", "onOffersCrystalPriceLoaded(false,0)"},
    };
    for (const auto& [body, call] : cases) {
        mView.calls.clear();
        mOffers->setBody("special_offer", "get_crystals_price", body);
        c.requestCrystalsPrice();
        ASSERT_TRUE(settle(c));
        EXPECT_TRUE(mView.called(call)) << body;
    }
    // The first discount asks nothing.
    offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT).requestCrystalsPrice();
    EXPECT_TRUE(mLog->asserted("false"));
}

TEST_F(SpecialOffersTest, MonetizerOpensOnlyWebLinks) {
    static std::vector<std::string> opened;
    opened.clear();
    gPlatformCallbacks.openURL = [](const char* url) { opened.push_back(url); };
    for (const std::string link : {"https://example.test/x", "mailto:a@b", "file:///etc/passwd"}) {
        game_logic::profile_data::ProfileData p = profile();
        so::SpecialOfferMonetizer m;
        m.set_offer_type(so::MONETIZER);
        m.set_offer_key("mon" + link);
        m.set_expired_timestamp(0);
        m.set_is_player_see(false);
        m.set_link_url(link);
        m.set_monetizer_type(so::MONETIZER_TYPE_2);
        m.set_crystals_reward(50);
        *m.mutable_icon() = picture("mon");
        *p.mutable_special_offer_monetizer() = m;
        load(std::move(p));
        SpecialOffers& o = offers(SpecialOffers::SOT_MONETIZER);
        EXPECT_EQ(o.getOffer()->monetizerType, 2);
        o.startPurchase("", false);
        ASSERT_TRUE(settle(o));
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/x"});
    EXPECT_EQ(mOffers->count("apply_offer"), 3);
}

TEST_F(SpecialOffersTest, SyncActionReplay) {
    useDocument(12, "full/units");
    game_logic::profile_data::ProfileData p = profile();
    addBuild(p.mutable_star_base(), 9100, gameAPI::Building::btAcademy, 1, 6, 6);
    load(std::move(p));
    // A surface alone counts nothing.
    so::SyncActions surface;
    addAction(surface, so::SURFACE_PURCHASE)->set_surface_index(2);
    SpecialOffers::applyActions(*mBase, surface);
    EXPECT_TRUE(mBase->getSurfaces().isPurchased(2));
    EXPECT_EQ(mView.count("onOfferRewardAction"), 1);
    EXPECT_TRUE(mView.called("onOfferRewardAction(19,-1,-1,-1)"));
    // Antimatter in a count change changes nothing but still reports.
    mView.calls.clear();
    so::SyncActions counts;
    auto* r = addAction(counts, so::SET_RESOURCES_COUNT)->mutable_resource();
    r->set_type(game_logic::resources::RESOURCE_ANTIMATTER);
    r->set_count(77);
    const int32_t antimatter = mBase->getAntimatter();
    SpecialOffers::applyActions(*mBase, counts);
    EXPECT_EQ(mBase->getAntimatter(), antimatter);
    EXPECT_TRUE(mView.called("onOfferRewardAction(8,2,77,-1)"));
    // A unit research level the server granted lands in the researching building.
    mView.calls.clear();
    so::SyncActions research;
    auto* unit = addAction(research, so::UNIT_UPGRADE);
    unit->set_unit_type(game_logic::units::UNIT_SPACE_MARINE);
    unit->set_unit_level(2);
    SpecialOffers::applyActions(*mBase, research);
    EXPECT_TRUE(mView.called("onOfferRewardAction(12,0,2,-1)")) << (mView.calls.empty() ? "" : mView.calls[0]);
    EXPECT_FALSE(restarted());
}

TEST_F(SpecialOffersTest, PremiumAdvisorHiredUntilTheServersEnd) {
    load(profile());
    gameAPI::PremiumAdvisor& advisor = mBase->getPremiumAdvisor();
    const int32_t before = advisor.getTimeLeft();
    const auto hireUntil = [&](int64_t end) {
        mView.calls.clear();
        so::SyncActions list;
        addAction(list, so::ENABLED_OR_EXTEND_PREMIUM_ADVISOR)
            ->set_premium_advisor_end_timestamp(static_cast<uint32_t>(end));
        SpecialOffers::applyActions(*mBase, list);
    };
    // A later end hires the advisor for the rest of it, keeping the level it holds.
    const int32_t level = advisor.getLevel();
    hireUntil(kOffersNow + before + 3600);
    EXPECT_EQ(advisor.getTimeLeft(), before + 3600);
    EXPECT_TRUE(advisor.isActive());
    EXPECT_EQ(advisor.getLevel(), level);
    EXPECT_TRUE(mView.called("onHireAdvisor(0)"));
    EXPECT_FALSE(mView.called("onFinishAdvisor(0)"));
    EXPECT_TRUE(mView.called("onOfferRewardAction(9," + std::to_string(before + 3600) + ",-1,-1)"));
    EXPECT_FALSE(mBase->getSpecialAdvisor().isActive() && mView.called("onHireAdvisor(1)"));
    // An end before the one held changes nothing and counts nothing.
    hireUntil(kOffersNow + 60);
    EXPECT_EQ(advisor.getTimeLeft(), before + 3600);
    EXPECT_EQ(mView.count("onHireAdvisor"), 0);
    EXPECT_EQ(mView.calls, std::vector<std::string>{"onOfferRewardAction(19,-1,-1,-1)"});
}

TEST_F(SpecialOffersTest, StarShipsFromTheServer) {
    useDocument(4, "full/buildings");
    useDocument(9, "full/star_port");
    useDocument(10, "full/star_port_ship");
    game_logic::profile_data::ProfileData p = profile();
    p.mutable_player_info()->set_crystals(5000);
    game_logic::builds::Build* record = addBuild(p.mutable_star_base(), 9200, gameAPI::Building::btStarPort, 3, 6, 6);
    for (uint32_t id = 1; id <= 2; ++id) {
        auto* ship = record->add_star_ships();
        ship->set_id(id);
        ship->set_level(1);
    }
    // The second ship's upgrade has an hour to run.
    auto* running = record->mutable_upgrade_star_ship_process();
    running->set_ship_id(2);
    running->mutable_data()->set_elapsed_time(0);
    running->mutable_data()->set_duration(3600);
    running->mutable_data()->set_value_4(0);
    addBuild(p.mutable_star_base(), 9201, gameAPI::Building::btAcademy, 1, 16, 6);
    load(std::move(p));
    auto* port = dynamic_cast<gameAPI::StarPort*>(mBase->findBuilding(9200));
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(port->isShipUpgrading(1));
    const int32_t price = port->getNumCrystalsForFinishShipUpgrade(1);
    ASSERT_GT(price, 0);
    const int32_t crystals = mBase->getCrystals();

    struct Case {
        so::SyncActionType type;
        uint32_t uid, shipIndex, shipLevel;
        const char* reported;  // "" when the action counts nothing
        const char* logged;
        int32_t ships;
    };
    const Case cases[] = {
        {so::STAR_SHIP_ADD, 9200, 0, 0, "onOfferRewardAction(10,9200,-1,-1)", "", 3},
        {so::STAR_SHIP_ADD, 9201, 0, 0, "", "applyActions(): Bad building.", 3},
        {so::STAR_SHIP_ADD, 9999, 0, 0, "", "applyActions(): Bad building.", 3},
        {so::STAR_SHIP_ADD, 9200, 0, 0, "onOfferRewardAction(10,9200,-1,-1)", "", 4},
        {so::STAR_SHIP_ADD, 9200, 0, 0, "", "applyActions(): Error in add ship.", 4},
        // The running upgrade is finished (and paid) first; the server's level holds.
        {so::STAR_SHIP_UPGRADE, 9200, 2, 3, "onOfferRewardAction(11,9200,-1,-1)", "", 4},
        {so::STAR_SHIP_UPGRADE, 9200, 1, 2, "onOfferRewardAction(11,9200,-1,-1)", "", 4},
        {so::STAR_SHIP_UPGRADE, 9200, 5, 2, "", "applyActions(): Error in set ship level: index = 4, level = 2.", 4},
        {so::STAR_SHIP_UPGRADE, 9200, 1, 99, "", "applyActions(): Error in set ship level: index = 0, level = 99.", 4},
        {so::STAR_SHIP_UPGRADE, 9201, 1, 2, "", "applyActions(): Bad building.", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.uid) + " " + std::to_string(c.shipIndex));
        mView.calls.clear();
        mLog->clear();
        so::SyncActions list;
        so::SyncAction* a = addAction(list, c.type);
        a->mutable_build()->set_id(c.uid);
        a->set_ship_index(c.shipIndex);
        a->set_ship_level(c.shipLevel);
        SpecialOffers::applyActions(*mBase, list);
        EXPECT_EQ(mView.calls.back(), *c.reported ? c.reported : "onOfferRewardAction(19,-1,-1,-1)");
        if (*c.logged) EXPECT_TRUE(mLog->contains(c.logged)) << mLog->text();
        EXPECT_EQ(port->getNumShips(), c.ships);
    }
    EXPECT_EQ(port->getShipLevel(0), 2);
    EXPECT_EQ(port->getShipLevel(1), 3);
    EXPECT_EQ(port->getShipLevel(2), 1);
    EXPECT_FALSE(port->isAnyShipUpgrading());
    EXPECT_EQ(mBase->getCrystals(), crystals - price);
    // Nothing of this goes back to the server: it made these changes itself.
    for (const Action& action : takeActions()) EXPECT_EQ(action.name.rfind("star_ship", 0), std::string::npos);
    EXPECT_FALSE(restarted());
}

TEST_F(SpecialOffersTest, BuildingWithoutGraphicsRestartsAfterTheList) {
    load(profile());
    game_logic::profile_data::StarBase record;
    so::SyncActions list;
    *addAction(list, so::BUILD_ADD)->mutable_build() =
        *addBuild(&record, 9001, gameAPI::Building::btTitanMine, 1, 3, 3);
    addAction(list, so::CRYSTALS_ADD, 7);
    SpecialOffers::applyActions(*mBase, list);
    ASSERT_NE(mBase->findBuilding(9001), nullptr);
    EXPECT_TRUE(mView.called("onOfferRewardAction(0,9001,-1,-1)"));
    // The graphics question came first; the restart only after the whole list.
    EXPECT_GE(mView.indexOf("hasResourcesForBuilding("), 0);
    EXPECT_TRUE(mView.called("onOfferRewardAction(6,7,-1,-1)"));
    EXPECT_TRUE(restarted());
}

TEST_F(SpecialOffersTest, EventBaseTakesOnlyCrystals) {
    game_logic::profile_data::ProfileData p = profile();
    p.set_mode(game_logic::profile_data::MODE_EVENT);
    load(std::move(p));
    ASSERT_TRUE(mBase->isEventOwnMode());
    game_logic::profile_data::StarBase record;
    so::SyncActions list;
    *addAction(list, so::BUILD_ADD)->mutable_build() =
        *addBuild(&record, 9002, gameAPI::Building::btTitanMine, 1, 3, 3);
    addAction(list, so::CRYSTALS_ADD, 12);
    const int32_t crystals = mBase->getCrystals();
    SpecialOffers::applyActions(*mBase, list);
    EXPECT_EQ(mBase->findBuilding(9002), nullptr);
    EXPECT_EQ(mBase->getCrystals(), crystals + 12);
    EXPECT_TRUE(mView.called("onCrystalsChange(12,new special offer)"));
    EXPECT_EQ(mView.count("onOfferRewardAction"), 1);
    EXPECT_FALSE(restarted());
}

TEST_F(SpecialOffersTest, SharingAppliesWithThePostId) {
    mShell.sharing = true;
    game_logic::profile_data::ProfileData p = profile();
    so::SpecialOffer shared = constructor("share", so::FOR_SHARING);
    shared.set_sharing_url("https://share.test/offer");
    *p.mutable_special_offer() = shared;
    load(std::move(p));
    SpecialOffers& c = offers(SpecialOffers::SOT_CONSTRUCTOR);
    c.startPurchase("look at this", false);
    ASSERT_TRUE(settle(c));
    ASSERT_EQ(mOffers->count("start_buy_offer"), 1);
    EXPECT_EQ(mOffers->requests("start_buy_offer")[0].find("purchase_product_key"), nullptr);
    EXPECT_EQ(mShell.shared.url, "https://share.test/offer");
    EXPECT_EQ(mShell.shared.text, "look at this");
    ASSERT_TRUE(mShell.shared.done);
    mShell.shared.done(true,
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                 "<key>post_id</key><string>post-7</string></dict></plist>");
    ASSERT_TRUE(settle(c));
    ASSERT_EQ(mOffers->count("apply_offer"), 1);
    EXPECT_EQ(mOffers->requests("apply_offer")[0].param("shared_post_id"), "post-7");
}

TEST_F(SpecialOffersTest, CancelAndKeepAfterApply) {
    game_logic::profile_data::ProfileData p = profile();
    so::SpecialOfferDiscount kept = discount("disc", 1);
    kept.set_keep_after_apply(true);
    *p.mutable_special_offer_discount() = kept;
    *p.mutable_special_offer_fortune() = wheel(2, 0);
    load(std::move(p));
    SpecialOffers& d = offers(SpecialOffers::SOT_CRYSTALS_DISCOUNT);
    mOffers->setMessage("special_offer_discount", "apply_offer", so::SyncActions());
    d.applyPurchase();
    ASSERT_TRUE(settle(d));
    ASSERT_NE(d.getOffer(), nullptr);
    EXPECT_TRUE(d.getOffer()->isValid);
    // A discount is withdrawn without a request.
    mView.calls.clear();
    d.cancelOffer();
    EXPECT_EQ(d.getOffer(), nullptr);
    EXPECT_TRUE(mView.called("onSpecialOfferUpdate()"));
    EXPECT_EQ(mOffers->count("cancel_offer"), 0);
    // The wheel tells the server, then asks for its next offer.
    SpecialOffers& w = offers(SpecialOffers::SOT_WHELL_OF_FORTUNE);
    w.cancelOffer();
    EXPECT_EQ(w.getOffer(), nullptr);
    ASSERT_TRUE(settle(w));
    ASSERT_EQ(mOffers->count("cancel_offer"), 1);
    EXPECT_EQ(mOffers->requests("cancel_offer")[0].path, "proto_gs_api/special_offer_fortune/cancel_offer");
    EXPECT_EQ(mOffers->requests("cancel_offer")[0].param("offer_key"), "wheel");
    EXPECT_EQ(mOffers->count("get_current"), 1);
}

TEST_F(SpecialOffersTest, DiscountedFinishNowPrice) {
    const std::vector<std::tuple<int32_t, uint32_t, int32_t>> cases = {
        {7, 25, 5}, {10, 0, 10}, {9, 100, 0}, {3, 50, 2}};
    for (auto [price, percent, expected] : cases)
        EXPECT_EQ(SpecialOffers::discountedPrice(price, percent), expected) << price << " " << percent;
}

}  // namespace
}  // namespace starbase_test
