#pragma once
// The offer a special-offer manager holds, as its readers see it: each reader gives its
// fallback without an offer (some log or assert it), and a wrong purchase index or name,
// or a wrong fortune item or jackpot winner index, is logged or asserted.

#include <cstdint>

#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"

namespace gameAPI::held_offer {

using Offer = SpecialOffers::OfferInfo;

// The offer, or null after the "mOffer" assertion.
const Offer* checked(const SpecialOffers& o);

int32_t duration(const SpecialOffers& o);  // -1 without an offer
bool needShowTimer(const SpecialOffers& o);
bool needShowVideo(const SpecialOffers& o);
int32_t purchaseType(const SpecialOffers& o);  // PT_END without an offer
// The price of an offer bought with crystals; 0 for other kinds.
int32_t crystalsForBuy(const SpecialOffers& o);
// The store product of an in-app offer; empty for other kinds.
const char* inAppProductName(const SpecialOffers& o);
// The names of the offer's pictures; null, logged, while one is missing.
const char* buttonMaterial(const SpecialOffers& o);
const char* backgroundMaterial(const SpecialOffers& o);
const char* shopImageMaterial(const SpecialOffers& o);
const char* name(const SpecialOffers& o);  // the offer's key
int32_t discountBackgroundType(const SpecialOffers& o);

// Purchases by index (first or second crystals amount).
const char* purchase(const SpecialOffers& o, int32_t index);
int32_t purchaseCrystals(const SpecialOffers& o, int32_t index, bool first);
// Second-generation purchases by product name; `first` picks the normal amount.
const char* purchaseV2(const SpecialOffers& o, const char* name);
int32_t purchaseCrystalsV2(const SpecialOffers& o, const char* name, bool first);
int32_t purchaseFreeCrystalsV2(const SpecialOffers& o, const char* name);
int32_t purchaseBonusPercentV2(const SpecialOffers& o, const char* name);
const char* purchaseProfitabilityV2(const SpecialOffers& o, const char* name);

int32_t fortuneItemsCount(const SpecialOffers& o);
const SpecialOffers::FortuneItem* fortuneItem(const SpecialOffers& o, int32_t index);
int32_t jackpotWinnersCount(const SpecialOffers& o);
const SpecialOffers::JackpotWinner* jackpotWinner(const SpecialOffers& o, int32_t index);
int32_t jackpotWinnerReward(const SpecialOffers& o, int32_t index);
// The crystals of a monetizer offer of the crystals kind; 0 otherwise.
int32_t monetizerCrystalsReward(const SpecialOffers& o);

}  // namespace gameAPI::held_offer
