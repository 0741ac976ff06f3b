#pragma once
// Game-side purchases: the fixed table of purchase items the game sells, the start of a
// purchase in the own base (an active advisor subscription turns into a subscription
// change), and the result of event 67 applied to the base: the advisors, the special
// offers and the shop offers get their product, VIP experience is added and the scripts
// are told. Main thread only.

#include <cstdint>

#include "sources/gameAPI/logic/shop/StorePurchase.h"

namespace purchase {
struct PurchaseResult;
}

namespace gameAPI {
class StarBase;
}

namespace gameAPI::profile {

enum PurchaseItem : int32_t {
    piCrystal500 = 0,
    piCrystal1200 = 1,
    piCrystal2500 = 2,
    piCrystal6500 = 3,
    piCrystal14000 = 4,
    piCrystal28000 = 5,
    piDoubleCrystals500 = 6,
    piDoubleCrystals1200 = 7,
    piDoubleCrystals2500 = 8,
    piDoubleCrystals6500 = 9,
    piDoubleCrystals14000 = 10,
    piAdvisorPremium = 11,
    piAdvisorPremiumExtend = 12,
    piSpecialOffer2StarterPack = 14,
    piAdvisor = 25,
    piAdvisorChief = 26,
    piAdvisorHigh = 27,
    piAdvisorSpecial1 = 28,
    piAdvisorSpecial2 = 29,
    dblCrys1 = 30,
    dblCrys5 = 31,
    dblCrys10 = 32,
    dblCrys20 = 33,
    dblCrys50 = 34,
    dblCrys100 = 35,
    piRedCredits5 = 36,
    piGreenCredits5 = 41,
    numPurchaseItems = 46,
};

// The store item name (product id) of a purchase item; "" (after the assertion) for an
// item out of range.
const char* getPurchaseItemName(int32_t item);
// The item of a name in table order; numPurchaseItems when none.
int32_t findPurchaseItem(const char* name);
// The price logged when the configuration gives none.
double getFallbackPrice(int32_t item);

bool startPurchase(int32_t item);
// The handler of event 67.
void onItemPurchased(const purchase::PurchaseResult& result);

// What takes a purchase in the star base beyond its advisors' kinds and its VIP level:
// the special offers, the shop offers and the advisors' own purchase. Every member may
// stay null; a null one takes nothing.
struct PurchaseTargets {
    // Special-offer set 0 to 2: true when the product belongs to its current offer, which
    // then applies the purchase (or learns of its failure).
    bool (*specialOfferPurchased)(StarBase& base, int32_t set, const char* product,
                                  const purchase::PurchaseResult& result) = nullptr;
    bool (*specialOfferFailed)(StarBase& base, int32_t set, const char* product) = nullptr;
    // The shop offers: true when the product is theirs (the attached answer carries the
    // offer's reward).
    bool (*shopOfferPurchased)(StarBase& base, const char* product, const purchase::PurchaseResult& result) = nullptr;
    bool (*shopOfferFailed)(StarBase& base, const char* product) = nullptr;
    // The advisor of that type (0 premium, 1 special) bought or extended.
    void (*advisorBought)(StarBase& base, int32_t advisorType, const char* transaction, bool extend,
                          const char* name) = nullptr;
};
void setPurchaseTargets(const PurchaseTargets& targets);

// The offers' store: the purchase item of that name; the root installs it once.
class StoreSide : public Store {
public:
    bool startPurchase(const char* itemName) override;
};

// Registers and removes the handlers of events 67 and 142; on 142 the store's unfinished
// transactions are asked for, once.
void listenForPurchases();
void stopListeningForPurchases();

}  // namespace gameAPI::profile
