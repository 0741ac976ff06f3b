// In-app purchases against the local HTTPS game server, with a fake store installed in
// the store hooks: the item and product tables, the product cache, the refusals of a
// purchase start, and the purchase queue from the store's result through validation and
// consumption to event 67.

#include "network/purchase/purchase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

constexpr const char* kValidatePath = "proto_gs_api/payments/validate_receipt";

// Skipped entries ("hidden", "off") and one whose "disabled" has the wrong type.
const char* kItems = R"(<plist><dict><key>items</key><dict>
  <key>advisor</key><dict><key>subscription</key><true/><key>def_price</key><string>$0.99</string></dict>
  <key>advisor_chief</key><dict><key>subscription</key><true/><key>def_price</key><string>$4.99</string></dict>
  <key>bad_disabled</key><dict><key>disabled</key><string>yes</string></dict>
  <key>crys500</key><dict><key>win32</key><dict><key>product</key><string>crys500</string></dict>
    <key>def_title</key><string>500 crystals</string><key>def_price</key><string>$4.99</string></dict>
  <key>free</key><dict><key>def_price</key><string></string></dict>
  <key>hidden</key><dict><key>info</key><dict><key>win32</key><dict><key>disabled</key><true/></dict></dict></dict>
  <key>off</key><dict><key>disabled</key><true/></dict>
  <key>pack_a</key><dict><key>win32</key><dict><key>product</key><string>shared</string></dict>
    <key>def_title</key><string>Pack</string></dict>
  <key>pack_b</key><dict><key>default</key><dict><key>product</key><string>shared</string></dict>
    <key>non_consumable</key><true/></dict>
  <key>starter</key><dict><key>non_consumable</key><true/><key>def_price</key><string>$1.99</string></dict>
</dict></dict></plist>)";

// What the fake store was asked.
struct FakeStore {
    std::vector<std::string> purchases;  // "product:consumable"
    std::vector<std::string> subscribes;  // "product<-old"
    std::vector<std::string> consumes;
    std::vector<std::vector<std::string>> infoAsked;  // products, then subscriptions after "|"
    bool subscriptions = true;
    bool subscriptionUpdate = true;
    bool accept = true;
    bool idle = false;
    std::vector<bool> indicator;
    std::string accountSuffix;
};
FakeStore gStore;

struct Finished {
    int result;
    std::string item, product, transaction, error, receipt;
    bool hasAnswer;
};
std::vector<Finished> gFinished;
int gProductsUpdated = 0;

void onPurchaseEvent(uint8_t id, void* data) {
    if (id == EVENT_PURCHASE_PRODUCTS_UPDATED) {
        ++gProductsUpdated;
        return;
    }
    const auto* r = static_cast<const purchase::PurchaseResult*>(data);
    gFinished.push_back({r->result, r->itemName.c_str(), r->productId.c_str(), r->transactionId, r->error, r->receipt,
                         r->answer != nullptr});
}

purchase::StoreHooks fakeHooks() {
    purchase::StoreHooks h;
    h.subscriptionsSupported = [] { return gStore.subscriptions; };
    h.subscriptionUpdateSupported = [] { return gStore.subscriptionUpdate; };
    h.purchase = [](const purchase::ProductInfo& p, const purchase::ItemInfo&, bool consumable, purchase::FinishCallback) {
        gStore.purchases.push_back(std::string(p.productId.c_str()) + (consumable ? ":consumable" : ":kept"));
        return gStore.accept;
    };
    h.subscribe = [](const purchase::ProductInfo& p, const purchase::ItemInfo&, const char* old, purchase::FinishCallback) {
        gStore.subscribes.push_back(std::string(p.productId.c_str()) + "<-" + old);
        return gStore.accept;
    };
    h.productInfo = [](const char* const* products, int n, const char* const* subs, int ns, purchase::InfoCallback) {
        std::vector<std::string> asked(products, products + n);
        asked.push_back("|");
        asked.insert(asked.end(), subs, subs + ns);
        gStore.infoAsked.push_back(asked);
        return gStore.accept;
    };
    h.consume = [](const purchase::ProductInfo& p, const char*, purchase::FinishCallback) {
        gStore.consumes.push_back(p.productId.c_str());
        return gStore.accept;
    };
    h.collectUnfinished = [](purchase::FinishCallback) { return gStore.accept; };
    h.query = [](purchase::StoreRequest* r) {
        if (gStore.idle) r->kind = purchase::kStoreIdle;
    };
    h.validationPath = kValidatePath;
    return h;
}

// The store's answer for one transaction.
void storeSays(int status, const char* product, const char* item = "", const std::string& receipt = "",
               const char* text = nullptr) {
    purchase::StoreResult r;
    r.status = status;
    r.product = product;
    r.item = item;
    r.receipt = reinterpret_cast<const uint8_t*>(receipt.data());
    r.receiptSize = static_cast<uint32_t>(receipt.size());
    r.text = text;
    purchase::purchaseFinishCallback(&r, 1);
}

std::string validationBody(const char* transaction) {
    return std::string("<plist><dict><key>transaction_id</key><string>") + transaction + "</string></dict></plist>";
}

class PurchaseTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        mDocuments = test::startTestFiles(KORVESSA_DATA_DIR).documents.string();
        config::init();
        useItems(kItems);
        gStore = FakeStore();
        gFinished.clear();
        gProductsUpdated = 0;
        gPlatformCallbacks.getNetworkType = [] { return int32_t(1); };
        gPlatformCallbacks.showWaitIndicator = [](bool shown) { gStore.indicator.push_back(shown); };
        gPlatformCallbacks.getWebAccountSuffix = [](char* out, unsigned size) {
            snprintf(out, size, "%s", gStore.accountSuffix.c_str());
        };
        for (uint8_t id : {EVENT_PURCHASE_PRODUCTS_UPDATED, EVENT_PURCHASE_FINISHED})
            EventManager::instance()->registerCallback(id, onPurchaseEvent);
        ASSERT_TRUE(startClient());
        purchase::setStoreHooks(fakeHooks());
        purchase::init();
        purchase::loadItems();
    }

    void TearDown() override {
        purchase::shutdown();
        purchase::setStoreHooks({});
        for (uint8_t id : {EVENT_PURCHASE_PRODUCTS_UPDATED, EVENT_PURCHASE_FINISHED})
            EventManager::instance()->unregisterListener(id, nullptr, onPurchaseEvent);
        gPlatformCallbacks.getNetworkType = nullptr;
        gPlatformCallbacks.showWaitIndicator = nullptr;
        gPlatformCallbacks.getWebAccountSuffix = nullptr;
        config::shutdown();
        file::shutdown();
        NetworkTest::TearDown();
    }

    static void useItems(const std::string& text) {
        plist::Element* root = plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr);
        ASSERT_NE(root, nullptr);
        config::set(config::ctPurchases, root, "");
    }

    bool pumpFinished(size_t count = 1) {
        return pump([&] { return gFinished.size() >= count; });
    }

    static std::string param(const test::ReceivedRequest& r, const std::string& key) {
        for (const auto& [k, v] : r.params)
            if (k == key) return v;
        return "<absent>";
    }

    std::string mDocuments;
};

TEST_F(PurchaseTest, ItemsAndProductsFollowTheConfiguration) {
    std::vector<std::string> items;
    for (const purchase::ItemInfo& i : purchase::getItems())
        items.push_back(std::string(i.name.c_str()) + "=" + i.productId.c_str());
    EXPECT_EQ(items, (std::vector<std::string>{"advisor=advisor", "advisor_chief=advisor_chief",
                                               "bad_disabled=bad_disabled", "crys500=crys500", "free=free",
                                               "pack_a=shared", "pack_b=shared", "starter=starter"}));
    // Two items share one product; the later item's flags win, the first one's texts stay.
    const purchase::ProductInfo* shared = purchase::findProductInfo("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->nonConsumable);
    EXPECT_STREQ(shared->title.c_str(), "Pack");
    EXPECT_EQ(purchase::getProducts().size(), 7u);
    const purchase::ProductInfo* crystals = purchase::findProductInfo("crys500");
    ASSERT_NE(crystals, nullptr);
    EXPECT_STREQ(crystals->price.c_str(), "$4.99");
    EXPECT_FALSE(crystals->nonConsumable || crystals->subscription || crystals->infoReceived || crystals->active);
    EXPECT_TRUE(purchase::findProductInfo("advisor")->subscription);

    test::LogCapture log;
    EXPECT_EQ(purchase::getItemInfo(""), nullptr);
    EXPECT_TRUE(log.contains("Couldn't item info by name! Name is invalid!\n"));
    EXPECT_EQ(purchase::getItemInfo("hidden"), nullptr);
    EXPECT_TRUE(log.contains("Item info with name 'hidden' not found!\n"));
    // The disabled item is not for sale.
    EXPECT_FALSE(purchase::startImpl("hidden", nullptr));
    EXPECT_TRUE(log.contains("Try to buy to unknown item with name 'hidden'\n"));
}

TEST_F(PurchaseTest, DefaultDollarPrices) {
    test::LogCapture log;
    EXPECT_DOUBLE_EQ(purchase::getDefaultDollarPrice("crys500"), 4.99);
    EXPECT_DOUBLE_EQ(purchase::getDefaultDollarPrice("advisor"), 0.99);
    EXPECT_TRUE(log.assertions().empty());
    EXPECT_DOUBLE_EQ(purchase::getDefaultDollarPrice("free"), 0.0);
    EXPECT_TRUE(log.asserted("!defPriceStr.empty() && defPriceStr[0] == '$'"));
    EXPECT_DOUBLE_EQ(purchase::getDefaultDollarPrice("no_such_item"), 0.0);
    EXPECT_STREQ(purchase::getDefaultPriceString("no_such_item"), "");
}

TEST_F(PurchaseTest, ProductInformationIsCachedPerAccountAndBackEnd) {
    ASSERT_TRUE(purchase::requestProductInfo());
    ASSERT_EQ(gStore.infoAsked.size(), 1u);
    EXPECT_EQ(gStore.infoAsked[0], (std::vector<std::string>{"bad_disabled", "crys500", "free", "shared", "starter", "|",
                                                             "advisor", "advisor_chief"}));
    // While the store works on it, nothing else starts.
    test::LogCapture log;
    EXPECT_TRUE(purchase::isBusy());
    EXPECT_FALSE(purchase::startImpl("crys500", nullptr));
    EXPECT_TRUE(log.contains("Fail to start purchase for item 'crys500', because service is busy...\n"));

    purchase::StoreProductInfo infos[3];
    infos[0].productId = "crys500";
    infos[0].title = "500 Crystals";
    infos[0].price = "4,99 EUR";
    infos[1].productId = "advisor";
    infos[1].title = "Advisor";
    infos[1].price = "0,99 EUR";
    infos[1].active = true;
    infos[2].productId = "unknown";
    infos[2].title = "x";
    purchase::onProductInfo(infos, 3);
    EXPECT_EQ(gProductsUpdated, 1);
    EXPECT_FALSE(purchase::isBusy());
    EXPECT_TRUE(purchase::isProductInfoReceived());
    EXPECT_TRUE(purchase::findProductInfo("advisor")->active);
    EXPECT_TRUE(std::filesystem::exists(mDocuments + "/purchaseCache.plist"));

    // A new table reads the cached texts back.
    purchase::loadItems();
    EXPECT_STREQ(purchase::findProductInfo("crys500")->price.c_str(), "4,99 EUR");
    EXPECT_STREQ(purchase::findProductInfo("advisor")->title.c_str(), "Advisor");

    // Another account and back end keep a file of their own.
    gStore.accountSuffix = "web42";
    purchase::setAPI(purchase::apiYookassa);
    EXPECT_STREQ(purchase::getCacheFileName().c_str(), "purchaseCache_web42_Yookassa.plist");
    purchase::loadItems();
    EXPECT_STREQ(purchase::findProductInfo("crys500")->price.c_str(), "$4.99");
    gStore.infoAsked.clear();
    ASSERT_TRUE(purchase::requestProductInfo());
    purchase::onProductInfo(infos, 1);
    EXPECT_TRUE(std::filesystem::exists(mDocuments + "/purchaseCache_web42_Yookassa.plist"));

    // A failed write names the file with the account text masked.
    std::filesystem::remove_all(mDocuments);
    ASSERT_TRUE(purchase::requestProductInfo());
    purchase::onProductInfo(infos, 1);
    EXPECT_TRUE(log.contains("Couldn't save purchaseCache_web4\xE2\x80\xA6_Yookassa.plist\n")) << log.text();
    EXPECT_FALSE(log.contains("web42")) << "the file layer's own line shows the account text";
}

TEST_F(PurchaseTest, ProductInformationAsksForTheFirst256ProductsAndNotForSubscriptionsAlone) {
    std::string text = "<plist><dict><key>items</key><dict>";
    for (int i = 0; i < 300; ++i) {
        char name[16];
        snprintf(name, sizeof(name), "p%03d", i);
        text += std::string("<key>") + name + "</key><dict/>";
    }
    text += "</dict></dict></plist>";
    useItems(text);
    purchase::loadItems();
    ASSERT_EQ(purchase::getProducts().size(), 300u);
    ASSERT_TRUE(purchase::requestProductInfo());
    ASSERT_EQ(gStore.infoAsked.size(), 1u);
    EXPECT_EQ(gStore.infoAsked[0].size(), 257u);  // 256 products and the separator
    EXPECT_EQ(gStore.infoAsked[0][255], "p255");
    purchase::onProductInfo(nullptr, 0);

    useItems(R"(<plist><dict><key>items</key><dict><key>advisor</key><dict><key>subscription</key><true/></dict>
                </dict></dict></plist>)");
    purchase::loadItems();
    gStore.infoAsked.clear();
    EXPECT_TRUE(purchase::requestProductInfo());
    EXPECT_TRUE(gStore.infoAsked.empty());
    EXPECT_FALSE(purchase::isBusy());
}

TEST_F(PurchaseTest, StartRefusals) {
    struct Case {
        const char* what;
        const char* item;
        const char* oldItem;
        std::function<void()> arrange;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"offline", "crys500", nullptr, [] { gPlatformCallbacks.getNetworkType = [] { return int32_t(0); }; },
         "because service is busy"},
        {"subscriptions unsupported", "advisor", nullptr, [] { gStore.subscriptions = false; },
         "Try to subscribe 'advisor' was failed, because subscriptions are not supported here.\n"},
        {"active subscription", "advisor", nullptr,
         [] {
             purchase::ProductInfo* p = purchase::findProductInfo("advisor");
             p->infoReceived = p->active = true;
         },
         "because this subscription already purchased and active.\n"},
        {"replaced by itself", "advisor", "advisor", [] {},
         "Try to update subscribe was failed, because items are identical.\n"},
        {"not a subscription", "crys500", "advisor", [] {},
         "Try to update subscribe was failed, because 'crys500' is not subscription.\n"},
        {"update unsupported", "advisor_chief", "advisor", [] { gStore.subscriptionUpdate = false; },
         "Try to update subscribe 'advisor' to 'advisor_chief' was failed"},
        {"store refuses", "crys500", nullptr, [] { gStore.accept = false; }, "Starting purchase for item='crys500'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gStore = FakeStore();
        gPlatformCallbacks.getNetworkType = [] { return int32_t(1); };
        purchase::loadItems();
        c.arrange();
        test::LogCapture log;
        EXPECT_FALSE(purchase::startImpl(c.item, c.oldItem));
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        EXPECT_TRUE(purchase::getQueue().empty());
    }
    gStore = FakeStore();
    EXPECT_TRUE(purchase::startImpl("advisor_chief", "advisor"));
    EXPECT_EQ(gStore.subscribes, (std::vector<std::string>{"advisor_chief<-advisor"}));
}

TEST_F(PurchaseTest, ConsumablePurchaseIsValidatedConsumedAndThenReported) {
    server->setAnswer(kValidatePath, {.body = validationBody("t-1")});
    ASSERT_TRUE(purchase::startImpl("crys500", nullptr));
    EXPECT_EQ(gStore.purchases, (std::vector<std::string>{"crys500:consumable"}));
    EXPECT_TRUE(purchase::isBusy());
    EXPECT_EQ(gStore.indicator, (std::vector<bool>{true}));

    const std::string receipt("rcpt\0\x01\xff", 7);
    storeSays(purchase::ssPurchased, "crys500", "crys500", receipt, "store note");
    ASSERT_TRUE(pump([] { return !gStore.consumes.empty(); }));
    const auto received = server->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].valid) << received[0].problem;
    EXPECT_EQ(param(received[0], "bundle_id"), "no_bundle");
    EXPECT_EQ(param(received[0], "product_id"), "crys500");
    EXPECT_EQ(param(received[0], "receipt_data"), receipt);
    EXPECT_EQ(param(received[0], "collect_forgotten"), "<absent>");
    EXPECT_EQ(gStore.consumes, (std::vector<std::string>{"crys500"}));
    // A consumable is reported only once the store has consumed it.
    EXPECT_TRUE(gFinished.empty());
    EXPECT_EQ(purchase::getQueue()[0].status, purchase::PurchaseState::sConsuming);

    storeSays(purchase::ssConsumed, "crys500");
    ASSERT_EQ(gFinished.size(), 1u);
    EXPECT_EQ(gFinished[0].result, purchase::rPurchased);
    EXPECT_EQ(gFinished[0].item, "crys500");
    EXPECT_EQ(gFinished[0].product, "crys500");
    EXPECT_EQ(gFinished[0].transaction, "t-1");
    EXPECT_EQ(gFinished[0].error, "store note");
    EXPECT_EQ(gFinished[0].receipt, "cmNwdAAB/w==");
    EXPECT_TRUE(gFinished[0].hasAnswer);
    EXPECT_TRUE(purchase::getQueue().empty());
    EXPECT_FALSE(purchase::isBusy());
    EXPECT_EQ(gStore.indicator, (std::vector<bool>{true, false}));
}

TEST_F(PurchaseTest, ServerCodesThatCountAsValidated) {
    struct Case {
        int32_t code;
        int result;
    };
    for (const Case& c : {Case{282202, purchase::rPurchased}, Case{282208, purchase::rPurchased},
                          Case{282500, purchase::rAlreadyConsumed}}) {
        SCOPED_TRACE(c.code);
        gFinished.clear();
        gStore.consumes.clear();
        server->setAnswer(kValidatePath, {.success = false, .errorCode = c.code, .errorTitle = "t", .errorMessage = "m"});
        storeSays(purchase::ssPurchased, "crys500", "", "r");
        ASSERT_TRUE(pump([] { return !gStore.consumes.empty(); }));
        storeSays(purchase::ssConsumed, "crys500");
        ASSERT_EQ(gFinished.size(), 1u);
        EXPECT_EQ(gFinished[0].result, c.result);
        EXPECT_EQ(gFinished[0].error, "");
    }
}

TEST_F(PurchaseTest, UnavailableValidationIsRetriedAndNeverConsumedUnvalidated) {
    server->setAnswer(kValidatePath, {.success = false, .errorCode = 282207, .errorTitle = "busy", .errorMessage = "later"});
    test::LogCapture log;
    storeSays(purchase::ssPurchased, "crys500", "crys500", "r");
    ASSERT_TRUE(pumpFinished());
    EXPECT_EQ(server->count(kValidatePath), 3);
    EXPECT_EQ(log.count("Validation service is unavailable, try to retry for item='crys500'\n"), 2);
    // Not consumed: the store delivers the transaction again, and the server validates it then.
    EXPECT_TRUE(gStore.consumes.empty());
    ASSERT_EQ(gFinished.size(), 1u);
    EXPECT_EQ(gFinished[0].result, purchase::rFailed);
    EXPECT_EQ(gFinished[0].error, "Network error info, code: '282207', title: 'busy', msg: 'later'");
    EXPECT_TRUE(purchase::getQueue().empty());

    // Delivered again once the service is back, it goes through.
    server->setAnswer(kValidatePath, {.body = validationBody("t-2")});
    storeSays(purchase::ssPurchased, "crys500", "crys500", "r");
    ASSERT_TRUE(pump([] { return !gStore.consumes.empty(); }));
    storeSays(purchase::ssConsumed, "crys500");
    ASSERT_EQ(gFinished.size(), 2u);
    EXPECT_EQ(gFinished[1].result, purchase::rPurchased);
    EXPECT_EQ(gFinished[1].transaction, "t-2");
}

TEST_F(PurchaseTest, NonConsumableIsReportedAfterValidationAndRefusalFails) {
    server->setAnswer(kValidatePath, {.body = validationBody("t-3")});
    ASSERT_TRUE(purchase::startImpl("starter", nullptr));
    EXPECT_EQ(gStore.purchases, (std::vector<std::string>{"starter:kept"}));
    storeSays(purchase::ssPurchased, "starter", "starter", "r");
    ASSERT_TRUE(pumpFinished());
    EXPECT_TRUE(gStore.consumes.empty());
    EXPECT_EQ(gFinished[0].result, purchase::rPurchased);
    EXPECT_TRUE(purchase::findProductInfo("starter")->active);

    server->setAnswer(kValidatePath, {.success = false, .errorCode = 1234, .errorTitle = "bad", .errorMessage = "receipt"});
    storeSays(purchase::ssPurchased, "starter", "starter", "r");
    ASSERT_TRUE(pumpFinished(2));
    EXPECT_EQ(gFinished[1].result, purchase::rFailed);
    EXPECT_EQ(gFinished[1].error, "Network error info, code: '1234', title: 'bad', msg: 'receipt'");
    EXPECT_FALSE(purchase::findProductInfo("starter")->active);
}

TEST_F(PurchaseTest, StoreResultsWithoutStartedPurchase) {
    server->setAnswer(kValidatePath, {.body = validationBody("t-4")});
    test::LogCapture log;
    // A product that no item sells is ignored.
    storeSays(purchase::ssPurchased, "nobody_sells_this");
    EXPECT_TRUE(log.contains("Couldn't find item for purchased product 'nobody_sells_this'! Ignore purchased item"));
    EXPECT_TRUE(purchase::getQueue().empty());

    // A store failure finishes at once.
    storeSays(purchase::ssFailed, "crys500");
    ASSERT_EQ(gFinished.size(), 1u);
    EXPECT_EQ(gFinished[0].result, purchase::rFailed);

    // A re-delivered transaction found by its product, restored: result 2, marked collected.
    ASSERT_TRUE(purchase::collectUnfinished());
    storeSays(purchase::ssRestored, "shared");
    ASSERT_TRUE(pumpFinished(2));
    EXPECT_EQ(gFinished[1].result, purchase::rRestored);
    EXPECT_EQ(gFinished[1].item, "pack_a");
    const auto received = server->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(param(received[0], "collect_forgotten"), std::string("\x01", 1));
    EXPECT_EQ(param(received[0], "receipt_data"), "");
}

TEST_F(PurchaseTest, ValidationThatCannotStartWaitsInTheQueue) {
    purchase::StoreHooks hooks = fakeHooks();
    hooks.validationPath = "";
    purchase::setStoreHooks(hooks);
    test::LogCapture log;
    storeSays(purchase::ssPurchased, "crys500");
    EXPECT_TRUE(log.contains("Fail to make validation request for item 'crys500'\n"));
    ASSERT_EQ(purchase::getQueue().size(), 1u);
    EXPECT_EQ(purchase::getQueue()[0].status, purchase::PurchaseState::sNeedValidate);
    // The store still holds the transaction, so the game is busy unless the store says it is idle.
    EXPECT_TRUE(purchase::isBusy());
    gStore.idle = true;
    EXPECT_FALSE(purchase::isBusy());
    EXPECT_TRUE(gFinished.empty());
}

TEST_F(PurchaseTest, ConsumeThatCannotStartFinishesAsFailed) {
    server->setAnswer(kValidatePath, {.body = validationBody("t-5")});
    gStore.accept = true;
    storeSays(purchase::ssPurchased, "crys500");
    purchase::StoreHooks hooks = fakeHooks();
    hooks.consume = nullptr;
    purchase::setStoreHooks(hooks);
    ASSERT_TRUE(pumpFinished());
    EXPECT_EQ(gFinished[0].result, purchase::rFailed);
    EXPECT_EQ(gFinished[0].transaction, "t-5");
}

TEST_F(PurchaseTest, ConfigurationUpdateReloadsTheItems) {
    useItems(R"(<plist><dict><key>items</key><dict><key>only</key><dict/></dict></dict></plist>)");
    uint64_t otherDocument = 1ull << config::ctResources;
    EventManager::instance()->sendEvent(EVENT_CONFIGS_UPDATED, &otherDocument);
    EXPECT_EQ(purchase::getItems().size(), 8u);
    uint64_t purchases = 1ull << config::ctPurchases;
    EventManager::instance()->sendEvent(EVENT_CONFIGS_UPDATED, &purchases);
    ASSERT_EQ(purchase::getItems().size(), 1u);
    EXPECT_STREQ(purchase::getItems()[0].name.c_str(), "only");
}

}  // namespace
