#pragma once
// In-app purchases: the store items of the configuration document "purchases", the store
// products they sell (titles and prices cached in "purchaseCache[_<account>][_Yookassa]
// .plist" of the documents storage), purchases started through the platform's store, and
// the queue every finished store transaction runs through: the game server validates the
// receipt, a consumable product is consumed at the store, and the result is posted as
// event 67. Event 66 tells that the store's titles and prices arrived.
//
// The store is reached only through the hooks below; a hook that is not installed counts
// as a refusal. Main thread only: the store calls back on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/plist/plist.h"
#include "gs_protocol.pb.h"

struct GSRequest;
struct GSResponseInfo;

namespace purchase {

struct ItemInfo {
    simple_string<64> name;
    simple_string<64> productId;
};

struct ProductInfo {
    simple_string<64> productId;
    bool nonConsumable = false;
    bool subscription = false;
    simple_string<256> title;
    simple_string<128> price;
    bool infoReceived = false;
    // Subscription: active at the store; non-consumable: the last purchase completed.
    bool active = false;
};

enum class PurchaseState : int32_t {
    sPurchasing = 0,
    sNeedValidate,
    sValidating,
    sNeedConsume,
    sConsuming,
    sCompleted,
    sFailed,
};

// Status of a store result.
enum StoreStatus : int32_t { ssFailed = 0, ssPurchased = 1, ssRestored = 2, ssConsumed = 3 };

// One finished store transaction, as the store hands it over.
struct StoreResult {
    int32_t status = ssFailed;
    simple_string<64> product;
    simple_string<64> item;  // may be empty
    const uint8_t* receipt = nullptr;
    uint32_t receiptSize = 0;
    const char* text = nullptr;  // optional extra text
};

// The store's title and price of one product.
struct StoreProductInfo {
    simple_string<64> productId;
    simple_string<256> title;
    simple_string<128> price;
    bool active = false;
};

enum Result : int32_t { rFailed = 0, rPurchased = 1, rRestored = 2, rAlreadyConsumed = 3 };

// Payload of event 67, valid only during the call.
struct PurchaseResult {
    int32_t result = rFailed;
    simple_string<64> itemName;
    simple_string<64> productId;  // empty when unknown
    const plist::Element* answer = nullptr;  // the validation answer's body, or null
    const char* transactionId = "";
    const char* error = "";
    const char* receipt = "";  // base64
};

// One entry of the purchase queue.
struct Purchase {
    PurchaseState status = PurchaseState::sPurchasing;
    bool restored = false;
    simple_string<64> itemName;
    GSRequest* requestHandle = nullptr;
    gs_protocol::KeyValues params;
    int32_t attempts = 0;
    bool alreadyConsumed = false;
    std::unique_ptr<plist::Element> answer;
    std::string transactionId;
    std::string receipt;  // base64
    std::string storeText;
};

using FinishCallback = void (*)(const StoreResult* results, int count);
using InfoCallback = void (*)(const StoreProductInfo* infos, int count);

// The store query record: kind 17 asks whether the store is busy; the store writes 15
// into it when it is idle.
struct StoreRequest {
    int32_t kind = 0;
};
constexpr int32_t kStoreQueryBusy = 17;
constexpr int32_t kStoreIdle = 15;

// The platform's store. The connection type and the busy indicator are the platform
// callbacks getNetworkType and showWaitIndicator; the account text is getWebAccountSuffix.
struct StoreHooks {
    bool (*subscriptionsSupported)() = nullptr;
    bool (*subscriptionUpdateSupported)() = nullptr;
    bool (*purchase)(const ProductInfo& product, const ItemInfo& item, bool consumable, FinishCallback done) = nullptr;
    // `oldProductId` is empty for a new subscription.
    bool (*subscribe)(const ProductInfo& product, const ItemInfo& item, const char* oldProductId,
                      FinishCallback done) = nullptr;
    bool (*productInfo)(const char* const* products, int numProducts, const char* const* subscriptions,
                        int numSubscriptions, InfoCallback done) = nullptr;
    bool (*consume)(const ProductInfo& product, const char* itemName, FinishCallback done) = nullptr;
    bool (*collectUnfinished)(FinishCallback done) = nullptr;
    void (*query)(StoreRequest* request) = nullptr;
    // The server action that validates this store's receipts; a store without one leaves
    // it empty, which the request client refuses.
    const char* validationPath = "";
    // The developer switch of the store back end and of its test mode.
    bool (*changeStore)(int32_t api, bool testMode) = nullptr;
    bool (*setTestMode)(bool testMode) = nullptr;
};
void setStoreHooks(const StoreHooks& hooks);
const StoreHooks& getStoreHooks();

// Store back ends.
enum Api : int32_t { apiDefault = 0, apiYookassa = 1 };

void init();
void shutdown();
// Back end 0 or 1; the product cache of back end 1 is a file of its own.
void setAPI(int32_t api);
int32_t getAPI();
// The developer center's switch of the back end (0, 1) and the store's test mode. The
// listener keeps the choice: the back end once it is in use (or already was), the test
// mode once the store took it. False when the store refuses either.
struct ApiChangeListener {
    void (*storeApi)(int32_t api) = nullptr;
    void (*storeTestMode)(bool testMode) = nullptr;
};
void setApiChangeListener(const ApiChangeListener& listener);
bool changeAPI(int32_t api, bool testMode);

void loadItems();
bool requestProductInfo();
bool isProductInfoReceived();
bool isBusy();

const ItemInfo* getItemInfo(const char* name);
ProductInfo* findProductInfo(const char* productId);
const std::vector<ItemInfo>& getItems();
const std::vector<ProductInfo>& getProducts();
const std::vector<Purchase>& getQueue();

const char* getDefaultPriceString(const char* itemName);
double getDefaultDollarPrice(const char* itemName);

// `oldItemName` names the subscription this one replaces (null or empty: none).
bool startImpl(const char* itemName, const char* oldItemName);
// Asks the store for the transactions it did not finish; their results carry
// "collect_forgotten". False without a hook or when it refuses.
bool collectUnfinished();

void purchaseFinishCallback(const StoreResult* results, int count);
void onProductInfo(const StoreProductInfo* infos, int count);
void validatePurchase(unsigned index);
void consumePurchase(unsigned index);
void finishPurchase(unsigned index, const GSResponseInfo* answer);
void processQueue();
void onEvent(uint8_t id, void* data);

// The product cache: its file name for the current back end and account, and what the
// loader does with the bytes of that file.
simple_string<256> getCacheFileName();
bool saveProductCache();
void applyProductCache(const char* data, uint32_t size);

}  // namespace purchase
