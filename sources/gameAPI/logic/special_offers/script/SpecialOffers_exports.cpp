// Binding file of SpecialOffers: one of the current base's seven offer managers, handed
// out by StarBaseHelper:getSpecialOffersPtr, and the offer it holds. A handle is usable
// while it is a manager of the current base; every reader gives its fallback without an
// offer.

#include <cstring>
#include <string>

#include "core/quv_log.h"
#include "lua/luaBind.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"

using gameAPI::SpecialOffers;

QUV_LUA_DECLARE_CLASS(gameAPI::SpecialOffers);

template <>
struct lua::SelfRule<SpecialOffers> {
    static constexpr bool onClassTable = false;
    static bool usable(lua_State* L, const SpecialOffers* self) {
        gameAPI::StarBase* base = gameAPI::gStarBase;
        if (base && self && base->getShops().getSpecialOffers(self->getType()) == self) return true;
        QUV_LOG_ERROR("SpecialOffers: the handle is not an offer manager of the current star base\n");
        debugPrintLuaTraceback(L);
        return false;
    }
};

namespace {

using O = SpecialOffers;
using Offer = SpecialOffers::OfferInfo;

// The offer, or null after the "mOffer" assertion the readers of the held offer raise.
const Offer* checkedOffer(const O& o) {
    const Offer* offer = o.getOffer();
    QUV_CHECK_AS(offer, "mOffer");
    return offer;
}
constexpr char kNoText[] = "";
template <auto Field, auto Fallback>
constexpr auto checked = lua::fieldOf<&checkedOffer, Field, Fallback>;

int32_t getOfferDuration(O& o) {
    if (const Offer* offer = o.getOffer()) return static_cast<int32_t>(offer->duration);
    QUV_CHECK_AS(false, "false");
    QUV_LOG_WARNING("getOfferDuration(): mOffer is NULL.\n");
    return -1;
}

bool needShowTimer(O& o) {
    if (const Offer* offer = o.getOffer()) return offer->needShowTimer && offer->isTimerStarted;
    QUV_CHECK_AS(false, "false");
    QUV_LOG_WARNING("needShowTimer(): mOffer is NULL.\n");
    return false;
}

template <bool Offer::*Flag>
bool flag(O& o) {
    return o.getOffer() && o.getOffer()->*Flag;
}

bool isNeedShowVideo(O& o) { return o.getOffer() && o.getOffer()->needsVideoNow(); }

void onNewSpecialOffer(O& o, const char* key) { o.onNewSpecialOffer(key); }

int32_t getPurchaseType(O& o) { return o.getOffer() ? o.getOffer()->purchaseType : O::PT_END; }

int32_t crystalsCountForBuy(O& o) {
    const Offer* offer = o.getOffer();
    return offer && offer->purchaseType == O::PT_ON_CRYSTALS ? static_cast<int32_t>(offer->crystalsPrice) : 0;
}

const char* getInAppProductName(O& o) {
    const Offer* offer = o.getOffer();
    return offer && offer->purchaseType == O::PT_INN_APP_PURCHASE ? offer->inAppProductName.c_str() : "";
}

template <gameAPI::OfferImagePtr Offer::*Image>
const char* material(O& o, const char* text) {
    const Offer* offer = o.getOffer();
    if (offer && offer->*Image) return (offer->*Image)->name.c_str();
    QUV_LOG_ERROR("%s", text);
    return nullptr;
}
const char* getButtonMaterial(O& o) {
    return material<&Offer::buttonMaterial>(o, "getButtonMaterial():mOffer or mOffer->buttonMaterial is NULL.\n");
}
const char* getBackgroundMaterial(O& o) {
    return material<&Offer::backgroundMaterial>(
        o, "getBackgroundMaterial():mOffer or mOffer->backgroundMaterial is NULL.\n");
}
const char* getShopImageMaterial(O& o) {
    return material<&Offer::shopImageMaterial>(o,
                                               "getShopImageMaterial():mOffer or mOffer->shopImageMaterial is NULL.\n");
}


void startPurchase(O& o, const char* name, bool autoPopup) { o.startPurchase(name, autoPopup); }

const SpecialOffers::Purchase* purchaseAt(O& o, int32_t index, const char* text) {
    const Offer* offer = o.getOffer();
    if (offer && index >= 0 && static_cast<unsigned>(index) < offer->purchases.size())
        return &offer->purchases[static_cast<unsigned>(index)];
    QUV_LOG_ERROR(text, index);
    return nullptr;
}

const char* getPurchase(O& o, int32_t index) {
    const auto* p = purchaseAt(o, index, "getPurchase():wrong purchase index - %d.\n");
    return p ? p->name.c_str() : nullptr;
}

int32_t getPurchaseCrystals(O& o, int32_t index, bool first) {
    const auto* p = purchaseAt(o, index, "getPurchaseCrystals():wrong purchase index - %d.\n");
    return p ? p->crystals[first ? 0 : 1] : 0;
}

// The second-generation record of that product key (same length, same bytes).
const SpecialOffers::PurchaseV2* purchaseV2(O& o, const char* name, const char* text) {
    const Offer* offer = o.getOffer();
    if (offer && name)
        for (const auto& p : offer->purchasesV2)
            if (strcmp(p.name.c_str(), name) == 0) return &p;
    QUV_LOG_ERROR(text, name ? name : "");
    return nullptr;
}

constexpr const char* kWrongFree = "getPurchaseFreeCrystals():wrong purchase name - %s.\n";

const char* getPurchaseV2(O& o, const char* name) {
    const auto* p = purchaseV2(o, name, "getPurchaseV2():wrong purchase name - %s.\n");
    return p ? p->name.c_str() : nullptr;
}
int32_t getPurchaseCrystalsV2(O& o, const char* name, bool first) {
    const auto* p = purchaseV2(o, name, "getPurchaseCrystals():wrong purchase name - %s.\n");
    return p ? static_cast<int32_t>(first ? p->normalCrystals : p->crystals) : 0;
}
int32_t getPurchaseFreeCrystalsV2(O& o, const char* name) {
    const auto* p = purchaseV2(o, name, kWrongFree);
    return p ? static_cast<int32_t>(p->freeCrystals) : 0;
}
int32_t getPurchaseBonusPercentV2(O& o, const char* name) {
    const auto* p = purchaseV2(o, name, kWrongFree);
    return p ? p->bonusPercent : 0;
}
const char* getPurchaseProfitabilityV2(O& o, const char* name) {
    const auto* p = purchaseV2(o, name, kWrongFree);
    return p ? p->profitability.c_str() : "";
}

const char* getOfferName(O& o) {
    if (const Offer* offer = o.getOffer()) return offer->key.c_str();
    QUV_LOG_WARNING("getOfferName(): mOffer is NULL.\n");
    return "";
}

int32_t getDiscountBackgroundType(O& o) { return o.getOffer() ? o.getOffer()->discountBackgroundType : 0; }

int32_t getFortuneItemsNum(O& o) {
    const Offer* offer = checkedOffer(o);
    return offer ? static_cast<int32_t>(offer->mFortuneItems.size()) : 0;
}

const SpecialOffers::FortuneItem* fortuneItem(O& o, int32_t index) {
    const Offer* offer = o.getOffer();
    if (!QUV_CHECK_AS(offer && index >= 0 && index < static_cast<int>(offer->mFortuneItems.size()),
                      "mOffer && index >= 0 && index < (int)mOffer->mFortuneItems.size()"))
        return nullptr;
    return &offer->mFortuneItems[static_cast<unsigned>(index)];
}
template <int32_t SpecialOffers::FortuneItem::*Field, int32_t Fallback>
int32_t fortuneField(O& o, int32_t index) {
    const auto* item = fortuneItem(o, index);
    return item ? item->*Field : Fallback;
}

int32_t getJackpotWinnersNum(O& o) {
    const Offer* offer = checkedOffer(o);
    return offer ? static_cast<int32_t>(offer->mJackpotWinners.size()) : 0;
}
const SpecialOffers::JackpotWinner* winner(O& o, int32_t index) {
    const Offer* offer = o.getOffer();
    if (!QUV_CHECK_AS(offer && index >= 0 && index < static_cast<int>(offer->mJackpotWinners.size()),
                      "mOffer && index >= 0 && index < (int)mOffer->mJackpotWinners.size()"))
        return nullptr;
    return &offer->mJackpotWinners[static_cast<unsigned>(index)];
}
int32_t getJackpotWinnerRewardValue(O& o, int32_t index) {
    const auto* w = winner(o, index);
    return w ? static_cast<int32_t>(w->rewardValue) : 0;
}

int32_t getMonetizerCrystalsReward(O& o) {
    const Offer* offer = checkedOffer(o);
    return offer && offer->monetizerType == 1 ? static_cast<int32_t>(offer->monetizerCrystalsReward) : 0;
}

template <uint32_t Offer::*Field>
int32_t buildingField(O& o) {
    const Offer* offer = checkedOffer(o);
    return offer ? static_cast<int32_t>(offer->*Field) : 0;
}

void setAdSee(O& o, bool seen) { o.setAdSee(seen); }

template <auto F, auto Fallback = lua::DefaultFallback{}>
inline constexpr lua::Method offerMethod = lua::guarded<O, F, Fallback>;

void describeSpecialOffers(LuaMethodTable& t) {
    using FI = SpecialOffers::FortuneItem;
    using JW = SpecialOffers::JackpotWinner;
    t.add("getOfferTimeLeft", offerMethod<&O::getOfferTimeLeft>);
    t.add("getOfferDuration", offerMethod<&getOfferDuration>);
    t.add("needShowTimer", offerMethod<&needShowTimer>);
    t.add("isOfferActive", offerMethod<&O::isOfferActive>);
    t.add("isPlayerSee", offerMethod<&flag<&Offer::isPlayerSee>>);
    t.add("isNeedPlayerRepeatSee", offerMethod<&flag<&Offer::needPlayerRepeatSee>>);
    t.add("isNeedShowVideo", offerMethod<&isNeedShowVideo>);
    t.add("onNewSpecialOffer", offerMethod<&onNewSpecialOffer>);
    t.add("getPurchaseType", offerMethod<&getPurchaseType>);
    t.add("crystalsCountForBuy", offerMethod<&crystalsCountForBuy>);
    t.add("getInAppProductName", offerMethod<&getInAppProductName>);
    t.add("isPriceOnButton", offerMethod<&flag<&Offer::isPriceOnButton>>);
    t.add("setPlayerSee", offerMethod<&O::setPlayerSee>);
    t.add("setPlayerRepeatSee", offerMethod<&O::setPlayerRepeatSee>);
    t.add("getButtonMaterial", offerMethod<&getButtonMaterial>);
    t.add("getBackgroundMaterial", offerMethod<&getBackgroundMaterial>);
    t.add("getShopImageMaterial", offerMethod<&getShopImageMaterial>);
    t.add("getProfitability", offerMethod<checked<&Offer::profitability, kNoText>>);
    t.add("startPurchase", offerMethod<&startPurchase>);
    t.add("getPurchase", offerMethod<&getPurchase>);
    t.add("getPurchaseV2", offerMethod<&getPurchaseV2>);
    t.add("getPurchaseCrystals", offerMethod<&getPurchaseCrystals>);
    t.add("getPurchaseCrystalsV2", offerMethod<&getPurchaseCrystalsV2>);
    t.add("getPurchaseFreeCrystalsV2", offerMethod<&getPurchaseFreeCrystalsV2>);
    t.add("getPurchaseBonusPercentV2", offerMethod<&getPurchaseBonusPercentV2>);
    t.add("getPurchaseProfitabilityV2", offerMethod<&getPurchaseProfitabilityV2>);
    t.add("getOfferName", offerMethod<&getOfferName>);
    t.add("requestCrystalsPrice", offerMethod<&O::requestCrystalsPrice>);
    t.add("getDiscountBackgroundType", offerMethod<&getDiscountBackgroundType>);
    t.add("getFortuneApplyType", offerMethod<checked<&Offer::fortuneApplyType, O::numFortuneApplyType>>);
    t.add("getFortuneItemsNum", offerMethod<&getFortuneItemsNum>);
    t.add("getFortuneItemType", offerMethod<&fortuneField<&FI::type, O::numSyncActionTypes>>);
    t.add("getFortuneItemResourceType", offerMethod<&fortuneField<&FI::resourceType, 3>>);
    t.add("getFortuneItemCount", offerMethod<&fortuneField<&FI::count, 0>>);
    t.add("getFortuneItemModuleTier", offerMethod<&fortuneField<&FI::moduleTier, 3>>);
    t.add("getJackpotWinnersNum", offerMethod<&getJackpotWinnersNum>);
    t.add("getJackpotWinnerName", offerMethod<lua::fieldOf<&winner, &JW::name, kNoText>>);
    t.add("getJackpotWinnerId", offerMethod<lua::fieldOf<&winner, &JW::id, kNoText>>);
    t.add("getJackpotWinnerTimestamp", offerMethod<lua::fieldOf<&winner, &JW::timestamp, 0>>);
    t.add("getJackpotWinnerRewardValue", offerMethod<&getJackpotWinnerRewardValue>);
    t.add("getMonetizerName", offerMethod<checked<&Offer::monetizerName, kNoText>>);
    t.add("getMonetizerDescription", offerMethod<checked<&Offer::monetizerDescription, kNoText>>);
    t.add("getMonetizerGuideline", offerMethod<checked<&Offer::monetizerGuideline, kNoText>>);
    t.add("getMonetizerCrystalsReward", offerMethod<&getMonetizerCrystalsReward>);
    t.add("getBuildingsBuildingUID", offerMethod<&buildingField<&Offer::buildingUid>>);
    t.add("getBuildingsBuildingLevel", offerMethod<&buildingField<&Offer::buildingLevel>>);
    t.add("getBuildingsDiscountPercent", offerMethod<&buildingField<&Offer::buildingDiscountPercent>>);
    t.add("cancelOffer", offerMethod<&O::cancelOffer>);
    t.add("isAdSee", offerMethod<checked<&Offer::isAdSee, false>>);
    t.add("setAdSee", offerMethod<&setAdSee>);
    t.add("getOfferKey", offerMethod<checked<&Offer::key, kNoText>>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::SpecialOffers, "SpecialOffers", void, describeSpecialOffers)
