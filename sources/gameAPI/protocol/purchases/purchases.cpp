#include "sources/gameAPI/protocol/purchases/purchases.h"

#include <cstring>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI::profile {
namespace {

struct ItemRow {
    const char* productId;
    double fallbackPrice;
};

constexpr ItemRow kItems[numPurchaseItems] = {
    {"crys500", 4.99},
    {"crys1200", 9.99},
    {"crys2500", 19.99},
    {"crys6500", 49.99},
    {"crys14000", 99.99},
    {"crys28000", 199.99},
    {"dblCrys500", 4.99},
    {"dblCrys1200", 9.99},
    {"dblCrys2500", 19.99},
    {"dblCrys6500", 49.99},
    {"dblCrys14000", 99.99},
    {"advisor_premium", 0.99},
    {"advisor_premium_extend", 0.99},
    {"special_offer_1", 19.99},
    {"special_offer_2_starter_pack", 1.99},
    {"krvspromo099", 0.99},
    {"krvspromo199", 1.99},
    {"krvspromo299", 2.99},
    {"krvspromo499", 4.99},
    {"krvspromo999", 9.99},
    {"krvspromo1499", 14.99},
    {"krvspromo1999", 19.99},
    {"krvspromo3499", 34.99},
    {"krvspromo4999", 49.99},
    {"krvspromo9999", 99.99},
    {"advisor", 0.99},
    {"advisor_chief", 4.99},
    {"advisor_high", 9.99},
    {"advisor_special_1", 4.99},
    {"advisor_special_2", 19.99},
    {"dblCrys1", 1},
    {"dblCrys5", 5},
    {"dblCrys10", 10},
    {"dblCrys20", 20},
    {"dblCrys50", 50},
    {"dblCrys100", 100},
    {"redCredits5", 5},
    {"redCredits10", 10},
    {"redCredits20", 20},
    {"redCredits50", 50},
    {"redCredits100", 100},
    {"greenCredits5", 5},
    {"greenCredits10", 10},
    {"greenCredits20", 20},
    {"greenCredits50", 50},
    {"greenCredits100", 100},
};

constexpr int32_t kNumSpecialOfferSets = 3;
// Every set hears of a failure: the second-generation discount too starts store purchases.
constexpr int32_t kNumSpecialOfferSetsFailed = 3;

// Set 0 is the constructor offer, 1 the discount, 2 the second-generation discount.
SpecialOffers* specialOfferSet(BaseContext& base, int32_t set) {
    static constexpr int32_t kKinds[kNumSpecialOfferSets] = {
        SpecialOffers::SOT_CONSTRUCTOR, SpecialOffers::SOT_CRYSTALS_DISCOUNT, SpecialOffers::SOT_CRYSTALS_DISCOUNT_V2};
    return set >= 0 && set < kNumSpecialOfferSets ? base.getSpecialOffers(kKinds[set]) : nullptr;
}

bool specialOfferPurchased(StarBase& base, int32_t set, const char* product, const purchase::PurchaseResult&) {
    SpecialOffers* offers = specialOfferSet(base, set);
    if (!product || !offers || !offers->isValidPurchase(product, strlen(product))) return false;
    offers->onSpecialOfferPurchased();
    return true;
}

bool specialOfferFailed(StarBase& base, int32_t set, const char* product) {
    SpecialOffers* offers = specialOfferSet(base, set);
    if (!product || !offers || !offers->isValidPurchase(product, strlen(product))) return false;
    offers->onSpecialOfferPurchaseFailed();
    return true;
}

PurchaseTargets withSpecialOffers() {
    PurchaseTargets targets;
    targets.specialOfferPurchased = &specialOfferPurchased;
    targets.specialOfferFailed = &specialOfferFailed;
    return targets;
}

PurchaseTargets gTargets = withSpecialOffers();

constexpr uint8_t kEvents[] = {EVENT_PURCHASE_FINISHED, EVENT_GAME_LISTENS_TO_INPUT};

// The product of advisor kind k is the one of item piAdvisor + k.
const char* advisorProduct(int32_t kind) { return kItems[piAdvisor + kind].productId; }

// A new subscription, or a change from the running one of kinds [firstKind, lastKind].
bool startAdvisor(const PremiumAdvisor& advisor, int32_t item, int32_t firstKind, int32_t lastKind) {
    if (advisor.isActive()) {
        const int32_t kind = advisor.getLevel();
        if (kind >= firstKind && kind <= lastKind)
            return purchase::startImpl(kItems[item].productId, advisorProduct(kind));
        QUV_ASSERT(!"Fail to cancel advisor prev subscription!");
    }
    return purchase::startImpl(kItems[item].productId, nullptr);
}

const char* resultName(int32_t result) {
    switch (result) {
        case purchase::rPurchased:
            return "purchased";
        case purchase::rRestored:
            return "restored";
        case purchase::rAlreadyConsumed:
            return "already_consumed";
        default:
            return "failed";
    }
}

void advisorBought(StarBase& base, int32_t advisorType, const char* transaction, bool extend, const char* name) {
    if (gTargets.advisorBought) {
        gTargets.advisorBought(base, advisorType, transaction, extend, name);
        return;
    }
    PremiumAdvisor& advisor =
        advisorType == PremiumAdvisor::atPremium ? base.getPremiumAdvisor() : base.getSpecialAdvisor();
    advisor.buy(transaction, extend, name);
}

// The base's own premium shop unless a test put another target in its place.
bool shopOfferPurchased(StarBase& base, const char* name, const purchase::PurchaseResult& result) {
    if (gTargets.shopOfferPurchased) return gTargets.shopOfferPurchased(base, name, result);
    ShopOffers& shop = base.getShopOffers();
    if (!shop.isValidPurchase(name)) return false;
    shop.onOfferPurchased(name, result.answer);
    return true;
}

bool shopOfferFailed(StarBase& base, const char* name) {
    if (gTargets.shopOfferFailed) return gTargets.shopOfferFailed(base, name);
    ShopOffers& shop = base.getShopOffers();
    if (!shop.isValidPurchase(name)) return false;
    shop.onOfferPurchaseFailed(name);
    return true;
}

void applyPurchased(StarBase& base, int32_t item, const char* name, const purchase::PurchaseResult& result) {
    if (item == piAdvisorPremium || item == piAdvisorPremiumExtend) {
        // The subscription items buy more of the premium level held, else the first level:
        // the advisor accepts only the items of its levels.
        const int32_t kind = base.getPremiumAdvisor().getLevel();
        const bool held = kind >= PremiumAdvisor::alLevel1 && kind <= PremiumAdvisor::alLevel3;
        advisorBought(base, PremiumAdvisor::atPremium, result.transactionId, held || item == piAdvisorPremiumExtend,
                      advisorProduct(held ? kind : PremiumAdvisor::alLevel1));
        return;
    }
    for (int32_t set = 0; set < kNumSpecialOfferSets; ++set)
        if (gTargets.specialOfferPurchased && gTargets.specialOfferPurchased(base, set, name, result)) return;
    if (shopOfferPurchased(base, name, result)) return;
    switch (item) {
        case piSpecialOffer2StarterPack:
        case piRedCredits5:
        case piGreenCredits5:
            return;
        case piAdvisor:
        case piAdvisorChief:
        case piAdvisorHigh: {
            QUV_LOG_INFO("Advisor '%s' purchased!\n", name);
            const int32_t kind = base.getPremiumAdvisor().getLevel();
            const bool extend = kind >= PremiumAdvisor::alLevel1 && kind <= PremiumAdvisor::alLevel3;
            advisorBought(base, PremiumAdvisor::atPremium, result.transactionId, extend, name);
            return;
        }
        case piAdvisorSpecial1:
        case piAdvisorSpecial2:
            QUV_LOG_INFO("Advisor '%s' purchased!\n", name);
            advisorBought(base, PremiumAdvisor::atSpecial, result.transactionId, false, name);
            return;
        default:
            QUV_ASSERT_MSG(!"Unknown purchased game item!", "game item: %d, item name: '%s'", item, name);
            return;
    }
}

// The store's unfinished transactions are asked for once per listening, the first time
// the game is ready in the own base while nothing is bought and a connection exists.
bool gCollectOnce = true;

void collectUnfinishedOnce() {
    if (!gCollectOnce || !getOwnStarBase() || purchase::isBusy()) return;
    if (!gPlatformCallbacks.getNetworkType || gPlatformCallbacks.getNetworkType() == 0) return;
    if (purchase::collectUnfinished()) gCollectOnce = false;
}

void onEvent(uint8_t id, void* data) {
    if (id == EVENT_PURCHASE_FINISHED && data)
        onItemPurchased(*static_cast<const purchase::PurchaseResult*>(data));
    else if (id == EVENT_GAME_LISTENS_TO_INPUT)
        collectUnfinishedOnce();
}

}  // namespace

const char* getPurchaseItemName(int32_t item) {
    if (!QUV_CHECK_AS(item >= 0 && item < numPurchaseItems, "item < numPurchaseItems")) return "";
    return kItems[item].productId;
}

int32_t findPurchaseItem(const char* name) {
    for (int32_t i = 0; name && i < numPurchaseItems; ++i)
        if (strcmp(kItems[i].productId, name) == 0) return i;
    return numPurchaseItems;
}

double getFallbackPrice(int32_t item) {
    return item >= 0 && item < numPurchaseItems ? kItems[item].fallbackPrice : 0.0;
}

bool startPurchase(int32_t item) {
    if (!QUV_CHECK_AS(item >= 0 && item < numPurchaseItems, "item < numPurchaseItems")) return false;
    StarBase* base = getOwnStarBase();
    if (!QUV_CHECK_AS(base, "gStarBase && gStarBase->getMode() == StarBase::modeOwn")) return false;
    const char* productId = kItems[item].productId;
    if (base->hasScriptObject()) base->callScript("onPurchaseStart", {ScriptArg::t(productId)});
    if (item >= piAdvisor && item <= piAdvisorHigh)
        return startAdvisor(base->getPremiumAdvisor(), item, PremiumAdvisor::alLevel1, PremiumAdvisor::alLevel3);
    if (item == piAdvisorSpecial1 || item == piAdvisorSpecial2)
        return startAdvisor(base->getSpecialAdvisor(), item, PremiumAdvisor::alSpecial1, PremiumAdvisor::alSpecial2);
    return purchase::startImpl(productId, nullptr);
}

void onItemPurchased(const purchase::PurchaseResult& result) {
    const char* name = result.itemName.c_str();
    const int32_t item = findPurchaseItem(name);
    QUV_ASSERT_AS(item < numPurchaseItems, "gameItem < numPurchaseItems");
    StarBase* base = getOwnStarBase();
    if (!base) return;
    QUV_LOG_INFO("Purchase result for item '%s' is '%s'.\n", name, resultName(result.result));

    if (result.result == purchase::rPurchased) {
        setPayer(true);
        double price = purchase::getDefaultDollarPrice(name);
        if (item < numPurchaseItems && price <= 0) price = kItems[item].fallbackPrice;
        QUV_LOG_INFO("Price for '%s' is %lf\n", name, price);
        applyPurchased(*base, item, name, result);
        if (base->isStarted()) {
            const uint32_t exp = Vip::getInfo_expForPurchase(name);
            if (exp != 0) base->getVip().addExp(exp);
        }
        base->callScript("onPurchaseSuccess", {ScriptArg::t(name)});
        protocol::sendActions(true);
        return;
    }
    if (result.result == purchase::rFailed) {
        bool told = false;
        for (int32_t set = 0; set < kNumSpecialOfferSetsFailed && !told; ++set)
            told = gTargets.specialOfferFailed && gTargets.specialOfferFailed(*base, set, name);
        if (!told) shopOfferFailed(*base, name);
        base->callScript("onPurchaseFailed", {ScriptArg::t(name)});
    }
}

void setPurchaseTargets(const PurchaseTargets& targets) { gTargets = targets; }

bool StoreSide::startPurchase(const char* itemName) {
    const int32_t item = findPurchaseItem(itemName);
    return item < numPurchaseItems && profile::startPurchase(item);
}

void listenForPurchases() {
    EventManager* events = EventManager::instance();
    gCollectOnce = true;
    for (uint8_t id : kEvents)
        if (!events->isRegistered(id, nullptr, &onEvent)) events->registerCallback(id, &onEvent);
}

void stopListeningForPurchases() {
    for (uint8_t id : kEvents) EventManager::instance()->unregisterListener(id, nullptr, &onEvent);
}

}  // namespace gameAPI::profile
