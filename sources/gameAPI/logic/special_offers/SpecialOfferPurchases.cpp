// The purchases of a special offer: the start with the game server, the store or the
// crystals, the apply that takes the server's sync actions, the cancels, the shared post
// of a sharing offer and the crystal price of a discount.
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/live_object.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/progress/ProgressRequest.h"
#include "sources/gameAPI/logic/shop/StorePurchase.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "special_offers.pb.h"

namespace gameAPI {

namespace so = game_logic::special_offers;

namespace {

constexpr const char* kStartBuy = "proto_gs_api/special_offer/start_buy_offer";
constexpr const char* kApply = "proto_gs_api/special_offer/apply_offer";
constexpr const char* kCancelBuy = "proto_gs_api/special_offer/cancel_buy_offer";
constexpr const char* kCancel = "proto_gs_api/special_offer/cancel_offer";
constexpr const char* kCrystalsPrice = "proto_gs_api/special_offer/get_crystals_price";

int32_t clampInt(uint64_t v) { return static_cast<int32_t>(std::min<uint64_t>(v, INT_MAX)); }

void addText(gs_protocol::KeyValues& params, const char* key, const char* text) {
    gs_protocol::add(params, key, static_cast<unsigned>(strlen(key)), text, static_cast<unsigned>(strlen(text)));
}

void addByte(gs_protocol::KeyValues& params, const char* key, bool value) {
    const char byte = value ? 1 : 0;
    gs_protocol::add(params, key, static_cast<unsigned>(strlen(key)), &byte, 1);
}

Building* findAnyBuilding(BaseContext& base, uint32_t uid) {
    return uid > static_cast<uint32_t>(INT_MAX) ? nullptr : base.findBuilding(static_cast<int32_t>(uid));
}

}  // namespace

// Only web links leave the game: another scheme (mail, a local file, an app) could do
// more than show a page.
bool openOfferLink(const char* url) {
    if (!url || !gPlatformCallbacks.openURL) return false;
    const bool web = strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
    if (!web) {
        QUV_LOG_WARNING("startPurchase(): monetizer link '%s' is no web link; not opened.\n", url);
        return false;
    }
    gPlatformCallbacks.openURL(url);
    return true;
}

// ---- purchases ----

void SpecialOffers::startBuyRequest(const char* product, bool withProduct, bool startByOfferWithAutoPopup) {
    gs_protocol::KeyValues params;
    addText(params, "offer_key", mOffer->key.c_str());
    if (withProduct) {
        addText(params, "purchase_product_key", product);
        addByte(params, "start_by_offer_with_auto_popup", startByOfferWithAutoPopup);
    }
    const bool started = startRequest(mStartBuyRequest, "mStartBuyHandle", typedRequestPath(kStartBuy), params,
                                      [this](bool completed, const void*, uint32_t) {
                                          if (completed) {
                                              onStartBuyAnswer();
                                              return;
                                          }
                                          // The store was never reached: the purchase is over, and the
                                          // scripts hear so.
                                          mStartBuyName.clear();
                                          callScript("onSpecialOfferPurchaseFailed");
                                      });
    if (!started) {
        // Nothing was started: the store must not be reached by a late answer either.
        QUV_LOG_ERROR("startPurchase():error in request \"/proto_gs_api/special_offer/start_buy_offer\".\n");
        mStartBuyName.clear();
        callScript("onSpecialOfferPurchaseFailed");
    }
}

void SpecialOffers::startPurchase(const char* name, bool startByOfferWithAutoPopup) {
    if (!mOffer) return;
    protocol::sendActions(true);
    OfferInfo& o = *mOffer;
    switch (mType) {
        case SOT_CRYSTALS_DISCOUNT:
        case SOT_CRYSTALS_DISCOUNT_V2: {
            if (mStartBuyRequest.isPending()) {
                QUV_LOG_INFO("startPurchase():purchase already started.\n");
                return;
            }
            mStartBuyName.clear();
            bool found = false;
            if (name) {
                if (mType == SOT_CRYSTALS_DISCOUNT)
                    for (const Purchase& p : o.purchases) found = found || strcmp(p.name.c_str(), name) == 0;
                else
                    for (const PurchaseV2& p : o.purchasesV2) found = found || strcmp(p.name.c_str(), name) == 0;
            }
            if (!found) {
                QUV_LOG_ERROR("startPurchase(): incorrect purchase name '%s'.\n", name ? name : "");
                QUV_CHECK_AS(false, "!mStartBuyName.empty()");
                return;
            }
            o.inAppProductName = name;
            mStartBuyName = name;
            startBuyRequest(name, true, startByOfferWithAutoPopup);
            return;
        }
        case SOT_CONSTRUCTOR:
            switch (o.purchaseType) {
                case PT_ON_CRYSTALS: {
                    const int32_t price = clampInt(o.crystalsPrice);
                    if (!mStarBase || !mStarBase->hasCrystals(price)) return;
                    if (!mStarBase->addCrystals(-price, "special offer")) return;
                    callScript("onChangeResourcesCount");
                    applyPurchase(&startByOfferWithAutoPopup, nullptr);
                    return;
                }
                case PT_INN_APP_PURCHASE:
                    if (mStartBuyRequest.isPending()) {
                        QUV_LOG_INFO("startPurchase():purchase already started.\n");
                        return;
                    }
                    mStartBuyName = o.inAppProductName;
                    startBuyRequest(o.inAppProductName.c_str(), true, startByOfferWithAutoPopup);
                    return;
                case PT_FOR_SHARING:
                    if (mStartBuyRequest.isPending()) {
                        QUV_LOG_INFO("startPurchase(): purchase already started.\n");
                        return;
                    }
                    o.shareText = name ? name : "";
                    startBuyRequest(nullptr, false, false);
                    return;
                case PT_FREE_GIFT:
                    applyPurchase();
                    return;
                default:
                    return;
            }
        case SOT_WHELL_OF_FORTUNE:
            applyPurchase();
            protocol::resetNoActionTime();
            return;
        case SOT_MONETIZER: {
            const std::string link = o.monetizerLinkUrl.c_str();
            applyPurchase();
            openOfferLink(link.c_str());
            return;
        }
        case SOT_BUILDINGS: {
            if (!mStarBase) return;
            Building* building = findAnyBuilding(*mStarBase, o.buildingUid);
            Process* process = building ? building->getUpgradeProcess() : nullptr;
            if (!building || !process || process->isFinished() ||
                static_cast<uint32_t>(building->getLevel()) != o.buildingLevel)
                return;
            const int32_t price = discountedPrice(process->getNumCrystalsForFinishNow(), o.buildingDiscountPercent);
            if (price < 0 || !mStarBase->hasCrystals(price)) return;
            if (!mStarBase->addCrystals(-price, "special offer")) return;
            callScript("onChangeResourcesCount");
            process->finishNow();
            applyPurchase();
            return;
        }
        default:
            return;
    }
}

void SpecialOffers::applyPurchase(const bool* startByOfferWithAutoPopup, const char* sharedPostId) {
    if (!mOffer) {
        QUV_LOG_WARNING("applyPurchase(): mOffer is NULL.\n");
        return;
    }
    callScript("onSpecialOfferStartApply");
    gs_protocol::KeyValues params;
    addText(params, "offer_key", mOffer->key.c_str());
    if (startByOfferWithAutoPopup) addByte(params, "start_by_offer_with_auto_popup", *startByOfferWithAutoPopup);
    if (sharedPostId && *sharedPostId) addText(params, "shared_post_id", sharedPostId);
    const bool started =
        startRequest(mApplyRequest, "mBuyRequestHandle", typedRequestPath(kApply), params,
                     [this](bool completed, const void* body, uint32_t size) { onApplyAnswer(completed, body, size); });
    if (!QUV_CHECK_AS(started, "mBuyRequestHandle != GS_HANDLE_INVALID")) {
        QUV_LOG_ERROR("applyPurchase():error in request \"/proto_gs_api/special_offer/apply_offer\".\n");
        scheduleGameRestart();
    }
    mOffer->isAdSee = false;
    if (!mOffer->keepAfterApply) mOffer->isValid = false;
}

void SpecialOffers::onSpecialOfferPurchased() {
    if (!mOffer) {
        QUV_LOG_WARNING("onSpecialOfferPurchased():mOffer is NULL, can not apply purchase.\n");
        return;
    }
    applyPurchase();
}

void SpecialOffers::onSpecialOfferPurchaseFailed() {
    if (!mOffer) {
        QUV_LOG_WARNING(
            "onSpecialOfferPurchaseFailed():mOffer is NULL, can not send "
            "\"/proto_gs_api/special_offer/cancel_buy_offer\".\n");
        return;
    }
    gs_protocol::KeyValues params;
    if (mOffer->purchaseType == PT_INN_APP_PURCHASE)
        addText(params, "purchase_product_key", mOffer->inAppProductName.c_str());
    addText(params, "reason", "common reason");
    cancelAnswered(mCancelBuyRequest);
    const bool started = startRequest(mCancelBuyRequest, "mCancelBuyHandle", typedRequestPath(kCancelBuy), params,
                                      [this](bool completed, const void*, uint32_t) {
                                          if (completed) callScript("onSpecialOfferPurchaseFailed");
                                      });
    if (!started) {
        QUV_LOG_ERROR(
            "onSpecialOfferPurchaseFailed():error in request \"/proto_gs_api/special_offer/cancel_buy_offer\".\n");
        callScript("onSpecialOfferPurchaseFailed");
    }
}

bool SpecialOffers::isValidPurchase(const char* product, size_t length) const {
    if (!mOffer || !product) return false;
    const auto equals = [product, length](const char* name) {
        return strlen(name) == length && memcmp(name, product, length) == 0;
    };
    switch (mType) {
        case SOT_CONSTRUCTOR:
            return equals(mOffer->inAppProductName.c_str());
        case SOT_CRYSTALS_DISCOUNT:
            return std::any_of(mOffer->purchases.begin(), mOffer->purchases.end(),
                               [&](const Purchase& p) { return equals(p.name.c_str()); });
        case SOT_CRYSTALS_DISCOUNT_V2:
            return std::any_of(mOffer->purchasesV2.begin(), mOffer->purchasesV2.end(),
                               [&](const PurchaseV2& p) { return equals(p.name.c_str()); });
        default:
            QUV_LOG_ERROR("isValidPurchase(): not valid offer type.\n");
            return false;
    }
}

void SpecialOffers::requestCrystalsPrice() {
    if (mCrystalsPriceRequest.isPending()) return;
    protocol::sendActions(true);
    gs_protocol::KeyValues params;
    if (!mOffer) QUV_LOG_WARNING("getOfferName(): mOffer is NULL.\n");
    addText(params, "offer_key", mOffer ? mOffer->key.c_str() : "");
    if (!QUV_CHECK_AS(mType != SOT_CRYSTALS_DISCOUNT, "false")) return;
    const bool started = startRequest(
        mCrystalsPriceRequest, "mCrystalsPriceHandle", kCrystalsPrice, params,
        [this](bool completed, const void* body, uint32_t size) { onCrystalsPriceAnswer(completed, body, size); },
        protocol::getGameAPIQueue());
    if (!QUV_CHECK_AS(started, "mCrystalsPriceHandle != GS_HANDLE_INVALID"))
        QUV_LOG_ERROR("requestCrystalsPrice():error in request \"/proto_gs_api/special_offer/get_crystals_price\".\n");
}

void SpecialOffers::cancelOffer() {
    if (mOffer) {
        if (mType == SOT_WHELL_OF_FORTUNE) {
            gs_protocol::KeyValues params;
            addText(params, "offer_key", mOffer->key.c_str());
            cancelAnswered(mCancelRequest);
            const bool started =
                startRequest(mCancelRequest, "mCancelHandle", typedRequestPath(kCancel), params,
                             [this](bool completed, const void*, uint32_t) {
                                 if (!completed || !mStarBase) return;
                                 if (SpecialOffers* wheel = mStarBase->getSpecialOffers(SOT_WHELL_OF_FORTUNE))
                                     wheel->onNewSpecialOffer(nullptr);
                             });
            if (!QUV_CHECK_AS(started, "mCancelHandle != GS_HANDLE_INVALID")) {
                QUV_LOG_ERROR("cancelOffer():error in request \"/proto_gs_api/special_offer/cancel_offer\".\n");
                scheduleGameRestart();
            }
        }
        destroyOffer();
    }
    callScript("onSpecialOfferUpdate");
}

void SpecialOffers::onShareFinished(bool success, const std::string& answer) {
    if (!mOffer || mType != SOT_CONSTRUCTOR || mOffer->purchaseType != PT_FOR_SHARING) return;
    if (!success) {
        onSpecialOfferPurchaseFailed();
        return;
    }
    std::string postId;
    if (plist::Element* root = plist::load(answer.data(), static_cast<uint32_t>(answer.size()), nullptr)) {
        if (root->getType() == plist::tDict) postId = plist::Elem(root).get("post_id").getString("");
        delete root;
    }
    applyPurchase(nullptr, postId.c_str());
}

void SpecialOffers::onApplyAnswer(bool completed, const void* body, uint32_t size) {
    if (!completed) {
        scheduleGameRestart();
        return;
    }
    so::SyncActions list;
    if (!parseAnswer(list, body, size, "mBuyRequestHandle")) {
        scheduleGameRestart();
        return;
    }
    callScript("onSpecialOfferUpdate");
    callScript("onCloseOfferPopup");
    if (mOffer && !mOffer->keepAfterApply) destroyOffer();
    if (mStarBase) applyActions(*mStarBase, list);
}

void SpecialOffers::onStartBuyAnswer() {
    const std::string product = mStartBuyName.c_str();
    mStartBuyName.clear();
    if (mOffer && mType == SOT_CONSTRUCTOR && mOffer->purchaseType == PT_FOR_SHARING) {
        BaseContext* base = mStarBase;
        const uint32_t slot = base ? base->liveSlot() : live_object::kNoSlot;
        const uint32_t generation = base ? base->liveGeneration() : 0;
        appShell().share(mOffer->sharingUrl.c_str(), mOffer->shareText.c_str(),
                         [base, slot, generation](bool success, const std::string& answer) {
                             // Only while that base is still the current one.
                             if (!live_object::isLive(slot, generation) || currentBase() != base) return;
                             if (SpecialOffers* offers = base->getSpecialOffers(SOT_CONSTRUCTOR))
                                 offers->onShareFinished(success, answer);
                         });
        return;
    }
    if (mOffer && mType == SOT_CONSTRUCTOR && mOffer->purchaseType == PT_FREE_GIFT) return;
    if (product.empty()) return;
    // A store that refuses (no store, or no item of that name) sends no result later:
    // the server's start is cancelled and the scripts hear of the failure.
    if (!startStorePurchase(product.c_str())) {
        QUV_LOG_ERROR("The store refused the purchase of '%s'.\n", product.c_str());
        onSpecialOfferPurchaseFailed();
    }
}

bool SpecialOffers::readCrystalsPrice(const void* body, uint32_t size, int32_t& price, const char* offerKey) {
    price = 0;
    const char* text = static_cast<const char*>(body);
    const std::string bytes = text && size > 0 ? std::string(text, size) : std::string();
    if (bytes.size() <= 8 || (bytes.compare(0, 8, "REV3_PBH") != 0 && bytes.find("<plist") == std::string::npos)) {
        QUV_LOG_WARNING(
            "onEvent(EVENT_GS_REQUEST_FINISHED):response->data isn't valid, response is "
            "mCrystalsPriceHandle.\n");
        return false;
    }
    plist::Element* root = plist::load(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    if (!root) {
        QUV_LOG_ERROR("property list: dataSize='%d', offerName='%s'\n", static_cast<int>(size),
                      offerKey ? offerKey : "");
        return false;
    }
    if (root->getType() == plist::tDict) price = plist::Elem(root).get("crystals_price").getInt(0);
    delete root;
    return true;
}

void SpecialOffers::onCrystalsPriceAnswer(bool completed, const void* body, uint32_t size) {
    int32_t price = 0;
    const bool success = completed && readCrystalsPrice(body, size, price, mOffer ? mOffer->key.c_str() : "");
    if (mStarBase && mStarBase->hasScriptObject())
        mStarBase->callScript("onOffersCrystalPriceLoaded", {ScriptArg::b(success), ScriptArg::i(price)});
}

}  // namespace gameAPI
