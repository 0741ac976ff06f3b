// Game-side purchases on the own base of tests/data/starbase: starts through the purchase
// module (advisor subscriptions turned into changes), results applied to the advisors,
// the offers and the VIP level, and a whole purchase against the local HTTPS server with
// a fake store.

#include "sources/gameAPI/protocol/purchases/purchases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/purchase/purchase.h"
#include "network/stream/network_stream.h"
#include "network/stream/quv_curl.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/script/protocol_exports.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tests/support/GameFiles.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"
#include "tests/support/ScriptRunner.h"
#include "tools/gs_server/GsTestServer.h"

namespace starbase_test {
namespace {

namespace profile = gameAPI::profile;

constexpr const char* kValidatePath = "proto_gs_api/payments/validate_receipt";
constexpr uint32_t kAdvisorPremium = 23, kVip = 57;

const char* kItems = R"(<plist><dict><key>items</key><dict>
  <key>advisor</key><dict><key>subscription</key><true/><key>def_price</key><string>$0.99</string></dict>
  <key>advisor_chief</key><dict><key>subscription</key><true/><key>def_price</key><string>$4.99</string></dict>
  <key>advisor_special_1</key><dict><key>subscription</key><true/></dict>
  <key>advisor_special_2</key><dict><key>subscription</key><true/></dict>
  <key>crys500</key><dict><key>def_price</key><string>$4.99</string></dict>
  <key>redCredits5</key><dict><key>def_price</key><string>$5</string></dict>
</dict></dict></plist>)";

const char* kAdvisorDocument = R"(<plist><dict>
  <key>level_1</key><dict><key>mining_ratio</key><real>1.1</real><key>units_build_time_speedup_percent</key><real>5</real></dict>
  <key>special_1</key><dict><key>mining_ratio</key><real>1.2</real><key>units_build_time_speedup_percent</key><real>5</real></dict>
</dict></plist>)";

const char* kVipDocument = R"(<plist><dict>
  <key>levels</key><array><dict><key>exp_required</key><integer>0</integer><key>rewards</key><array/></dict>
    <dict><key>exp_required</key><integer>1000</integer><key>rewards</key><array/></dict></array>
  <key>bonuses</key><array><dict/><dict/></array>
  <key>vip_exp_for_purchase</key><dict><key>crys500</key><integer>40</integer><key>redCredits5</key><integer>7</integer>
  <key>redCredits10</key><integer>3</integer></dict>
</dict></plist>)";

// What the offers and the advisors were handed.
struct Targets {
    std::vector<std::string> calls;
    int acceptingSpecialSet = -1;
    bool shopTakes = false;
};
Targets gTargets;

profile::PurchaseTargets recordingTargets() {
    profile::PurchaseTargets t;
    t.specialOfferPurchased = [](gameAPI::StarBase&, int32_t set, const char* product, const purchase::PurchaseResult&) {
        gTargets.calls.push_back("special" + std::to_string(set) + ":" + product);
        return set == gTargets.acceptingSpecialSet;
    };
    t.specialOfferFailed = [](gameAPI::StarBase&, int32_t set, const char* product) {
        gTargets.calls.push_back("specialFailed" + std::to_string(set) + ":" + product);
        return set == gTargets.acceptingSpecialSet;
    };
    t.shopOfferPurchased = [](gameAPI::StarBase&, const char* product, const purchase::PurchaseResult& r) {
        gTargets.calls.push_back(std::string("shop:") + product + ":" + r.transactionId);
        return gTargets.shopTakes;
    };
    t.shopOfferFailed = [](gameAPI::StarBase&, const char* product) {
        gTargets.calls.push_back(std::string("shopFailed:") + product);
        return gTargets.shopTakes;
    };
    t.advisorBought = [](gameAPI::StarBase&, int32_t type, const char* transaction, bool extend, const char* name) {
        gTargets.calls.push_back("advisor" + std::to_string(type) + ":" + transaction + ":" +
                                 (extend ? "extend" : "new") + ":" + name);
    };
    return t;
}

// The fake store: what it was asked, and the finish callback it keeps.
std::vector<std::string> gStoreCalls;
std::vector<int> gResults;

purchase::StoreHooks fakeStore() {
    purchase::StoreHooks h;
    h.subscriptionsSupported = [] { return true; };
    h.subscriptionUpdateSupported = [] { return true; };
    h.purchase = [](const purchase::ProductInfo& p, const purchase::ItemInfo&, bool, purchase::FinishCallback) {
        gStoreCalls.push_back(std::string("buy:") + p.productId.c_str());
        return true;
    };
    h.subscribe = [](const purchase::ProductInfo& p, const purchase::ItemInfo&, const char* old, purchase::FinishCallback) {
        gStoreCalls.push_back(std::string("subscribe:") + p.productId.c_str() + "<-" + old);
        return true;
    };
    h.consume = [](const purchase::ProductInfo& p, const char*, purchase::FinishCallback) {
        gStoreCalls.push_back(std::string("consume:") + p.productId.c_str());
        return true;
    };
    h.collectUnfinished = [](purchase::FinishCallback) {
        gStoreCalls.push_back("collect");
        return true;
    };
    h.validationPath = kValidatePath;
    return h;
}

void recordResult(uint8_t, void* data) { gResults.push_back(static_cast<purchase::PurchaseResult*>(data)->result); }

game_logic::profile_data::ProfileData withAdvisors(game_logic::profile_data::ProfileData profile, bool premium,
                                                   bool special) {
    auto* advisers = profile.mutable_advisers();
    advisers->mutable_premium_adviser()->set_enabled(premium);
    advisers->mutable_premium_adviser()->set_level(1);
    advisers->mutable_special_adviser()->set_enabled(special);
    advisers->mutable_special_adviser()->set_level(1);
    // A player at VIP level 0, whose next level the document sets at 1000 experience.
    profile.mutable_vip_level()->set_level(0);
    return profile;
}

purchase::PurchaseResult resultFor(const char* item, int status) {
    purchase::PurchaseResult r;
    r.result = status;
    r.itemName = item;
    r.transactionId = "tx-9";
    return r;
}

class GamePurchasesTest : public StarBaseTest {
protected:
    static void SetUpTestSuite() { sServer = new test::GsTestServer(); }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }

    void SetUp() override {
        StarBaseTest::SetUp();
        ASSERT_TRUE(sServer && sServer->ok());
        sServer->reset();
        test::startRequestEngine(*sServer, {});
        ASSERT_TRUE(GSProtocol::init());
        EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
        gameAPI::protocol::setGameAPIQueue(GSProtocol::createQueue(32, 45, 4));

        mDocuments = test::startTestFiles(KORVESSA_DATA_DIR).documents.string();
        config::init();
        plist::Element* items = plist::load(kItems, static_cast<uint32_t>(strlen(kItems)), nullptr);
        ASSERT_NE(items, nullptr);
        config::set(config::ctPurchases, items, "");
        useDocumentText(kAdvisorPremium, kAdvisorDocument);
        useDocumentText(kVip, kVipDocument);

        gTargets = Targets();
        gStoreCalls.clear();
        gResults.clear();
        gPlatformCallbacks.getNetworkType = [] { return int32_t(1); };
        EventManager::instance()->registerCallback(EVENT_PURCHASE_FINISHED, &recordResult);
        purchase::setStoreHooks(fakeStore());
        purchase::init();
        purchase::loadItems();
        profile::setPurchaseTargets(recordingTargets());
        profile::listenForPurchases();
        profile::setPayer(false);
    }

    void TearDown() override {
        profile::stopListeningForPurchases();
        profile::setPurchaseTargets({});
        purchase::shutdown();
        purchase::setStoreHooks({});
        EventManager::instance()->unregisterListener(EVENT_PURCHASE_FINISHED, nullptr, &recordResult);
        gPlatformCallbacks.getNetworkType = nullptr;
        config::shutdown();
        file::shutdown();
        network_stream::shutdown();
        gameAPI::protocol::setGameAPIQueue(nullptr);
        GSProtocol::shutdown();
        GSProtocol::setSources({});
        gPlatformCallbacks.getParam = nullptr;
        sServer->releaseStalls();
        test::pumpUntil([] { return quv_curl::numActiveHandles() == 0; }, {.maxSteps = 20000});
        task::shutdown();
        quv_time::shutdown();
        StarBaseTest::TearDown();
    }

    gameAPI::StarBase& loadOwn(bool premium = false, bool special = false) {
        gameAPI::StarBase& base = load(withAdvisors(ownProfile(), premium, special));
        mView.calls.clear();
        return base;
    }

    bool pump(const std::function<bool()>& done) { return test::pumpUntil(done, {.maxSteps = 30000}); }

    static test::GsTestServer* sServer;
    std::string mDocuments;
};

test::GsTestServer* GamePurchasesTest::sServer = nullptr;

TEST_F(GamePurchasesTest, ItemNames) {
    EXPECT_STREQ(profile::getPurchaseItemName(profile::piAdvisorChief), "advisor_chief");
    EXPECT_STREQ(profile::getPurchaseItemName(45), "greenCredits100");
    EXPECT_EQ(profile::findPurchaseItem("krvspromo3499"), 22);
    EXPECT_EQ(profile::findPurchaseItem("nothing"), profile::numPurchaseItems);
    EXPECT_STREQ(profile::getPurchaseItemName(profile::numPurchaseItems), "");
    EXPECT_TRUE(mLog->asserted("item < numPurchaseItems"));
}

TEST_F(GamePurchasesTest, StartsOnlyInTheOwnBase) {
    EXPECT_FALSE(profile::startPurchase(profile::piCrystal500));
    EXPECT_TRUE(mLog->asserted("gStarBase && gStarBase->getMode() == StarBase::modeOwn"));
    loadOwn();
    EXPECT_FALSE(profile::startPurchase(profile::numPurchaseItems));
    EXPECT_TRUE(mLog->asserted("item < numPurchaseItems"));
    EXPECT_TRUE(profile::startPurchase(profile::piCrystal500));
    EXPECT_TRUE(mView.called("onPurchaseStart(crys500)"));
    EXPECT_EQ(gStoreCalls, (std::vector<std::string>{"buy:crys500"}));
}

TEST_F(GamePurchasesTest, AdvisorPurchaseWhileAdvisorRunsChangesTheSubscription) {
    loadOwn(true, true);
    ASSERT_TRUE(mBase->getPremiumAdvisor().isActive());
    EXPECT_TRUE(profile::startPurchase(profile::piAdvisorChief));
    EXPECT_EQ(gStoreCalls, (std::vector<std::string>{"subscribe:advisor_chief<-advisor"}));
    purchase::shutdown();
    purchase::init();
    purchase::loadItems();
    gStoreCalls.clear();
    EXPECT_TRUE(profile::startPurchase(profile::piAdvisorSpecial2));
    EXPECT_EQ(gStoreCalls, (std::vector<std::string>{"subscribe:advisor_special_2<-advisor_special_1"}));
}

TEST_F(GamePurchasesTest, PurchasedItemsGoWhereTheyBelong) {
    struct Case {
        const char* item;
        bool premiumRuns;
        int specialSet;
        bool shopTakes;
        std::vector<std::string> calls;
        bool unknown;
    };
    const std::vector<Case> cases = {
        // The subscription items reach the advisor as an item of its levels.
        {"advisor_premium", false, -1, false, {"advisor0:tx-9:new:advisor"}, false},
        {"advisor_premium", true, -1, false, {"advisor0:tx-9:extend:advisor"}, false},
        {"advisor_premium_extend", false, -1, false, {"advisor0:tx-9:extend:advisor"}, false},
        {"special_offer_1", false, 1, false, {"special0:special_offer_1", "special1:special_offer_1"}, false},
        {"krvspromo099", false, -1, true,
         {"special0:krvspromo099", "special1:krvspromo099", "special2:krvspromo099", "shop:krvspromo099:tx-9"}, false},
        {"advisor_chief", true, -1, false,
         {"special0:advisor_chief", "special1:advisor_chief", "special2:advisor_chief", "shop:advisor_chief:tx-9",
          "advisor0:tx-9:extend:advisor_chief"},
         false},
        {"advisor", false, -1, false,
         {"special0:advisor", "special1:advisor", "special2:advisor", "shop:advisor:tx-9", "advisor0:tx-9:new:advisor"},
         false},
        {"advisor_special_1", false, -1, false,
         {"special0:advisor_special_1", "special1:advisor_special_1", "special2:advisor_special_1",
          "shop:advisor_special_1:tx-9", "advisor1:tx-9:new:advisor_special_1"},
         false},
        {"redCredits5", false, -1, false,
         {"special0:redCredits5", "special1:redCredits5", "special2:redCredits5", "shop:redCredits5:tx-9"}, false},
        {"redCredits10", false, -1, false,
         {"special0:redCredits10", "special1:redCredits10", "special2:redCredits10", "shop:redCredits10:tx-9"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        loadOwn(c.premiumRuns);
        profile::setPayer(false);
        gTargets = Targets();
        gTargets.acceptingSpecialSet = c.specialSet;
        gTargets.shopTakes = c.shopTakes;
        mLog.reset();
        mLog = std::make_unique<test::LogCapture>();
        const uint32_t expBefore = mBase->getVip().getExp();
        profile::onItemPurchased(resultFor(c.item, purchase::rPurchased));
        EXPECT_EQ(gTargets.calls, c.calls);
        EXPECT_TRUE(profile::isPayer());
        EXPECT_TRUE(mView.called(std::string("onPurchaseSuccess(") + c.item + ")"));
        EXPECT_EQ(mLog->asserted("!\"Unknown purchased game item!\""), c.unknown);
        EXPECT_TRUE(mLog->contains(std::string("Purchase result for item '") + c.item + "' is 'purchased'.\n"));
        // Unclaimed or not, the VIP experience of the product is added.
        const uint32_t gained = mBase->getVip().getExp() - expBefore;
        EXPECT_EQ(gained, std::string(c.item) == "redCredits5" ? 7u : std::string(c.item) == "redCredits10" ? 3u : 0u);
    }
}

TEST_F(GamePurchasesTest, PriceLogFallsBackToTheTable) {
    loadOwn();
    profile::onItemPurchased(resultFor("crys500", purchase::rPurchased));
    EXPECT_TRUE(mLog->contains("Price for 'crys500' is 4.990000\n"));
    profile::onItemPurchased(resultFor("dblCrys5", purchase::rPurchased));
    EXPECT_TRUE(mLog->contains("Price for 'dblCrys5' is 5.000000\n"));
}

TEST_F(GamePurchasesTest, FailedRestoredAndForeignResults) {
    loadOwn();
    // The second-generation discount (set 2) hears of a failure too.
    gTargets.acceptingSpecialSet = 2;
    profile::onItemPurchased(resultFor("special_offer_1", purchase::rFailed));
    EXPECT_EQ(gTargets.calls, (std::vector<std::string>{"specialFailed0:special_offer_1", "specialFailed1:special_offer_1",
                                                        "specialFailed2:special_offer_1"}));
    EXPECT_TRUE(mView.called("onPurchaseFailed(special_offer_1)"));
    EXPECT_TRUE(mLog->contains("Purchase result for item 'special_offer_1' is 'failed'.\n"));
    EXPECT_FALSE(profile::isPayer());

    gTargets = Targets();
    mView.calls.clear();
    profile::onItemPurchased(resultFor("crys500", purchase::rRestored));
    EXPECT_TRUE(mLog->contains("Purchase result for item 'crys500' is 'restored'.\n"));
    EXPECT_TRUE(gTargets.calls.empty());
    EXPECT_TRUE(mView.calls.empty());

    profile::onItemPurchased(resultFor("not_a_game_item", purchase::rPurchased));
    EXPECT_TRUE(mLog->asserted("gameItem < numPurchaseItems"));

    // Outside the own base a result changes nothing.
    profile::setPayer(false);
    mBase.reset();
    gameAPI::gStarBase = nullptr;
    gTargets = Targets();
    profile::onItemPurchased(resultFor("crys500", purchase::rPurchased));
    EXPECT_TRUE(gTargets.calls.empty());
    EXPECT_FALSE(profile::isPayer());
}

TEST_F(GamePurchasesTest, UnfinishedTransactionsAreCollectedOnceWhenTheGameIsReady) {
    EventManager::instance()->sendEvent(EVENT_GAME_LISTENS_TO_INPUT, nullptr);
    EXPECT_TRUE(gStoreCalls.empty());  // no own base yet
    loadOwn();
    gPlatformCallbacks.getNetworkType = [] { return int32_t(0); };
    EventManager::instance()->sendEvent(EVENT_GAME_LISTENS_TO_INPUT, nullptr);
    EXPECT_TRUE(gStoreCalls.empty());  // offline
    gPlatformCallbacks.getNetworkType = [] { return int32_t(1); };
    EventManager::instance()->sendEvent(EVENT_GAME_LISTENS_TO_INPUT, nullptr);
    EventManager::instance()->sendEvent(EVENT_GAME_LISTENS_TO_INPUT, nullptr);
    EXPECT_EQ(gStoreCalls, (std::vector<std::string>{"collect"}));

    // What the store re-delivers then carries the mark.
    sServer->setAnswer(kValidatePath, {.body = "<plist><dict/></plist>"});
    purchase::StoreResult delivered;
    delivered.status = purchase::ssPurchased;
    delivered.product = "crys500";
    purchase::purchaseFinishCallback(&delivered, 1);
    ASSERT_TRUE(pump([] { return sServer->count(kValidatePath) == 1; }));
    const auto received = sServer->received();
    bool marked = false;
    for (const auto& [key, value] : received[0].params) marked |= key == "collect_forgotten" && value == "\x01";
    EXPECT_TRUE(marked);
}

TEST_F(GamePurchasesTest, ScriptGlobals) {
    registerPurchaseExports();
    test::ScriptRunner lua;
    ASSERT_TRUE(lua.start());
    loadOwn(true);
    EXPECT_EQ(lua.eval("PurchaseItem.piAdvisorChief"), "26");
    EXPECT_EQ(lua.eval("PurchaseItem.dblCrys100"), "35");
    EXPECT_EQ(lua.eval("PurchaseItem.piSpecialOffer2StarterPack"), "14");
    EXPECT_EQ(lua.eval("getPurchaseItemName(PurchaseItem.piCrystal1200)"), "crys1200");
    EXPECT_EQ(lua.eval("getPurchaseItemName(46)"), "");
    EXPECT_EQ(lua.eval("startPurchase(PurchaseItem.piAdvisorChief)"), "true");
    EXPECT_EQ(gStoreCalls, (std::vector<std::string>{"subscribe:advisor_chief<-advisor"}));
    lua.stop();
}

// The whole road: the game starts it, the store delivers, the server validates, the store
// consumes, and event 67 reaches the base.
TEST_F(GamePurchasesTest, PurchaseValidatedConsumedAndApplied) {
    loadOwn();
    gTargets.shopTakes = true;  // the shop's crystal packs
    const uint32_t expBefore = mBase->getVip().getExp();
    sServer->setAnswer(kValidatePath, {.body = "<plist><dict><key>transaction_id</key><string>t-77</string></dict></plist>"});
    ASSERT_TRUE(profile::startPurchase(profile::piCrystal500));
    purchase::StoreResult delivered;
    delivered.status = purchase::ssPurchased;
    delivered.product = "crys500";
    delivered.receipt = reinterpret_cast<const uint8_t*>("receipt");
    delivered.receiptSize = 7;
    purchase::purchaseFinishCallback(&delivered, 1);
    ASSERT_TRUE(pump([] { return gStoreCalls.size() == 2; }));
    EXPECT_EQ(gStoreCalls[1], "consume:crys500");
    purchase::StoreResult consumed;
    consumed.status = purchase::ssConsumed;
    consumed.product = "crys500";
    mBase->getFlags().hudAnalytics("shop", "crystals");  // an action waiting for the send timer
    ASSERT_EQ(gameAPI::protocol::getPendingBatch().values_size(), 1);
    purchase::purchaseFinishCallback(&consumed, 1);
    EXPECT_EQ(gResults, (std::vector<int>{purchase::rPurchased}));
    // The purchase sends the waiting actions at once.
    EXPECT_EQ(gameAPI::protocol::getPendingBatch().values_size(), 0);
    ASSERT_TRUE(pump([] { return sServer->count("proto_gs_api/star_base/owner/apply_actions") == 1; }));
    EXPECT_EQ(gTargets.calls.back(), "shop:crys500:t-77");
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
    EXPECT_TRUE(mView.called("onPurchaseSuccess(crys500)"));
    EXPECT_EQ(mBase->getVip().getExp() - expBefore, 40u);
    EXPECT_TRUE(profile::isPayer());

    // A receipt the server has already consumed: result 3, and only the log line.
    sServer->setAnswer(kValidatePath, {.success = false, .errorCode = 282500, .errorTitle = "used", .errorMessage = "m"});
    mView.calls.clear();
    gStoreCalls.clear();
    ASSERT_TRUE(profile::startPurchase(profile::piCrystal500));
    purchase::purchaseFinishCallback(&delivered, 1);
    ASSERT_TRUE(pump([] { return gStoreCalls.size() == 2; }));
    purchase::purchaseFinishCallback(&consumed, 1);
    EXPECT_EQ(gResults, (std::vector<int>{purchase::rPurchased, purchase::rAlreadyConsumed}));
    EXPECT_TRUE(mLog->contains("Purchase result for item 'crys500' is 'already_consumed'.\n"));
    EXPECT_FALSE(mView.called("onPurchaseSuccess(crys500)"));
    EXPECT_EQ(sServer->count(kValidatePath), 2);
}

}  // namespace
}  // namespace starbase_test
