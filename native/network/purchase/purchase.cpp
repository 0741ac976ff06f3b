#include "network/purchase/purchase.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/account.h"
#include "common/config.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "tools/encoding/base64.h"

namespace purchase {
namespace {

// Error codes of the validation answer.
constexpr int32_t kCodeValidated = 282202;
constexpr int32_t kCodeServiceUnavailable = 282207;
constexpr int32_t kCodeValidatedOther = 282208;
constexpr int32_t kCodeAlreadyConsumed = 282500;
constexpr int32_t kMaxValidationAttempts = 3;
constexpr int kMaxProductsAsked = 256;
constexpr int kBundleParam = 6;
constexpr uint64_t kPurchasesDocumentBit = 1ull << config::ctPurchases;

StoreHooks gHooks;
std::vector<ItemInfo> gItems;
std::vector<ProductInfo> gProducts;
std::vector<Purchase> gPurchaseQueue;

bool gIsUpdatingProductInfo = false;
bool gProductInfoReceived = false;
bool gPurchasing = false;
bool gValidating = false;
bool gIndicatorShown = false;
bool gIndicatorSuppressed = false;
bool gCollectForgotten = false;
int32_t gApi = apiDefault;
ApiChangeListener gApiListener;

const char* kStatusNames[] = {"Failed", "Purchased", "Restored", "Consumed"};

const char* statusName(int32_t status) {
    return status >= 0 && status < ARR_SZ(kStatusNames) ? kStatusNames[status] : "Unknown";
}

bool hasConnection() { return gPlatformCallbacks.getNetworkType && gPlatformCallbacks.getNetworkType() != 0; }

plist::Elem itemsConfig() { return config::get(config::ctPurchases).get("items"); }

// A "disabled" flag of another type asserts and counts as false.
bool readDisabled(plist::Elem flag) {
    if (flag.isNull()) return false;
    if (!QUV_CHECK(flag.getType() == plist::tBool)) return false;
    return flag.getBool(false);
}

void updateBusyIndicator() {
    const bool shown = !gIndicatorSuppressed && (gPurchasing || gValidating || !gPurchaseQueue.empty());
    if (shown == gIndicatorShown) return;
    gIndicatorShown = shown;
    if (gPlatformCallbacks.showWaitIndicator) gPlatformCallbacks.showWaitIndicator(shown);
}

const ItemInfo* findItemByProductId(const char* productId) {
    for (const ItemInfo& item : gItems)
        if (item.productId == productId) return &item;
    QUV_LOG_WARNING("Couldn't find item by productId '%s'!\n", productId);
    return nullptr;
}

int findQueueEntry(const char* itemName) {
    for (size_t i = 0; i < gPurchaseQueue.size(); ++i)
        if (gPurchaseQueue[i].itemName == itemName) return static_cast<int>(i);
    return -1;
}

// The product of a queue entry's item, or null when the item or its product is unknown.
ProductInfo* productOf(const Purchase& entry) {
    const ItemInfo* item = nullptr;
    for (const ItemInfo& i : gItems)
        if (i.name == entry.itemName) item = &i;
    return item ? findProductInfo(item->productId.c_str()) : nullptr;
}

std::string encodeReceipt(const uint8_t* data, uint32_t size) {
    const uint32_t length = base64_encoded_len(size);
    char* buffer = static_cast<char*>(quv_malloc(static_cast<int>(length) + 1));
    if (!buffer) return {};
    base64_encode(data, size, buffer, length + 1);
    std::string out(buffer, length);
    free(buffer);
    return out;
}

}  // namespace

void setStoreHooks(const StoreHooks& hooks) {
    gHooks = hooks;
    if (!gHooks.validationPath) gHooks.validationPath = "";
}

const StoreHooks& getStoreHooks() { return gHooks; }

void init() {
    EventManager* events = EventManager::instance();
    for (uint8_t id : {EVENT_CONFIGS_UPDATED, EVENT_GS_REQUEST_FINISHED})
        if (!events->isRegistered(id, nullptr, &onEvent)) events->registerCallback(id, &onEvent);
    gIsUpdatingProductInfo = false;
    gProductInfoReceived = false;
    gPurchasing = false;
    gValidating = false;
    gIndicatorShown = false;
    gIndicatorSuppressed = false;
    gCollectForgotten = false;
    gApi = apiDefault;
}

void shutdown() {
    EventManager* events = EventManager::instance();
    events->unregisterListener(EVENT_CONFIGS_UPDATED, nullptr, &onEvent);
    events->unregisterListener(EVENT_GS_REQUEST_FINISHED, nullptr, &onEvent);
    // A validation still in flight would find no entry; it need not run on.
    for (const Purchase& entry : gPurchaseQueue)
        if (entry.requestHandle) GSProtocol::cancelRequest(entry.requestHandle);
    gItems.clear();
    gProducts.clear();
    gPurchaseQueue.clear();
    if (gIndicatorShown) {
        gIndicatorShown = false;
        if (gPlatformCallbacks.showWaitIndicator) gPlatformCallbacks.showWaitIndicator(false);
    }
    gIsUpdatingProductInfo = false;
    gPurchasing = false;
    gValidating = false;
}

void setAPI(int32_t api) {
    if (!QUV_CHECK(api == apiDefault || api == apiYookassa)) return;
    gApi = api;
}

int32_t getAPI() { return gApi; }

void setApiChangeListener(const ApiChangeListener& listener) { gApiListener = listener; }

bool changeAPI(int32_t api, bool testMode) {
    if (api != gApi) {
        if (static_cast<uint32_t>(api) > apiYookassa) {
            quv_log(elError, __FILE__, "purchase::changeAPI", __LINE__, "Fail to change API! Invalid value: '%u'\n",
                    static_cast<uint32_t>(api));
            return false;
        }
        if (!gHooks.changeStore || !gHooks.changeStore(api, testMode)) {
            quv_log(elError, __FILE__, "purchase::changeAPI", __LINE__, "Fail to change API! Platform error.\n");
            return false;
        }
        shutdown();
        init();
        gApi = api;
        loadItems();
        requestProductInfo();
    }
    if (gApiListener.storeApi) gApiListener.storeApi(api);
    if (!gHooks.setTestMode || !gHooks.setTestMode(testMode)) return false;
    if (gApiListener.storeTestMode) gApiListener.storeTestMode(testMode);
    return true;
}

bool isProductInfoReceived() { return gProductInfoReceived; }

bool isBusy() {
    if (gIsUpdatingProductInfo || gValidating) return true;
    if (!gPurchasing && gPurchaseQueue.empty()) return false;
    if (!gHooks.query) return true;
    StoreRequest request;
    request.kind = kStoreQueryBusy;
    gHooks.query(&request);
    return request.kind != kStoreIdle;
}

void loadItems() {
    if (isBusy()) {
        QUV_ASSERT(!isBusy());
        return;
    }
    gItems.clear();
    gProducts.clear();
    const plist::Elem items = itemsConfig();
    for (int i = 0; i < items.getNumElems(); ++i) {
        const plist::Elem entry = items.getAt(i);
        const char* name = entry.element() ? entry.element()->getName() : nullptr;
        if (!name || !*name) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "item.getName()");
            continue;
        }
        if (readDisabled(entry.get("disabled")) || readDisabled(entry.getByPath("info.win32.disabled"))) continue;
        ItemInfo item;
        item.name = name;
        gItems.push_back(item);
    }
    for (ItemInfo& item : gItems) {
        const plist::Elem entry = items.get(item.name.c_str());
        const char* productId = entry.getByPath("win32.product").getString(nullptr);
        if (!productId) productId = entry.getByPath("default.product").getString(nullptr);
        if (!productId) productId = item.name.c_str();
        item.productId = productId;
        const bool nonConsumable = entry.get("non_consumable").getBool(false);
        const bool subscription = entry.get("subscription").getBool(false);
        if (ProductInfo* shared = findProductInfo(item.productId.c_str())) {
            shared->nonConsumable = nonConsumable;
            shared->subscription = subscription;
            continue;
        }
        ProductInfo product;
        product.productId = item.productId;
        product.nonConsumable = nonConsumable;
        product.subscription = subscription;
        product.title = entry.get("def_title").getString("");
        product.price = entry.get("def_price").getString("");
        gProducts.push_back(product);
    }

    const simple_string<256> name = getCacheFileName();
    if (!file::exists(file::stDocuments, name.c_str())) return;
    uint32_t size = 0;
    char* data = file::readData(file::stDocuments, name.c_str(), &size);
    if (!data) return;
    applyProductCache(data, size);
    free(data);
}

const std::vector<ItemInfo>& getItems() { return gItems; }
const std::vector<ProductInfo>& getProducts() { return gProducts; }
const std::vector<Purchase>& getQueue() { return gPurchaseQueue; }

const ItemInfo* getItemInfo(const char* name) {
    if (!name || !*name) {
        QUV_LOG_ERROR("Couldn't item info by name! Name is invalid!\n");
        return nullptr;
    }
    for (const ItemInfo& item : gItems)
        if (item.name == name) return &item;
    QUV_LOG_ERROR("Item info with name '%s' not found!\n", name);
    return nullptr;
}

ProductInfo* findProductInfo(const char* productId) {
    if (!productId) return nullptr;
    for (ProductInfo& product : gProducts)
        if (product.productId == productId) return &product;
    return nullptr;
}

const char* getDefaultPriceString(const char* itemName) {
    if (!itemName || !*itemName) return "";
    return itemsConfig().get(itemName).get("def_price").getString("");
}

double getDefaultDollarPrice(const char* itemName) {
    const simple_string<32> defPriceStr = getDefaultPriceString(itemName);
    if (defPriceStr.empty() || defPriceStr[0] != '$') {
        QUV_ASSERT_AT(__FILE__, __LINE__, "!defPriceStr.empty() && defPriceStr[0] == '$'");
        if (defPriceStr.empty()) return 0.0;
    }
    const char* number = defPriceStr.c_str();
    if (*number == '$') ++number;
    const double dollarPrice = strtod(number, nullptr);
    QUV_ASSERT(dollarPrice > 0);
    return dollarPrice;
}

bool requestProductInfo() {
    if (isBusy() || !hasConnection()) return false;
    if (gProducts.empty()) return true;
    const char* subscriptions[kMaxProductsAsked];
    const char* products[kMaxProductsAsked];
    int numSubscriptions = 0;
    int numProducts = 0;
    const int considered = gProducts.size() < kMaxProductsAsked ? static_cast<int>(gProducts.size()) : kMaxProductsAsked;
    for (int i = 0; i < considered; ++i) {
        const ProductInfo& product = gProducts[static_cast<size_t>(i)];
        if (product.infoReceived) continue;
        if (product.subscription) {
            if (QUV_CHECK(numSubscriptions < ARR_SZ(subscriptions))) subscriptions[numSubscriptions++] = product.productId.c_str();
        } else {
            if (QUV_CHECK(numProducts < ARR_SZ(products))) products[numProducts++] = product.productId.c_str();
        }
    }
    if (numProducts == 0) return true;
    gIsUpdatingProductInfo =
        gHooks.productInfo && gHooks.productInfo(products, numProducts, subscriptions, numSubscriptions, &onProductInfo);
    return true;
}

void onProductInfo(const StoreProductInfo* infos, int count) {
    QUV_ASSERT(gIsUpdatingProductInfo);
    for (int i = 0; infos && i < count; ++i) {
        const StoreProductInfo& info = infos[i];
        ProductInfo* product = findProductInfo(info.productId.c_str());
        if (!product) continue;
        product->infoReceived = !info.title.empty() || !info.price.empty();
        if (!info.title.empty() && !info.price.empty()) {
            product->title = info.title;
            product->price = info.price;
        }
        if (product->subscription) product->active = info.active;
    }
    saveProductCache();
    gIsUpdatingProductInfo = false;
    gProductInfoReceived = true;
    quv_sendEvent(EVENT_PURCHASE_PRODUCTS_UPDATED, nullptr);
}

namespace {

// `shown`: the same name with the account text masked, for the log.
simple_string<256> cacheFileName(simple_string<256>* shown) {
    simple_string<256> name = "purchaseCache";
    if (shown) *shown = name;
    if (gPlatformCallbacks.getWebAccountSuffix) {
        char suffix[256] = {};
        gPlatformCallbacks.getWebAccountSuffix(suffix, sizeof(suffix));
        if (suffix[0]) {
            name.appendFormat("_%s", suffix);
            if (shown) shown->appendFormat("_%s", account::maskId(suffix).c_str());
        }
    }
    if (gApi == apiYookassa) {
        name.appendFormat("_%s", "Yookassa");
        if (shown) shown->appendFormat("_%s", "Yookassa");
    }
    name.append(".plist");
    if (shown) shown->append(".plist");
    return name;
}

}  // namespace

simple_string<256> getCacheFileName() { return cacheFileName(nullptr); }

bool saveProductCache() {
    simple_string<256> shown;
    const simple_string<256> name = cacheFileName(&shown);
    plist::Element* root = plist::createDict(nullptr, nullptr);
    const plist::Elem doc(root);
    for (const ProductInfo& product : gProducts) {
        const plist::Elem entry = doc.addDict(product.productId.c_str());
        entry.addString("title", product.title.c_str());
        entry.addString("price", product.price.c_str());
    }
    uint32_t size = 0;
    char* data = doc.getNumElems() > 0 ? plist::save(root, true, &size) : nullptr;
    delete root;
    if (!data) {
        QUV_LOG_INFO("Couldn't prepare plist for save to %s\n", shown.c_str());
        return false;
    }
    const bool ok = file::writeData(file::stDocuments, name.c_str(), data, size, true, false, shown.c_str());
    free(data);
    if (!ok) QUV_LOG_ERROR("Couldn't save %s\n", shown.c_str());
    return ok;
}

void applyProductCache(const char* data, uint32_t size) {
    plist::Element* root = data ? plist::load(data, size, nullptr) : nullptr;
    if (!root) return;
    const plist::Elem doc(root);
    if (doc.getType() == plist::tDict) {
        for (int i = 0; i < doc.getNumElems(); ++i) {
            const plist::Elem entry = doc.getAt(i);
            ProductInfo* product = findProductInfo(entry.element()->getName());
            if (!product) continue;
            product->title = entry.get("title").getString("");
            product->price = entry.get("price").getString("");
        }
    }
    delete root;
}

bool startImpl(const char* itemName, const char* oldItemName) {
    if (gIsUpdatingProductInfo || isBusy() || !hasConnection()) {
        QUV_LOG_WARNING("Fail to start purchase for item '%s', because service is busy...\n",
                        itemName ? itemName : "NULL");
        return false;
    }
    const ItemInfo* item = itemName && *itemName ? getItemInfo(itemName) : nullptr;
    if (!item) {
        QUV_LOG_ERROR("Try to buy to unknown item with name '%s'\n", itemName ? itemName : "NULL");
        return false;
    }
    ProductInfo* product = findProductInfo(item->productId.c_str());
    if (!product) return false;
    QUV_LOG_INFO("Starting purchase for item='%s' and product='%s' %s\n", item->name.c_str(),
                 product->productId.c_str(), product->subscription ? "(subscription)" : "");

    if (product->subscription) {
        if (product->infoReceived && product->active) {
            QUV_LOG_ERROR("Try to subscribe '%s' was failed, because this subscription already purchased and active.\n",
                          item->name.c_str());
            return false;
        }
        if (!gHooks.subscriptionsSupported || !gHooks.subscriptionsSupported()) {
            QUV_LOG_ERROR("Try to subscribe '%s' was failed, because subscriptions are not supported here.\n",
                          item->name.c_str());
            return false;
        }
    }

    const ProductInfo* oldProduct = nullptr;
    if (oldItemName && *oldItemName) {
        if (!product->subscription) {
            QUV_LOG_ERROR("Try to update subscribe was failed, because '%s' is not subscription.\n", item->name.c_str());
            return false;
        }
        if (!gHooks.subscriptionUpdateSupported || !gHooks.subscriptionUpdateSupported()) {
            QUV_LOG_ERROR("Try to update subscribe '%s' to '%s' was failed, because update subscriptions are not "
                          "supported here.\n",
                          oldItemName, item->name.c_str());
            return false;
        }
        const ItemInfo* oldItem = getItemInfo(oldItemName);
        oldProduct = oldItem ? findProductInfo(oldItem->productId.c_str()) : nullptr;
        if (!oldProduct) return false;
        if (oldProduct == product) {
            QUV_LOG_ERROR("Try to update subscribe was failed, because items are identical.\n");
            return false;
        }
    }

    // Copies: the store may call back before it returns, and its callback may change the tables.
    const ItemInfo itemCopy = *item;
    const ProductInfo productCopy = *product;
    bool started = false;
    if (productCopy.subscription) {
        const simple_string<64> oldId = oldProduct ? oldProduct->productId : simple_string<64>();
        started = gHooks.subscribe && gHooks.subscribe(productCopy, itemCopy, oldId.c_str(), &purchaseFinishCallback);
    } else {
        started = gHooks.purchase &&
                  gHooks.purchase(productCopy, itemCopy, !productCopy.nonConsumable, &purchaseFinishCallback);
    }
    if (!started) return false;

    Purchase entry;
    entry.status = PurchaseState::sPurchasing;
    entry.itemName = itemCopy.name;
    gPurchaseQueue.push_back(std::move(entry));
    gPurchasing = true;
    updateBusyIndicator();
    return true;
}

bool collectUnfinished() {
    if (!gHooks.collectUnfinished || !gHooks.collectUnfinished(&purchaseFinishCallback)) return false;
    gCollectForgotten = true;
    return true;
}

void purchaseFinishCallback(const StoreResult* results, int count) {
    for (int r = 0; results && r < count; ++r) {
        const StoreResult& result = results[r];
        QUV_LOG_INFO("purchaseFinishCallback: status='%s', item='%s', product='%s'\n", statusName(result.status),
                     result.item.c_str(), result.product.c_str());
        simple_string<64> itemName;
        if (!result.item.empty()) {
            const ItemInfo* named = nullptr;
            for (const ItemInfo& i : gItems)
                if (i.name == result.item.c_str()) named = &i;
            const ProductInfo* productInfo = named ? findProductInfo(named->productId.c_str()) : nullptr;
            if (productInfo) {
                if (productInfo->productId == result.product.c_str()) itemName = named->name;
                else QUV_ASSERT_AT(__FILE__, __LINE__, "productInfo->productId == result.product");
            }
        }
        if (itemName.empty()) {
            const ItemInfo* byProduct = findItemByProductId(result.product.c_str());
            if (!byProduct) {
                QUV_LOG_ERROR("Couldn't find item for purchased product '%s'! Ignore purchased item... :(\n",
                              result.product.c_str());
                continue;
            }
            itemName = byProduct->name;
        }

        int index = findQueueEntry(itemName.c_str());
        if (index < 0) {
            Purchase entry;
            entry.itemName = itemName;
            gPurchaseQueue.push_back(std::move(entry));
            index = static_cast<int>(gPurchaseQueue.size()) - 1;
        }
        Purchase& entry = gPurchaseQueue[static_cast<size_t>(index)];
        entry.restored = result.status == ssRestored;
        if (result.status == ssConsumed) {
            entry.status = PurchaseState::sCompleted;
            continue;
        }
        if (result.status != ssPurchased && result.status != ssRestored) {
            entry.status = PurchaseState::sFailed;
            continue;
        }
        entry.status = PurchaseState::sNeedValidate;
        entry.params.Clear();
        simple_string<256> bundle;
        if (gPlatformCallbacks.getParam) {
            char buffer[256] = {};
            if (gPlatformCallbacks.getParam(kBundleParam, buffer, sizeof(buffer))) bundle = buffer;
        }
        gs_protocol::add(entry.params, "bundle_id", bundle.c_str());
        gs_protocol::add(entry.params, "product_id", result.product.c_str());
        const uint32_t receiptSize = result.receipt ? result.receiptSize : 0;
        gs_protocol::add(entry.params, "receipt_data", 12, receiptSize ? result.receipt : nullptr, receiptSize);
        if (result.text) entry.storeText = result.text;
        if (result.receipt && result.receiptSize > 0) entry.receipt = encodeReceipt(result.receipt, result.receiptSize);
        gs_protocol::addFlag(entry.params, "collect_forgotten", gCollectForgotten);
    }
    gCollectForgotten = false;
    processQueue();
}

void processQueue() {
    gPurchasing = false;
    gValidating = false;
    for (const Purchase& entry : gPurchaseQueue) {
        gPurchasing = gPurchasing || entry.status == PurchaseState::sPurchasing;
        gValidating = gValidating || entry.status == PurchaseState::sValidating;
    }
    gIndicatorSuppressed = false;
    if (!gPurchaseQueue.empty()) {
        bool allActive = true;
        for (const Purchase& entry : gPurchaseQueue) {
            const ProductInfo* product = productOf(entry);
            if (product && !product->active) allActive = false;
        }
        gIndicatorSuppressed = allActive;
        const PurchaseState front = gPurchaseQueue.front().status;
        if (front == PurchaseState::sNeedValidate) validatePurchase(0);
        else if (front == PurchaseState::sCompleted || front == PurchaseState::sFailed) finishPurchase(0, nullptr);
    }
    updateBusyIndicator();
}

void validatePurchase(unsigned index) {
    if (index >= gPurchaseQueue.size() || gPurchaseQueue[index].status != PurchaseState::sNeedValidate) {
        QUV_ASSERT_AT(__FILE__, __LINE__,
                      "index < gPurchaseQueue.size() && gPurchaseQueue[index].status == PurchaseState::sNeedValidate");
        QUV_LOG_ERROR("Couldn't validate purchase, it's invalid!\n");
        finishPurchase(index, nullptr);
        return;
    }
    Purchase& ps = gPurchaseQueue[index];
    if (ps.requestHandle) {
        QUV_ASSERT(ps.requestHandle == GS_HANDLE_INVALID);
        QUV_LOG_ERROR("Couldn't validate purchase, validating is already in progress!\n");
        return;
    }
    QUV_LOG_INFO("start validating purchase for item='%s'\n", ps.itemName.c_str());
    GSRequest* handle = GSProtocol::makeRequestImpl(gHooks.validationPath, ps.params, GSProtocol::getDefaultQueue());
    if (!handle) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "ps.requestHandle != GS_HANDLE_INVALID");
        QUV_LOG_ERROR("Fail to make validation request for item '%s'\n", ps.itemName.c_str());
        return;
    }
    ps.requestHandle = handle;
    ++ps.attempts;
    ps.status = PurchaseState::sValidating;
    gValidating = true;
}

void onEvent(uint8_t id, void* data) {
    if (id == EVENT_CONFIGS_UPDATED) {
        const uint64_t* mask = static_cast<const uint64_t*>(data);
        if (!mask || (*mask & kPurchasesDocumentBit)) loadItems();
        return;
    }
    if (id != EVENT_GS_REQUEST_FINISHED || !data) return;
    const GSResponseInfo* info = static_cast<const GSResponseInfo*>(data);
    for (size_t i = 0; i < gPurchaseQueue.size(); ++i) {
        if (gPurchaseQueue[i].requestHandle != info->request) continue;
        QUV_ASSERT(gPurchaseQueue[i].status == PurchaseState::sValidating);
        finishPurchase(static_cast<unsigned>(i), info);
        return;
    }
}

void finishPurchase(unsigned index, const GSResponseInfo* answer) {
    if (index >= gPurchaseQueue.size()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index < gPurchaseQueue.size()");
        QUV_LOG_ERROR("Couldn't finish purchase, it's invalid!\n");
        return;
    }
    if (answer) {
        Purchase& ps = gPurchaseQueue[index];
        QUV_LOG_INFO("Finishing purchase with response status %d and for item='%s'\n", answer->status,
                     ps.itemName.c_str());
        ps.requestHandle = GS_HANDLE_INVALID;
        bool validated = answer->status == sCompleted;
        if (!validated) {
            const int32_t code = answer->errorCode;
            if (code == kCodeValidated || code == kCodeValidatedOther || code == kCodeAlreadyConsumed) {
                validated = true;
            } else if (code == kCodeServiceUnavailable && ps.attempts < kMaxValidationAttempts) {
                QUV_LOG_INFO("Validation service is unavailable, try to retry for item='%s'\n", ps.itemName.c_str());
                ps.status = PurchaseState::sNeedValidate;
                validatePurchase(index);
                return;
            }
            // A validation service still unavailable after the last attempt validated
            // nothing: the purchase stays unconsumed, so that the store delivers it again
            // and the server validates it then.
        }
        if (validated) {
            ps.answer.reset(answer->info ? plist::cloneElement(answer->info, nullptr) : nullptr);
            ps.transactionId = plist::Elem(ps.answer.get()).get("transaction_id").getString("");
            ps.alreadyConsumed = answer->status != sCompleted && answer->errorCode == kCodeAlreadyConsumed;
            const ProductInfo* product = productOf(ps);
            if (product && !product->nonConsumable) {
                ps.status = PurchaseState::sNeedConsume;
                consumePurchase(index);
                return;
            }
            ps.status = PurchaseState::sCompleted;
        } else {
            ps.status = PurchaseState::sFailed;
        }
        if (ProductInfo* product = productOf(ps); product && product->nonConsumable)
            product->active = ps.status == PurchaseState::sCompleted;
    } else {
        QUV_LOG_INFO("Finishing purchase without response for item='%s'\n", gPurchaseQueue[index].itemName.c_str());
    }

    // The entry leaves the queue before the event: a handler may start the next purchase.
    Purchase ps = std::move(gPurchaseQueue[index]);
    gPurchaseQueue.erase(gPurchaseQueue.begin() + index);
    const ProductInfo* product = productOf(ps);

    PurchaseResult result;
    if (ps.status == PurchaseState::sCompleted)
        result.result = ps.restored ? rRestored : ps.alreadyConsumed ? rAlreadyConsumed : rPurchased;
    result.itemName = ps.itemName;
    if (product) result.productId = product->productId;
    result.answer = ps.answer.get();
    result.transactionId = ps.transactionId.c_str();
    std::string error = ps.storeText;
    if (result.result == rFailed && answer) {
        simple_string<1024> text;
        text.format("Network error info, code: '%d', title: '%s', msg: '%s'", answer->errorCode,
                    answer->errorTitle ? answer->errorTitle : "", answer->errorMessage ? answer->errorMessage : "");
        error = text.c_str();
    }
    result.error = error.c_str();
    result.receipt = ps.receipt.c_str();
    quv_sendEvent(EVENT_PURCHASE_FINISHED, &result);
    ps.answer.reset();
    processQueue();
}

void consumePurchase(unsigned index) {
    if (index >= gPurchaseQueue.size() || gPurchaseQueue[index].status != PurchaseState::sNeedConsume) {
        QUV_ASSERT_AT(__FILE__, __LINE__,
                      "index < gPurchaseQueue.size() && gPurchaseQueue[index].status == PurchaseState::sNeedConsume");
        QUV_LOG_ERROR("Couldn't consume purchase, it's invalid!\n");
        finishPurchase(index, nullptr);
        return;
    }
    Purchase& ps = gPurchaseQueue[index];
    ps.status = PurchaseState::sConsuming;
    QUV_LOG_INFO("Start consuming purchase for item='%s'\n", ps.itemName.c_str());
    const ProductInfo* product = productOf(ps);
    if (!product) {
        QUV_LOG_ERROR("Fail to consume purchase with item name '%s', its not found!\n", ps.itemName.c_str());
        finishPurchase(index, nullptr);
        return;
    }
    // Copies: the store's "Consumed" may come back before the hook returns.
    const ProductInfo productCopy = *product;
    const simple_string<64> itemName = ps.itemName;
    if (!gHooks.consume || !gHooks.consume(productCopy, itemName.c_str(), &purchaseFinishCallback)) {
        const int now = findQueueEntry(itemName.c_str());
        if (now >= 0) finishPurchase(static_cast<unsigned>(now), nullptr);
    }
}

}  // namespace purchase
