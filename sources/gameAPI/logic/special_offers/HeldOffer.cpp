#include "sources/gameAPI/logic/special_offers/HeldOffer.h"

#include <cstring>
#include <type_traits>

#include "core/quv_log.h"

namespace gameAPI::held_offer {

namespace {

template <OfferImagePtr Offer::*Image>
const char* material(const SpecialOffers& o, const char* text) {
    const Offer* offer = o.getOffer();
    if (offer && offer->*Image) return (offer->*Image)->name.c_str();
    QUV_LOG_ERROR("%s", text);
    return nullptr;
}

const SpecialOffers::Purchase* purchaseAt(const SpecialOffers& o, int32_t index, const char* text) {
    const Offer* offer = o.getOffer();
    if (offer && index >= 0 && static_cast<unsigned>(index) < offer->purchases.size())
        return &offer->purchases[static_cast<unsigned>(index)];
    QUV_LOG_ERROR(text, index);
    return nullptr;
}

// The second-generation record of that product key (same length, same bytes).
const SpecialOffers::PurchaseV2* findV2(const SpecialOffers& o, const char* name, const char* text) {
    const Offer* offer = o.getOffer();
    if (offer && name)
        for (const auto& p : offer->purchasesV2)
            if (strcmp(p.name.c_str(), name) == 0) return &p;
    QUV_LOG_ERROR(text, name ? name : "");
    return nullptr;
}

// An element of one of the offer's lists, or null after the assertion `text`.
template <auto List>
const auto* checkedAt(const SpecialOffers& o, int32_t index, const char* text) {
    const Offer* offer = o.getOffer();
    using Element = std::remove_cvref_t<decltype((offer->*List)[0])>;
    if (!QUV_CHECK_AS(offer && index >= 0 && index < static_cast<int>((offer->*List).size()), text))
        return static_cast<const Element*>(nullptr);
    return &(offer->*List)[static_cast<unsigned>(index)];
}

constexpr const char* kWrongFree = "getPurchaseFreeCrystals():wrong purchase name - %s.\n";

}  // namespace

const Offer* checked(const SpecialOffers& o) {
    const Offer* offer = o.getOffer();
    QUV_CHECK_AS(offer, "mOffer");
    return offer;
}

int32_t duration(const SpecialOffers& o) {
    if (const Offer* offer = o.getOffer()) return static_cast<int32_t>(offer->duration);
    QUV_CHECK_AS(false, "false");
    QUV_LOG_WARNING("getOfferDuration(): mOffer is NULL.\n");
    return -1;
}

bool needShowTimer(const SpecialOffers& o) {
    if (const Offer* offer = o.getOffer()) return offer->needShowTimer && offer->isTimerStarted;
    QUV_CHECK_AS(false, "false");
    QUV_LOG_WARNING("needShowTimer(): mOffer is NULL.\n");
    return false;
}

bool needShowVideo(const SpecialOffers& o) { return o.getOffer() && o.getOffer()->needsVideoNow(); }

int32_t purchaseType(const SpecialOffers& o) {
    return o.getOffer() ? o.getOffer()->purchaseType : SpecialOffers::PT_END;
}

int32_t crystalsForBuy(const SpecialOffers& o) {
    const Offer* offer = o.getOffer();
    return offer && offer->purchaseType == SpecialOffers::PT_ON_CRYSTALS ? static_cast<int32_t>(offer->crystalsPrice)
                                                                         : 0;
}

const char* inAppProductName(const SpecialOffers& o) {
    const Offer* offer = o.getOffer();
    return offer && offer->purchaseType == SpecialOffers::PT_INN_APP_PURCHASE ? offer->inAppProductName.c_str() : "";
}

const char* buttonMaterial(const SpecialOffers& o) {
    return material<&Offer::buttonMaterial>(o, "getButtonMaterial():mOffer or mOffer->buttonMaterial is NULL.\n");
}
const char* backgroundMaterial(const SpecialOffers& o) {
    return material<&Offer::backgroundMaterial>(
        o, "getBackgroundMaterial():mOffer or mOffer->backgroundMaterial is NULL.\n");
}
const char* shopImageMaterial(const SpecialOffers& o) {
    return material<&Offer::shopImageMaterial>(o,
                                               "getShopImageMaterial():mOffer or mOffer->shopImageMaterial is NULL.\n");
}

const char* name(const SpecialOffers& o) {
    if (const Offer* offer = o.getOffer()) return offer->key.c_str();
    QUV_LOG_WARNING("getOfferName(): mOffer is NULL.\n");
    return "";
}

int32_t discountBackgroundType(const SpecialOffers& o) {
    return o.getOffer() ? o.getOffer()->discountBackgroundType : 0;
}

const char* purchase(const SpecialOffers& o, int32_t index) {
    const auto* p = purchaseAt(o, index, "getPurchase():wrong purchase index - %d.\n");
    return p ? p->name.c_str() : nullptr;
}

int32_t purchaseCrystals(const SpecialOffers& o, int32_t index, bool first) {
    const auto* p = purchaseAt(o, index, "getPurchaseCrystals():wrong purchase index - %d.\n");
    return p ? p->crystals[first ? 0 : 1] : 0;
}

const char* purchaseV2(const SpecialOffers& o, const char* name) {
    const auto* p = findV2(o, name, "getPurchaseV2():wrong purchase name - %s.\n");
    return p ? p->name.c_str() : nullptr;
}
int32_t purchaseCrystalsV2(const SpecialOffers& o, const char* name, bool first) {
    const auto* p = findV2(o, name, "getPurchaseCrystals():wrong purchase name - %s.\n");
    return p ? static_cast<int32_t>(first ? p->normalCrystals : p->crystals) : 0;
}
int32_t purchaseFreeCrystalsV2(const SpecialOffers& o, const char* name) {
    const auto* p = findV2(o, name, kWrongFree);
    return p ? static_cast<int32_t>(p->freeCrystals) : 0;
}
int32_t purchaseBonusPercentV2(const SpecialOffers& o, const char* name) {
    const auto* p = findV2(o, name, kWrongFree);
    return p ? p->bonusPercent : 0;
}
const char* purchaseProfitabilityV2(const SpecialOffers& o, const char* name) {
    const auto* p = findV2(o, name, kWrongFree);
    return p ? p->profitability.c_str() : "";
}

int32_t fortuneItemsCount(const SpecialOffers& o) {
    const Offer* offer = checked(o);
    return offer ? static_cast<int32_t>(offer->mFortuneItems.size()) : 0;
}

const SpecialOffers::FortuneItem* fortuneItem(const SpecialOffers& o, int32_t index) {
    return checkedAt<&Offer::mFortuneItems>(o, index,
                                            "mOffer && index >= 0 && index < (int)mOffer->mFortuneItems.size()");
}

int32_t jackpotWinnersCount(const SpecialOffers& o) {
    const Offer* offer = checked(o);
    return offer ? static_cast<int32_t>(offer->mJackpotWinners.size()) : 0;
}

const SpecialOffers::JackpotWinner* jackpotWinner(const SpecialOffers& o, int32_t index) {
    return checkedAt<&Offer::mJackpotWinners>(o, index,
                                              "mOffer && index >= 0 && index < (int)mOffer->mJackpotWinners.size()");
}

int32_t jackpotWinnerReward(const SpecialOffers& o, int32_t index) {
    const auto* w = jackpotWinner(o, index);
    return w ? static_cast<int32_t>(w->rewardValue) : 0;
}

int32_t monetizerCrystalsReward(const SpecialOffers& o) {
    const Offer* offer = checked(o);
    return offer && offer->monetizerType == 1 ? static_cast<int32_t>(offer->monetizerCrystalsReward) : 0;
}

}  // namespace gameAPI::held_offer
